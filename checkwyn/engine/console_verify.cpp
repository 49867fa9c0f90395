/*
 * Checks files on several worker threads while the calling thread prints their log lines through a
 * shared CRunOrder. Workers take indices in turn under one lock, report Begin and Finish to the
 * order, and signal a condition variable. The caller waits on that signal, reports progress when
 * it has changed, and prints the lines the order releases. When every file's line is out, it joins
 * the workers and prints the summary.
 */
#include "checkwyn/engine/console_verify.h"

#include "checkwyn/engine/file_check.h"
#include "checkwyn/engine/flac_checker.h"
#include "checkwyn/engine/run_order.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct SharedState {
    std::mutex lock;
    std::condition_variable changed;
    CRunOrder order; // the same ordering as the window's run
    std::size_t nextToTake = 0;
    std::size_t lastBegun = 0;
    bool anyBegun = false;
};

void Worker(const std::vector<std::string>& paths, SharedState& shared)
{
    // One checker per thread, reused for each file that thread takes.
    CFlacChecker checker;
    for (;;) {
        std::size_t index;
        {
            std::lock_guard<std::mutex> guard(shared.lock);
            if (shared.nextToTake >= paths.size())
                return;
            // Indices are handed out in increasing order, so a file can only begin after every
            // file before it has begun.
            index = shared.nextToTake++;
            shared.order.Begin(index, paths.size(), paths[index]);
            shared.lastBegun = index;
            shared.anyBegun = true;
        }
        shared.changed.notify_all();
        // The check runs without the lock, so other workers and the printing loop keep going.
        const FileCheckResult result = CheckFile(checker, paths[index]);
        {
            std::lock_guard<std::mutex> guard(shared.lock);
            shared.order.Finish(index, result);
        }
        shared.changed.notify_all();
    }
}

} // namespace

ConsoleRunTotals VerifyInRunOrder(const std::vector<std::string>& paths, unsigned jobs,
                                  const std::function<void(const std::string&)>& onLine,
                                  const std::function<void(const ConsoleProgress&)>& onProgress)
{
    SharedState shared;
    // For example, jobs 0 gives 1 thread, and jobs 8 with 3 paths gives 3. With no paths there are
    // no threads, the loop below is skipped, and only the summary is printed.
    const unsigned nThreads = unsigned(std::min<std::size_t>(std::max(1u, jobs), paths.size()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < nThreads; ++i)
        threads.emplace_back(Worker, std::cref(paths), std::ref(shared));

    ConsoleProgress progress;
    progress.nTotal = paths.size();
    std::size_t nEmitted = 0;
    while (nEmitted < paths.size()) {
        std::vector<std::string> lines;
        {
            std::unique_lock<std::mutex> guard(shared.lock);
            for (;;) {
                if (onProgress && shared.anyBegun &&
                    (progress.nDone != shared.order.Finished() || progress.current != paths[shared.lastBegun])) {
                    progress.nDone = shared.order.Finished();
                    progress.current = paths[shared.lastBegun];
                    // The callback runs unlocked so that workers are not held up. Afterwards the
                    // loop re-checks, because the state may have changed in the meantime.
                    guard.unlock();
                    onProgress(progress);
                    guard.lock();
                    continue;
                }
                lines = shared.order.TakeLines();
                if (!lines.empty())
                    break;
                // Woken by a worker after each Begin or Finish.
                shared.changed.wait(guard);
            }
        }
        for (const std::string& line : lines)
            onLine(line);
        nEmitted += lines.size();
    }
    // Workers return once every index is taken, so these joins end.
    for (std::thread& t : threads)
        t.join();

    ConsoleRunTotals totals;
    totals.nFiles = shared.order.Files();
    totals.nErrors = shared.order.Errors();
    onLine(shared.order.Summary());
    return totals;
}
