#include "checkwyn/run/verify_run.h"

#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/job_count.h"
#include "checkwyn/core/path_identity.h"
#include "checkwyn/core/permutation.h"
#include "checkwyn/core/run_log.h"
#include "checkwyn/records/library_changes.h"

#include <algorithm>
#include <iterator>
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
    if (m_state == RunState::Idle && !m_bStarting)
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
    if (m_state == RunState::Idle && !m_bStarting)
        m_bStrict = bStrict;
}

void CVerifyRun::SetSplit(const SplitSettings& settings)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state == RunState::Idle)
        m_split = settings;
}

void CVerifyRun::SetRecords(CRunRecords* pRecords)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state == RunState::Idle && !m_bStarting)
        m_pRecords = pRecords;
}

bool CVerifyRun::StartRun()
{
    unsigned jobs = 0;
    bool bStrict = false;
    bool bRefused = false;
    std::string refusal;
    CRunRecords* pRecords = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_state != RunState::Idle || m_bStarting)
            return false;
        m_bStarting = true;
        pRecords = m_pRecords;
    }
    // A run that could not keep its records checks nothing. Their files are
    // tried outside the state's lock, which the view's calls take.
    bRefused = pRecords && !pRecords->BeginRun(refusal);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_bStarting = false;
        if (!bRefused) {
            m_state = RunState::Running;
            m_bCancelled = false;
            jobs = m_nJobs;
            bStrict = m_bStrict;
            m_nFilesGoing = 0;
            m_splits.clear();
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

void CVerifyRun::AppendPath(const std::string& path, const FileStamp& stamp)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    // Kept while they match the paths one for one (until the look-up).
    if (m_listedStamps.size() == m_pathList.size())
        m_listedStamps.push_back(stamp);
    m_pathList.push_back(path);
    if (m_bIdentitiesKept)
        m_identities.insert(PathIdentity(path));
}

bool CVerifyRun::AppendPathIfNew(const std::string& path, const FileStamp& stamp)
{
    const std::string identity = PathIdentity(path);
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        if (!m_bIdentitiesKept) {
            // Made at the first drop into a run, then kept up: a run over a
            // large library that gets no drop never pays for it.
            for (const std::string& listed : m_pathList)
                m_identities.insert(PathIdentity(listed));
            if (m_pPlanning)
                for (const std::string& listed : *m_pPlanning)
                    m_identities.insert(PathIdentity(listed));
            m_bIdentitiesKept = true;
        }
        if (m_identities.count(identity))
            return false;
    }
    AppendPath(path, stamp);
    return true;
}

void CVerifyRun::ClearPaths()
{
    if (IsBusy())
        return;
    std::lock_guard<std::mutex> guard(m_listLock);
    m_pathList.clear();
    m_listedStamps.clear();
    m_identities.clear();
    m_bIdentitiesKept = false;
    m_scope.Clear();
}

void CVerifyRun::SetScope(const CollectionScope& scope)
{
    if (IsBusy())
        return;
    std::lock_guard<std::mutex> guard(m_listLock);
    m_scope = scope;
}

void CVerifyRun::PlanRun()
{
    if (!m_pRecords)
        return;
    // The look-up of a large library takes a while: the list is taken out
    // for it, so that paths dropped meanwhile are appended at once (the
    // window never waits for the look-up) and join the run after it.
    std::vector<std::string> paths;
    std::vector<FileStamp> stamps;
    CollectionScope scope;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        paths.swap(m_pathList);
        if (m_listedStamps.size() == paths.size())
            stamps.swap(m_listedStamps);
        m_listedStamps.clear();
        scope = m_scope;
        m_pPlanning = &paths;
    }
    std::vector<std::size_t> order;
    m_pRecords->Plan(paths, stamps, scope, order);
    std::vector<FileStamp>().swap(stamps);
    std::lock_guard<std::mutex> guard(m_listLock);
    if (order.size() == paths.size())
        ApplyOrder(paths, order);
    paths.insert(paths.end(), std::make_move_iterator(m_pathList.begin()), std::make_move_iterator(m_pathList.end()));
    m_pathList.swap(paths);
    std::vector<FileStamp>().swap(m_listedStamps);
    m_pPlanning = nullptr;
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
    bool bStepped = false; // the file being checked took a step
    hooks.afterStep = [&](int) {
        bStepped = true;
        {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_partUnits[index] = PartDone(std::uint64_t(std::max<std::int64_t>(0, checker->SamplesDecoded())), total);
            ShowRunProgress();
        }
        // Every step, the last of a file included, ends here while paused.
        WaitWhilePaused();
    };

    // With other workers, a large file is cut into ranges that they decode
    // when they have no file of their own left.
    SplitSettings split;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        split = m_split;
    }
    std::shared_ptr<CSplitCheck> offered; // this worker's file, while others may help
    if (jobs > 1) {
        split.bEnabled = true;
        hooks.onSplit = [&](const std::shared_ptr<CSplitCheck>& cut) {
            {
                std::lock_guard<std::mutex> guard(m_stateLock);
                if (cut)
                    m_splits.push_back(cut);
                else
                    m_splits.erase(std::remove(m_splits.begin(), m_splits.end(), offered), m_splits.end());
            }
            offered = cut;
            m_stateChanged.notify_all();
        };
        // Called on every thread that decodes part of the file: the share
        // done of the file by all of them.
        hooks.splitHooks.pausePoint = [this] { WaitWhilePaused(); };
        hooks.splitHooks.progress = [&](std::uint64_t samples) {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_partUnits[index] = PartDone(samples, total);
            ShowRunProgress();
        };
    }
    hooks.split = split;

    while (KeepGoing()) {
        // A spent budget begins no new file; those going end as usual.
        if (m_pRecords && m_pRecords->BudgetSpent())
            break;
        std::string path;
        {
            std::lock_guard<std::mutex> guard(m_logLock);
            std::size_t count = 0;
            // Taken and begun under one lock, so entries begin in list order.
            if (!TakeNextEntry(index, path, count))
                break;
            {
                // Counted while the log lock is held: a worker that finds
                // no entry left sees every file begun before.
                std::lock_guard<std::mutex> stateGuard(m_stateLock);
                ++m_nFilesGoing;
            }
            m_order.Begin(index, count, path);
            m_lastBegun = path;
            ShowFiles();
            if (jobs > 1)
                RefreshLog(jobs);
        }
        if (!checker)
            checker = std::make_unique<CFlacChecker>();
        total = 0;
        bStepped = false;
        const FileCheckResult result =
            m_pRecords ? m_pRecords->Check(*checker, index, path, hooks) : CheckFile(*checker, path, hooks);

        {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_order.Finish(index, result);
            m_partUnits.erase(index);
            m_nDoneUnits += kFileUnits;
            ShowFiles();
            // A file that failed to open shows with the next refresh.
            if (result.bOpened || jobs > 1)
                RefreshLog(jobs);
        }
        bool bHelpersWait = false;
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            --m_nFilesGoing;
            bHelpersWait = m_nHelpWaiters > 0;
        }
        // Only helpers waiting for work care that a file ended. Under Wine
        // waking the threads on this condition for every file cost more
        // than passing the file from the ledger.
        if (bHelpersWait)
            m_stateChanged.notify_all();
        // A file passed from the ledger (or one that could not be opened)
        // takes no step: it counts as one, so that a pause holds a run
        // that mostly skips.
        if (!bStepped)
            WaitWhilePaused();
    }
    if (jobs > 1)
        HelpOthers();
    std::lock_guard<std::mutex> guard(m_stateLock);
    --m_nRunningWorkers;
}

std::shared_ptr<CSplitCheck> CVerifyRun::WaitForHelpWanted()
{
    std::unique_lock<std::mutex> guard(m_stateLock);
    while (true) {
        if (m_state == RunState::Paused) {
            // Standing still like every other worker.
            ++m_nPausedWaiters;
            m_stateChanged.wait(guard, [&] { return m_state != RunState::Paused; });
            --m_nPausedWaiters;
            continue;
        }
        if (m_state != RunState::Running)
            return nullptr;
        // The file with the most ranges left to begin is the one cut last.
        for (auto it = m_splits.rbegin(); it != m_splits.rend(); ++it)
            if ((*it)->WantsHelp())
                return *it;
        if (m_nFilesGoing == 0)
            return nullptr;
        // Woken by a file cut or ended, or by pause and cancel. A cut file
        // whose last range is taken wants no more help, but may give up
        // and be checked again on one thread: then it ends, too.
        ++m_nHelpWaiters;
        m_stateChanged.wait_for(guard, std::chrono::milliseconds(50));
        --m_nHelpWaiters;
    }
}

void CVerifyRun::HelpOthers()
{
    while (const std::shared_ptr<CSplitCheck> split = WaitForHelpWanted())
        split->Help();
}

void CVerifyRun::RunThread(unsigned jobs)
{
    // The state left Idle, and the run's first look was shown, in StartRun.
    // This thread is one of the workers; the others check beside it.
    PlanRun();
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
        totals.nFound = PathCount();
        const std::size_t nWithVerdicts = m_order.LeadingVerdicts();
        totals.bStopped = bCancelled && nWithVerdicts < totals.nFound;
        // What the ledger knows that the run did not find, and the folders
        // it could not read: after the files' lines, before the summary.
        LibraryChanges changes;
        {
            std::lock_guard<std::mutex> listGuard(m_listLock);
            if (m_pRecords) {
                changes = m_pRecords->Reconcile(m_pathList, m_scope);
            } else {
                changes.unreadable = m_scope.unreadable;
                changes.emptyFolders = m_scope.emptyFolders;
                changes.notFollowed = m_scope.notFollowed;
            }
        }
        std::vector<std::string> endLines = LibraryChangeLines(changes);
        // The count the summary gives: the lines with verdicts the view shows.
        const std::size_t nShown = m_view.WantsWholeLines() ? nWithVerdicts : m_order.Verdicts();
        if (totals.bStopped)
            endLines.push_back(FormatStoppedAfter(nShown, totals.nFound));
        const std::string summaryTail = LibraryChangeSummary(changes);
        totals.nMissing = changes.missing.size();
        totals.nUnreadable = changes.unreadable.size();
        totals.nEmptied = changes.emptied.size();
        if (m_view.WantsWholeLines()) {
            std::vector<std::string> lines = m_order.TakeLines();
            lines.insert(lines.end(), endLines.begin(), endLines.end());
            lines.push_back(m_order.SummaryOfLines() + summaryTail);
            totals.nFiles = int(m_order.Taken());
            m_view.ShowLines(lines);
        } else {
            std::string text = m_order.TakeLogText();
            for (const std::string& line : endLines) {
                if (!m_order.LogEmpty() || !text.empty())
                    text += kRunLogLineBreak;
                text += line;
            }
            if (!m_order.LogEmpty() || !text.empty())
                text += kRunLogLineBreak;
            // The same count as the console's: files with verdicts.
            text += m_order.SummaryOfVerdicts() + summaryTail;
            totals.nFiles = int(m_order.Verdicts());
            if (jobs > 1 && !m_inProgress.empty()) {
                m_inProgress.clear();
                m_view.ShowInProgress(m_inProgress);
            }
            m_view.ShowLog(text, false);
        }
        totals.nErrors = m_order.Errors();
        totals.nWithFindings = m_order.WithFindings();
        // The report holds the files with verdicts up to the first one
        // stopped, as the console's lines do.
        if (m_pRecords) {
            std::lock_guard<std::mutex> listGuard(m_listLock);
            m_pRecords->EndRun(m_pathList, totals.nFound, nWithVerdicts, totals.bStopped, changes,
                               totals.recordsTrouble);
        }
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
