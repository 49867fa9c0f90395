/*
 * Builds the run's JSON report and the small text helpers it needs. WriteReportJson puts the head
 * and the library-change lists in one ordered document, dumps it and cuts off its closing brace.
 * It then asks entryAt for each file in turn and dumps each entry on a line of its own, handing
 * every piece to write. FormatReportJson drives the same writer from entries held in memory and
 * gathers the pieces into one string. Every path and message goes through Clean, and each dump
 * replaces bad UTF-8. LooksLikeReport knows a report by the files_total key that the writer puts
 * first.
 */
#include "checkwyn/records/report.h"

#include "common/text_convert.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using Json = nlohmann::ordered_json;

// As the report has always given them: rounded to so many decimals.
double Rounded(double value, int decimals)
{
    // Printing with %.*f and reading the text back gives the double nearest the decimal text. For
    // example, 1.23456789 with 3 decimals prints "1.235" and returns 1.235, so the JSON shows no
    // long binary tail.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day)
{
    // Worked through for days 0: era 4, doe 135080, yoe 369, doy 306, mp 10. That gives day 1,
    // month 1 and year 369 + 1600 + 1 = 1970. The month count mp starts at March, which is why
    // January and February add one to the year.
    days += 719468;
    // Negative days are lowered before the division, so era rounds toward minus infinity and not
    // toward zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

// Text as the report holds it: well-formed UTF-8, each byte that is not
// part of it read as U+FFFD.
std::string Clean(const std::string& text)
{
    return common::Utf32ToUtf8(common::Utf8ToUtf32(text));
}

// The caller always builds the value, even when the field is unknown. So callers pass a harmless
// placeholder instead of reading an empty optional or formatting a zero time.
Json OrNull(bool bKnown, Json value)
{
    return bKnown ? value : Json(nullptr);
}

Json FindingsArray(const std::vector<Finding>& findings)
{
    Json out = Json::array();
    for (const Finding& finding : findings) {
        Json item = Json::object();
        item["word"] = Clean(finding.word);
        // A finding at a time gets both the "time" text and the raw "seconds". Any other place
        // gets a byte "offset". "bytes" is left out entirely when it is zero.
        if (finding.place == Finding::Place::Time) {
            item["time"] = FormatMinutesSeconds(finding.nAt);
            item["seconds"] = finding.nAt;
        } else {
            item["offset"] = finding.nAt;
        }
        if (finding.nBytes)
            item["bytes"] = finding.nBytes;
        out.push_back(std::move(item));
    }
    return out;
}

// One file's object. A field more is one line here.
Json EntryJson(const ReportEntry& entry)
{
    // A length counts as known only when STREAMINFO gave a total above zero. A stated total of 0
    // gives null samples and null seconds.
    const bool bKnownLength = entry.totalSamples && *entry.totalSamples > 0;
    Json out = Json::object();
    out["path"] = Clean(entry.path);
    out["ok"] = entry.bOk;
    out["message"] = Clean(entry.message);
    out["md5_signature"] = OrNull(entry.md5Signature.has_value(), entry.md5Signature.value_or(false));
    out["checked"] = entry.bChecked;
    out["samples"] = OrNull(bKnownLength, bKnownLength ? *entry.totalSamples : 0);
    out["sample_rate"] = OrNull(entry.sampleRate != 0, entry.sampleRate);
    // For example, 441000 samples at 44100 Hz give 10.0 seconds. With either part unknown the
    // field is null, and the division is never reached with a zero rate.
    out["seconds"] =
        OrNull(bKnownLength && entry.sampleRate,
               bKnownLength && entry.sampleRate ? Rounded(double(*entry.totalSamples) / entry.sampleRate, 3) : 0.0);
    out["audio_md5"] = OrNull(!entry.audioMd5.empty(), entry.audioMd5);
    // Rounded to microseconds and never null: a file that was not decoded reports 0.
    out["check_seconds"] = Rounded(entry.checkSeconds, 6);
    // A verifiedAt of 0 gives null rather than a time at the start of 1970.
    out["verified_at"] = OrNull(entry.verifiedAt != 0, entry.verifiedAt ? FormatUtcTime(entry.verifiedAt) : "");
    out["findings"] = FindingsArray(entry.findings);
    return out;
}

Json MissingJson(const MissingFile& file)
{
    Json out = Json::object();
    out["path"] = Clean(file.path);
    // A negative size marks the size as unknown; zero is a real size and is kept.
    out["size"] = OrNull(file.size >= 0, file.size);
    out["last_checked"] = OrNull(file.lastChecked != 0, file.lastChecked ? FormatUtcTime(file.lastChecked) : "");
    out["audio_md5"] = OrNull(!file.audioMd5.empty(), file.audioMd5);
    return out;
}

Json PathList(const std::vector<std::string>& paths)
{
    Json out = Json::array();
    for (const std::string& path : paths)
        out.push_back(Clean(path));
    return out;
}

} // namespace

std::string FormatUtcTime(std::int64_t unixSeconds)
{
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder, and
    // moving back a day corrects it. For example, -1 gives days -1 and rest 86399, which prints
    // "1969-12-31T23:59:59Z".
    std::int64_t days = unixSeconds / 86400;
    std::int64_t rest = unixSeconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02uZ", year, month, day, unsigned(rest / 3600),
                  unsigned(rest / 60 % 60), unsigned(rest % 60));
    return text;
}

void WriteReportJson(const ReportHead& head, const LibraryChanges& changes,
                     const std::function<ReportEntry(std::size_t)>& entryAt,
                     const std::function<void(std::string_view)>& write)
{
    // files_total first: LooksLikeReport knows a report by it.
    Json doc = Json::object();
    // ordered_json keeps insertion order, which is what makes this key come first in the dumped
    // text.
    doc["files_total"] = head.nFiles;
    doc["errors"] = head.nErrors;
    doc["skipped"] = head.nSkipped;
    doc["files_found"] = head.nFound;
    doc["files_with_findings"] = head.nWithFindings;
    doc["interrupted"] = head.bInterrupted;
    doc["strict"] = head.bStrict;
    Json missing = Json::array(), forgotten = Json::array(), moved = Json::array();
    for (const MissingFile& file : changes.missing)
        missing.push_back(MissingJson(file));
    for (const MissingFile& file : changes.forgotten)
        forgotten.push_back(MissingJson(file));
    for (const MovedFile& move : changes.moved)
        moved.push_back(Json{{"from", Clean(move.from)}, {"to", Clean(move.to)}, {"checked", !move.bPending}});
    const auto folders = [](const std::vector<VanishedFolder>& list) {
        Json out = Json::array();
        for (const VanishedFolder& folder : list)
            out.push_back(Json{{"path", Clean(folder.path)}, {"known", folder.nKnown}, {"missing", folder.nMissing}});
        return out;
    };
    doc["missing"] = std::move(missing);
    doc["moved"] = std::move(moved);
    doc["new"] = PathList(changes.newFiles);
    doc["forgotten"] = std::move(forgotten);
    doc["unreadable"] = PathList(changes.unreadable);
    doc["empty"] = folders(changes.emptied);
    doc["mostly_missing"] = folders(changes.mostlyMissing);
    doc["not_followed"] = PathList(changes.notFollowed);
    // still_due is null without a budget, and never_checked is null without a ledger, because
    // neither count exists then.
    doc["still_due"] = OrNull(changes.bBudget, changes.nStillDue);
    doc["never_checked"] = OrNull(changes.bLedger, changes.nNeverChecked);
    // Only once every file present has had a check does the oldest say
    // how far the cycle has got.
    const bool bOldest = changes.oldestCheck != 0 && changes.nNeverChecked == 0;
    doc["oldest_check"] = OrNull(bOldest, bOldest ? FormatUtcTime(changes.oldestCheck) : "");
    // The files last, one object a line, each made and written on its own:
    // a report of a million files is never held as one document.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // The head's document is dropped before the entries are made, so only its text stays in
    // memory.
    doc = Json();
    // Cutting the last newline and brace leaves the object open for the files key, whose array the
    // following writes continue.
    text.resize(text.size() - 2); // "\n}"
    text += ",\n  \"files\": [";
    write(text);
    for (std::size_t i = 0; i < head.nFiles; ++i) {
        // The first entry starts its line without a comma and each later one with one. Every entry
        // is dumped compact on a single line.
        text = i ? ",\n    " : "\n    ";
        text += EntryJson(entryAt(i)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        write(text);
    }
    // With no entries the array closes right after its bracket, giving "files": [].
    write(head.nFiles ? "\n  ]\n}\n" : "]\n}\n");
}

std::string FormatReportJson(const RunReport& report)
{
    ReportHead head;
    head.nFound = report.nFound;
    // nFiles counts every entry held, so entryAt's index stays inside report.files. bStrict is
    // left false here.
    head.nFiles = report.files.size();
    head.nErrors = report.nErrors;
    head.bInterrupted = report.bInterrupted;
    for (const ReportEntry& entry : report.files) {
        head.nSkipped += entry.bChecked ? 0 : 1;
        head.nWithFindings += entry.findings.empty() ? 0 : 1;
    }
    std::string out;
    WriteReportJson(
        head, report.changes, [&](std::size_t i) { return report.files[i]; },
        [&](std::string_view piece) { out += piece; });
    return out;
}

bool LooksLikeReport(const std::string& head)
{
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < head.size() && (head[i] == ' ' || head[i] == '\n' || head[i] == '\r' || head[i] == '\t'))
            ++i;
    };
    skipBlanks();
    // Empty or blank text, or text that does not open an object, is not a report.
    if (i >= head.size() || head[i] != '{')
        return false;
    ++i;
    skipBlanks();
    // After the brace and blanks, the next 13 characters must be the quoted key. A shorter head
    // simply fails the compare.
    return head.compare(i, 13, "\"files_total\"") == 0;
}
