// What a run keeps when it is asked to (--ledger, --report): files that
// still stand verified in the ledger pass without being decoded, every
// verdict goes into the ledger at once, and the JSON report of the files
// done is written when the run ends, also when it was stopped. One object
// serves every run of a program (the window's Start, drops and command
// line alike); its files are opened once.
#pragma once

#include "checkwyn/core/options.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/recorded_checks.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

struct RecordOptions {
    std::string ledgerPath; // empty: no ledger
    std::string reportPath; // empty: no report
    int recheckDays = 30;
    std::function<std::int64_t()> clock; // seconds since 1970 UTC; default: now
};

// The records that a command line asks for (--ledger, --report,
// --recheck-after), the same for the window and the console.
RecordOptions RecordOptionsOf(const CheckwynOptions& options);

class CRunRecords {
public:
    explicit CRunRecords(RecordOptions options);
    CRunRecords(const CRunRecords&) = delete;
    CRunRecords& operator=(const CRunRecords&) = delete;

    // Opens the ledger (made when missing) and tries the report's place.
    // false: `error` says which file and why ("ledger FILE: ..."), and
    // every later BeginRun refuses with the same words: nothing is checked
    // without the records that were asked for.
    bool Open(std::string& error);
    // Before each run: the report's place is tried again (a run that could
    // not write its report checks nothing), and the last run's entries go.
    bool BeginRun(std::string& error);
    // May run on several threads at once, each with its own checker and index.
    FileCheckResult Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                          const FileCheckHooks& hooks);
    // After a run: the ledger's last verdicts committed, and the report of
    // the run's first nFiles entries (those with verdicts, in list order)
    // written. false: `error` says what could not be kept, one line each.
    bool EndRun(std::size_t nFound, std::size_t nFiles, bool bInterrupted, std::string& error);

    const std::string& ReportPath() const { return m_options.reportPath; }
    const std::string& LedgerPath() const { return m_options.ledgerPath; }

private:
    RecordOptions m_options;
    std::unique_ptr<CLedger> m_pLedger;
    std::unique_ptr<CRecordedChecks> m_pChecks;
    std::size_t m_nLedgerFailures = 0; // already told
    std::string m_openError;           // why the ledger could not be opened
};
