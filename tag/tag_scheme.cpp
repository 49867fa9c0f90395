/*
 * Reads tag fields out of a base name through a scheme. MatchScheme decodes both strings to UTF-32
 * so that each character is one position. Matcher then backtracks through them: literal characters
 * must match exactly, and each field letter takes the shortest acceptable stretch that lets the
 * rest match. The parts on the successful path go to FieldValues by letter, and MatchAuto takes
 * the first of AutoSchemes() that matches.
 */
#include "tag/tag_scheme.h"

#include "common/text_convert.h"

namespace tag {
namespace {

bool IsFieldLetter(char32_t c) {
    return c == U'A' || c == U'L' || c == U'N' || c == U'T' || c == U'Y' || c == U'C' || c == U'G' || c == U'X';
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

std::u32string Trim(const std::u32string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == U' ' || s[b] == U'\t')) ++b;
    while (e > b && (s[e - 1] == U' ' || s[e - 1] == U'\t')) --e;
    return s.substr(b, e - b);
}

// Parts arrive trimmed, so a stretch of only spaces is empty and rejected; Y needs exactly four
// digits, so '1999' passes and '99' fails.
bool Acceptable(char32_t letter, const std::u32string& part) {
    if (part.empty()) return false;
    if (letter == U'N' || letter == U'Y') {
        for (char32_t c : part) {
            if (!IsDigit(c)) return false;
        }
        return letter == U'N' || part.size() == 4;
    }
    return true;
}

struct Matcher {
    const std::u32string& scheme;
    const std::u32string& name;
    std::vector<std::pair<char32_t, std::u32string>> parts;
    // Places already known not to match (whatever came before them), so
    // that a long name never costs more than scheme × name² steps.
    std::vector<char> failed = std::vector<char>((scheme.size() + 1) * (name.size() + 1), 0);

    // Only failures are cached: a failing Try pops every part it pushed, so a failed (s, n) can be
    // skipped whatever parts came before it.
    bool Match(std::size_t s, std::size_t n) {
        char& known = failed[s * (name.size() + 1) + n];
        if (known) return false;
        const bool ok = Try(s, n);
        if (!ok) known = 1;
        return ok;
    }

    bool Try(std::size_t s, std::size_t n) {
        if (s == scheme.size()) return n == name.size();
        const char32_t c = scheme[s];
        if (!IsFieldLetter(c)) {
            return n < name.size() && name[n] == c && Match(s + 1, n + 1);
        }
        // A part: shortest first, so that earlier parts stay short.
        for (std::size_t end = n + 1; end <= name.size(); ++end) {
            // Scheme 'N - T' on '01 - Intro': N as '0' fails on the literal space, '01' lets ' - '
            // match, and T grows until it ends exactly at the name's end.
            const std::u32string part = Trim(name.substr(n, end - n));
            if (!Acceptable(c, part)) continue;
            parts.emplace_back(c, part);
            if (Match(s + 1, end)) return true;
            parts.pop_back();
        }
        return false;
    }
};

}  // namespace

std::optional<FieldValues> MatchScheme(const std::string& scheme, const std::string& baseName) {
    const std::u32string s = common::Utf8ToUtf32(scheme);
    const std::u32string n = common::Utf8ToUtf32(baseName);
    bool anyField = false;
    // A scheme of only X and literal text gives nothing, even when the name fits it.
    for (char32_t c : s) anyField = anyField || (IsFieldLetter(c) && c != U'X');
    if (!anyField) return std::nullopt;
    Matcher m{s, n, {}};
    if (!m.Match(0, 0)) return std::nullopt;
    FieldValues values;
    // Parts come in scheme order, so a letter used twice sets its field once per part.
    for (const auto& [letter, part] : m.parts) {
        const std::string v = common::Utf32ToUtf8(part);
        switch (letter) {
            case U'A':
                values.Set(Field::Artist, v);
                break;
            case U'L':
                values.Set(Field::Album, v);
                break;
            case U'N':
                values.Set(Field::TrackNumber, v);
                break;
            case U'T':
                values.Set(Field::Title, v);
                break;
            case U'Y':
                values.Set(Field::Date, v);
                break;
            case U'C':
                values.Set(Field::Comment, v);
                break;
            case U'G':
                values.Set(Field::Genre, v);
                break;
            default:
                break;  // X: ignored
        }
    }
    return values;
}

const std::vector<std::string>& AutoSchemes() {
    // '01 - Title' also fits 'N T' (T '- Title') and 'A - T' (A '01'), so 'N - T' must come before
    // both.
    static const std::vector<std::string> schemes = {
        "N - A - T",      // 01 - Artist - Title
        "A - L - N - T",  // Artist - Album - 01 - Title
        "A - N - T",      // Artist - 01 - Title
        "N - T",          // 01 - Title
        "N. T",           // 01. Title
        "N_T",            // 01_Title
        "N T",            // 01 Title
        "A - T",          // Artist - Title
    };
    return schemes;
}

std::optional<AutoMatch> MatchAuto(const std::string& baseName) {
    for (const auto& scheme : AutoSchemes()) {
        if (auto fields = MatchScheme(scheme, baseName)) return AutoMatch{scheme, std::move(*fields)};
    }
    return std::nullopt;
}

}  // namespace tag
