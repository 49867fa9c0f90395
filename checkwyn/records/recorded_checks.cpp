#include "checkwyn/records/recorded_checks.h"

#include "checkwyn/core/md5.h"
#include "checkwyn/records/library_changes.h"

#include <chrono>

CRecordedChecks::CRecordedChecks(std::size_t nFiles, RecordedCheckSettings settings)
    : m_settings(std::move(settings)), m_entries(m_settings.bKeepAll ? nFiles : 0)
{
    if (!m_settings.clock)
        m_settings.clock = NowUnixSeconds;
}

ReportEntry CRecordedChecks::Entry(std::size_t index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return index < m_entries.size() ? m_entries[index] : ReportEntry();
}

ReportEntry CRecordedChecks::TakeEntry(std::size_t index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return index < m_entries.size() ? std::move(m_entries[index]) : ReportEntry();
}

CheckOutcome CRecordedChecks::Outcome(std::size_t index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    CheckOutcome outcome;
    if (m_settings.bKeepAll) {
        if (index < m_entries.size()) {
            const ReportEntry& entry = m_entries[index];
            outcome.bVerdict = !entry.path.empty() && !entry.message.empty();
            outcome.bChecked = entry.bChecked;
            outcome.audioMd5 = entry.audioMd5;
        }
    } else if (index < m_outcomes.size()) {
        const CCompactOutcome& kept = m_outcomes[index];
        outcome.bVerdict = kept.bVerdict;
        outcome.bChecked = kept.bChecked;
        if (kept.bAudioMd5)
            outcome.audioMd5 = Md5Hex(kept.audioMd5);
    }
    return outcome;
}

void CRecordedChecks::Keep(std::size_t index, const ReportEntry& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_settings.bKeepAll) {
        if (m_outcomes.size() <= index)
            m_outcomes.resize(index + 1);
        CCompactOutcome& kept = m_outcomes[index];
        kept.bVerdict = !entry.message.empty();
        kept.bChecked = entry.bChecked;
        kept.bAudioMd5 = ParseMd5Hex(entry.audioMd5, kept.audioMd5);
        return;
    }
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    m_entries[index] = entry;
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
        ~CKeep() { self.Keep(index, entry); }
    } keep{*this, index, entry};

    // Looked up before the run, and still verified: no lookup, no decoding.
    const PlannedFile* planned = m_settings.pPlan ? m_settings.pPlan->At(index) : nullptr;
    if (planned && planned->bSkip) {
        FileCheckResult result;
        result.verdict = FileVerdict::Passed;
        result.text = FormatVerifiedEarlier(planned->checkedAt);
        entry.bOk = true;
        entry.message = result.text;
        entry.bChecked = false;
        if (planned->md5Signature >= 0)
            entry.md5Signature = planned->md5Signature != 0;
        if (planned->samples >= 0)
            entry.totalSamples = std::uint64_t(planned->samples);
        entry.sampleRate = planned->sampleRate;
        entry.verifiedAt = planned->checkedAt;
        entry.audioMd5 = CLibraryPlan::AudioMd5Of(*planned);
        if (const std::vector<Finding>* findings = m_settings.pPlan->FindingsOf(*planned)) {
            result.findings = *findings;
            entry.findings = *findings;
        }
        return result;
    }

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
        // Under the spelling of this run; its identity is the same.
        record.path = FullPath(path);
        record.identity.clear();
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

std::string FormatAudioChanged(std::int64_t matchedAt)
{
    return std::string(kAudioChangedWord) + " since " + LocalDateText(matchedAt);
}

std::string FormatVerifiedEarlier(std::int64_t checkedAt)
{
    return "OK (verified " + LocalDateText(checkedAt) + ")";
}
