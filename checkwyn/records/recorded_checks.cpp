#include "checkwyn/records/recorded_checks.h"

#include <chrono>
#include <cstdio>
#include <ctime>

CRecordedChecks::CRecordedChecks(std::size_t nFiles, RecordedCheckSettings settings)
    : m_settings(std::move(settings)), m_entries(nFiles)
{
    if (!m_settings.clock)
        m_settings.clock = NowUnixSeconds;
}

FileCheckResult CRecordedChecks::Check(CFlacChecker& checker, std::size_t index, const std::string& path)
{
    ReportEntry& entry = m_entries[index];
    entry.path = path;

    LedgerRecord record;
    FileStamp stamp;
    const bool bStamped = m_settings.pLedger && ReadFileStamp(path, stamp);
    if (m_settings.pLedger) {
        record.path = FullPath(path);
        if (bStamped && m_settings.pLedger->Find(record.path, record) &&
            IsStillVerified(record, stamp, m_settings.recheckDays, m_settings.clock())) {
            FileCheckResult result;
            result.verdict = FileVerdict::Passed;
            result.text = FormatVerifiedEarlier(record.checkedAt);
            entry.bOk = true;
            entry.message = result.text;
            entry.bChecked = false;
            entry.md5Signature = record.md5Signature;
            entry.totalSamples = record.totalSamples;
            entry.sampleRate = record.sampleRate;
            entry.verifiedAt = record.checkedAt;
            return result;
        }
    }

    FileCheckHooks hooks;
    hooks.keepGoing = m_settings.keepGoing;
    const auto started = std::chrono::steady_clock::now();
    FileCheckResult result = CheckFile(checker, path, hooks);
    entry.checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (result.verdict == FileVerdict::Stopped)
        return result;
    entry.bOk = result.verdict == FileVerdict::Passed;
    entry.message = result.text;
    entry.bChecked = true;
    entry.verifiedAt = m_settings.clock();
    if (result.bOpened) {
        entry.md5Signature = checker.HasMd5Signature();
        entry.totalSamples = checker.TotalSamples();
        entry.sampleRate = checker.StreamSampleRate();
    }

    if (m_settings.pLedger) {
        // The stamp from before the check: a file changed while it was
        // being read does not match it and is checked again next time.
        record.stamp = bStamped ? stamp : FileStamp();
        record.bPassed = entry.bOk;
        record.message = entry.message;
        record.checkedAt = entry.verifiedAt;
        record.md5Signature = entry.md5Signature;
        record.totalSamples = entry.totalSamples;
        record.sampleRate = entry.sampleRate;
        m_settings.pLedger->Record(record);
    }
    return result;
}

std::string FormatVerifiedEarlier(std::int64_t checkedAt)
{
    const std::time_t when = std::time_t(checkedAt);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "OK (verified %04d-%02d-%02d)", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}
