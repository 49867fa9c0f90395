#include "checkwyn/records/report.h"

#include "common/text_convert.h"

#include <cstdio>

namespace {

std::string Number(double value, int decimals = 3)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

std::string EntryJson(const ReportEntry& entry)
{
    std::string out = "{\"path\": " + JsonString(entry.path);
    out += std::string(", \"ok\": ") + (entry.bOk ? "true" : "false");
    out += ", \"message\": " + JsonString(entry.message);
    out += ", \"md5_signature\": ";
    out += entry.md5Signature ? (*entry.md5Signature ? "true" : "false") : "null";
    out += std::string(", \"checked\": ") + (entry.bChecked ? "true" : "false");
    const bool bKnownLength = entry.totalSamples && *entry.totalSamples > 0;
    out += ", \"samples\": " + (bKnownLength ? std::to_string(*entry.totalSamples) : std::string("null"));
    out += ", \"sample_rate\": " + (entry.sampleRate ? std::to_string(entry.sampleRate) : std::string("null"));
    out +=
        ", \"seconds\": " + (bKnownLength && entry.sampleRate ? Number(double(*entry.totalSamples) / entry.sampleRate)
                                                              : std::string("null"));
    out += ", \"audio_md5\": " + (entry.audioMd5.empty() ? std::string("null") : JsonString(entry.audioMd5));
    out += ", \"check_seconds\": " + Number(entry.checkSeconds, 6);
    out += ", \"verified_at\": " + (entry.verifiedAt ? JsonString(FormatUtcTime(entry.verifiedAt)) : "null");
    out += ", \"findings\": " + FindingsJson(entry.findings);
    return out + "}";
}

} // namespace

std::string FindingsJson(const std::vector<Finding>& findings)
{
    std::string out = "[";
    for (const Finding& finding : findings) {
        out += out.size() > 1 ? ", " : "";
        out += "{\"word\": " + JsonString(finding.word);
        if (finding.place == Finding::Place::Time)
            out += ", \"time\": " + JsonString(FormatMinutesSeconds(finding.nAt)) +
                   ", \"seconds\": " + std::to_string(finding.nAt);
        else
            out += ", \"offset\": " + std::to_string(finding.nAt);
        if (finding.nBytes)
            out += ", \"bytes\": " + std::to_string(finding.nBytes);
        out += "}";
    }
    return out + "]";
}

std::string JsonString(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // A byte that is not part of well-formed UTF-8 reads as U+FFFD.
    for (const char32_t c : common::Utf8ToUtf32(text)) {
        if (c == 0xFFFD) {
            out += "\\ufffd";
        } else if (c >= 0x80) {
            out += common::Utf32ToUtf8(std::u32string(1, c));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string FormatUtcTime(std::int64_t unixSeconds)
{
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

std::string FormatReportJson(const RunReport& report)
{
    int nSkipped = 0, nWithFindings = 0;
    for (const ReportEntry& entry : report.files) {
        nSkipped += entry.bChecked ? 0 : 1;
        nWithFindings += entry.findings.empty() ? 0 : 1;
    }
    std::string out = "{\n";
    out += "  \"files_total\": " + std::to_string(report.files.size()) + ",\n";
    out += "  \"errors\": " + std::to_string(report.nErrors) + ",\n";
    out += "  \"skipped\": " + std::to_string(nSkipped) + ",\n";
    out += "  \"files_found\": " + std::to_string(report.nFound) + ",\n";
    out += "  \"files_with_findings\": " + std::to_string(nWithFindings) + ",\n";
    out += std::string("  \"interrupted\": ") + (report.bInterrupted ? "true" : "false") + ",\n";
    out += "  \"files\": [";
    for (std::size_t i = 0; i < report.files.size(); ++i)
        out += (i ? ",\n    " : "\n    ") + EntryJson(report.files[i]);
    out += report.files.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
