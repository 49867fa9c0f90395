#include "checkwyn/records/library_changes.h"

#include "checkwyn/records/local_time.h"

#include <cstdio>

namespace {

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
    for (const std::string& folder : changes.emptyFolders)
        lines.push_back("no FLAC file in: " + folder);
    for (const MissingFile& file : changes.missing)
        lines.push_back("missing: " + Described(file));
    for (const MovedFile& move : changes.moved)
        lines.push_back("moved: " + move.from + " -> " + move.to);
    for (const MissingFile& file : changes.forgotten)
        lines.push_back("forgotten: " + Described(file));
    return lines;
}

std::string LibraryChangeSummary(const LibraryChanges& changes)
{
    std::string text;
    if (changes.bLedger) {
        text += "; " + std::to_string(changes.missing.size()) + " missing, " + std::to_string(changes.moved.size()) +
                " moved, " + std::to_string(changes.nNew) + " new";
        if (!changes.forgotten.empty())
            text += ", " + std::to_string(changes.forgotten.size()) + " forgotten";
    }
    if (changes.bBudget) {
        text += "; " + std::to_string(changes.nStillDue) + " still due";
        if (changes.oldestCheck)
            text += ", oldest check " + LocalDateText(changes.oldestCheck);
    }
    if (!changes.unreadable.empty())
        text += "; " + std::to_string(changes.unreadable.size()) + " folders not read"; // never singular, as the counts
    return text;
}

bool LibraryNeedsAttention(const LibraryChanges& changes)
{
    return !changes.missing.empty() || !changes.unreadable.empty();
}
