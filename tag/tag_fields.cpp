/*
 * Maps tag fields to Vorbis comment names, keeps their values in Field order, applies capitals to
 * values, and merges the values into a comment list. Callers fill FieldValues; WriteFields and
 * Describe both walk its Entries in that order. WriteFields finds old entries through SameName's
 * upper-case comparison with the names from FieldName.
 */
#include "tag/tag_fields.h"

#include <algorithm>

#include "common/text_convert.h"

namespace tag {
namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The name is the part before the first '=' (the whole comment when there is none). It is
// upper-cased byte by byte and compared with `name`, which must already be upper case: "Artist=x"
// matches ARTIST.
bool SameName(const std::string& comment, const char* name) {
    const std::size_t eq = comment.find('=');
    const std::string n = comment.substr(0, eq);
    const std::string want = name;
    if (n.size() != want.size()) return false;
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (AsciiUpper(n[i]) != want[i]) return false;
    }
    return true;
}

char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c == 0xB5) return 0x39C;                                 // micro sign
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;  // Latin-1
    if (c == 0xFF) return 0x178;
    // Example: 0x101 is odd outside the two runs and becomes 0x100; 0x13A is even inside the first
    // run and becomes 0x139; the four values listed first have no pair and stay.
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // Pairs of capital and small letter: the small one is odd, except in
        // these two runs where it is even.
        const bool evenIsSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (evenIsSmall) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;  // Greek with tonos
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

bool IsWordSeparator(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'-' || c == U'_' || c == U'(' || c == U'[' || c == U'/' || c == U'.' ||
           c == U'"' || c == U'&' || c == U',' || c == 0x3000;
}

}  // namespace

const char* FieldName(Field field) {
    switch (field) {
        case Field::Artist:
            return "ARTIST";
        case Field::Album:
            return "ALBUM";
        case Field::TrackNumber:
            return "TRACKNUMBER";
        case Field::Title:
            return "TITLE";
        case Field::Date:
            return "DATE";
        case Field::Comment:
            return "COMMENT";
        case Field::Genre:
            return "GENRE";
    }
    return "";
}

// An existing field is replaced in place. A new one is appended and the list stably re-sorted by
// enum value, so setting TITLE and then ARTIST gives ARTIST, TITLE.
void FieldValues::Set(Field field, std::string value) {
    for (auto& entry : entries_) {
        if (entry.first == field) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(field, std::move(value));
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a.first) < static_cast<int>(b.first);
    });
}

std::string ApplyCapitals(const std::string& utf8, Capitals capitals) {
    if (capitals == Capitals::AsGiven) return utf8;
    std::u32string text = common::Utf8ToUtf32(utf8);
    bool wordStart = true;
    // Separators are tested on the character after it is changed. The first character and any
    // character after a separator are upper-cased, so "the-end" becomes "The-End" while "don't"
    // keeps its t small.
    for (char32_t& c : text) {
        if (capitals == Capitals::AllCapitals || wordStart) c = Upper(c);
        wordStart = IsWordSeparator(c);
    }
    return common::Utf32ToUtf8(text);
}

// Every matching entry of every field is removed before any is appended: ["title=a", "Foo=c"] with
// TITLE x becomes ["Foo=c", "TITLE=x"].
void WriteFields(std::vector<std::string>& comments, const FieldValues& values) {
    for (const auto& [field, value] : values.Entries()) {
        const char* name = FieldName(field);
        comments.erase(
            std::remove_if(comments.begin(), comments.end(), [&](const std::string& c) { return SameName(c, name); }),
            comments.end());
    }
    for (const auto& [field, value] : values.Entries()) {
        comments.push_back(std::string(FieldName(field)) + "=" + value);
    }
}

std::string Describe(const FieldValues& values) {
    std::string out;
    for (const auto& [field, value] : values.Entries()) {
        if (!out.empty()) out += ", ";
        out += std::string(FieldName(field)) + "=" + value;
    }
    return out;
}

}  // namespace tag
