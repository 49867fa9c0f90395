// What the run's worker asked the window to show and the window has not yet
// shown. The worker only records here (never blocks on the window); the
// window takes everything at once on its own thread. Changes coalesce, so a
// fast run cannot flood the window's message queue: one wake-up message is
// outstanding at most, and the box and bar end in the state the run left.
#pragma once

#include <mutex>
#include <string>

struct PendingView {
    bool bReplaceLog = false; // the box's text becomes logText
    std::string logText;      // otherwise appended
    bool bLogChanged = false;
    bool bRangeChanged = false;
    int nRange = 0;
    bool bPosChanged = false;
    int nPos = 0;
    bool bInProgressChanged = false;
    std::string inProgress; // lines shown after the log's end, replaced as a whole
    bool bButtonsChanged = false;
    std::string okText, cancelText;
};

class CViewUpdates {
public:
    // Each returns true when the window must be woken (nothing was waiting).
    bool AddLog(const std::string& text, bool bReplace);
    bool SetProgress(int value, bool bReset);
    bool SetButtons(const char* okText, const char* cancelText);
    bool SetInProgress(const std::string& lines);
    // Everything waiting, in one piece; the next change wakes the window again.
    PendingView Take();

private:
    bool Wake();
    std::mutex m_lock;
    PendingView m_pending;
    bool m_bWoken = false;
};
