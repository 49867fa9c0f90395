// The base of Sonorell's windows: a top-level window measured in twips,
// with its controls in collection order (as the form-state store walks
// them), tooltips, and a modal loop for dialogs.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "sonorell/ui/controls_win32.h"
#include "sonorell/state/form_model.h"

namespace sonorell::ui {

class FormWindow : public state::Window {
public:
    explicit FormWindow(std::wstring name) : name_(std::move(name)) {}
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow() override;

    HWND hwnd() const { return hwnd_; }
    // The window's tooltip control (for tests and drivers).
    HWND TooltipWindow() const { return tooltip_; }

    // state::Window
    std::wstring Name() const override { return name_; }
    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    bool SetLeft(float twips) override;
    bool SetTop(float twips) override;
    bool SetWidth(float twips) override;
    bool SetHeight(float twips) override;
    std::wstring Tag() const override { return tag_; }
    bool SetTag(const std::wstring& tag) override {
        tag_ = tag;
        return true;
    }
    int WindowState() const override;
    bool SetWindowState(int state) override;
    int ControlCount() const override { return static_cast<int>(controls_.size()); }
    state::Control* ControlAt(int position) override;
    // A control by name (and array index), or nullptr.
    UiControl* FindControl(const std::wstring& name, int index = -1) const;

    // Shows the window for the first time (or again), applying a window
    // state that was set while it was hidden.
    void Show();
    // Shows the window modal to `owner` and returns when it is hidden or
    // destroyed.
    void RunModal(HWND owner);
    // Ends a modal loop (the window is being hidden or destroyed).
    void EndModal() { modal_ = false; }
    void Destroy();

    // Outer size in twips, for the layout rules.
    double OuterWidthTwips() const;
    double OuterHeightTwips() const;
    void SetOuterSizeTwips(double width, double height);

    // The window moved to a screen of another scale (WM_DPICHANGED): every
    // control and font at the new scale, the window at the suggested place.
    void ChangeDpi(int dpi, const RECT& suggested);

protected:
    bool CreateForm(const std::wstring& caption, DWORD style, DWORD exStyle, double clientWidth, double clientHeight,
                    HWND owner);
    // Makes room for texts longer than their controls' designed size (an
    // English text beside the shorter Chinese one, a larger font): a control
    // grows into the free space beside it; a text field to its right gives
    // up the room from its left edge, with every field of its column, so the
    // column stays aligned. Controls whose texts fit keep their places.
    void FitTextsToControls();
    // Registers a control in the collection; ids start at 100.
    int Register(UiControl& control);
    // The id Register gave a control, or 0 for one not registered.
    int IdOf(const UiControl& control) const;
    void AddTooltip(HWND control, const std::wstring& text);
    void SetTooltip(HWND control, const std::wstring& text);
    HFONT Font() const { return font_; }
    HFONT BoldFont() const { return boldFont_; }

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnResize() {}
    // The close box; the default destroys the window.
    virtual void OnCloseBox() { Destroy(); }
    // The window is going away.
    virtual void OnDestroyed() {}

    std::vector<UiControl*> controls_;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    UiControl* ControlById(int id) const;
    UiControl* ControlByHwnd(HWND window) const;

    std::wstring name_;
    std::wstring tag_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    std::vector<int> ids_;  // beside controls_
    int nextId_ = 100;
    int pendingState_ = -1;
    bool modal_ = false;
};

// SetTopmost: mode 1 puts the window among the always-on-top windows,
// mode 0 takes it out.
void SetTopmost(HWND window, int mode);

}  // namespace sonorell::ui
