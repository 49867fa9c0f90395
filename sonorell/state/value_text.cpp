/*
 * Turns property values into the text stored in the state file, and parses stored text back.
 * Parsing first checks a number's shape and rewrites it as ASCII with "." as the mark, then hands
 * it to std::from_chars, so the locale cannot change the result. Writing formats with snprintf and
 * swaps "." for the user's mark.
 */
#include "sonorell/state/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sonorell::state {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Checks the shape of a decimal number and hands back its ASCII form with
// "." as the mark, so that the parse itself does not depend on the locale.
std::optional<std::string> NormalisedNumber(const std::wstring& text, wchar_t decimalMark) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;

    std::string out;
    // A "+" is dropped because from_chars rejects a leading plus; a "-" is kept.
    if (i < end && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') out += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < end && IsDigit(text[i])) {
        out += static_cast<char>(text[i++]);
        ++digits;
    }
    if (i < end && text[i] == decimalMark) {
        out += '.';
        ++i;
        while (i < end && IsDigit(text[i])) {
            out += static_cast<char>(text[i++]);
            ++digits;
        }
    }
    // At least one digit is needed before or after the mark. "5." and ".5" pass, while "", "-" and
    // "." fail.
    if (digits == 0) return std::nullopt;
    if (i < end && (text[i] == L'e' || text[i] == L'E')) {
        out += 'e';
        ++i;
        if (i < end && (text[i] == L'+' || text[i] == L'-')) out += static_cast<char>(text[i++]);
        std::size_t expDigits = 0;
        while (i < end && IsDigit(text[i])) {
            out += static_cast<char>(text[i++]);
            ++expDigits;
        }
        // An "e" must be followed by digits, so "1e" and "1e+" fail.
        if (expDigits == 0) return std::nullopt;
    }
    // Any leftover character, such as a second mark or a letter, fails the whole text.
    if (i != end) return std::nullopt;
    return out;
}

std::optional<double> ParseNumber(const std::wstring& text, wchar_t decimalMark) {
    std::optional<std::string> ascii = NormalisedNumber(text, decimalMark);
    if (!ascii) return std::nullopt;
    double value = 0;
    const char* first = ascii->data();
    const char* last = first + ascii->size();
    std::from_chars_result r = std::from_chars(first, last, value);
    // An exponent too large gives out-of-range, which no 16-bit value is.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

double RoundHalfEven(double value) {
    double lower = std::floor(value);
    double fraction = value - lower;
    // Ties go to the even neighbour. 2.5 gives 2 and 3.5 gives 4. For -2.5, the floor is -3 and
    // the fraction 0.5; -3 is odd, so the result is -2.
    if (fraction > 0.5) return lower + 1;
    if (fraction < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::wstring Widen(const char* ascii) {
    std::wstring out;
    // Going through unsigned char maps each byte to its own code unit.
    for (; *ascii; ++ascii) out += static_cast<wchar_t>(static_cast<unsigned char>(*ascii));
    return out;
}

}  // namespace

std::wstring NumberText(std::int32_t value) {
    return std::to_wstring(value);
}

std::wstring NumberText(float value, wchar_t decimalMark) {
    if (value == 0) return L"0";  // also turns -0 into 0
    char buffer[64];
    // Seven significant digits with trailing zeros dropped. 1.5f prints "1.5" and becomes "1,5"
    // with a comma mark. 12345678f prints "1.234568E+07", whose "." is replaced as well.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::wstring text = Widen(buffer);
    for (wchar_t& c : text) {
        if (c == L'.') c = decimalMark;
    }
    return text;
}

std::wstring BooleanText(bool value) {
    return value ? L"True" : L"False";
}

std::wstring ValueText(const PropertyValue& value, wchar_t decimalMark) {
    struct Visitor {
        wchar_t mark;
        std::wstring operator()(bool v) const { return BooleanText(v); }
        std::wstring operator()(std::int32_t v) const { return NumberText(v); }
        std::wstring operator()(float v) const { return NumberText(v, mark); }
        std::wstring operator()(const std::wstring& v) const { return v; }
    };
    // Each alternative picks its own text form, and strings are stored as they stand.
    return std::visit(Visitor{decimalMark}, value);
}

std::optional<std::int16_t> TextToInt16(const std::wstring& text, wchar_t decimalMark) {
    std::optional<double> number = ParseNumber(text, decimalMark);
    if (!number) return std::nullopt;
    double rounded = RoundHalfEven(*number);
    // Rounding comes before the range check. 32767.5 rounds to 32768 and fails, while -32768.5
    // rounds to -32768 and passes.
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<bool> TextToBoolean(const std::wstring& text, wchar_t decimalMark) {
    // The words are matched exactly, case included. "true" falls through to the number parse and
    // fails, "0.0" gives false, and "-2" gives true.
    if (text == L"True") return true;
    if (text == L"False") return false;
    std::optional<double> number = ParseNumber(text, decimalMark);
    if (!number) return std::nullopt;
    return *number != 0;
}

bool FlagFromText(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        // Only ASCII letters are lowered, so "TRUE" passes but " 1" with a blank does not.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower == L"1" || lower == L"true";
}

}  // namespace sonorell::state
