// What a verification run shows, and where. The window and the console
// program each implement this. The calls come from the run's worker
// threads (the first ones of a run from the thread that starts it,
// ShowState also from the owner's thread when it pauses or continues), so
// a window posts what it gets to its own thread (copies, not references)
// instead of sending it, and never blocks the worker. The owner may then
// wait for the worker's end from its own thread without deadlock.
#pragma once

#include "checkwyn/run/run_state.h"

#include <cstddef>
#include <string>
#include <vector>

// How a run ended, for the view's last word.
struct RunTotals {
    int nFiles = 0;              // the summary's count
    int nErrors = 0;             // the summary's errors
    int nWithFindings = 0;       // files that broke rules of the format
    std::size_t nFound = 0;      // entries the list held
    bool bStopped = false;       // cancelled before every file had its verdict
    std::size_t nMissing = 0;    // files the ledger knows under the named folders that are gone
    std::size_t nUnreadable = 0; // folders that could not be read
    std::size_t nEmptied = 0;    // folders found empty where the ledger knows files
    std::string recordsTrouble;  // what the ledger or the report could not keep, one line each; empty when all was kept
};

// Implemented by CCheckwynDlg (checkwyn/window/checkwyn_dlg_win32.h), the
// window; CConsoleView (checkwyn/cli/console_view.h), checkwyn-cli; and the
// tests' CRecordingView (tests/checkwyn/fixtures/recording_view.h).
class IVerifyView {
public:
    virtual ~IVerifyView() = default;

    // How the view takes the run log. As text (the window): headers show
    // while their files are checked, and a cancelled run's stopped files
    // show without a verdict and count as files. As whole lines (the
    // console): only the lines of files with verdicts, in list order, and a
    // summary that counts those.
    virtual bool WantsWholeLines() const { return false; }

    // Text: bReplace makes the log's whole text `text` (only at the start
    // of a run, with an empty text). Otherwise `text` is what the run log
    // gained since the last call and is appended to what is shown.
    virtual void ShowLog(const std::string& text, bool bReplace) { (void)text, (void)bReplace; }
    // Whole lines, without line breaks, in order; the summary is the last
    // line of the run's last call.
    virtual void ShowLines(const std::vector<std::string>& lines) { (void)lines; }
    // The lines of the files being checked now that the log does not show
    // yet (each after a line break, empty when there are none): shown after
    // the log's end and replaced by the next call. Only runs that check
    // several files at once send it; at the end of a run it is empty.
    virtual void ShowInProgress(const std::string& lines) { (void)lines; }
    // bReset: range 0 to value, position 0. Otherwise: position = value.
    virtual void SetProgress(int value, bool bReset) { (void)value, (void)bReset; }
    // Files done of the list's count, and the file begun last; called as
    // files begin and end.
    virtual void ShowFiles(std::size_t nDone, std::size_t nTotal, const std::string& current)
    {
        (void)nDone, (void)nTotal, (void)current;
    }
    // The run's state changed (the window's buttons follow it).
    virtual void ShowState(RunState state) = 0;
    // A start refused by the run's records (a report that cannot be
    // written, say): nothing was checked.
    virtual void RunRefused(const std::string& why) { (void)why; }
    // The run is over: its log is complete, its records are kept.
    virtual void RunEnded(const RunTotals& totals) { (void)totals; }
};
