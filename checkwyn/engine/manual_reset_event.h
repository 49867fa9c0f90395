// A manual-reset event: set (signalled) lets waiters through until it is
// reset. The run's pause is one of these: signalled means running.
#pragma once

#include <condition_variable>
#include <mutex>

class CManualResetEvent {
public:
    explicit CManualResetEvent(bool bSignalled) : m_bSignalled(bSignalled) {}
    void Set();
    void Reset();
    // The zero time-out test.
    bool IsSet() const;
    // Blocks while the event is reset.
    void Wait();
    // How many threads are blocked in Wait now (lets tests see a paused worker).
    int Waiters() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bSignalled;
    int m_nWaiters = 0;
};
