// checkwyn-cli: the verification run without the window, for scripts and
// schedules. Paths are collected as a drop collects them.
#include "checkwyn/cli/cli_platform.h"
#include "checkwyn/cli/cli_recorded_run.h"
#include "checkwyn/core/collection.h"
#include "checkwyn/run/console_verify.h"
#include "checkwyn/core/job_count.h"
#include "checkwyn/core/options.h"

#include <cstdio>

#ifndef CHECKWYN_VERSION
#define CHECKWYN_VERSION "0"
#endif

namespace {

// One line on standard error that is redrawn in place and wiped at the end.
class CProgressLine {
public:
    explicit CProgressLine(bool bEnabled) : m_bEnabled(bEnabled) {}
    void Show(const ConsoleProgress& progress)
    {
        if (!m_bEnabled)
            return;
        std::string text =
            "[" + std::to_string(progress.nDone) + "/" + std::to_string(progress.nTotal) + "] " + progress.current;
        if (text.size() > kWidth)
            text = text.substr(0, kWidth - 3) + "...";
        const std::size_t shown = text.size();
        if (shown < m_nShown)
            text.append(m_nShown - shown, ' ');
        CliWriteErr("\r" + text);
        m_nShown = shown;
    }
    void Clear()
    {
        if (!m_bEnabled || m_nShown == 0)
            return;
        CliWriteErr("\r" + std::string(m_nShown, ' ') + "\r");
        m_nShown = 0;
    }

private:
    static constexpr std::size_t kWidth = 78;
    bool m_bEnabled;
    std::size_t m_nShown = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const CheckwynOptions options = ParseOptions(CliArguments(argc, argv));
    switch (options.action) {
    case CheckwynOptions::Action::Help:
        CliWriteOut(UsageText("checkwyn-cli") +
                    "\n"
                    "Exit status: 0 all files passed, 1 a file failed or a name was not found\n"
                    "or is not a FLAC file, 2 usage error, or the ledger or the report could\n"
                    "not be used, 130 stopped with Ctrl+C.\n");
        return 0;
    case CheckwynOptions::Action::Version:
        CliWriteOut("checkwyn-cli " CHECKWYN_VERSION "\n");
        return 0;
    case CheckwynOptions::Action::UsageError:
        CliWriteErr("checkwyn-cli: " + options.error + "\n");
        return 2;
    case CheckwynOptions::Action::Verify:
        break;
    }

    std::vector<std::string> paths;
    bool bMissing = false;
    for (const std::string& name : options.paths) {
        // A drop quietly ignores a name that is not there or is another
        // kind of file; a script that names one should hear of it and not
        // see success.
        const std::string complaint = NothingToCheckText(PlatformFileSystem(), name);
        if (!complaint.empty()) {
            CliWriteErr("checkwyn-cli: " + complaint + "\n");
            bMissing = true;
            continue;
        }
        CollectPath(PlatformFileSystem(), name, [&](const std::string& path) { paths.push_back(path); });
    }

    const unsigned jobs = JobsOrOnePerProcessor(options.jobs);

    CProgressLine progressLine(CliStderrIsTerminal());
    const auto onLine = [&](const std::string& line) {
        progressLine.Clear();
        CliWriteOut(line + "\n");
        CliFlushOut();
    };
    const auto onProgress = [&](const ConsoleProgress& progress) { progressLine.Show(progress); };
    if (options.HasRecords()) {
        const int status = RunWithRecords(options, paths, jobs, bMissing, onLine, onProgress);
        progressLine.Clear();
        return status;
    }
    const ConsoleRunTotals totals = VerifyInRunOrder(paths, jobs, onLine, onProgress);
    progressLine.Clear();
    return totals.nErrors == 0 && !bMissing ? 0 : 1;
}
