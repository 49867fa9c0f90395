// The console run's check of one file when a ledger or a report is asked
// for: a file that still stands verified in the ledger passes without being
// opened; any other is checked, and its verdict goes into the ledger at once
// and into the file's report entry.
#pragma once

#include "checkwyn/core/file_check.h"
#include "checkwyn/records/ledger.h"
#include "checkwyn/records/report.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct RecordedCheckSettings {
    CLedger* pLedger = nullptr; // none: every file is checked, nothing kept
    int recheckDays = 30;
    std::function<bool()> keepGoing;     // asked between frames; false stops the file
    std::function<std::int64_t()> clock; // seconds since 1970 UTC; default: now
};

class CRecordedChecks {
public:
    CRecordedChecks(std::size_t nFiles, RecordedCheckSettings settings);

    // For ConsoleRunHooks::check: may run on several threads at once, each
    // with its own checker and index.
    FileCheckResult Check(CFlacChecker& checker, std::size_t index, const std::string& path);

    // The entry of a file whose Check has returned (and been handed over).
    const ReportEntry& Entry(std::size_t index) const { return m_entries[index]; }

private:
    RecordedCheckSettings m_settings;
    std::vector<ReportEntry> m_entries;
};

// The log's verdict for a file passed from the ledger: "OK (verified
// 2026-12-01)", the date of that check in local time.
std::string FormatVerifiedEarlier(std::int64_t checkedAt);
