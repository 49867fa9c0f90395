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

ReportEntry CRecordedChecks::Entry(std::size_t index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return index < m_entries.size() ? m_entries[index] : ReportEntry();
}

FileCheckResult CRecordedChecks::Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                                       const FileCheckHooks& fileHooks)
{
    ReportEntry entry;
    entry.path = path;
    // Kept under the lock once the verdict is known, wherever Check returns.
    struct CKeep {
        CRecordedChecks& self;
        std::size_t index;
        ReportEntry& entry;
        ~CKeep()
        {
            std::lock_guard<std::mutex> guard(self.m_lock);
            if (self.m_entries.size() <= index)
                self.m_entries.resize(index + 1);
            self.m_entries[index] = entry;
        }
    } keep{*this, index, entry};

    LedgerRecord record;
    FileStamp stamp;
    const bool bStamped = m_settings.pLedger && ReadFileStamp(path, stamp);
    bool bKnown = false; // the ledger has a row for this file
    if (m_settings.pLedger) {
        record.path = FullPath(path);
        bKnown = bStamped && m_settings.pLedger->Find(record.path, record);
        if (bKnown && IsStillVerified(record, stamp, m_settings.recheckDays, m_settings.clock())) {
            FileCheckResult result;
            result.verdict = FileVerdict::Passed;
            result.text = FormatVerifiedEarlier(record.checkedAt);
            result.findings = record.findings;
            entry.findings = record.findings;
            entry.bOk = true;
            entry.message = result.text;
            entry.bChecked = false;
            entry.md5Signature = record.md5Signature;
            entry.totalSamples = record.totalSamples;
            entry.sampleRate = record.sampleRate;
            entry.verifiedAt = record.checkedAt;
            entry.audioMd5 = record.audioMd5;
            return result;
        }
    }
    // What the ledger knew of an unmodified file; a modified one (re-tagged,
    // re-encoded, replaced) starts afresh.
    const bool bUnmodified =
        bKnown && record.stamp.size >= 0 && record.stamp.size == stamp.size && record.stamp.modified == stamp.modified;
    const std::string knownMd5 = bUnmodified ? record.audioMd5 : std::string();
    const bool bKnownPassed = record.bPassed;
    const std::string knownMessage = record.message;
    const std::int64_t knownAt = record.checkedAt;

    FileCheckHooks hooks = fileHooks;
    if (!hooks.keepGoing)
        hooks.keepGoing = m_settings.keepGoing;
    const auto started = std::chrono::steady_clock::now();
    FileCheckResult result = CheckFile(checker, path, hooks);
    entry.checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (result.verdict == FileVerdict::Stopped)
        return result;
    if (result.bOpened)
        entry.audioMd5 = checker.AudioMd5();
    if (result.verdict == FileVerdict::Passed && !checker.HasMd5Signature() && !knownMd5.empty() &&
        knownMd5 != entry.audioMd5) {
        // Valid frames, same size and time, other audio: damage. The MD5
        // it had stays the reference, and so does the date it last matched.
        result.verdict = FileVerdict::Failed;
        result.text =
            bKnownPassed || knownMessage.rfind(kAudioChangedWord, 0) != 0 ? FormatAudioChanged(knownAt) : knownMessage;
        entry.audioMd5 = knownMd5;
    }
    entry.bOk = result.verdict == FileVerdict::Passed;
    entry.message = result.text;
    entry.bChecked = true;
    entry.verifiedAt = m_settings.clock();
    entry.findings = result.findings;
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
        // A failed check computes none: the reference stays.
        record.audioMd5 = entry.audioMd5.empty() ? knownMd5 : entry.audioMd5;
        record.bFindingsKnown = true;
        record.findings = entry.findings;
        m_settings.pLedger->Record(record);
    }
    return result;
}

namespace {

std::string LocalDate(std::int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace

std::string FormatAudioChanged(std::int64_t matchedAt)
{
    return std::string(kAudioChangedWord) + " since " + LocalDate(matchedAt);
}

std::string FormatVerifiedEarlier(std::int64_t checkedAt)
{
    return "OK (verified " + LocalDate(checkedAt) + ")";
}
