// frmTag: how the encode job tags its output. Loaded hidden when a job
// first reads it, shown modal by the main window's tag button.
#pragma once

#include "sonorell/ui/controls_win32.h"
#include "sonorell/ui/form_window_win32.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/state/ini_access.h"

namespace sonorell::ui {

class TagDialog : public FormWindow {
public:
    explicit TagDialog(state::IniAccess& ini);
    ~TagDialog() override { Destroy(); }

    // Creates the dialog hidden and runs its load steps.
    bool Load(HWND owner, bool onTop);

    // The tag fields of the settings, from the controls.
    void ReadInto(JobSettings& settings) const;
    // Shows the cleaned texts a job wrote back.
    void ShowCleaned(const JobSettings& settings);

    // The check's message.
    static const wchar_t* SchemeMissingMessage();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnResize() override;
    void OnCloseBox() override { Destroy(); }  // as Cancel: nothing saved

private:
    void Confirm();

    state::IniAccess& ini_;

    Frame Frame2{L"Frame2"};
    OptionButton optAuto{L"optAuto"}, optCustom{L"optCustom"};
    TextBox txtScheme{L"txtScheme"};
    Frame Frame1{L"Frame1"};
    CheckBox chkCaps{L"chkCaps"}, chkCapsFirst{L"chkCapsFirst"};
    Button cmdClear{L"cmdClear"};
    Label Label2{L"Label2"}, Label3{L"Label3"}, Label4{L"Label4"}, Label5{L"Label5"}, Label6{L"Label6"};
    TextBox txtArtist{L"txtArtist"}, txtAlbum{L"txtAlbum"}, txtYear{L"txtYear"};
    ComboBox cmbGenre{L"cmbGenre"};
    TextBox txtComment{L"txtComment"};
    Button cmdOK{L"cmdOK"}, cmdCancel{L"cmdCancel"};
};

}  // namespace sonorell::ui
