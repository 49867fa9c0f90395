/*
 * Runs a verification with a ledger and/or JSON report. The ledger is opened and the report path
 * is tested before any file is checked. Each check then goes through CRecordedChecks, and Ctrl+C
 * stops both the checks and the run. Afterwards the exit status is built up: 1 for errors or
 * missing names, 130 when ended early, then 2 when the ledger could not keep verdicts or the
 * report could not be written, each later step overriding the earlier.
 */
#include "checkwyn/cli/cli_recorded_run.h"

#include "checkwyn/cli/cli_platform.h"
#include "checkwyn/records/atomic_file.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/recorded_checks.h"
#include "checkwyn/records/report.h"

#include <memory>

namespace {

constexpr int kStatusInterrupted = 130;

} // namespace

int RunWithRecords(const CheckwynOptions& options, const std::vector<std::string>& paths, unsigned jobs, bool bMissing,
                   const std::function<void(const std::string&)>& onLine,
                   const std::function<void(const ConsoleProgress&)>& onProgress)
{
    // Everything that can refuse does so before the first file is checked.
    std::unique_ptr<CLedger> ledger;
    std::string error;
    if (!options.ledgerPath.empty()) {
        ledger = std::make_unique<CLedger>();
        if (!ledger->Open(options.ledgerPath, error)) {
            CliWriteErr("checkwyn-cli: ledger " + options.ledgerPath + ": " + error + "\n");
            return 2;
        }
    }
    if (!options.reportPath.empty() && !CanReplaceFile(options.reportPath, error)) {
        CliWriteErr("checkwyn-cli: report " + options.reportPath + ": " + error + "\n");
        return 2;
    }

    // The handler is set only after both refusals, so Ctrl+C while opening still ends the program
    // at once.
    CliCatchInterrupt();
    RecordedCheckSettings settings;
    settings.pLedger = ledger.get();
    settings.recheckDays = options.recheckDays;
    settings.keepGoing = [] { return !CliInterruptRequested(); };
    CRecordedChecks checks(paths.size(), settings);
    ConsoleRunHooks hooks;
    hooks.check = [&](CFlacChecker& checker, std::size_t index, const std::string& path) {
        return checks.Check(checker, index, path);
    };
    hooks.stopRequested = CliInterruptRequested;
    const ConsoleRunTotals totals = VerifyInRunOrder(paths, jobs, onLine, onProgress, hooks);

    int status = totals.nErrors == 0 && !bMissing ? 0 : 1;
    if (totals.bEndedEarly) {
        CliWriteErr("checkwyn-cli: stopped after " + std::to_string(totals.nFiles) + " of " +
                    std::to_string(paths.size()) + " files\n");
        status = kStatusInterrupted;
    }
    if (ledger) {
        ledger->Flush();
        if (ledger->Failures() > 0) {
            CliWriteErr("checkwyn-cli: ledger " + options.ledgerPath + ": " + std::to_string(ledger->Failures()) +
                        " verdicts could not be kept: " + ledger->FirstFailure() + "\n");
            status = 2;
        }
    }
    if (!options.reportPath.empty()) {
        RunReport report;
        report.nFound = paths.size();
        report.nErrors = totals.nErrors;
        report.bInterrupted = totals.bEndedEarly;
        // Only the first nFiles entries go in the report, so an early end lists just the files
        // reached, while nFound still gives the whole count.
        for (int i = 0; i < totals.nFiles; ++i)
            report.files.push_back(checks.Entry(std::size_t(i)));
        if (!ReplaceFileContents(options.reportPath, FormatReportJson(report), error)) {
            CliWriteErr("checkwyn-cli: report " + options.reportPath + ": " + error + "\n");
            status = 2;
        }
    }
    return status;
}
