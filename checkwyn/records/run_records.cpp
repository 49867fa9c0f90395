/*
 * Ties the ledger, the library plan and the recorded checks to the life of a run. Open opens the
 * ledger once, then calls BeginRun, which every run calls. BeginRun refuses a report path that
 * holds another kind of file, makes fresh checks and empties the plan. Plan looks the run's files
 * up in the ledger and, with a budget, returns an order of need; Check hands each file to the
 * recorded checks; Reconcile compares the plan with their outcomes. EndRun flushes the ledger,
 * reports new ledger failures and streams the report, taking each entry from the checks.
 */
#include "checkwyn/records/run_records.h"

#include "checkwyn/records/atomic_file.h"
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/report.h"

#include <algorithm>

RecordOptions RecordOptionsOf(const CheckwynOptions& options)
{
    RecordOptions records;
    records.ledgerPath = options.ledgerPath;
    records.reportPath = options.reportPath;
    records.recheckDays = options.recheckDays;
    records.budgetSeconds = options.budgetSeconds;
    records.bForgetMissing = options.bForgetMissing;
    records.forgetAllUnder = options.forgetAllUnder;
    records.bStrict = options.bStrict;
    return records;
}

CRunRecords::CRunRecords(RecordOptions options) : m_options(std::move(options))
{
    // A clock given by the caller is kept; only an empty one falls back to the real time.
    if (!m_options.clock)
        m_options.clock = NowUnixSeconds;
}

bool CRunRecords::Open(std::string& error)
{
    if (!m_options.ledgerPath.empty()) {
        m_pLedger = std::make_unique<CLedger>();
        std::string why;
        // On failure the ledger is dropped and the message kept, so every later BeginRun answers
        // with the same text.
        if (!m_pLedger->Open(m_options.ledgerPath, why)) {
            m_pLedger.reset();
            m_openError = "ledger " + m_options.ledgerPath + ": " + why;
            error = m_openError;
            return false;
        }
    }
    return BeginRun(error);
}

bool CRunRecords::BeginRun(std::string& error)
{
    // A ledger was asked for but is not open, so the run refuses rather than check files without
    // it.
    if (!m_options.ledgerPath.empty() && !m_pLedger) {
        error = m_openError.empty() ? "ledger " + m_options.ledgerPath + ": not open" : m_openError;
        return false;
    }
    std::string why;
    std::string head;
    // A file of another kind in the report's place (a FLAC file named by
    // mistake, say) is never replaced.
    if (!m_options.reportPath.empty() && ReadFileHead(m_options.reportPath, 64, head) && !head.empty() &&
        !LooksLikeReport(head)) {
        error = "report " + m_options.reportPath + ": is not a Checkwyn report, and is left as it is";
        return false;
    }
    // Even a missing or empty report file must pass CanReplaceFile, so a run that could not write
    // its report fails here, before any file is checked.
    if (!m_options.reportPath.empty() && !CanReplaceFile(m_options.reportPath, why)) {
        error = "report " + m_options.reportPath + ": " + why;
        return false;
    }
    // The plan and its flag are cleared, so a run without Plan, or without a ledger, is never
    // reconciled against the last run's plan.
    m_plan.Clear();
    m_bPlanned = false;
    RecordedCheckSettings settings;
    settings.pLedger = m_pLedger.get();
    settings.recheckDays = m_options.recheckDays;
    settings.clock = m_options.clock;
    settings.pPlan = &m_plan;
    // With a report, bKeepAll makes the checks hold every entry for EndRun to take.
    settings.bKeepAll = !m_options.reportPath.empty();
    settings.bStrict = m_options.bStrict;
    // A new CRecordedChecks for each run, so no entry of the previous run survives.
    m_pChecks = std::make_unique<CRecordedChecks>(0, settings);
    m_runStart = std::chrono::steady_clock::now();
    return true;
}

void CRunRecords::Plan(const std::vector<std::string>& paths, const std::vector<FileStamp>& listedStamps,
                       const CollectionScope& scope, std::vector<std::size_t>& order)
{
    order.clear();
    if (!m_pLedger)
        return;
    // A positive budget asks the plan for an order by need. Without a budget the plan is still
    // made, but order is cleared and files run in list order.
    const bool bByNeed = m_options.budgetSeconds > 0;
    m_bPlanned =
        m_plan.Make(*m_pLedger, paths, listedStamps, scope, m_options.recheckDays, m_options.clock(), bByNeed, order);
    if (!bByNeed)
        order.clear();
    // The budget counts from the first file on.
    m_runStart = std::chrono::steady_clock::now();
}

bool CRunRecords::BudgetSpent() const
{
    // True once the steady time since Plan (or since BeginRun, when Plan was not called) reaches
    // the budget. A budget of 0 or less is never spent.
    return m_options.budgetSeconds > 0 &&
           std::chrono::steady_clock::now() - m_runStart >= std::chrono::seconds(m_options.budgetSeconds);
}

LibraryChanges CRunRecords::Reconcile(const std::vector<std::string>& paths, const CollectionScope& scope)
{
    // Without a ledger, a plan that was made, or checks, only the scope's unreadable, empty and
    // not-followed folders are passed on.
    if (!m_pLedger || !m_bPlanned || !m_pChecks) {
        LibraryChanges changes;
        changes.unreadable = scope.unreadable;
        changes.emptyFolders = scope.emptyFolders;
        changes.notFollowed = scope.notFollowed;
        return changes;
    }
    CLibraryPlan::ForgetRule forget;
    forget.bForget = m_options.bForgetMissing;
    forget.allUnder = m_options.forgetAllUnder;
    return m_plan.Reconcile(
        *m_pLedger, paths, [&](std::size_t i) { return m_pChecks->Outcome(i); }, forget, m_options.budgetSeconds > 0,
        !m_options.reportPath.empty(), m_options.clock());
}

FileCheckResult CRunRecords::Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                                   const FileCheckHooks& hooks)
{
    return m_pChecks->Check(checker, index, path, hooks);
}

bool CRunRecords::EndRun(const std::vector<std::string>& paths, std::size_t nFound, std::size_t nFiles,
                         bool bInterrupted, const LibraryChanges& changes, std::string& error)
{
    error.clear();
    if (m_pLedger) {
        m_pLedger->Flush();
        const std::size_t failures = m_pLedger->Failures();
        // Only failures beyond those already told count. With 3 told before and 5 now, the message
        // says 2 and the stored count becomes 5.
        if (failures > m_nLedgerFailures) {
            error = "ledger " + m_options.ledgerPath + ": " + std::to_string(failures - m_nLedgerFailures) +
                    " verdicts could not be kept: " + m_pLedger->FirstFailure();
            m_nLedgerFailures = failures;
        }
    }
    if (!m_options.reportPath.empty() && m_pChecks) {
        // Written as it is made, entry by entry: the files passed from the
        // ledger are made again from the plan, so a report of a million
        // files never holds them all.
        ReportHead head;
        head.nFound = nFound;
        // Capped at the list's length, so TakeEntry never gets an index past paths.
        head.nFiles = std::min(nFiles, paths.size());
        head.bInterrupted = bInterrupted;
        head.bStrict = m_options.bStrict;
        // Fills nErrors, nSkipped and nWithFindings from the entries the checks hold.
        m_pChecks->CountEntries(head.nFiles, head.nErrors, head.nSkipped, head.nWithFindings);
        // Not decoded this run: passed from the ledger, or left for a later
        // run by the budget.
        if (changes.bBudget)
            head.nSkipped += int(changes.nStillDue);
        std::string why;
        // ReplaceFileStreamed hands WriteReportJson its writer, and TakeEntry moves each entry out
        // as it is written.
        const bool bWritten = ReplaceFileStreamed(
            m_options.reportPath,
            [&](const std::function<void(std::string_view)>& write) {
                WriteReportJson(
                    head, changes, [&](std::size_t i) { return m_pChecks->TakeEntry(i, paths[i]); }, write);
            },
            why);
        if (!bWritten)
            error += (error.empty() ? "" : "\n") + ("report " + m_options.reportPath + ": " + why);
    }
    // The run's look-ups are not needed once it has ended.
    m_plan.Clear();
    // True only when neither the ledger nor the report gave an error.
    return error.empty();
}
