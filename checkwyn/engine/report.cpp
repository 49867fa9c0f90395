#include "checkwyn/engine/report.h"

#include <cstdio>

namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is not well formed
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i)
{
    // Bytes are read as unsigned so that the comparisons against 0x80 and above hold whatever the
    // signedness of char.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length;
    unsigned value;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin an overlong two-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        // Example: C3 A9 starts with value 0x03, then (0x03 << 6) | 0x29 gives 0xE9, and 2 is
        // returned.
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    // Example: ED A0 80 decodes to 0xD800, a surrogate, so 0 is returned.
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
        return 0;
    return length;
}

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
    // Floor division: for negative days, subtracting one less than the divisor rounds the quotient
    // down, so doe stays nonnegative.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so January and February (mp 10 and 11) belong to the following
    // year, which is why one is added to year below.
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
    // Zero samples is treated like a missing count, so samples and seconds are both written as
    // null.
    const bool bKnownLength = entry.totalSamples && *entry.totalSamples > 0;
    out += ", \"samples\": " + (bKnownLength ? std::to_string(*entry.totalSamples) : std::string("null"));
    out += ", \"sample_rate\": " + (entry.sampleRate ? std::to_string(entry.sampleRate) : std::string("null"));
    out +=
        ", \"seconds\": " + (bKnownLength && entry.sampleRate ? Number(double(*entry.totalSamples) / entry.sampleRate)
                                                              : std::string("null"));
    out += ", \"check_seconds\": " + Number(entry.checkSeconds, 6);
    // A verifiedAt of zero is written as null.
    out += ", \"verified_at\": " + (entry.verifiedAt ? JsonString(FormatUtcTime(entry.verifiedAt)) : "null");
    return out + "}";
}

} // namespace

std::string JsonString(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        // Only the current byte is replaced, and scanning goes on at the next one, so ED A0 80
        // gives three replacements.
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Multibyte characters are copied unescaped, which JSON allows.
        if (length > 1) {
            out.append(text, i, length);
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
        i += length;
    }
    return out + "\"";
}

std::string FormatUtcTime(std::int64_t unixSeconds)
{
    // C++ division truncates toward zero, so negative times need fixing. For example, -1 first
    // gives days 0 and rest -1, which becomes day -1 at 86399 seconds, that is 23:59:59.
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
    // Skipped counts the entries not checked. files_total counts every entry, and files_found is
    // taken from the report as it stands.
    int nSkipped = 0;
    for (const ReportEntry& entry : report.files)
        nSkipped += entry.bChecked ? 0 : 1;
    std::string out = "{\n";
    out += "  \"files_total\": " + std::to_string(report.files.size()) + ",\n";
    out += "  \"errors\": " + std::to_string(report.nErrors) + ",\n";
    out += "  \"skipped\": " + std::to_string(nSkipped) + ",\n";
    out += "  \"files_found\": " + std::to_string(report.nFound) + ",\n";
    out += std::string("  \"interrupted\": ") + (report.bInterrupted ? "true" : "false") + ",\n";
    out += "  \"files\": [";
    for (std::size_t i = 0; i < report.files.size(); ++i)
        out += (i ? ",\n    " : "\n    ") + EntryJson(report.files[i]);
    // An empty list closes on the same line as its bracket, giving "files": [].
    out += report.files.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
