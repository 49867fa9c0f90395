/*
 * Turns what a run learned about the library into text: LibraryChangeLines gives one log line per
 * item, LibraryChangeSummary gives the tail added to the summary line, and LibraryNeedsAttention
 * decides whether the run may end as a success. Missing and forgotten files share one description
 * through Described, and every date goes through LocalDateText in local time. Nothing is kept
 * between calls, and each function reads only the struct it is given.
 */
#include "checkwyn/records/library_changes.h"

#include "checkwyn/records/local_time.h"

#include <cstdio>

namespace {

// Builds "path (size, last checked date[, audio MD5 hex])". For example, a 1234-byte file with no
// known MD5 gives "a.flac (1234 bytes, last checked 2026-12-01)", and any negative size gives
// "size not known".
std::string Described(const MissingFile& file)
{
    std::string text = file.path + " (";
    text += file.size >= 0 ? std::to_string(file.size) + " bytes" : std::string("size not known");
    text += ", last checked " + LocalDateText(file.lastChecked);
    if (!file.audioMd5.empty())
        text += ", audio MD5 " + file.audioMd5;
    return text + ")";
}

} // namespace

std::string LocalDateText(std::int64_t seconds)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1 below; the 32-byte buffer
    // leaves ample room for the ten characters.
    const std::tm local = LocalTimeOf(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::vector<std::string> LibraryChangeLines(const LibraryChanges& changes)
{
    std::vector<std::string> lines;
    for (const std::string& folder : changes.unreadable)
        lines.push_back("cannot be read: " + folder);
    for (const VanishedFolder& folder : changes.emptied)
        lines.push_back("empty: " + folder.path + " (the ledger knows " + std::to_string(folder.nKnown) +
                        " files there; a drive not mounted? They are kept, not taken as missing)");
    for (const VanishedFolder& folder : changes.mostlyMissing)
        lines.push_back("mostly missing: " + folder.path + " (" + std::to_string(folder.nMissing) + " of the " +
                        std::to_string(folder.nKnown) +
                        " files the ledger knows there; a drive not mounted? --forget-missing forgets them only"
                        " when given this folder: --forget-missing=FOLDER)");
    // A folder already reported as emptied is not reported again as having no FLAC file. The inner
    // loop scans every emptied path for each folder, so the cost grows with the product of the two
    // list sizes.
    for (const std::string& folder : changes.emptyFolders) {
        bool bSaid = false;
        for (const VanishedFolder& emptied : changes.emptied)
            bSaid = bSaid || emptied.path == folder;
        if (!bSaid)
            lines.push_back("no FLAC file in: " + folder);
    }
    for (const std::string& link : changes.notFollowed)
        lines.push_back("not followed: " + link + " (a link to a folder searched already)");
    for (const MissingFile& file : changes.missing)
        lines.push_back("missing: " + Described(file));
    for (const MovedFile& move : changes.moved)
        lines.push_back("moved: " + move.from + " -> " + move.to +
                        (move.bPending ? " (same size and name; its check is still due)" : ""));
    for (const MissingFile& file : changes.forgotten)
        lines.push_back("forgotten: " + Described(file));
    return lines;
}

std::string LibraryChangeSummary(const LibraryChanges& changes)
{
    std::string text;
    // The ledger counts are added only when a ledger was used, and the forgotten count appears
    // only when it is not zero.
    if (changes.bLedger) {
        text += "; " + std::to_string(changes.missing.size()) + " missing, " + std::to_string(changes.moved.size()) +
                " moved, " + std::to_string(changes.nNew) + " new";
        if (!changes.forgotten.empty())
            text += ", " + std::to_string(changes.forgotten.size()) + " forgotten";
    }
    if (changes.bBudget) {
        text += "; " + std::to_string(changes.nStillDue) + " still due";
        // The oldest check says how far the cycle has got only once every
        // file has had one.
        if (changes.nNeverChecked)
            text += ", " + std::to_string(changes.nNeverChecked) + " never checked";
        else if (changes.oldestCheck)
            text += ", oldest check " + LocalDateText(changes.oldestCheck);
    }
    if (!changes.unreadable.empty())
        text += "; " + std::to_string(changes.unreadable.size()) + " folders not read"; // never singular, as the counts
    if (!changes.emptied.empty())
        text += "; " + std::to_string(changes.emptied.size()) + " folders empty";
    return text;
}

// Moved, new and forgotten files do not count here, and neither does a folder reported only as
// having no FLAC file.
bool LibraryNeedsAttention(const LibraryChanges& changes)
{
    return !changes.missing.empty() || !changes.unreadable.empty() || !changes.emptied.empty();
}
