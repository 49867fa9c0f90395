/*
 * Scans batch text for two things: whether every byte could be text, and lines that call win2dos
 * on a given file. RemarkOwnCalls splits the script into lines and skips blanks and '@'. It
 * matches the call word with CallWordLength and compares the rest through Argument and
 * SameIgnoringAsciiCase. It then overwrites only the call word in place.
 */
#include "win2dos/script_checks.h"

namespace win2dos {
namespace {

// Only A to Z are folded; bytes from 0x80 up must match exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool StartsWithWord(const std::string& line, std::size_t at, const std::string& word) {
    return line.size() >= at + word.size() && SameIgnoringAsciiCase(line.substr(at, word.size()), word);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The length of the call word at `at` ("win2dos.exe" or "win2dos" followed
// by a blank), or 0.
std::size_t CallWordLength(const std::string& line, std::size_t at) {
    // The blank required after the word rejects win2doss and a call with no argument.
    for (const std::string word : {"win2dos.exe", "win2dos"}) {
        if (StartsWithWord(line, at, word) && at + word.size() < line.size() && IsBlank(line[at + word.size()]))
            return word.size();
    }
    return 0;
}

// The argument of a call: the rest of the line without surrounding blanks,
// and without its quotes when it is one quoted piece.
std::string Argument(const std::string& rest) {
    std::size_t begin = 0, end = rest.size();
    while (begin < end && IsBlank(rest[begin])) ++begin;
    while (end > begin && IsBlank(rest[end - 1])) --end;
    std::string arg = rest.substr(begin, end - begin);
    // Quotes are dropped only when no other quote lies between them, so one quoted name loses them
    // and two quoted pieces keep them.
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"' && arg.find('"', 1) == arg.size() - 1)
        arg = arg.substr(1, arg.size() - 2);
    return arg;
}

}  // namespace

bool LooksLikeText(const std::string& bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20) continue;
        if (b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || b == 0x1A || b == 0x1B) continue;
        return false;
    }
    return true;
}

std::size_t RemarkOwnCalls(std::string& script, const std::string& ownArgument) {
    std::size_t changed = 0;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::size_t lineEnd = end;
        // Dropping the carriage return makes CRLF and LF-only lines end the same way, so the
        // argument carries none.
        if (lineEnd > start && script[lineEnd - 1] == '\r') --lineEnd;
        const std::string line = script.substr(start, lineEnd - start);
        std::size_t at = 0;
        while (at < line.size() && (IsBlank(line[at]) || line[at] == '@')) ++at;
        const std::size_t word = CallWordLength(line, at);
        if (word > 0 && SameIgnoringAsciiCase(Argument(line.substr(at + word)), ownArgument)) {
            // The word is at least 7 bytes, so word - 3 never underflows and the line keeps its
            // length.
            script.replace(start + at, word, "rem" + std::string(word - 3, ' '));
            ++changed;
        }
        start = end + 1;
    }
    return changed;
}

}  // namespace win2dos
