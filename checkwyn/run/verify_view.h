// What a verification run shows, and where. The window implements this. The
// calls come from the run's worker threads (the first ones of a run from the
// thread that starts it, UpdateButtons also from the owner's thread when it
// pauses or continues), so a window posts what it gets to its own thread
// (copies, not references) instead of sending it, and never blocks the
// worker. The owner may then wait for the worker's end from its own thread
// without deadlock.
#pragma once

#include <string>

class IVerifyView {
public:
    virtual ~IVerifyView() = default;
    // bReplace: the log box's whole text becomes `text` (only at the start of
    // a run, with an empty text). Otherwise `text` is what the run log gained
    // since the last call and is appended to what the box shows. Either way
    // the box scrolls to its end. Appending keeps the cost per file flat for
    // very long runs.
    virtual void ShowLog(const std::string& text, bool bReplace) = 0;
    // The lines of the files being checked now that the log does not show
    // yet (each after a line break, empty when there are none): shown after
    // the log's end and replaced by the next call. Only runs that check
    // several files at once send it; at the end of a run it is empty.
    virtual void ShowInProgress(const std::string& lines) = 0;
    // bReset: range 0 to value, position 0. Otherwise: position = value.
    virtual void SetProgress(int value, bool bReset) = 0;
    // The texts of the Start (IDOK) and Close (IDCANCEL) buttons.
    virtual void UpdateButtons(const char* okText, const char* cancelText) = 0;
};
