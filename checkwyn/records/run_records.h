// What a run keeps when it is asked to (--ledger, --report): files that
// still stand verified in the ledger pass without being decoded, every
// verdict goes into the ledger at once, and the JSON report of the files
// done is written when the run ends, also when it was stopped. One object
// serves every run of a program (the window's Start, drops and command
// line alike); its files are opened once.
#pragma once

#include "checkwyn/core/options.h"
#include "checkwyn/core/collection.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/library_changes.h"
#include "checkwyn/records/library_plan.h"
#include "checkwyn/records/recorded_checks.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RecordOptions {
    std::string ledgerPath; // empty: no ledger
    std::string reportPath; // empty: no report
    int recheckDays = kDefaultRecheckDays;
    std::int64_t budgetSeconds = 0; // 0: no budget
    bool bForgetMissing = false;
    // --forget-missing=FOLDER: forgets there also when most files are gone.
    std::vector<std::string> forgetAllUnder;
    bool bStrict = false;                // the report counts a file with findings as failed, as the log does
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
    // With a ledger, before the workers start: looks the listed files up at
    // once and notes what the ledger knows under the named folders; with a
    // budget, `order` is the order of need (see library_plan.h), else empty.
    void Plan(const std::vector<std::string>& paths, const std::vector<FileStamp>& listedStamps,
              const CollectionScope& scope, std::vector<std::size_t>& order);
    // The budget is spent: no further file is begun.
    bool BudgetSpent() const;
    // After the workers: what went missing, moved or is new, still due
    // (with a ledger); paths is the run's list in the order it was checked.
    LibraryChanges Reconcile(const std::vector<std::string>& paths, const CollectionScope& scope);
    // May run on several threads at once, each with its own checker and index.
    FileCheckResult Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                          const FileCheckHooks& hooks);
    // After a run: the ledger's last verdicts committed, and the report of
    // the run's first nFiles entries (those with verdicts, in list order;
    // paths is the run's list) written; the entries are moved into it, so
    // the run has none after.
    // false: `error` says what could not be kept, one line each.
    bool EndRun(const std::vector<std::string>& paths, std::size_t nFound, std::size_t nFiles, bool bInterrupted,
                const LibraryChanges& changes, std::string& error);

    const std::string& ReportPath() const { return m_options.reportPath; }
    const std::string& LedgerPath() const { return m_options.ledgerPath; }

private:
    RecordOptions m_options;
    std::unique_ptr<CLedger> m_pLedger;
    std::unique_ptr<CRecordedChecks> m_pChecks;
    CLibraryPlan m_plan;
    bool m_bPlanned = false;
    std::chrono::steady_clock::time_point m_runStart;
    std::size_t m_nLedgerFailures = 0; // already told
    std::string m_openError;           // why the ledger could not be opened
};
