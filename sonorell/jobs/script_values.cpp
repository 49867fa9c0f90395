/*
 * Turns texts into quoted pieces of batch lines and prepares what a script that uses variables
 * needs when it starts. ScriptValues asks its host whether the code pages carry a text. If they
 * do, the text goes inline; if not, Reference splits the text at each % and gives each distinct
 * piece a numbered variable. Variables() then goes to three places: ScriptJobId hashes the script
 * and the variables into an id, WithJobCheck writes the test of that id into the script, and
 * EnvironmentBlock merges the variables into the inherited environment. The variables must all be
 * gathered before those three are called, since each reads the list as it stands.
 */
#include "sonorell/jobs/script_values.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {
namespace {

// The "" rule alone: a % never reaches a value (see Reference).
std::wstring QuotesDoubled(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Each quote is written twice: He said "hi" becomes He said ""hi"".
        if (c == L'"') out += c;
        out += c;
    }
    return out;
}

std::wstring EntryName(const std::wstring& entry) {
    // "=C:=C:\x" is named "=C:": the first "=" belongs to the name.
    const std::size_t eq = entry.find(L'=', 1);
    // An entry with no "=" after its first character is named by the whole entry. "PATH=x" gives
    // "PATH".
    return entry.substr(0, eq == std::wstring::npos ? entry.size() : eq);
}

std::wstring Folded(const std::wstring& text) {
    std::wstring out = text;
    // Folding to capitals makes "Path" and "PATH" compare equal, as Windows treats them.
    for (auto& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

}  // namespace

std::wstring ScriptValues::Quoted(const std::wstring& text) {
    // Lines after the conversion ask the host about both code pages. QuotedBeforeConversion tests
    // for printable ASCII instead, because cmd reads those lines unconverted.
    if (host_.CarriesExactly(text)) return L"\"" + BatchQuotedText(text) + L"\"";
    return Reference(QuotesDoubled(text));
}

std::wstring ScriptValues::QuotedArgument(const std::wstring& text) {
    if (host_.CarriesExactly(text)) return L"\"" + BatchArgumentText(text) + L"\"";
    return Reference(QuotesDoubled(ArgumentBackslashes(text)));
}

bool ScriptValues::InlineBeforeConversion(const std::wstring& text) {
    // This is the same test QuotedBeforeConversion uses, so a caller can know the form in advance.
    return IsPrintableAscii(text);
}

std::wstring ScriptValues::QuotedBeforeConversion(const std::wstring& text) {
    if (IsPrintableAscii(text)) return L"\"" + BatchQuotedText(text) + L"\"";
    return Reference(QuotesDoubled(text));
}

std::size_t ScriptValues::ExpandedLength(const std::wstring& text) const {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        // With SONORELL_T1="abc", the text "%SONORELL_T1%%%x" counts 3 + 1 + 1 = 5.
        if (text[i] == L'%' && i + 1 < text.size()) {
            if (text[i + 1] == L'%') {
                ++length;
                i += 2;
                continue;
            }
            // A % with no known name after it counts as one character, and the scan goes on from
            // the next character. An unknown "%PATH%" therefore counts 6.
            const std::size_t close = text.find(L'%', i + 1);
            if (close != std::wstring::npos) {
                const std::wstring name = text.substr(i + 1, close - i - 1);
                const auto it = std::find_if(variables_.begin(), variables_.end(),
                                             [&](const ScriptVariable& v) { return v.name == name; });
                if (it != variables_.end()) {
                    length += it->value.size();
                    i = close + 1;
                    continue;
                }
            }
        }
        ++length;
        ++i;
    }
    return length;
}

std::wstring ScriptValues::Reference(const std::wstring& value) {
    // A % never goes into a variable: Wine's cmd expands what a value
    // holds once more (so "%PATH%" in a name would become the search
    // path). The line writes it as "%%" between the references to the
    // pieces around it, which every cmd reads as one %.
    std::wstring line = L"\"";
    std::size_t start = 0;
    for (;;) {
        const std::size_t percent = value.find(L'%', start);
        // When no % is left, the count npos takes the rest of the value.
        const std::wstring piece = value.substr(start, percent == std::wstring::npos ? percent : percent - start);
        if (!piece.empty()) {
            auto it = names_.find(piece);
            if (it == names_.end()) {
                // Names follow the order of first use: the first new piece gets 1, the next 2. A
                // repeated piece finds its name in names_ and reuses it.
                const std::wstring name = kTextVariablePrefix + std::to_wstring(variables_.size() + 1);
                it = names_.emplace(piece, name).first;
                variables_.push_back({name, piece});
            }
            line += L"%" + it->second + L"%";
        }
        if (percent == std::wstring::npos) break;
        // For "50%off", the line reads "%SONORELL_T1%%%%SONORELL_T2%" inside quotes. An empty
        // piece, as before a leading % or between two, adds no reference.
        line += L"%%";
        start = percent + 1;
    }
    return line + L"\"";
}

std::wstring ScriptJobId(const std::wstring& script, const std::vector<ScriptVariable>& variables) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto add = [&hash](const std::wstring& text) {
        for (wchar_t c : text) {
            for (int shift = 0; shift < 32; shift += 8) {
                // Each character goes in as four bytes, lowest first, so a 16-bit wchar_t adds two
                // zero bytes.
                hash ^= (static_cast<std::uint32_t>(c) >> shift) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
        // The mark after every text keeps the boundaries apart, so ("ab","c") and ("a","bc") hash
        // differently.
        hash ^= 0xFF;  // a separator no text ends with
        hash *= 1099511628211ull;
    };
    add(script);
    for (const ScriptVariable& v : variables) {
        add(v.name);
        add(v.value);
    }
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring id(16, L'0');
    // The digits are written from the right, lowest nibble last: always 16 lowercase hexadecimal
    // digits.
    for (int i = 15; i >= 0; --i, hash >>= 4) id[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
    return id;
}

std::wstring WithJobCheck(const std::wstring& script, const std::wstring& jobId) {
    const std::size_t firstLineEnd = script.find(L"\r\n");
    // With no CR LF at all, the check goes at the end of the text.
    std::size_t at = firstLineEnd == std::wstring::npos ? script.size() : firstLineEnd + 2;
    // After the line that turns delayed expansion off, where there is one,
    // so that it stays the second line of every script.
    const std::wstring off = L"setlocal DisableDelayedExpansion\r\n";
    if (script.compare(at, off.size(), off) == 0) at += off.size();
    const std::wstring check =
        L"if \"%" + kJobIdVariable + L"%\"==\"" + jobId +
        L"\" goto sonorell_job\r\n"
        L"echo This script names files through values that Sonorell gives it when it starts it.\r\n"
        L"echo Started on its own it cannot run: start the job again in Sonorell.\r\n"
        L"pause\r\n"
        L"exit /b 1\r\n"
        L":sonorell_job\r\n";
    std::wstring out = script.substr(0, at);
    // "@echo off" with no break becomes "@echo off\r\n" followed by the check, so the check starts
    // on its own line.
    if (firstLineEnd == std::wstring::npos) out += L"\r\n";
    return out + check + script.substr(at);
}

std::wstring EnvironmentBlock(const std::wstring& inherited, const std::vector<ScriptVariable>& variables) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;  // (folded name, entry)
    std::vector<std::wstring> ours;
    for (const ScriptVariable& v : variables) ours.push_back(Folded(v.name));
    std::size_t start = 0;
    // The loop stops at the empty entry that ends the block, or at the end of the text.
    while (start < inherited.size() && inherited[start] != L'\0') {
        std::size_t end = inherited.find(L'\0', start);
        if (end == std::wstring::npos) end = inherited.size();
        std::wstring entry = inherited.substr(start, end - start);
        std::wstring name = Folded(EntryName(entry));
        // An inherited entry with one of our names in any capitals, such as "sonorell_t1=old", is
        // dropped so that ours replaces it.
        if (std::find(ours.begin(), ours.end(), name) == ours.end()) entries.emplace_back(name, std::move(entry));
        start = end + 1;
    }
    for (const ScriptVariable& v : variables) entries.emplace_back(Folded(v.name), v.name + L"=" + v.value);
    // The sort is stable, so inherited entries whose folded names are equal keep their order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::wstring block;
    for (const auto& e : entries) {
        block += e.second;
        block += L'\0';
    }
    // An empty list still gives two NULs. Otherwise the last entry's NUL and this one end the
    // block.
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
}

}  // namespace sonorell
