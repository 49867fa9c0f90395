#include "checkwyn/run/verify_run.h"

#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/job_count.h"
#include "checkwyn/core/run_log.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace {

// One file's share of the progress, in units of the whole file.
constexpr std::uint64_t kFileUnits = 1 << 16;

std::uint64_t PartDone(std::uint64_t decoded, std::uint64_t total)
{
    // Files without a stated total move the bar only when they end. 36-bit
    // totals times 16-bit units stay far inside 64 bits.
    if (total == 0)
        return 0;
    return std::min(decoded, total) * kFileUnits / total;
}

} // namespace

CVerifyRun::CVerifyRun(IVerifyView& view, unsigned jobs) : m_view(view), m_nJobs(JobsOrOnePerProcessor(jobs)) {}

CVerifyRun::~CVerifyRun()
{
    Cancel();
    WaitForEnd();
}

void CVerifyRun::SetJobs(unsigned jobs)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state == RunState::Idle)
        m_nJobs = JobsOrOnePerProcessor(jobs);
}

unsigned CVerifyRun::Jobs() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_nJobs;
}

RunState CVerifyRun::State() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_state;
}

int CVerifyRun::RunningWorkers() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_nRunningWorkers;
}

int CVerifyRun::PausedWaiters() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_nPausedWaiters;
}

void CVerifyRun::SetStrict(bool bStrict)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state == RunState::Idle)
        m_bStrict = bStrict;
}

void CVerifyRun::SetRecords(CRunRecords* pRecords)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state == RunState::Idle)
        m_pRecords = pRecords;
}

bool CVerifyRun::StartRun()
{
    unsigned jobs = 0;
    bool bStrict = false;
    bool bRefused = false;
    std::string refusal;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_state != RunState::Idle)
            return false;
        // A run that could not keep its records checks nothing.
        bRefused = m_pRecords && !m_pRecords->BeginRun(refusal);
        if (!bRefused) {
            m_state = RunState::Running;
            m_bCancelled = false;
            jobs = m_nJobs;
            bStrict = m_bStrict;
            // Counted before they start, so that no moment shows a busy
            // run without workers.
            m_nRunningWorkers = int(jobs);
        }
    }
    if (bRefused) {
        m_view.RunRefused(refusal);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_workerLock);
    // The previous run's thread has left the busy states and is at most
    // finishing its last view calls; let it end before reusing the slot.
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard<std::mutex> logGuard(m_logLock);
        m_order.Clear();
        m_order.SetStrict(bStrict);
        m_inProgress.clear();
        m_partUnits.clear();
        m_nDoneUnits = 0;
        m_lastBegun.clear();
        std::lock_guard<std::mutex> listGuard(m_listLock);
        m_nNextEntry = 0;
        m_bListClosed = false;
    }
    // The run's first look (empty log, bar, "Pause") is shown here, on the
    // thread that starts the run (in the window: within the Start click),
    // not by the worker: a window that is slow to redraw would otherwise
    // still be busy with it when the next click (Pause) arrives, while
    // the worker is already checking files.
    if (!m_view.WantsWholeLines())
        m_view.ShowLog(std::string(), true);
    m_view.SetProgress(kRunProgressRange, true);
    ShowState();
    m_worker = std::thread(&CVerifyRun::RunThread, this, jobs);
    return true;
}

void CVerifyRun::PauseOrContinue()
{
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_state == RunState::Running)
            m_state = RunState::Paused;
        else if (m_state == RunState::Paused)
            m_state = RunState::Running;
        else
            return;
    }
    m_stateChanged.notify_all();
    ShowState();
}

void CVerifyRun::Cancel()
{
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_state != RunState::Running && m_state != RunState::Paused)
            return;
        // Paused workers wake up into Stopping and decode nothing more.
        m_state = RunState::Stopping;
        m_bCancelled = true;
    }
    m_stateChanged.notify_all();
}

void CVerifyRun::WaitForEnd()
{
    std::lock_guard<std::mutex> guard(m_workerLock);
    if (m_worker.joinable())
        m_worker.join();
}

bool CVerifyRun::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_stateLock);
    return m_stateChanged.wait_for(guard, timeout, [&] { return m_state == RunState::Idle; });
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

bool CVerifyRun::TakeNextEntry(std::size_t& index, std::string& path, std::size_t& count)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    if (m_bListClosed || m_nNextEntry >= m_pathList.size()) {
        m_bListClosed = true;
        return false;
    }
    index = m_nNextEntry++;
    path = m_pathList[index];
    count = m_pathList.size();
    // Beginning the entry that is last now closes the list for this run:
    // paths that arrive later wait for the next run.
    if (m_nNextEntry >= count)
        m_bListClosed = true;
    return true;
}

bool CVerifyRun::KeepGoing() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_state == RunState::Running || m_state == RunState::Paused;
}

void CVerifyRun::WaitWhilePaused()
{
    std::unique_lock<std::mutex> guard(m_stateLock);
    if (m_state != RunState::Paused)
        return;
    ++m_nPausedWaiters;
    m_stateChanged.wait(guard, [&] { return m_state != RunState::Paused; });
    --m_nPausedWaiters;
}

void CVerifyRun::ShowState()
{
    // The workers and the pause button both call this; the state read last
    // must also be the last one shown, or a pause that lands while a
    // worker reports Running would leave the wrong text on the button.
    std::lock_guard<std::mutex> guard(m_buttonsLock);
    m_view.ShowState(State());
}

void CVerifyRun::RefreshLog(unsigned jobs)
{
    if (m_view.WantsWholeLines()) {
        const std::vector<std::string> lines = m_order.TakeLines();
        if (!lines.empty())
            m_view.ShowLines(lines);
        return;
    }
    const std::string text = m_order.TakeLogText();
    if (!text.empty())
        m_view.ShowLog(text, false);
    if (jobs > 1) {
        // With one worker the log's last header already names the file.
        std::string inProgress = m_order.InProgressText();
        if (inProgress != m_inProgress) {
            m_inProgress = inProgress;
            m_view.ShowInProgress(m_inProgress);
        }
    }
}

void CVerifyRun::ShowFiles()
{
    m_view.ShowFiles(m_order.Finished(), PathCount(), m_lastBegun);
}

void CVerifyRun::ShowRunProgress()
{
    std::uint64_t done = m_nDoneUnits;
    for (const auto& part : m_partUnits)
        done += part.second;
    const std::uint64_t count = std::max<std::size_t>(1, PathCount());
    const std::uint64_t position =
        std::min<std::uint64_t>(done * kRunProgressRange / (count * kFileUnits), std::uint64_t(kRunProgressRange));
    m_view.SetProgress(int(position), false);
}

void CVerifyRun::CheckEntries(unsigned jobs)
{
    std::unique_ptr<CFlacChecker> checker;
    std::size_t index = 0;
    std::uint64_t total = 0;

    FileCheckHooks hooks;
    hooks.onOpened = [&](std::uint64_t totalSamples) {
        total = totalSamples;
        std::lock_guard<std::mutex> guard(m_logLock);
        RefreshLog(jobs);
    };
    hooks.keepGoing = [&] { return KeepGoing(); };
    hooks.afterStep = [&](int) {
        {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_partUnits[index] = PartDone(std::uint64_t(std::max<std::int64_t>(0, checker->SamplesDecoded())), total);
            ShowRunProgress();
        }
        // Every step, the last of a file included, ends here while paused.
        WaitWhilePaused();
    };

    while (KeepGoing()) {
        std::string path;
        {
            std::lock_guard<std::mutex> guard(m_logLock);
            std::size_t count = 0;
            // Taken and begun under one lock, so entries begin in list order.
            if (!TakeNextEntry(index, path, count))
                break;
            m_order.Begin(index, count, path);
            m_lastBegun = path;
            ShowFiles();
            if (jobs > 1)
                RefreshLog(jobs);
        }
        if (!checker)
            checker = std::make_unique<CFlacChecker>();
        total = 0;
        const FileCheckResult result =
            m_pRecords ? m_pRecords->Check(*checker, index, path, hooks) : CheckFile(*checker, path, hooks);

        std::lock_guard<std::mutex> guard(m_logLock);
        m_order.Finish(index, result);
        m_partUnits.erase(index);
        m_nDoneUnits += kFileUnits;
        ShowFiles();
        // A file that failed to open shows with the next refresh.
        if (result.bOpened || jobs > 1)
            RefreshLog(jobs);
    }
    std::lock_guard<std::mutex> guard(m_stateLock);
    --m_nRunningWorkers;
}

void CVerifyRun::RunThread(unsigned jobs)
{
    // The state left Idle, and the run's first look was shown, in StartRun.
    // This thread is one of the workers; the others check beside it.
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < jobs; ++i) {
        try {
            helpers.emplace_back(&CVerifyRun::CheckEntries, this, jobs);
        } catch (const std::system_error&) {
            // A process can run out of threads (a 32-bit one soon, when
            // asked for hundreds): the run goes on with the workers it has.
            std::lock_guard<std::mutex> guard(m_stateLock);
            m_nRunningWorkers -= int(jobs - i);
            break;
        }
    }
    CheckEntries(jobs);
    for (std::thread& helper : helpers)
        helper.join();

    bool bCancelled;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state = RunState::Finishing;
        bCancelled = m_bCancelled;
    }
    RunTotals totals;
    {
        std::lock_guard<std::mutex> guard(m_logLock);
        if (m_view.WantsWholeLines()) {
            std::vector<std::string> lines = m_order.TakeLines();
            lines.push_back(m_order.SummaryOfLines());
            totals.nFiles = int(m_order.Taken());
            m_view.ShowLines(lines);
        } else {
            std::string text = m_order.TakeLogText();
            if (!m_order.LogEmpty())
                text += kRunLogLineBreak;
            text += m_order.Summary();
            totals.nFiles = m_order.Files();
            if (jobs > 1 && !m_inProgress.empty()) {
                m_inProgress.clear();
                m_view.ShowInProgress(m_inProgress);
            }
            m_view.ShowLog(text, false);
        }
        totals.nErrors = m_order.Errors();
        totals.nWithFindings = m_order.WithFindings();
        totals.nFound = PathCount();
        const std::size_t nWithVerdicts = m_order.LeadingVerdicts();
        totals.bStopped = bCancelled && nWithVerdicts < totals.nFound;
        // The report holds the files with verdicts up to the first one
        // stopped, as the console's lines do.
        if (m_pRecords)
            m_pRecords->EndRun(totals.nFound, nWithVerdicts, totals.bStopped, totals.recordsTrouble);
    }
    m_view.RunEnded(totals);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state = RunState::Idle;
    }
    m_stateChanged.notify_all();
    m_view.SetProgress(0, false);
    ShowState();
}
