/*
 * A mutex-guarded flag with a condition variable. Set wakes every waiter, Reset makes later Wait
 * calls block, and Wait counts itself in m_nWaiters while it blocks.
 */
#include "checkwyn/engine/manual_reset_event.h"

void CManualResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bSignalled = true;
    }
    m_changed.notify_all();
}

void CManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bSignalled = false;
}

bool CManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bSignalled;
}

void CManualResetEvent::Wait()
{
    std::unique_lock<std::mutex> guard(m_lock);
    ++m_nWaiters;
    // The predicate is checked again on each wake-up, so a waiter that wakes only after a Reset
    // goes back to sleep.
    m_changed.wait(guard, [this] { return m_bSignalled; });
    --m_nWaiters;
}

int CManualResetEvent::Waiters() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nWaiters;
}
