// frmMain: Sonorell's main window with the file list, the option controls
// and the job buttons.
#pragma once

#include <memory>

#include "sonorell/ui/controls_win32.h"
#include "sonorell/jobs/file_system_win32.h"
#include "sonorell/ui/form_window_win32.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/script_host_win32.h"
#include "sonorell/state/ini_access.h"
#include "sonorell/ui/job_watch_win32.h"

namespace sonorell::ui {

class TagDialog;

class MainWindow : public FormWindow {
public:
    // The choices of cmbJobs go up to the machine's processor count, or up
    // to `processors` (at least 1) when that is given.
    explicit MainWindow(state::IniAccess& ini);
    MainWindow(state::IniAccess& ini, int processors);
    ~MainWindow() override;

    // Creates the window, restores its saved state and applies the start-up
    // rules; the caller shows it.
    bool Load();

    // The settings as the controls hold them now (the tag fields from the
    // tag options dialog when tagging is on, loading it hidden if needed).
    JobSettings ReadSettings();

    FileListView& FileList() { return lvMp3; }
    TagDialog* LoadedTagDialog() { return tag_.get(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnResize() override;
    void OnCloseBox() override;

private:
    void CreateControls();
    void Wire();
    // The tag options dialog, loaded hidden if it was not loaded; null when
    // it cannot be created (the program is then ending).
    TagDialog* EnsureTagLoaded();
    // Tells the user that `window` could not be created (the system's error
    // code) and ends the program with kExitWindowFailed once the current
    // message is handled.
    void EndForWindowFailure(const std::wstring& window, unsigned long error);
    // Saves the window's state, unloads the tag dialog and ends the program.
    void End(int status);
    // Keeps the user's choice of language for the next start.
    void ChooseLanguage(int language);
    void ShowBackCleanedTexts(const JobSettings& before, const JobSettings& after);
    // `followed`: the job's script leaves marks for each entry (encode,
    // decode, test), which the window follows on a timer.
    template <typename Job>
    void RunJob(Job job, bool followed = false);
    void FollowJob();
    // Widens txtPath, where its font and scale need it, until the
    // placeholder stands in it whole.
    void FitPathPlaceholder();
    // Gives cmbJobs, where its font and scale need it, a smaller face
    // until its largest count stands whole in its closed field.
    void FitJobCounts();
    static LRESULT CALLBACK ListSubclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK PathSubclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    state::IniAccess& ini_;
    Win32FileSystem files_;
    Win32ScriptHost scripts_;
    JobWatch watch_;
    TaskbarProgress taskbar_;
    std::wstring watchedScript_;
    std::unique_ptr<TagDialog> tag_;
    bool ending_ = false;
    HBRUSH faceBrush_ = nullptr;
    HFONT pathFont_ = nullptr;    // txtPath's smaller font, where it needs one
    HFONT countsFont_ = nullptr;  // cmbJobs's, likewise
    int processors_;

    FileListView lvMp3{L"lvMp3"};
    Button cmdAdd{L"cmdAdd"}, cmdRmv{L"cmdRmv"}, cmdClear{L"cmdClear"};
    CheckBox chkOntop{L"chkOntop"};
    Button cmdHelp{L"cmdHelp"}, cmdAbout{L"cmdAbout"}, cmdTag{L"cmdTag"}, Command2{L"Command2"}, cmdTest{L"cmdTest"},
        cmdDecode{L"cmdDecode"}, cmdGo{L"cmdGo"};
    Frame Frame1{L"Frame1"}, Frame3{L"Frame3"}, Frame4{L"Frame4"}, Frame2{L"Frame2"};
    Label Label1{L"Label1"};
    TextBox txtLevel{L"txtLevel"};
    Slider Slider1{L"Slider1"};
    CheckBox chkVerify{L"chkVerify"}, chkTag{L"chkTag"}, chkReplayGain{L"chkReplayGain"}, chkAlbum{L"chkAlbum"},
        chkAlign{L"chkAlign"}, chkCuesheet{L"chkCuesheet"};
    TextBox txtCuesheet{L"txtCuesheet"};
    CheckBox chkDelInput{L"chkDelInput"}, chkOgg{L"chkOgg"};
    Label lblJobs{L"lblJobs"};
    CountComboBox cmbJobs{L"cmbJobs"};
    CheckBox chkErrors{L"chkErrors"};
    TextBox txtPath{L"txtPath"};
    Button Command1{L"Command1"};
};

}  // namespace sonorell::ui
