// The console verifier's engine: checks files on several threads and hands
// back the log lines in run order, each as soon as it and all before it are
// known. The lines are those of the window's run log.
#pragma once

#include "checkwyn/core/file_check.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ConsoleProgress {
    std::size_t nDone = 0;
    std::size_t nTotal = 0;
    std::string current; // the file begun last
};

struct ConsoleRunTotals {
    int nFiles = 0;
    int nErrors = 0;
    bool bEndedEarly = false; // stopped before every file had its verdict
};

// What a caller may change in a console run.
struct ConsoleRunHooks {
    // Checks paths[index] on a worker thread instead of plain CheckFile.
    std::function<FileCheckResult(CFlacChecker&, std::size_t index, const std::string& path)> check;
    // Asked before each file is begun; true begins no further file, and the
    // run ends with the summary of the files before the first one that was
    // stopped or never begun.
    std::function<bool()> stopRequested;
};

// onLine gets every file's line, then the summary line, without line breaks.
// onProgress (optional) is called on the calling thread as files begin and end.
ConsoleRunTotals VerifyInRunOrder(const std::vector<std::string>& paths, unsigned jobs,
                                  const std::function<void(const std::string& line)>& onLine,
                                  const std::function<void(const ConsoleProgress&)>& onProgress = {},
                                  const ConsoleRunHooks& hooks = {});
