#include "checkwyn/engine/verify_run.h"

#include "checkwyn/engine/file_check.h"
#include "checkwyn/engine/flac_checker.h"
#include "checkwyn/engine/run_log.h"

#include <memory>

CVerifyRun::CVerifyRun(IVerifyView& view) : m_view(view) {}

CVerifyRun::~CVerifyRun()
{
    if (IsBusy())
        Cancel();
    WaitForEnd();
}

bool CVerifyRun::StartRun()
{
    bool expected = false;
    if (!m_bBusy.compare_exchange_strong(expected, true))
        return false;
    std::lock_guard<std::mutex> guard(m_workerLock);
    // The previous worker has cleared the busy state and is at most
    // finishing its last view calls; let it end before reusing the slot.
    if (m_worker.joinable())
        m_worker.join();
    m_bRun = true;
    m_worker = std::thread(&CVerifyRun::VerifyThread, this);
    return true;
}

void CVerifyRun::PauseOrContinue()
{
    if (!IsBusy())
        return;
    if (m_pauseEvent.IsSet())
        m_pauseEvent.Reset();
    else
        m_pauseEvent.Set();
    UpdateButtons();
}

void CVerifyRun::Cancel()
{
    if (!IsBusy())
        return;
    // The flag before the event: a paused worker that wakes must already
    // see the cancel, or it would decode one more frame.
    m_bRun = false;
    m_pauseEvent.Set();
}

void CVerifyRun::WaitForEnd()
{
    std::lock_guard<std::mutex> guard(m_workerLock);
    if (m_worker.joinable())
        m_worker.join();
}

void CVerifyRun::AppendPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    m_pathList.push_back(path);
}

void CVerifyRun::ClearPaths()
{
    if (IsBusy())
        return;
    std::lock_guard<std::mutex> guard(m_listLock);
    m_pathList.clear();
}

std::size_t CVerifyRun::PathCount() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_pathList.size();
}

bool CVerifyRun::TakeEntry(std::size_t index, std::string& path, std::size_t& count, bool& hasNext) const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    if (index >= m_pathList.size())
        return false;
    path = m_pathList[index];
    count = m_pathList.size();
    // The link to the next entry is taken when an entry is begun.
    hasNext = index + 1 < count;
    return true;
}

void CVerifyRun::UpdateButtons()
{
    // The worker and the pause button both call this; the texts computed
    // last must also be the last ones shown, or a pause that lands while
    // the worker reports "Pause" would leave the wrong text on the button.
    std::lock_guard<std::mutex> guard(m_buttonsLock);
    if (!IsBusy())
        m_view.UpdateButtons("Start", "Close");
    else if (m_pauseEvent.IsSet())
        m_view.UpdateButtons("Pause", "Cancel");
    else
        m_view.UpdateButtons("Continue", "Cancel");
}

void CVerifyRun::VerifyThread()
{
    // m_bBusy was set by StartRun.
    auto checker = std::make_unique<CFlacChecker>();
    std::string pending; // run-log text not yet shown
    bool bLogEmpty = true;
    std::string failedList;
    int nFile = 0;
    int nErrors = 0;

    auto showLog = [&] {
        m_view.ShowLog(pending, false);
        pending.clear();
    };
    auto appendLog = [&](const std::string& text) {
        pending += text;
        if (!text.empty())
            bLogEmpty = false;
    };

    std::size_t index = 0;
    std::string path;
    std::size_t count = 0;
    bool hasNext = false;
    // The head is read once, here; each entry's link to the next is taken
    // when that entry is begun.
    bool hasEntry = PathCount() > 0;

    m_view.ShowLog(std::string(), true);
    UpdateButtons();

    FileCheckHooks hooks;
    hooks.onOpened = [&](std::uint64_t total) {
        m_view.SetProgress(int(std::uint32_t(total)), true);
        showLog();
    };
    hooks.keepGoing = [&] { return m_bRun.load(); };
    hooks.afterStep = [&](int position) {
        m_view.SetProgress(position, false);
        m_pauseEvent.Wait();
    };

    while (hasEntry && m_bRun) {
        TakeEntry(index, path, count, hasNext);
        ++nFile;
        if (!bLogEmpty)
            appendLog(kRunLogLineBreak);
        appendLog(FormatRunHeader(nFile, count, path));

        const FileCheckResult result = CheckFile(*checker, path, hooks);
        appendLog(result.text);
        if (result.verdict == FileVerdict::Failed) {
            ++nErrors;
            AppendFailedIndex(failedList, nFile);
        }
        // A file that failed to open is not refreshed; it shows with the next.
        if (result.bOpened)
            showLog();

        hasEntry = hasNext;
        ++index;
    }

    if (!bLogEmpty)
        appendLog(kRunLogLineBreak);
    appendLog(FormatRunSummary(nFile, nErrors, failedList));
    showLog();

    m_bBusy = false;
    m_view.SetProgress(0, false);
    UpdateButtons();
    checker.reset();
}
