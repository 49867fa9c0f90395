// The verification run: checks every path of the path list on a worker
// thread, writes the run log, and obeys pause, continue and cancel.
#pragma once

#include "checkwyn/engine/manual_reset_event.h"
#include "checkwyn/engine/verify_view.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CVerifyRun {
public:
    explicit CVerifyRun(IVerifyView& view);
    // Cancels a running run and waits for its worker.
    ~CVerifyRun();
    CVerifyRun(const CVerifyRun&) = delete;
    CVerifyRun& operator=(const CVerifyRun&) = delete;

    // Starts the worker over the path list. The busy state is taken here,
    // before the worker exists, so a second start cannot slip in; returns
    // false (and does nothing) while a run is going.
    bool StartRun();
    // The Start button while busy: pause when running, continue when paused.
    void PauseOrContinue();
    // The Close button while busy: wake a paused worker and stop the run
    // after its current step.
    void Cancel();
    // Waits until the worker has returned (it may still be finishing after
    // IsBusy turned false). Call before the view goes away.
    void WaitForEnd();

    bool IsBusy() const { return m_bBusy.load(); }
    bool IsPaused() const { return !m_pauseEvent.IsSet(); }

    // The path list. Appending is safe while a run walks the list; the run
    // reaches an appended path only when it arrives before the run began
    // the entry that was last at that time.
    void AppendPath(const std::string& path);
    // Only when idle (a run that starts from idle begins with a fresh list).
    void ClearPaths();
    std::size_t PathCount() const;

    // Test hook: threads blocked on the pause event now.
    int PausedWaiters() const { return m_pauseEvent.Waiters(); }

private:
    void VerifyThread();
    void UpdateButtons();
    bool TakeEntry(std::size_t index, std::string& path, std::size_t& count, bool& hasNext) const;

    IVerifyView& m_view;
    mutable std::mutex m_listLock;
    std::vector<std::string> m_pathList;
    std::atomic<bool> m_bRun{false};
    std::atomic<bool> m_bBusy{false};
    CManualResetEvent m_pauseEvent{true};
    std::mutex m_buttonsLock; // orders the button texts from both threads
    std::mutex m_workerLock;  // guards m_worker between StartRun and WaitForEnd
    std::thread m_worker;
};
