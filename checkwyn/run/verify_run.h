// The verification run: checks the paths of the path list on up to N
// worker threads, writes the run log in list order, shows the progress of
// the whole run, and obeys pause, continue and cancel; with records, files
// still verified in the ledger pass without decoding, and the ledger and
// the report are kept. The window and the console program both drive it,
// each through its own view. The run keeps one state (run_state.h) under
// one lock; what a view shows follows from it.
#pragma once

#include "checkwyn/core/split_check.h"
#include "checkwyn/records/run_records.h"
#include "checkwyn/run/run_order.h"
#include "checkwyn/run/run_state.h"
#include "checkwyn/run/verify_view.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

// The progress bar's range for a whole run; the position is the share of
// the list's entries done, each file counting by the samples decoded of
// its stated total.
inline constexpr int kRunProgressRange = 1 << 16;

class CVerifyRun {
public:
    explicit CVerifyRun(IVerifyView& view, unsigned jobs = 1);
    // Cancels a running run and waits for its workers.
    ~CVerifyRun();
    CVerifyRun(const CVerifyRun&) = delete;
    CVerifyRun& operator=(const CVerifyRun&) = delete;

    // How many files are checked at the same time (0: one per processor).
    // Takes effect at the next start; ignored while a run goes on.
    void SetJobs(unsigned jobs);
    unsigned Jobs() const;

    // Strict runs count a file with findings as failed. Ignored while a
    // run goes on.
    void SetStrict(bool bStrict);

    // How a file is cut when workers are idle and may help with it (the
    // tests cut small files into many ranges). Ignored while a run goes on.
    void SetSplit(const SplitSettings& settings);

    // The records every later run keeps and uses (none: nothing is kept).
    // The owner keeps them alive; ignored while a run goes on.
    void SetRecords(CRunRecords* pRecords);

    // Starts the workers over the path list. The state leaves Idle here,
    // before any worker exists, so a second start cannot slip in, and the
    // run's first view calls (empty log, bar range, buttons) are made here,
    // on the caller's thread; returns false (and does nothing) while a run
    // is going, and (telling the view why) when its records refuse.
    bool StartRun();
    // The Start button while busy: pause when running, continue when paused.
    void PauseOrContinue();
    // The Close button while busy: wake paused workers and stop the run
    // after their current steps.
    void Cancel();
    // Waits until the run's thread has returned (it may still be finishing
    // after IsBusy turned false). Call before the view goes away.
    void WaitForEnd();
    // Waits up to `timeout` for the run to be idle; true when it is.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

    RunState State() const;
    bool IsBusy() const { return State() != RunState::Idle; }
    bool IsPaused() const { return State() == RunState::Paused; }

    // The path list. Appending is safe while a run walks the list; the run
    // reaches an appended path only when it arrives before the run began
    // the entry that was last at that time. The stamp is the one its
    // folder's listing gave, if any: the run's look-up in the ledger uses
    // it instead of asking the file system again.
    void AppendPath(const std::string& path, const FileStamp& stamp = FileStamp());
    // The same, unless the list holds the file already (by its identity,
    // whether checked yet or not): a file dropped again during the run
    // that holds it is checked once. false when it was left out.
    bool AppendPathIfNew(const std::string& path, const FileStamp& stamp = FileStamp());
    // Empties the list, only when idle (a run that is busy keeps its list);
    // the scope goes with the list.
    void ClearPaths();
    // What the list was collected from (named folders, folders that could
    // not be read); set while idle, before StartRun.
    void SetScope(const CollectionScope& scope);
    std::size_t PathCount() const;

    // Workers of the current run that have not ended, and how many of them
    // stand still in a pause now: a paused run has stopped once the two
    // are equal.
    int RunningWorkers() const;
    int PausedWaiters() const;

private:
    void RunThread(unsigned jobs);
    // With a ledger: the list's files looked up at once, and put in the
    // order of need when there is a budget.
    void PlanRun();
    void CheckEntries(unsigned jobs);
    bool TakeNextEntry(std::size_t& index, std::string& path, std::size_t& count);
    // A worker without a file left to begin decodes ranges of files that
    // others check, until every file has ended.
    void HelpOthers();
    std::shared_ptr<CSplitCheck> WaitForHelpWanted();
    bool KeepGoing() const;
    void WaitWhilePaused();
    void ShowState();
    // Under m_logLock.
    void ShowFiles();
    // Under m_logLock.
    void RefreshLog(unsigned jobs);
    void ShowRunProgress();

    IVerifyView& m_view;

    // The state, the jobs, the paused workers, and the files that others may help with.
    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    RunState m_state = RunState::Idle;
    unsigned m_nJobs = 1;
    CRunRecords* m_pRecords = nullptr;
    bool m_bCancelled = false; // this run was cancelled
    bool m_bStarting = false;  // StartRun is trying the records' files
    int m_nPausedWaiters = 0;
    int m_nHelpWaiters = 0; // workers waiting for a file to help with or for the end
    int m_nRunningWorkers = 0;
    bool m_bStrict = false;
    SplitSettings m_split;
    int m_nFilesGoing = 0;                              // begun and not yet ended
    std::vector<std::shared_ptr<CSplitCheck>> m_splits; // files cut, that helpers may join

    mutable std::mutex m_listLock; // the path list and where the run stands in it
    std::vector<std::string> m_pathList;
    // The listing's stamps of the paths (one each) until the run's look-up
    // in the ledger has used them.
    std::vector<FileStamp> m_listedStamps;
    CollectionScope m_scope;
    // The identities of the list's paths, once a drop into a run asks.
    std::unordered_set<std::string> m_identities;
    bool m_bIdentitiesKept = false;
    // The list taken out while the ledger looks it up (PlanRun).
    const std::vector<std::string>* m_pPlanning = nullptr;
    std::size_t m_nNextEntry = 0;
    bool m_bListClosed = false; // the entry last at its time was begun

    // Orders the log and the progress from the workers. Taken before
    // m_listLock when both are needed; never while m_stateLock is held.
    std::mutex m_logLock;
    CRunOrder m_order;
    std::string m_inProgress;                         // last shown
    std::map<std::size_t, std::uint64_t> m_partUnits; // files going: their share done
    std::uint64_t m_nDoneUnits = 0;                   // files done
    std::string m_lastBegun;                          // the path begun last

    std::mutex m_buttonsLock; // orders the state shown from both threads
    std::mutex m_workerLock;  // guards m_worker between StartRun and WaitForEnd
    std::thread m_worker;
};
