// The order of a run: at most `jobs` parts at once, started in part order,
// each part's output passed on whole when it ends, failures collected
// without stopping the others, everything ended at once on a stop. The
// processes themselves are behind PartLauncher (Windows processes in a job
// object in the program, a fake in the tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace runparts {

struct PartEnd {
    int part = 0;
    bool failed = false;
    std::string output;  // everything the part wrote, as it wrote it
    std::wstring note;   // runparts' own word on it (a part that could not start)
};

// Is implemented by Win32WorkerLauncher (worker_launcher_win32.h) and in
// the tests by FakeLauncher (tests/runparts/core_test.cpp).
class PartLauncher {
public:
    virtual ~PartLauncher() = default;
    // Starts part `part`; false, with `why` said, when it cannot be started.
    virtual bool Start(int part, std::wstring& why) = 0;
    // Waits until a started part has ended and returns it; nothing when a
    // stop was asked for.
    virtual std::optional<PartEnd> WaitForEnd() = 0;
    // Ends every part still running, with everything it started, at once.
    virtual void StopAll() = 0;
};

struct RunSummary {
    int parts = 0;
    int done = 0;             // parts that ended, failed or not
    std::vector<int> failed;  // in part order
    bool stopped = false;
};

// Runs parts 1..parts, at most `jobs` at once; `ended` gets each part as it
// ends (a part that could not start ends at once, failed, with its note).
RunSummary RunParts(int jobs, int parts, PartLauncher& launcher, const std::function<void(const PartEnd&)>& ended);

// The separator written after each part's output.
std::wstring Separator();

// The lines that close the run: for failures a blank line, "N of K files
// failed:" and each failed part's name; for a stop "Stopped: N of K files
// were done." (after the failures among the parts that ended, if any).
// `names` holds the name of part k at k - 1.
std::vector<std::wstring> ClosingLines(const RunSummary& summary, const std::vector<std::wstring>& names);

// 0 when every part succeeded, 1 when any failed, 3 after a stop; 2 is
// for a bad command line, a script that cannot be read, or a run that
// cannot start at all.
int ExitCode(const RunSummary& summary);
constexpr int kExitUsage = 2;

// The console title while the run goes on: "runparts: 3 of 17 files done".
std::wstring ProgressTitle(int done, int parts);

}  // namespace runparts
