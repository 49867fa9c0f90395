// A run's check of one file when a ledger or a report is asked for: a
// file that still stands verified in the ledger passes without being
// opened; any other is checked, and its verdict goes into the ledger at
// once and into the file's report entry. A file without a stored MD5
// signature is guarded by the one computed at its first check: while its
// size and time stay as they were, its audio must keep that MD5.
#pragma once

#include "checkwyn/core/file_check.h"
#include "checkwyn/core/options.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/library_plan.h"
#include "checkwyn/records/report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct RecordedCheckSettings {
    CLedger* pLedger = nullptr; // none: every file is checked, nothing kept
    int recheckDays = kDefaultRecheckDays;
    std::function<bool()> keepGoing;     // asked between frames; false stops the file
    std::function<std::int64_t()> clock; // seconds since 1970 UTC; default: now
    const CLibraryPlan* pPlan = nullptr; // files looked up before the run
    // Every file's entry is kept for the report; otherwise only what the
    // end of the run needs (CheckOutcome, a few bytes a file), so that a
    // run over a million files stays small.
    bool bKeepAll = true;
    // A file with findings is failed in its entry (the report), as the
    // strict run's log counts it; the ledger keeps the verdict itself.
    bool bStrict = false;
};

class CRecordedChecks {
public:
    // nFiles: entries known at the start; the list may grow during a run.
    CRecordedChecks(std::size_t nFiles, RecordedCheckSettings settings);

    // May run on several threads at once, each with its own checker and
    // index. The hooks' keepGoing, when unset, is the settings'.
    FileCheckResult Check(CFlacChecker& checker, std::size_t index, const std::string& path,
                          const FileCheckHooks& hooks = {});

    // The entry of a file whose Check has returned (empty for one without,
    // and for every file without bKeepAll); path is the file's path in the
    // run's list. A file passed from the plan is not held: its entry is
    // made again from the plan, as Check made it.
    ReportEntry Entry(std::size_t index, const std::string& path) const;
    // The same, moved out (the report of a million files holds none twice).
    ReportEntry TakeEntry(std::size_t index, const std::string& path);
    // What the report's head counts of the first nFiles entries.
    void CountEntries(std::size_t nFiles, int& nErrors, int& nSkipped, int& nWithFindings) const;
    CheckOutcome Outcome(std::size_t index) const;

private:
    RecordedCheckSettings m_settings;
    void Keep(std::size_t index, const ReportEntry& entry, bool bFromPlan);
    // Under m_lock: the entry when m_entries does not hold it (none kept,
    // or one made again from the plan); nothing when it does.
    std::optional<ReportEntry> EntryNotHeld(std::size_t index, const std::string& path) const;

    // Every file's: 22 bytes.
    struct CCompactOutcome {
        std::array<std::uint8_t, 16> audioMd5{};
        bool bVerdict = false, bChecked = false, bAudioMd5 = false;
        bool bOk = false, bFindings = false;
        bool bFromPlan = false; // passed from the plan: its entry is made again from it
    };

    mutable std::mutex m_lock; // the entries
    std::deque<CCompactOutcome> m_outcomes;
    // With bKeepAll, the entries of the files not passed from the plan
    // (those checked, or looked up one by one).
    std::unordered_map<std::size_t, ReportEntry> m_entries;
};

// The entry of a file at `path` that passes from the plan without being
// opened.
ReportEntry PlannedEntry(const CLibraryPlan& plan, const PlannedFile& planned, const std::string& path,
                         bool bStrict = false);

// Whether the file can be opened for reading now: a file passes from the
// ledger only then (its permissions may have changed, its size and time
// not).
bool CanOpenToRead(const std::string& path);

// The log's verdict for a file passed from the ledger: "OK (verified
// 2026-12-01)", the date of that check in local time.
std::string FormatVerifiedEarlier(std::int64_t checkedAt);

// A file without a stored signature whose size and time are as the ledger
// knows them, but whose audio no longer has the MD5 computed at an earlier
// check: "ERROR_AUDIO_CHANGED since 2026-12-01", the last date it matched.
inline constexpr const char* kAudioChangedWord = "ERROR_AUDIO_CHANGED";
std::string FormatAudioChanged(std::int64_t matchedAt);
