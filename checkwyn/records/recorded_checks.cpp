/*
 * Runs one file's check against the ledger and keeps what the end of the run and the report need
 * of it. Check first tries the plan made before the run, then a single ledger lookup, and decodes
 * only when neither shows the file still verified. Every path through Check ends in Keep, which
 * stores a compact outcome per index and, with bKeepAll, the full entry. Entry, TakeEntry,
 * CountEntries and Outcome read those under the same lock, so they may run while other threads are
 * still checking.
 */
#include "checkwyn/records/recorded_checks.h"

#include "checkwyn/core/md5.h"
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/library_changes.h"

#include <chrono>

CRecordedChecks::CRecordedChecks(std::size_t nFiles, RecordedCheckSettings settings)
    : m_settings(std::move(settings)), m_outcomes(nFiles)
{
    // Checks and the ledger-pass test both call clock(), so an empty one would fail there; it
    // falls back to the real time.
    if (!m_settings.clock)
        m_settings.clock = NowUnixSeconds;
}

std::optional<ReportEntry> CRecordedChecks::EntryNotHeld(std::size_t index, const std::string& path) const
{
    // Without bKeepAll, or for an index never kept, the answer is an empty entry rather than a
    // lookup in m_entries.
    if (!m_settings.bKeepAll || index >= m_outcomes.size())
        return ReportEntry();
    if (!m_outcomes[index].bFromPlan)
        return std::nullopt;
    const PlannedFile* planned = m_settings.pPlan ? m_settings.pPlan->At(index) : nullptr;
    // Entries that came from the plan are never stored; they are rebuilt here on each call, with
    // the strict rule applied again.
    return planned ? PlannedEntry(*m_settings.pPlan, *planned, path, m_settings.bStrict) : ReportEntry();
}

ReportEntry CRecordedChecks::Entry(std::size_t index, const std::string& path) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (std::optional<ReportEntry> entry = EntryNotHeld(index, path))
        return *entry;
    const auto it = m_entries.find(index);
    return it == m_entries.end() ? ReportEntry() : it->second;
}

ReportEntry CRecordedChecks::TakeEntry(std::size_t index, const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (std::optional<ReportEntry> entry = EntryNotHeld(index, path))
        return *entry;
    const auto it = m_entries.find(index);
    if (it == m_entries.end())
        return ReportEntry();
    // Moved out and erased, so a second TakeEntry of a checked file returns an empty entry; plan
    // entries are rebuilt each time and can be taken again.
    ReportEntry entry = std::move(it->second);
    m_entries.erase(it);
    return entry;
}

void CRecordedChecks::CountEntries(std::size_t nFiles, int& nErrors, int& nSkipped, int& nWithFindings) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    nErrors = nSkipped = nWithFindings = 0;
    for (std::size_t i = 0; i < nFiles; ++i) {
        // A file without an entry counts as its empty entry does: failed, checked.
        const CCompactOutcome kept = i < m_outcomes.size() ? m_outcomes[i] : CCompactOutcome();
        // The default outcome has bOk false, so an index never kept counts as one error.
        nErrors += kept.bOk ? 0 : 1;
        // A verdict without decoding means the file passed from the plan or the ledger.
        nSkipped += kept.bVerdict && !kept.bChecked ? 1 : 0;
        nWithFindings += kept.bFindings ? 1 : 0;
    }
}

CheckOutcome CRecordedChecks::Outcome(std::size_t index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    CheckOutcome outcome;
    if (index < m_outcomes.size()) {
        const CCompactOutcome& kept = m_outcomes[index];
        outcome.bVerdict = kept.bVerdict;
        outcome.bChecked = kept.bChecked;
        if (kept.bAudioMd5)
            outcome.audioMd5 = Md5Hex(kept.audioMd5);
    }
    return outcome;
}

void CRecordedChecks::Keep(std::size_t index, const ReportEntry& verdict, bool bFromPlan)
{
    ReportEntry entry = verdict;
    // Strict failing is applied before the compact outcome is taken, so CountEntries and the
    // stored entry agree with the strict log.
    if (m_settings.bStrict && !entry.findings.empty())
        entry.bOk = false;
    std::lock_guard<std::mutex> guard(m_lock);
    // The list may grow during a run, so an index past the end extends the deque.
    if (m_outcomes.size() <= index)
        m_outcomes.resize(index + 1);
    CCompactOutcome& kept = m_outcomes[index];
    // Check leaves the message empty when it returns Stopped, so a stopped file is kept with no
    // verdict and Reconcile treats it as still due.
    kept.bVerdict = !entry.path.empty() && !entry.message.empty();
    kept.bChecked = entry.bChecked;
    kept.bAudioMd5 = ParseMd5Hex(entry.audioMd5, kept.audioMd5);
    kept.bOk = entry.bOk;
    kept.bFindings = !entry.findings.empty();
    kept.bFromPlan = bFromPlan;
    if (m_settings.bKeepAll && !bFromPlan)
        m_entries[index] = entry;
}

ReportEntry PlannedEntry(const CLibraryPlan& plan, const PlannedFile& planned, const std::string& path, bool bStrict)
{
    ReportEntry entry;
    entry.path = path;
    entry.bOk = true;
    entry.message = FormatVerifiedEarlier(planned.checkedAt);
    entry.bChecked = false;
    // A stored -1 leaves the optional unset rather than claiming false.
    if (planned.md5Signature >= 0)
        entry.md5Signature = planned.md5Signature != 0;
    if (planned.samples >= 0)
        entry.totalSamples = std::uint64_t(planned.samples);
    entry.sampleRate = planned.sampleRate;
    entry.verifiedAt = planned.checkedAt;
    entry.audioMd5 = CLibraryPlan::AudioMd5Of(planned);
    if (const std::vector<Finding>* findings = plan.FindingsOf(planned))
        entry.findings = *findings;
    if (bStrict && !entry.findings.empty())
        entry.bOk = false;
    return entry;
}

FileCheckResult CRecordedChecks::Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                                       const FileCheckHooks& fileHooks)
{
    // Looked up before the run, and still verified: no lookup, no decoding.
    // Its entry is the plan's, made again for the report when needed.
    const PlannedFile* planned = m_settings.pPlan ? m_settings.pPlan->At(index) : nullptr;
    // A file that cannot be opened now is never passed over.
    if (planned && planned->bSkip && CanOpenToRead(path)) {
        // bStrict is left off here; Keep applies it before storing the outcome.
        ReportEntry entry = PlannedEntry(*m_settings.pPlan, *planned, path);
        FileCheckResult result;
        result.verdict = FileVerdict::Passed;
        result.text = entry.message;
        result.findings = entry.findings;
        Keep(index, entry, true);
        return result;
    }

    ReportEntry entry;
    entry.path = path;
    // Kept under the lock once the verdict is known, wherever Check returns.
    struct CKeep {
        CRecordedChecks& self;
        std::size_t index;
        ReportEntry& entry;
        ~CKeep() { self.Keep(index, entry, false); }
    } keep{*this, index, entry};

    LedgerRecord record;
    FileStamp stamp;
    // The stamp is read only when there is a ledger, and a file whose stamp cannot be read is
    // never taken as known, so it is decoded.
    const bool bStamped = m_settings.pLedger && ReadFileStamp(path, stamp);
    bool bKnown = false; // the ledger has a row for this file
    if (m_settings.pLedger) {
        record.path = FullPath(path);
        bKnown = bStamped && m_settings.pLedger->Find(record.path, record);
        if (bKnown && IsStillVerified(record, stamp, m_settings.recheckDays, m_settings.clock()) &&
            CanOpenToRead(path)) {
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
    // Only an unmodified file carries its earlier MD5 forward. A size or time that differs drops
    // the reference, so the audio check cannot fire.
    const std::string knownMd5 = bUnmodified ? record.audioMd5 : std::string();
    // These are copied now because record is overwritten below before it is written back.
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
    // A file that stores its own signature is already checked by the decoder, so only unsigned
    // files are held to the ledger's MD5.
    if (result.verdict == FileVerdict::Passed && !checker.HasMd5Signature() && !knownMd5.empty() &&
        knownMd5 != entry.audioMd5) {
        // Valid frames, same size and time, other audio: damage. The MD5
        // it had stays the reference, and so does the date it last matched.
        result.verdict = FileVerdict::Failed;
        // The date of the last match is kept across runs. If the file passed on day A and changed
        // before day B, then day B records "ERROR_AUDIO_CHANGED since A". On day C the record has
        // not passed and its message starts with the word, so that text is reused unchanged. A
        // different earlier failure takes the date of that check instead.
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
        // A stream that states no length has the one decoded, once it passed.
        entry.totalSamples = checker.TotalSamples() != 0 || !entry.bOk ? checker.TotalSamples()
                                                                       : std::uint64_t(checker.SamplesDecoded());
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

bool CanOpenToRead(const std::string& path)
{
    std::string head;
    // The result is only whether the head read at length 0 succeeds.
    return ReadFileHead(path, 0, head);
}

std::string FormatAudioChanged(std::int64_t matchedAt)
{
    return std::string(kAudioChangedWord) + " since " + LocalDateText(matchedAt);
}

std::string FormatVerifiedEarlier(std::int64_t checkedAt)
{
    return "OK (verified " + LocalDateText(checkedAt) + ")";
}
