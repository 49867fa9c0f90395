/*
 * Small text and path routines, each depending only on its arguments. CleanText trims,
 * FolderOfPath and FileNamePart split a path at the last backslash or slash, and IsPrintableAscii
 * is the test ScriptValues uses to keep a text inline before the conversion.
 */
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {
namespace {

std::wstring TrimSpaces(const std::wstring& text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    const auto last = text.find_last_not_of(L' ');
    // "  ab " gives first 2 and last 3, so the result is "ab".
    return text.substr(first, last - first + 1);
}

bool IsLineControl(wchar_t c) {
    return c == L'\0' || c == L'\r' || c == L'\n';
}

}  // namespace

std::wstring CleanText(const std::wstring& text) {
    std::wstring s = TrimSpaces(text);
    std::size_t begin = 0;
    while (begin < s.size() && IsLineControl(s[begin])) ++begin;
    std::size_t end = s.size();
    while (end > begin && IsLineControl(s[end - 1])) --end;
    return TrimSpaces(s.substr(begin, end - begin));
}

std::wstring AddBackslash(const std::wstring& text) {
    if (!text.empty() && text.back() == L'\\') return text;
    return text + L'\\';
}

std::wstring FolderOfPath(const std::wstring& path) {
    const auto pos = path.find_last_of(L"\\/");
    if (pos == std::wstring::npos) return {};
    // "C:\a\b.wav" gives "C:\a\". "b.wav" gives an empty text.
    return path.substr(0, pos + 1);
}

std::wstring FileNamePart(const std::wstring& path, NameForm form) {
    std::wstring name = path.substr(FolderOfPath(path).size());
    if (form == NameForm::Name) return name;
    const auto dot = name.rfind(L'.');
    // The dot is searched only in the name, so a dot in a folder never counts. "b.tar.gz" gives
    // "b.tar", and ".wav" gives an empty text.
    if (dot == std::wstring::npos) return name;
    return name.substr(0, dot);
}

bool IsPrintableAscii(const std::wstring& text) {
    for (wchar_t c : text) {
        // A tab (0x09) or any character above "~" fails the test. An empty text passes.
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace sonorell
