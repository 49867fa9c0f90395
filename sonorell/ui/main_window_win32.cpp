/*
 * Builds and runs Sonorell's main window. The constructor registers every control in a fixed
 * order, and Load creates the controls, refits two fonts, wires the handlers, restores the saved
 * state and then re-applies the rules that depend on restored values. Every job button goes
 * through RunJob: it reads the settings (loading the tag dialog hidden when tagging is on), runs
 * the job and writes cleaned texts back. For followed jobs it also starts a watch folder and a
 * timer whose ticks call FollowJob until each file has its mark or the script is gone. Ending
 * always goes through End, which saves the form state first; a failed window sets ending_ so no
 * job runs, and posts the end instead of ending at once.
 */
#include "sonorell/ui/main_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "common/drop_files_win32.h"
#include "common/ui_language_win32.h"
#include "sonorell/ui/about_box_win32.h"
#include "sonorell/ui/processor_count_win32.h"
#include "sonorell/ui/twips.h"
#include "sonorell/ui/about_info.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/dialogs/file_dialogs_win32.h"
#include "sonorell/dialogs/folder_browser_win32.h"
#include "sonorell/jobs/job_environment_win32.h"
#include "sonorell/jobs/other_jobs.h"
#include "sonorell/jobs/script_blocks.h"
#include "sonorell/state/form_state.h"
#include "sonorell/ui/tag_dialog_win32.h"
#include "common/ui_texts.h"

namespace sonorell::ui {
namespace {

// The client size given to CreateForm; the design places lie within it, e.g. Frame2 at left 2960
// with width 3020 ends at 5980, inside 6015.
constexpr double kClientWidth = 6015, kClientHeight = 4965;

// Posted to the main window to end the program once the current handler is done;
// wParam is the exit status.
constexpr UINT kEndMessage = WM_APP + 1;
// The timer that follows a started job, and its period.
constexpr UINT_PTR kJobTimer = 1;
// FollowJob therefore runs twice a second while a job is watched.
constexpr UINT kJobTimerMs = 500;
// The pixels (at 96 dpi) between a combo box's closed item and its text,
// both sides together.
constexpr int kCountInset = 6;
// The browse button's width as designed.
constexpr double kBrowseWidth = 400;

// Tooltips of the main window's controls, by control.
struct Tip {
    UiControl* control;
    const wchar_t* text;
};

}  // namespace

// Delegates with the machine's processor count as the upper bound of cmbJobs' choices.
MainWindow::MainWindow(state::IniAccess& ini) : MainWindow(ini, ProcessorCount()) {}

MainWindow::MainWindow(state::IniAccess& ini, int processors)
    : FormWindow(L"frmMain"), ini_(ini), processors_(processors) {
    // The control collection's order, which is also the order of the keys
    // the form-state store writes.
    for (UiControl* c : std::initializer_list<UiControl*>{
             &lvMp3,       &Slider1,  &chkVerify,   &chkReplayGain, &chkAlbum, &chkAlign, &chkTag,
             &chkCuesheet, &chkOgg,   &chkDelInput, &chkErrors,     &chkOntop, &txtPath,  &txtLevel,
             &txtCuesheet, &cmbJobs,  &cmdAdd,      &cmdRmv,        &cmdClear, &cmdHelp,  &cmdAbout,
             &cmdTag,      &Command2, &cmdTest,     &cmdDecode,     &cmdGo,    &Frame1,   &Frame3,
             &Frame4,      &Frame2,   &Label1,      &lblJobs,       &Command1}) {
        Register(*c);
    }
    // A system colour brush, returned for txtLevel in WM_CTLCOLORSTATIC; the destructor does not
    // delete it, as system colour brushes belong to the system.
    faceBrush_ = GetSysColorBrush(COLOR_BTNFACE);
}

MainWindow::~MainWindow() {
    // The tag dialog is released before this window is destroyed, since it was loaded with this
    // window's handle.
    tag_.reset();
    Destroy();
    // The smaller fonts are deleted only after Destroy, because txtPath and cmbJobs may still have
    // them selected until then.
    if (pathFont_) DeleteObject(pathFont_);
    if (countsFont_) DeleteObject(countsFont_);
}

void MainWindow::CreateControls() {
    const HWND w = hwnd();
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    // Creates a control with the id the form gave it at registration and the form's shared font.
    auto make = [&](UiControl& c, HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, TwipsRect place,
                    DWORD ex = 0) {
        c.Create(parent, cls, text, style, ex, place, IdOf(c));
        c.SetFont(Font());
    };

    // Created in keyboard order: the list, the button column, then each
    // frame with its controls.
    lvMp3.CreateList(w, common::Text(common::TextId::kFileColumn), {60, 60, 4900, 2100}, IdOf(lvMp3));
    // The list is created by its own method rather than by make, so its font is set separately.
    lvMp3.SetFont(Font());
    make(cmdAdd, w, L"BUTTON", common::Text(common::TextId::kAddFiles).c_str(), button, {5040, 60, 915, 375});
    make(cmdRmv, w, L"BUTTON", common::Text(common::TextId::kRemove).c_str(), button, {5040, 435, 915, 375});
    make(cmdClear, w, L"BUTTON", common::Text(common::TextId::kClear).c_str(), button, {5040, 810, 915, 375});
    make(chkOntop, w, L"BUTTON", common::Text(common::TextId::kOnTop).c_str(), check | BS_PUSHLIKE,
         {5040, 1185, 915, 375});
    make(cmdHelp, w, L"BUTTON", common::Text(common::TextId::kHelp).c_str(), button, {5040, 1560, 915, 375});
    make(cmdAbout, w, L"BUTTON", common::Text(common::TextId::kAbout).c_str(), button, {5040, 1935, 915, 375});
    make(cmdTag, w, L"BUTTON", common::Text(common::TextId::kTags).c_str(), button, {5040, 2310, 915, 375});
    make(Command2, w, L"BUTTON", common::Text(common::TextId::kFingerprints).c_str(), button, {5040, 2685, 915, 375});
    make(cmdTest, w, L"BUTTON", common::Text(common::TextId::kTest).c_str(), button, {5040, 3060, 915, 375});
    make(cmdDecode, w, L"BUTTON", common::Text(common::TextId::kDecode).c_str(), button, {5040, 3435, 915, 375});
    make(cmdGo, w, L"BUTTON", common::Text(common::TextId::kEncode).c_str(), button, {5040, 3810, 915, 375});

    Frame1.CreateFrame(w, common::Text(common::TextId::kEncodingOptions), {60, 2180, 2800, 2710}, IdOf(Frame1));
    const HWND f1 = Frame1.hwnd();
    // The slider's range is 0 to 8, moved one step per page key, starting at 5 until the restored
    // state may replace it.
    make(Slider1, f1, TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, {1000, 320, 1600, 255});
    SendMessageW(Slider1.hwnd(), TBM_SETRANGE, FALSE, MAKELPARAM(0, 8));
    SendMessageW(Slider1.hwnd(), TBM_SETPAGESIZE, 0, 1);
    SendMessageW(Slider1.hwnd(), TBM_SETPOS, TRUE, 5);
    make(chkVerify, f1, L"BUTTON", common::Text(common::TextId::kVerify).c_str(), check, {120, 700, 800, 195});
    make(chkTag, f1, L"BUTTON", common::Text(common::TextId::kTag).c_str(), check, {120, 1000, 1000, 195});
    make(chkReplayGain, f1, L"BUTTON", common::Text(common::TextId::kReplayGain).c_str(), check,
         {120, 1300, 1150, 195});
    make(chkAlbum, f1, L"BUTTON", common::Text(common::TextId::kSameAlbum).c_str(), check, {360, 1600, 2415, 195});
    make(chkAlign, f1, L"BUTTON", common::Text(common::TextId::kSectorAlign).c_str(), check, {120, 1950, 2300, 195});
    make(chkCuesheet, f1, L"BUTTON", common::Text(common::TextId::kCuesheet).c_str(), check, {120, 2320, 1020, 195});
    make(txtCuesheet, f1, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, {1150, 2260, 1530, 315}, WS_EX_CLIENTEDGE);
    make(Label1, f1, L"STATIC", common::Text(common::TextId::kLevel).c_str(), SS_LEFT, {120, 320, 435, 195});
    // The level is chosen with the slider; the box only shows it.
    make(txtLevel, f1, L"EDIT", L"", ES_CENTER | ES_READONLY, {600, 280, 350, 285}, WS_EX_CLIENTEDGE);
    txtLevel.SetFont(BoldFont());

    Frame3.CreateFrame(w, common::Text(common::TextId::kGeneralOptions), {2960, 2180, 1975, 1240}, IdOf(Frame3));
    const HWND f3 = Frame3.hwnd();
    make(chkDelInput, f3, L"BUTTON", common::Text(common::TextId::kDeleteInput).c_str(), check, {120, 280, 1700, 195});
    make(chkOgg, f3, L"BUTTON", L"Ogg-FLAC", check, {120, 580, 1335, 195});
    // How many files at once: the label, then the list at the frame's right
    // edge (the height given is its open list's).
    make(lblJobs, f3, L"STATIC", common::Text(common::TextId::kJobs).c_str(), SS_LEFT, {120, 910, 985, 195});
    // 315 twips for the closed field plus 2400 for its open list.
    make(cmbJobs, f3, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {1135, 850, 720, 315 + 2400});
    cmbJobs.SetChoices(processors_, processors_);

    Frame4.CreateFrame(w, common::Text(common::TextId::kDecodingOptions), {2960, 3480, 1975, 630}, IdOf(Frame4));
    make(chkErrors, Frame4.hwnd(), L"BUTTON", common::Text(common::TextId::kDecodeThroughErrors).c_str(), check,
         {120, 280, 1695, 195});

    Frame2.CreateFrame(w, common::Text(common::TextId::kOutputFolder), {2960, 4190, 3020, 700}, IdOf(Frame2));
    // Starts with the placeholder; PathSubclass clears it on a click and puts it back when the
    // field is left empty.
    make(txtPath, Frame2.hwnd(), L"EDIT", kSameAsInputFolder.c_str(), WS_TABSTOP | ES_AUTOHSCROLL,
         {120, 260, 2400, 315}, WS_EX_CLIENTEDGE);
    // Left 2540 is the path field's 120 + 2400 plus a 20-twip gap.
    make(Command1, Frame2.hwnd(), L"BUTTON", L"...", button, {2540, 260, kBrowseWidth, 315});

    const Tip tips[] = {
        {&cmdAdd, common::Text(common::TextId::kAddFilesTip).c_str()},
        {&cmdRmv, common::Text(common::TextId::kRemoveTip).c_str()},
        {&cmdClear, common::Text(common::TextId::kClearTip).c_str()},
        {&chkOntop, common::Text(common::TextId::kOnTopTip).c_str()},
        {&cmdHelp, common::Text(common::TextId::kHelpTip).c_str()},
        {&cmdAbout, common::Text(common::TextId::kAboutTip).c_str()},
        {&cmdTag, common::Text(common::TextId::kTagsTip).c_str()},
        {&Command2, common::Text(common::TextId::kFingerprintsTip).c_str()},
        {&cmdTest, common::Text(common::TextId::kTestTip).c_str()},
        {&chkVerify, common::Text(common::TextId::kVerifyTip).c_str()},
        {&chkAlign, common::Text(common::TextId::kSectorAlignTip).c_str()},
        {&chkDelInput, common::Text(common::TextId::kDeleteInputTip).c_str()},
        {&cmbJobs, common::Text(common::TextId::kJobsTip).c_str()},
        {&Command1, common::Text(common::TextId::kBrowseOutputTip).c_str()},
        {&txtPath, L""},
    };
    // txtPath gets an empty tip here; PathSubclass sets its text on mouse moves.
    for (const Tip& t : tips) AddTooltip(t.control->hwnd(), t.text);

    // Lets the list receive WM_DROPFILES, which ListSubclass turns into rows.
    DragAcceptFiles(lvMp3.hwnd(), TRUE);
    // The window's pointer travels as the subclass data, so the static subclass procedures can
    // reach its members.
    SetWindowSubclass(lvMp3.hwnd(), ListSubclass, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(txtPath.hwnd(), PathSubclass, 1, reinterpret_cast<DWORD_PTR>(this));
}

void MainWindow::Wire() {
    // The read-only level box always mirrors the slider's position.
    Slider1.onChange = [this] { txtLevel.SetText(std::to_wstring(Slider1.Value())); };
    chkOntop.onClick = [this] { SetTopmost(hwnd(), chkOntop.Ticked() ? 1 : 0); };
    // The same-album option only makes sense with ReplayGain, so it is enabled just while that box
    // is ticked.
    chkReplayGain.onClick = [this] { chkAlbum.SetEnabled(chkReplayGain.Ticked()); };
    // A repaint makes WM_CTLCOLOREDIT colour the field again for the new tick state.
    chkCuesheet.onClick = [this] { InvalidateRect(txtCuesheet.hwnd(), nullptr, TRUE); };

    cmdAdd.onClick = [this] {
        const FileDialogResult answer = ShowOpenDialog(hwnd(), AddFilesFilter(), false);
        AddChosenFiles(lvMp3, files_, answer.folderPath, answer.fileNames);
    };
    cmdRmv.onClick = [this] { RemoveSelectedRows(lvMp3); };
    cmdClear.onClick = [this] { ClearList(lvMp3); };

    Command1.onClick = [this] {
        const std::wstring folder = BrowseForFolder(hwnd(), common::Text(common::TextId::kChooseOutputFolder));
        // An empty result, as from a cancelled browse, leaves the path as it was.
        if (!folder.empty()) txtPath.SetText(folder);
    };
    cmdTag.onClick = [this] {
        // A null result means the dialog could not be created and the program is already ending.
        if (TagDialog* tag = EnsureTagLoaded()) tag->RunModal(hwnd());
    };
    cmdAbout.onClick = [this] {
        // The about box is told whether the main window is topmost.
        AboutBox about(chkOntop.Ticked());
        if (about.Load(hwnd())) about.RunModal(hwnd());
    };

    // Encode, decode and test pass true, so their scripts are followed; fingerprints and help run
    // unwatched.
    cmdGo.onClick = [this] {
        RunJob([](const auto& entries, JobSettings& s, const JobEnvironment& env,
                  JobServices& services) { return RunEncodeJob(entries, s, env, services); },
               true);
    };
    cmdDecode.onClick = [this] {
        RunJob([](const auto& entries, JobSettings& s, const JobEnvironment& env,
                  JobServices& services) { return RunDecodeJob(entries, s, env, services); },
               true);
    };
    cmdTest.onClick = [this] {
        RunJob([](const auto& entries, JobSettings& s, const JobEnvironment& env,
                  JobServices& services) { return RunTestJob(entries, env, services, s.jobs); },
               true);
    };
    Command2.onClick = [this] {
        RunJob([](const auto& entries, JobSettings&, const JobEnvironment& env, JobServices& services) {
            return RunFingerprintJob(entries, env, services);
        });
    };
    cmdHelp.onClick = [this] {
        RunJob([](const auto&, JobSettings&, const JobEnvironment& env, JobServices& services) {
            return RunHelpJob(env, services);
        });
    };
}

bool MainWindow::Load() {
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The frame window class must exist before CreateFrame is called in CreateControls.
    if (!Frame::Register()) return false;
    if (!CreateForm(kAppTitle, style, 0, kClientWidth, kClientHeight, nullptr)) return false;
    // The language commands land in the system menu, so they arrive as WM_SYSCOMMAND.
    common::AddLanguageMenu(hwnd());
    CreateControls();
    FitTextsToControls();
    Wire();

    // Restoring only sets the controls' values; the lines after it apply once, by hand, the same
    // rules the handlers keep, so the window matches what was restored.
    state::RestoreFormState(ini_, *this, L"", false);
    SetTopmost(hwnd(), chkOntop.Ticked() ? 1 : 0);
    txtLevel.SetText(std::to_wstring(Slider1.Value()));
    if (!chkReplayGain.Ticked()) chkAlbum.SetEnabled(false);
    InvalidateRect(txtCuesheet.hwnd(), nullptr, TRUE);
    // What a window closed in the middle of a job left behind, once that
    // job has ended.
    JobWatch::Sweep(GetTempFolder());
    return true;
}

TagDialog* MainWindow::EnsureTagLoaded() {
    // Once a window failure is ending the program, no dialog is loaded again.
    if (ending_) return nullptr;
    // The dialog is recreated when it was never loaded or when its window no longer exists.
    if (!tag_ || !tag_->hwnd()) {
        tag_ = std::make_unique<TagDialog>(ini_);
        if (!tag_->Load(hwnd(), chkOntop.Ticked())) {
            // The error code is read before reset, because destroying the dialog could overwrite
            // it.
            const DWORD error = GetLastError();
            tag_.reset();
            EndForWindowFailure(common::Text(common::TextId::kTagDialogTitle), error);
            return nullptr;
        }
    }
    return tag_.get();
}

void MainWindow::EndForWindowFailure(const std::wstring& window, unsigned long error) {
    ending_ = true;
    MessageBoxW(hwnd(), WindowFailedMessage(window, error).c_str(), kAppTitle.c_str(), MB_OK | MB_ICONERROR);
    // Not at once: the handler that asked for the window is still running.
    PostMessageW(hwnd(), kEndMessage, static_cast<WPARAM>(kExitWindowFailed), 0);
}

void MainWindow::End(int status) {
    // The state is saved before anything is destroyed, while the controls still hold their values.
    state::SaveFormState(ini_, *this, L"", true);
    tag_.reset();  // unloaded without saving
    Destroy();
    PostQuitMessage(status);
}

JobSettings MainWindow::ReadSettings() {
    JobSettings s;
    s.outputFolder = txtPath.Text();
    s.level = txtLevel.Text();
    s.verify = chkVerify.Ticked();
    s.replayGain = chkReplayGain.Ticked();
    s.sameAlbum = chkAlbum.Ticked();
    s.sectorAlign = chkAlign.Ticked();
    s.useCuesheet = chkCuesheet.Ticked();
    s.cuesheetFile = txtCuesheet.Text();
    s.ogg = chkOgg.Ticked();
    s.deleteInput = chkDelInput.Ticked();
    s.tagFiles = chkTag.Ticked();
    s.decodeThroughErrors = chkErrors.Ticked();
    s.jobs = cmbJobs.Value();
    // The tag dialog is loaded only when tagging is on; if loading fails, ending_ is set and
    // RunJob returns before the job.
    if (s.tagFiles) {
        if (TagDialog* tag = EnsureTagLoaded()) tag->ReadInto(s);
    }
    return s;
}

void MainWindow::ShowBackCleanedTexts(const JobSettings& before, const JobSettings& after) {
    if (after.outputFolder != before.outputFolder) {
        // A folder cleaned down to nothing shows the placeholder again, not an empty field.
        txtPath.SetText(after.outputFolder.empty() ? kSameAsInputFolder : after.outputFolder);
    }
    if (after.cuesheetFile != before.cuesheetFile) txtCuesheet.SetText(after.cuesheetFile);
    // Only a loaded dialog gets its cleaned fields back; none is loaded here for that.
    if (after.tagFiles && tag_) tag_->ShowCleaned(after);
}

template <typename Job>
void MainWindow::RunJob(Job job, bool followed) {
    // This may set ending_, through EnsureTagLoaded.
    JobSettings settings = ReadSettings();
    if (ending_) return;  // without its tag settings the job must not run
    // Kept so ShowBackCleanedTexts can write back only the texts the job changed in settings.
    const JobSettings before = settings;
    Win32JobUi ui(
        hwnd(), kAppTitle, [this] { SetFocus(lvMp3.hwnd()); },
        [this](const SaveFileRequest& request) {
            const FileDialogResult answer =
                ShowSaveDialog(hwnd(), request.filter, request.multiSelect, request.centreOnOwner);
            return ChosenFiles{answer.folderPath, answer.fileNames};
        });
    JobServices services{files_, scripts_, ui};
    JobEnvironment env = CurrentJobEnvironment();
    // The window's scripts stay in the program folder, where its job watch
    // has always followed them; sonorell-encode writes into its own folder.
    env.scriptFolder.clear();
    env.scriptFolderShort.clear();
    const std::vector<FileListEntry> entries = Entries(lvMp3);
    // A job refused because the last script still runs leaves its watch.
    const std::wstring folder =
        followed && !entries.empty() && !env.programFolder.empty() ? watch_.NewFolder(env.tempFolder) : std::wstring();
    env.marksFolder = folder;
    const JobOutcome outcome = job(entries, settings, env, services);
    ShowBackCleanedTexts(before, settings);
    // Unwatched jobs end here, after their texts are shown back.
    if (folder.empty()) return;
    if (!outcome.started()) {
        // The watch folder is removed for a job that did not start, together with what was made
        // for its entries.
        JobWatch::Remove(folder, entries.size());
        return;
    }
    // Any earlier job's timer is stopped before the new watch starts.
    KillTimer(hwnd(), kJobTimer);
    // Kept so FollowJob can ask the script host whether this script still runs.
    watchedScript_ = JobScriptPath(env);
    watch_.Start(folder, entries, scripts_.ProcessOf(watchedScript_));
    SetTimer(hwnd(), kJobTimer, kJobTimerMs, nullptr);
    // Called once at once, so the title and taskbar show progress before the first tick.
    FollowJob();
}

void MainWindow::FitPathPlaceholder() {
    // The placeholder whole in its field, in the font and at the scale the
    // window has: the room it lacks comes from the browse button, which
    // keeps what its "..." needs, then from the field's inner margins.
    const HWND edit = txtPath.hwnd(), browse = Command1.hwnd();
    Command1.SetWidth(kBrowseWidth);  // as designed, before any room is taken from it
    // The form's font goes back first, so the measuring starts from the regular face; the old
    // smaller font is deleted only once the edit no longer uses it.
    if (pathFont_) {
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
        DeleteObject(pathFont_);
        pathFont_ = nullptr;
    }
    // Measures text in whatever font the control has now selected.
    auto extent = [](HWND control, const std::wstring& text) {
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        return size.cx;
    };
    const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
    RECT client{};
    GetClientRect(edit, &client);
    // One pixel more for the caret at the end.
    int short_ = extent(edit, kSameAsInputFolder) + LOWORD(margins) + HIWORD(margins) + 1 - client.right;
    if (short_ <= 0) return;
    RECT e{}, b{};
    GetWindowRect(edit, &e);
    GetWindowRect(browse, &b);
    // Screen coordinates are turned into the parent's, which MoveWindow expects for child windows.
    MapWindowPoints(nullptr, GetParent(edit), reinterpret_cast<POINT*>(&e), 2);
    MapWindowPoints(nullptr, GetParent(browse), reinterpret_cast<POINT*>(&b), 2);
    const int gap = b.left - e.right;
    // The "..." plus 12 px at 96 dpi, scaled to the current dpi.
    const int buttonNeeds = extent(browse, L"...") + MulDiv(12, UiControl::Dpi(), 96);
    // Never negative and never more than is short; the button keeps at least what it needs. With a
    // 27 px button needing 21, take is 6 of the 15, leaving 9.
    const int take = std::max(0, std::min(short_, static_cast<int>(b.right - b.left) - buttonNeeds));
    if (take > 0) {
        MoveWindow(edit, e.left, e.top, e.right - e.left + take, e.bottom - e.top, TRUE);
        // The button starts right after the wider field and the same gap, and keeps its right
        // edge, so it narrows by take.
        MoveWindow(browse, e.right + take + gap, b.top, b.right - (e.right + take + gap), b.bottom - b.top, TRUE);
        short_ -= take;
    }
    if (short_ > 0) {
        // The left margin gives up the larger half: 5 px short takes 3 from the left and 2 from
        // the right, never below zero.
        const int left = std::max(0, static_cast<int>(LOWORD(margins)) - (short_ + 1) / 2);
        const int right = std::max(0, static_cast<int>(HIWORD(margins)) - short_ / 2);
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, right));
        // Only what the margins really gave up is subtracted; margins of 2 and 2 against 9 short
        // give 4, leaving 5.
        short_ -= LOWORD(margins) - left + HIWORD(margins) - right;
    }
    if (short_ <= 0) return;
    // Still too wide (a Western system's wider fonts at 96 dpi): the field
    // alone gets the same face a little smaller, just small enough.
    LOGFONTW font{};
    GetObjectW(Font(), sizeof(font), &font);
    GetClientRect(edit, &client);
    const int room = client.right - 1;
    HFONT smaller = nullptr;
    // Heights of 95% down to 70% in 5% steps; the first that fits is kept, and if none fits the
    // 70% font stays. E.g. -16 × 19 / 20 is -15, truncated toward zero.
    for (int step = 1; step <= 6; ++step) {
        LOGFONTW f = font;
        f.lfHeight = font.lfHeight * (20 - step) / 20;
        HFONT candidate = CreateFontIndirectW(&f);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(candidate), FALSE);
        // The previous candidate is deleted only after the edit has been switched to the new one.
        if (smaller) DeleteObject(smaller);
        smaller = candidate;
        if (extent(edit, kSameAsInputFolder) <= room) break;
    }
    // Both margins are set to zero, matching the room measured as the client width less the caret
    // pixel.
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    InvalidateRect(edit, nullptr, TRUE);
    if (pathFont_) DeleteObject(pathFont_);
    // Kept so the next resize can put the form font back and delete this one.
    pathFont_ = smaller;
}

void MainWindow::FitJobCounts() {
    // The field is as narrow as its frame allows; a Western system's wider
    // digits cut "128" to "12" there at 96 dpi. The field alone gets the
    // same face a little smaller, just small enough (its list, which is as
    // wide as its items need, follows the font).
    const HWND combo = cmbJobs.hwnd();
    if (countsFont_) {
        // The form's font goes back first, so each resize measures from the regular face.
        cmbJobs.SetFont(Font());
        DeleteObject(countsFont_);
        countsFont_ = nullptr;
    }
    auto widest = [combo] {
        HDC dc = GetDC(combo);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
        int most = 0;
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t item[16] = {};
            // Items of 16 characters or more would not fit the buffer and are left out of the
            // measure.
            if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 16) continue;
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            SIZE size{};
            GetTextExtentPoint32W(dc, item, lstrlenW(item), &size);
            most = std::max(most, static_cast<int>(size.cx));
        }
        SelectObject(dc, old);
        ReleaseDC(combo, dc);
        return most;
    };
    auto room = [combo] {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        // Without the combo's info the room is 0.
        if (!GetComboBoxInfo(combo, &info)) return 0;
        // The field draws its text a few pixels in from the item's edges.
        return static_cast<int>(info.rcItem.right - info.rcItem.left) - MulDiv(kCountInset, UiControl::Dpi(), 96);
    };
    // Counts that already fit keep the form's font.
    if (widest() <= room()) return;
    LOGFONTW font{};
    GetObjectW(Font(), sizeof(font), &font);
    HFONT smaller = nullptr;
    // Down to 60% of the height in 5% steps, stopping at the first that fits.
    for (int step = 1; step <= 8; ++step) {
        LOGFONTW f = font;
        f.lfHeight = font.lfHeight * (20 - step) / 20;
        HFONT candidate = CreateFontIndirectW(&f);
        cmbJobs.SetFont(candidate);
        if (smaller) DeleteObject(smaller);
        smaller = candidate;
        if (widest() <= room()) break;
    }
    countsFont_ = smaller;
}

void MainWindow::FollowJob() {
    // Ticks after Stop do nothing.
    if (!watch_.Watching()) return;
    const JobProgress progress = watch_.Read();
    // While marks are missing and the script still runs, only the title and taskbar are updated.
    if (!progress.Complete() && scripts_.IsScriptRunning(watchedScript_)) {
        SetWindowTextW(hwnd(), RunningTitle(kAppTitle, progress).c_str());
        taskbar_.Show(hwnd(), RunningTaskbar(progress));
        return;
    }
    // Ended: every file has its mark, or the script is gone (closed, or
    // stopped) before some had theirs.
    KillTimer(hwnd(), kJobTimer);
    SetWindowTextW(hwnd(), EndedTitle(kAppTitle, progress).c_str());
    const bool allDone = progress.Done() == progress.total;
    taskbar_.Show(hwnd(), EndedTaskbar(progress));
    // The rows that are not done are selected, where the list still holds
    // the job's rows.
    const std::vector<FileListEntry> now = Entries(lvMp3);
    const auto& rows = watch_.Rows();
    // Rows are selected only if the list still has the job's rows: the same count, with the same
    // name and folder in the same order.
    if (!allDone && now.size() == rows.size()) {
        bool same = true;
        for (std::size_t i = 0; i < rows.size() && same; ++i)
            same = now[i].name == rows[i].name && now[i].folder == rows[i].folder;
        for (std::size_t i = 0; same && i < rows.size(); ++i) {
            // Rows beyond the progress's ok flags count as not done and are selected too.
            const bool mark = !(i < progress.ok.size() && progress.ok[i]);
            ListView_SetItemState(lvMp3.hwnd(), static_cast<int>(i), mark ? LVIS_SELECTED : 0, LVIS_SELECTED);
            if (mark) ListView_EnsureVisible(lvMp3.hwnd(), static_cast<int>(i), FALSE);
        }
    }
    // Ends the watch; the timer was killed above.
    watch_.Stop();
}

void MainWindow::OnResize() {
    // A minimized window keeps its layout.
    if (!hwnd() || IsIconic(hwnd())) return;
    const double W = OuterWidthTwips(), H = OuterHeightTwips();
    // A maximized window is exempt; a smaller one is grown to the minimum, and that resize calls
    // OnResize again.
    if (!IsZoomed(hwnd()) && (W < kMainMinWidth || H < kMainMinHeight)) {
        SetOuterSizeTwips(std::max(W, kMainMinWidth), std::max(H, kMainMinHeight));
        return;  // the new size lays the window out again
    }
    // At the minimum 6135 × 5370 this gives a list 4900 wide and 2050 high, Frame2 at top 4190 and
    // 3015 wide, and the buttons at left 5040.
    const MainLayout l = ComputeMainLayout(W, H);
    auto place = lvMp3.Place();
    place.width = l.listWidth;
    place.height = l.listHeight;
    lvMp3.Move(place);
    Frame1.SetTop(l.frame1Top);
    Frame3.SetTop(l.frame3Top);
    Frame4.SetTop(l.frame4Top);
    place = Frame2.Place();
    place.top = l.frame2Top;
    place.width = l.frame2Width;
    Frame2.Move(place);
    // The designed widths are set first, since FitPathPlaceholder may widen the field from them
    // again.
    txtPath.SetWidth(l.pathWidth);
    Command1.SetLeft(l.browseLeft);
    FitPathPlaceholder();
    FitJobCounts();
    for (UiControl* c : std::initializer_list<UiControl*>{&cmdAdd, &cmdRmv, &cmdClear, &cmdAbout, &cmdGo, &cmdDecode,
                                                          &cmdTest, &cmdHelp, &Command2, &chkOntop, &cmdTag}) {
        c->SetLeft(l.buttonLeft);
    }
    // The column is fitted after the list has its new width.
    lvMp3.FitColumn();
}

void MainWindow::ChooseLanguage(int language) {
    // Kept in the state file, under a key of its own; the windows take the
    // language at the next start.
    ini_.WriteIniValue(common::kLanguageChoiceSection, common::kLanguageChoiceKey,
                       std::wstring(common::Languages()[language].code), L"");
    common::CheckLanguageMenu(hwnd(), language);
    // The notice is shown in the newly chosen language, not the one the windows now use.
    MessageBoxW(hwnd(), common::TextIn(language, common::TextId::kLanguageFromNextStart).c_str(), kAppTitle.c_str(),
                MB_OK | MB_ICONINFORMATION);
}

void MainWindow::OnCloseBox() {
    End(0);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kEndMessage:
            End(static_cast<int>(wParam));
            return 0;
        case WM_TIMER:
            // Other timers go on to the base handler.
            if (wParam == kJobTimer) {
                FollowJob();
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // A negative result means the command is not a language choice.
            if (common::LanguageOfMenuCommand(wParam) >= 0) {
                ChooseLanguage(common::LanguageOfMenuCommand(wParam));
                return 0;
            }
            break;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Rounded up, so the smallest tracking size never falls below the minimum in twips.
            info->ptMinTrackSize.x = TwipsToPixelsCeil(kMainMinWidth, UiControl::Dpi());
            info->ptMinTrackSize.y = TwipsToPixelsCeil(kMainMinHeight, UiControl::Dpi());
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            // The read-only level box is drawn on the button face colour, like the dialog around
            // it.
            if (reinterpret_cast<HWND>(lParam) == txtLevel.hwnd()) {
                auto dc = reinterpret_cast<HDC>(wParam);
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(faceBrush_);
            }
            break;
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) == txtCuesheet.hwnd()) {
                auto dc = reinterpret_cast<HDC>(wParam);
                // Clear: the field looks like an empty grey area; its text
                // stays.
                const bool on = chkCuesheet.Ticked();
                SetBkColor(dc, GetSysColor(on ? COLOR_WINDOW : COLOR_BTNFACE));
                // Text in the background colour is what hides it while the box is clear.
                SetTextColor(dc, GetSysColor(on ? COLOR_WINDOWTEXT : COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(on ? COLOR_WINDOW : COLOR_BTNFACE));
            }
            break;
        default:
            break;
    }
    return FormWindow::HandleMessage(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::ListSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) {
    auto* self = reinterpret_cast<MainWindow*>(data);
    if (message == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        const std::vector<std::wstring> paths = common::DroppedPaths(drop);
        // The paths are copied out before the drop handle is released.
        DragFinish(drop);
        AddDroppedPaths(self->lvMp3, self->files_, paths);
        return 0;
    }
    // Key releases go to ListKeyUp, and default processing still runs afterwards.
    if (message == WM_KEYUP) ListKeyUp(self->lvMp3, static_cast<int>(wParam));
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::PathSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) {
    auto* self = reinterpret_cast<MainWindow*>(data);
    switch (message) {
        case WM_LBUTTONDOWN:
            // Clicking the placeholder clears it, so the user types into an empty field.
            if (self->txtPath.Text() == kSameAsInputFolder) self->txtPath.SetText(L"");
            break;
        case WM_KILLFOCUS:
            if (self->txtPath.Text().empty()) self->txtPath.SetText(kSameAsInputFolder);
            break;
        case WM_MOUSEMOVE: {
            const std::wstring text = self->txtPath.Text();
            // The tooltip shows the full path, which may be wider than the field; the placeholder
            // gets no tooltip.
            if (text != kSameAsInputFolder) self->SetTooltip(hwnd, text);
            break;
        }
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace sonorell::ui
