// frmAbout: title, version line, credits with links, the FLAC logo.
#pragma once

#include "sonorell/ui/controls_win32.h"
#include "sonorell/ui/form_window_win32.h"

namespace sonorell::ui {

class AboutBox : public FormWindow {
public:
    explicit AboutBox(bool onTop);
    ~AboutBox() override;

    // Creates the box (hidden), centred on the screen.
    bool Load(HWND owner);

    // The version line of this program's own version resource.
    static std::wstring ProgramVersionLine();
    // Which credit labels are highlighted as links (for tests and painting).
    bool Highlighted(int index) const { return highlighted_[index]; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Highlight(int index);  // -1: none
    void Open(const std::wstring& address);
    void DrawLogo(const DRAWITEMSTRUCT& item);

    bool onTop_;
    bool highlighted_[3] = {false, false, false};
    HFONT titleFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    Label lblTitle{L"lblTitle"}, lblVersion{L"lblVersion"};
    Label lblDescription[3] = {Label{L"lblDescription"}, Label{L"lblDescription"}, Label{L"lblDescription"}};
    Label Line1{L"Line1"};
    Label Picture2{L"Picture2"};
};

}  // namespace sonorell::ui
