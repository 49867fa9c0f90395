#include "checkwyn/records/run_records.h"

#include "checkwyn/records/atomic_file.h"
#include "checkwyn/records/report.h"

RecordOptions RecordOptionsOf(const CheckwynOptions& options)
{
    RecordOptions records;
    records.ledgerPath = options.ledgerPath;
    records.reportPath = options.reportPath;
    records.recheckDays = options.recheckDays;
    return records;
}

CRunRecords::CRunRecords(RecordOptions options) : m_options(std::move(options)) {}

bool CRunRecords::Open(std::string& error)
{
    if (!m_options.ledgerPath.empty()) {
        m_pLedger = std::make_unique<CLedger>();
        std::string why;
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
    if (!m_options.ledgerPath.empty() && !m_pLedger) {
        error = m_openError.empty() ? "ledger " + m_options.ledgerPath + ": not open" : m_openError;
        return false;
    }
    std::string why;
    if (!m_options.reportPath.empty() && !CanReplaceFile(m_options.reportPath, why)) {
        error = "report " + m_options.reportPath + ": " + why;
        return false;
    }
    RecordedCheckSettings settings;
    settings.pLedger = m_pLedger.get();
    settings.recheckDays = m_options.recheckDays;
    settings.clock = m_options.clock;
    m_pChecks = std::make_unique<CRecordedChecks>(0, settings);
    return true;
}

FileCheckResult CRunRecords::Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                                   const FileCheckHooks& hooks)
{
    return m_pChecks->Check(checker, index, path, hooks);
}

bool CRunRecords::EndRun(std::size_t nFound, std::size_t nFiles, bool bInterrupted, std::string& error)
{
    error.clear();
    if (m_pLedger) {
        m_pLedger->Flush();
        const std::size_t failures = m_pLedger->Failures();
        if (failures > m_nLedgerFailures) {
            error = "ledger " + m_options.ledgerPath + ": " + std::to_string(failures - m_nLedgerFailures) +
                    " verdicts could not be kept: " + m_pLedger->FirstFailure();
            m_nLedgerFailures = failures;
        }
    }
    if (!m_options.reportPath.empty() && m_pChecks) {
        RunReport report;
        report.nFound = nFound;
        report.bInterrupted = bInterrupted;
        for (std::size_t i = 0; i < nFiles; ++i) {
            report.files.push_back(m_pChecks->Entry(i));
            report.nErrors += report.files.back().bOk ? 0 : 1;
        }
        std::string why;
        if (!ReplaceFileContents(m_options.reportPath, FormatReportJson(report), why))
            error += (error.empty() ? "" : "\n") + ("report " + m_options.reportPath + ": " + why);
    }
    return error.empty();
}
