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
#include <string>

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
    // and for every file without bKeepAll).
    ReportEntry Entry(std::size_t index) const;
    // The same, moved out (the report of a million files holds them once).
    ReportEntry TakeEntry(std::size_t index);
    CheckOutcome Outcome(std::size_t index) const;

private:
    RecordedCheckSettings m_settings;
    void Keep(std::size_t index, const ReportEntry& entry);

    // Without bKeepAll: 19 bytes a file.
    struct CCompactOutcome {
        std::array<std::uint8_t, 16> audioMd5{};
        bool bVerdict = false, bChecked = false, bAudioMd5 = false;
    };

    mutable std::mutex m_lock; // the entries
    std::deque<ReportEntry> m_entries;
    std::deque<CCompactOutcome> m_outcomes; // without bKeepAll
};

// The log's verdict for a file passed from the ledger: "OK (verified
// 2026-12-01)", the date of that check in local time.
std::string FormatVerifiedEarlier(std::int64_t checkedAt);

// A file without a stored signature whose size and time are as the ledger
// knows them, but whose audio no longer has the MD5 computed at an earlier
// check: "ERROR_AUDIO_CHANGED since 2026-12-01", the last date it matched.
inline constexpr const char* kAudioChangedWord = "ERROR_AUDIO_CHANGED";
std::string FormatAudioChanged(std::int64_t matchedAt);
