// checkwyn-cli: the verification run without the window, for scripts and
// schedules. Paths are collected as a drop collects them; the run is the
// window's, seen through the console's view.
#include "checkwyn/cli/cli_platform.h"
#include "checkwyn/cli/console_view.h"
#include "checkwyn/core/collection.h"
#include "checkwyn/core/job_count.h"
#include "checkwyn/core/options.h"
#include "checkwyn/core/run_log.h"
#include "checkwyn/records/run_records.h"
#include "checkwyn/run/run_collection.h"
#include "checkwyn/run/verify_run.h"

#include <chrono>
#include <memory>

#ifndef CHECKWYN_VERSION
#define CHECKWYN_VERSION "0"
#endif

namespace {

constexpr int kStatusInterrupted = 130;

void SayError(const std::string& text)
{
    // One "checkwyn-cli: " line per line of the text.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        CliWriteErr("checkwyn-cli: " + text.substr(start, end - start) + "\n");
    CliWriteErr("checkwyn-cli: " + text.substr(start) + "\n");
}

} // namespace

int main(int argc, char** argv)
{
    const CheckwynOptions options = ParseOptions(CliArguments(argc, argv));
    switch (options.action) {
    case CheckwynOptions::Action::Help:
        CliWriteOut(UsageText("checkwyn-cli") +
                    "\n"
                    "Exit status: 0 all files passed, 1 a file failed (with --strict: or has\n"
                    "findings), a file is missing, a folder could not be read, or a name was not\n"
                    "found or is not a FLAC file; 2 usage error, or the ledger or the report\n"
                    "could not be used; 130 stopped with Ctrl+C.\n");
        return 0;
    case CheckwynOptions::Action::Version:
        CliWriteOut("checkwyn-cli " CHECKWYN_VERSION "\n");
        return 0;
    case CheckwynOptions::Action::UsageError:
        SayError(options.error);
        return 2;
    case CheckwynOptions::Action::Verify:
        break;
    }

    // Everything that can refuse does so before the first file is checked.
    std::unique_ptr<CRunRecords> records;
    if (options.HasRecords()) {
        records = std::make_unique<CRunRecords>(RecordOptionsOf(options));
        std::string error;
        if (!records->Open(error)) {
            SayError(error);
            return 2;
        }
    }

    CConsoleView view(CliStderrIsTerminal());
    CVerifyRun run(view, JobsOrOnePerProcessor(options.jobs));
    run.SetRecords(records.get());
    run.SetStrict(options.bStrict);
    // A drop quietly ignores a name that is not there or is another kind of
    // file; a script that names one should hear of it and not see success.
    // The run starts even then, so that its summary is written.
    std::vector<std::string> complaints;
    CollectCommandLine(PlatformFileSystem(), options.paths, run, complaints);
    for (const std::string& complaint : complaints)
        SayError(complaint);
    const bool bNamedNothing = !complaints.empty();

    // With records, Ctrl+C ends the run with what was done, so that the
    // report is written and the ledger keeps it.
    if (records)
        CliCatchInterrupt();
    if (!run.StartRun()) {
        SayError(view.Refusal());
        return 2;
    }
    while (!run.WaitUntilIdle(std::chrono::milliseconds(50)))
        if (records && CliInterruptRequested())
            run.Cancel();
    run.WaitForEnd();

    const RunTotals& totals = view.Totals();
    // Something missing, or a folder that could not be read or was found
    // empty where the ledger knows files, is no success.
    int status =
        totals.nErrors == 0 && !bNamedNothing && totals.nMissing == 0 && totals.nUnreadable == 0 && totals.nEmptied == 0
            ? 0
            : 1;
    if (totals.bStopped) {
        SayError(FormatStoppedAfter(std::size_t(totals.nFiles), totals.nFound));
        status = kStatusInterrupted;
    }
    if (!totals.recordsTrouble.empty()) {
        SayError(totals.recordsTrouble);
        status = 2;
    }
    return status;
}
