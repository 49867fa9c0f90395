// What a run with a ledger found out about the library besides the
// verdicts: files gone missing, moved, new or forgotten, folders that could
// not be read, and how far the cycle of checks has got. The run log shows
// it after the files' lines and in the summary; the report lists it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MissingFile {
    std::string path;     // where the ledger last saw it
    std::string identity; // its key in the ledger
    std::int64_t size = -1;
    std::int64_t lastChecked = 0; // seconds since 1970 UTC
    std::string audioMd5;         // empty: not known
};

struct MovedFile {
    std::string from, to;
    // Recognised by size and name from the listing before the new path was
    // read (a budget did not reach it): the old row stays until it is.
    bool bPending = false;
};

// A folder where the ledger knows files and finds none, or far fewer: far
// more likely a drive not mounted, a share not connected or a sync not
// run than a real loss.
struct VanishedFolder {
    std::string path;
    std::size_t nKnown = 0;   // files the ledger knows under it
    std::size_t nMissing = 0; // of those, not found
};

struct LibraryChanges {
    bool bLedger = false; // a ledger was used: the counts below mean something
    std::vector<MissingFile> missing;
    std::vector<MissingFile> forgotten; // missing files removed from the ledger (--forget-missing)
    std::vector<MovedFile> moved;
    std::size_t nNew = 0;              // files not known to the ledger before this run
    std::vector<std::string> newFiles; // and which they are, when asked for (a report)
    std::vector<std::string> unreadable;
    std::vector<std::string> emptyFolders; // named folders without a FLAC file
    std::vector<std::string> notFollowed;  // folder links not followed (a second way into a folder)
    // Empty folders whose known files are kept as they were: not missing,
    // never forgotten; the run is no success.
    std::vector<VanishedFolder> emptied;
    // Named folders with most of their known files missing: listed as
    // missing, but forgotten only when --forget-missing names the folder.
    std::vector<VanishedFolder> mostlyMissing;
    bool bBudget = false;
    std::size_t nStillDue = 0;     // files due that this run did not check
    std::size_t nNeverChecked = 0; // files present that no run has checked yet
    std::int64_t oldestCheck = 0;  // the oldest last check of the files present; 0: none
};

// The log's lines for them, in this order: folders that could not be read,
// emptied, mostly missing, without FLAC files, links not followed, missing,
// moved and forgotten files.
std::vector<std::string> LibraryChangeLines(const LibraryChanges& changes);
// What the summary adds: "; 1 missing, 2 moved, 3 new", the budget's
// "; 40 still due, oldest check 2026-11-02" (or "13 never checked"), and
// "; 1 folders not read", "; 1 folders empty"
// (never singular, as the counts before it).
std::string LibraryChangeSummary(const LibraryChanges& changes);
// Whether the run must not end as a success: something missing, or a
// folder that could not be read or was found empty.
bool LibraryNeedsAttention(const LibraryChanges& changes);

// "2026-12-01", local time.
std::string LocalDateText(std::int64_t seconds);
