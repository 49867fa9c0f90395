// The JSON report of a run (the console's or the window's, --report): one
// object per file in log order, for scripts, spreadsheets and monitoring
// jobs that should not parse the log.
#pragma once

#include "checkwyn/core/finding.h"
#include "checkwyn/records/library_changes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReportEntry {
    std::string path; // as in the log (UTF-8)
    bool bOk = false;
    std::string message; // the log line's verdict text
    // Whether STREAMINFO holds an MD5 signature; unknown for a file that
    // could not be opened.
    std::optional<bool> md5Signature;
    bool bChecked = true; // false: passed from the ledger without decoding
    // From STREAMINFO when known (total 0: the file does not state it).
    std::optional<std::uint64_t> totalSamples;
    unsigned sampleRate = 0;
    std::string audioMd5;        // stored or computed; empty: not known
    double checkSeconds = 0;     // how long the check took
    std::int64_t verifiedAt = 0; // when the verdict was reached, seconds since 1970 UTC; 0: unknown
    std::vector<Finding> findings;
};

struct RunReport {
    std::size_t nFound = 0; // files the run was given
    int nErrors = 0;
    bool bInterrupted = false;
    std::vector<ReportEntry> files;
    LibraryChanges changes; // missing, moved, new...; unreadable folders
};

// What the report says before its files.
struct ReportHead {
    std::size_t nFound = 0; // files the run was given
    std::size_t nFiles = 0; // entries in the report
    int nErrors = 0;
    int nSkipped = 0;      // entries passed from the ledger
    int nWithFindings = 0; // entries with findings
    bool bInterrupted = false;
    bool bStrict = false; // --strict: findings failed their files
};

// The report made piece by piece: the head and the library's changes,
// then entryAt(i) for each of the head's nFiles entries, each asked for,
// turned into text and handed to write on its own, so that a report of a
// million files never stands whole in memory.
void WriteReportJson(const ReportHead& head, const LibraryChanges& changes,
                     const std::function<ReportEntry(std::size_t)>& entryAt,
                     const std::function<void(std::string_view)>& write);

// The same report as one text, from entries in memory.
std::string FormatReportJson(const RunReport& report);

// Whether the text begins as a report of ours does, so that --report
// never replaces a file of another kind.
bool LooksLikeReport(const std::string& head);

// "2026-12-01T09:30:00Z".
std::string FormatUtcTime(std::int64_t unixSeconds);
