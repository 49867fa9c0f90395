/*
 * Runs file checks on worker threads and hands back results in list order. Workers take the next
 * index under a shared lock, check the file outside the lock, and store the result in that index's
 * slot. The calling thread waits for slots 0, 1, 2 and so on in turn, passing on progress and then
 * each line. Once a worker sees a stop request, no further file is taken. The calling thread ends
 * at the first slot that was never taken or whose verdict is Stopped.
 */
#include "checkwyn/run/console_verify.h"

#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/run_log.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// results holds one slot per path; a null slot means there is no result yet.
struct SharedState {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<FileCheckResult>> results;
    std::size_t nextToTake = 0;
    std::size_t nDone = 0;
    std::size_t lastBegun = 0;
    bool anyBegun = false;
    bool bStopped = false; // no file is begun any more
};

void Worker(const std::vector<std::string>& paths, SharedState& shared, const ConsoleRunHooks& hooks)
{
    CFlacChecker checker;
    for (;;) {
        std::size_t index;
        {
            std::lock_guard<std::mutex> guard(shared.lock);
            // The stop is asked under the lock, so only one worker sets bStopped and wakes the
            // waiting thread.
            if (!shared.bStopped && hooks.stopRequested && hooks.stopRequested()) {
                shared.bStopped = true;
                shared.changed.notify_all();
            }
            if (shared.bStopped || shared.nextToTake >= paths.size())
                return;
            index = shared.nextToTake++;
            shared.lastBegun = index;
            shared.anyBegun = true;
        }
        shared.changed.notify_all();
        // The check runs outside the lock, so workers run side by side.
        auto result = std::make_unique<FileCheckResult>(hooks.check ? hooks.check(checker, index, paths[index])
                                                                    : CheckFile(checker, paths[index]));
        {
            std::lock_guard<std::mutex> guard(shared.lock);
            shared.results[index] = std::move(result);
            ++shared.nDone;
        }
        shared.changed.notify_all();
    }
}

} // namespace

ConsoleRunTotals VerifyInRunOrder(const std::vector<std::string>& paths, unsigned jobs,
                                  const std::function<void(const std::string&)>& onLine,
                                  const std::function<void(const ConsoleProgress&)>& onProgress,
                                  const ConsoleRunHooks& hooks)
{
    ConsoleRunTotals totals;
    std::string failedList;
    SharedState shared;
    shared.results.resize(paths.size());

    // Never more threads than files. With jobs 0 there is one thread; with no files there are
    // none, and the loop below never runs.
    const unsigned nThreads = unsigned(std::min<std::size_t>(std::max(1u, jobs), paths.size()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < nThreads; ++i)
        threads.emplace_back(Worker, std::cref(paths), std::ref(shared), std::cref(hooks));

    ConsoleProgress progress;
    progress.nTotal = paths.size();
    for (std::size_t next = 0; next < paths.size(); ++next) {
        std::unique_ptr<FileCheckResult> result;
        {
            std::unique_lock<std::mutex> guard(shared.lock);
            for (;;) {
                // Progress is sent whenever the done count or the last begun file changes. The
                // lock is released during the callback so workers are not held up.
                if (onProgress && shared.anyBegun &&
                    (progress.nDone != shared.nDone || progress.current != paths[shared.lastBegun])) {
                    progress.nDone = shared.nDone;
                    progress.current = paths[shared.lastBegun];
                    guard.unlock();
                    onProgress(progress);
                    guard.lock();
                    continue;
                }
                // A stop with this slot never taken means no result will come. A slot already
                // taken is still waited for.
                if (shared.results[next] || (shared.bStopped && next >= shared.nextToTake))
                    break;
                shared.changed.wait(guard);
            }
            result = std::move(shared.results[next]);
        }
        // A missing or Stopped result ends the list; the files before it keep their lines and
        // totals.
        if (!result || result->verdict == FileVerdict::Stopped) {
            totals.bEndedEarly = true;
            break;
        }
        // The header and failedList both use 1-based numbers.
        const int nFile = int(next + 1);
        ++totals.nFiles;
        if (result->verdict == FileVerdict::Failed) {
            ++totals.nErrors;
            AppendFailedIndex(failedList, nFile);
        }
        onLine(FormatRunHeader(nFile, paths.size(), paths[next]) + result->text);
    }
    // All threads are joined before the summary, so no worker outlives shared.
    for (std::thread& t : threads)
        t.join();
    onLine(FormatRunSummary(totals.nFiles, totals.nErrors, failedList));
    return totals;
}
