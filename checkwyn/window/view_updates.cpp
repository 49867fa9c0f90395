/*
 * Collects the window changes that a worker thread asks for under one mutex, merging them into a
 * single pending record that the window thread swaps out whole. Each setter reports whether it
 * made the first change since the last Take, so the caller posts only one wake-up per batch.
 */
#include "checkwyn/window/view_updates.h"

bool CViewUpdates::Wake()
{
    // Only the first change after a Take returns true. m_bWoken is read and set under the caller's
    // lock.
    const bool bMustWake = !m_bWoken;
    m_bWoken = true;
    return bMustWake;
}

bool CViewUpdates::AddLog(const std::string& text, bool bReplace)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (bReplace) {
        m_pending.bReplaceLog = true;
        m_pending.logText = text;
    } else {
        m_pending.logText += text;
    }
    m_pending.bLogChanged = true;
    return Wake();
}

bool CViewUpdates::SetProgress(int value, bool bReset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (bReset) {
        m_pending.bRangeChanged = true;
        m_pending.nRange = value;
        // A reset sets the range and puts the position back to 0 in the same batch.
        value = 0;
    }
    m_pending.bPosChanged = true;
    m_pending.nPos = value;
    return Wake();
}

bool CViewUpdates::SetButtons(const char* okText, const char* cancelText)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.bButtonsChanged = true;
    m_pending.okText = okText;
    m_pending.cancelText = cancelText;
    return Wake();
}

bool CViewUpdates::SetInProgress(const std::string& lines)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.bInProgressChanged = true;
    m_pending.inProgress = lines;
    return Wake();
}

PendingView CViewUpdates::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    PendingView taken;
    // Swapping leaves m_pending default, with every flag false, for the next batch.
    std::swap(taken, m_pending);
    m_bWoken = false;
    return taken;
}
