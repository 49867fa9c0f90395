/*
 * Parses and rewrites INI text as raw bytes. ParseLine classifies one trimmed line. FindValue runs
 * ParseLine over lines pulled from a LineSource and stops at the first section header after the
 * matching section. WithValue splits a whole file into line offsets and rebuilds it with one key
 * replaced or added. Both compare names through SameName, which folds only ASCII capitals, so
 * bytes of other code pages must match exactly.
 */
#include "sonorell/state/ini_text.h"

#include <vector>

namespace sonorell::state::ini {

namespace {

// There is no '\n' here because lines come already split at line feeds; '\r' counts as a blank so
// CRLF lines parse like LF ones.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Offsets into the whole file text, so a rewrite can copy every other line byte for byte.
struct Line {
    std::size_t start;  // offset of the line in the text
    std::size_t end;    // offset of its line feed, or the text's end
};

// Text that ends in a line feed gives no empty last line: "a\nb\n" gives [0,1) and [2,3). Empty
// text gives no lines.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back({start, text.size()});
            break;
        }
        lines.push_back({start, feed});
        start = feed + 1;
    }
    return lines;
}

}  // namespace

ParsedLine ParseLine(std::string_view line) {
    ParsedLine parsed;
    std::string_view text = Trim(line);
    if (text.empty()) return parsed;
    // The name runs to the last ']' and is not trimmed: "[a]b]" names "a]b", "[ a ]" names " a ",
    // and "[" alone is kOther.
    if (text.front() == '[') {
        std::size_t close = text.rfind(']');
        if (close == std::string_view::npos) {
            parsed.kind = LineKind::kOther;
            return parsed;
        }
        parsed.kind = LineKind::kSection;
        parsed.name = text.substr(1, close - 1);
        return parsed;
    }
    // Every other non-blank line is an entry; one without '=' is a key with an empty value.
    parsed.kind = LineKind::kEntry;
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        parsed.name = text;
        return parsed;
    }
    parsed.name = Trim(text.substr(0, equals));
    std::string_view value = Trim(text.substr(equals + 1));
    // Only a matching pair is stripped: 'x' gives x, while 'x" and a lone quote stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    parsed.value = value;
    return parsed;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::optional<std::string> FindValue(const LineSource& lines, std::string_view section, std::string_view key) {
    std::string line;
    bool inSection = false;
    bool seenSection = false;
    while (lines(line)) {
        ParsedLine parsed = ParseLine(line);
        if (parsed.kind == LineKind::kSection) {
            // Only the first section of the name counts.
            if (seenSection) return std::nullopt;
            // seenSection becomes true only on a match, so sections before the matching one are
            // skipped rather than ending the search.
            inSection = SameName(parsed.name, section);
            seenSection = inSection;
        } else if (inSection && parsed.kind == LineKind::kEntry && SameName(parsed.name, key)) {
            return std::string(parsed.value);
        }
    }
    return std::nullopt;
}

std::string WithValue(const std::string& fileText, std::string_view section, std::string_view key,
                      std::string_view value) {
    std::vector<Line> lines = SplitLines(fileText);
    // Where the first section of the name starts, and after which line a
    // new key goes: its last non-blank line.
    std::optional<std::size_t> insertAfter;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text(fileText.data() + lines[i].start, lines[i].end - lines[i].start);
        ParsedLine parsed = ParseLine(text);
        if (parsed.kind == LineKind::kSection) {
            // A header after the matching section ends the scan, so a later section of the same
            // name is never changed.
            if (insertAfter) break;
            inSection = SameName(parsed.name, section);
            // The header itself is the first insertion point, so a key added to an empty section
            // goes right below it.
            if (inSection) insertAfter = i;
            continue;
        }
        if (!inSection) continue;
        if (parsed.kind == LineKind::kEntry && SameName(parsed.name, key)) {
            // Keep the key as the file spells it and the line end it had.
            std::size_t keyEnd = static_cast<std::size_t>(parsed.name.data() - fileText.data()) + parsed.name.size();
            bool carriageReturn = lines[i].end > lines[i].start && fileText[lines[i].end - 1] == '\r';
            std::string out = fileText.substr(0, keyEnd);
            out += '=';
            out.append(value);
            if (carriageReturn) out += '\r';
            out.append(fileText, lines[i].end, std::string::npos);
            return out;
        }
        // Blank lines do not move the insertion point, so a new key goes before blank lines that
        // separate it from the next section.
        if (parsed.kind != LineKind::kBlank) insertAfter = i;
    }

    std::string entry(key);
    entry += '=';
    entry.append(value);
    entry += "\r\n";
    if (insertAfter) {
        const Line& after = lines[*insertAfter];
        std::string out = fileText.substr(0, after.end);
        // The anchor is an unterminated last line, so a CRLF closes it before the entry.
        if (after.end == fileText.size()) {
            out += "\r\n";
            out += entry;
            return out;
        }
        out += '\n';  // the line feed of the line we insert after
        out += entry;
        out.append(fileText, after.end + 1, std::string::npos);
        return out;
    }
    // No such section: its last line is closed if needed and a blank line added, so "a=1" becomes
    // "a=1\r\n\r\n[s]\r\nk=v\r\n"; empty text gets only the section.
    std::string out = fileText;
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    if (!out.empty()) out += "\r\n";
    out += '[';
    out.append(section);
    out += "]\r\n";
    out += entry;
    return out;
}

}  // namespace sonorell::state::ini
