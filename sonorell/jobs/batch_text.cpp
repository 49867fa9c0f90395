/*
 * Escapes text for cmd batch lines. Quoted text doubles % and the double quote. Bare text doubles
 * % and puts ^ before cmd's operators. Argument text first doubles the backslash runs that stand
 * before a quote, then is quoted as usual.
 */
#include "sonorell/jobs/batch_text.h"

namespace sonorell {

std::wstring BatchQuotedText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'%' || c == L'"') out += c;
        out += c;
    }
    return out;
}

std::wstring BatchArgumentText(const std::wstring& text) {
    return BatchQuotedText(ArgumentBackslashes(text));
}

std::wstring ArgumentBackslashes(const std::wstring& text) {
    std::wstring doubled;
    doubled.reserve(text.size());
    std::size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
        } else {
            // A run of n backslashes before an inner quote becomes 2n: a\"b becomes a\\"b here,
            // and then a\\""b once quoted.
            if (c == L'"') doubled.append(backslashes, L'\\');
            backslashes = 0;
        }
        doubled += c;
    }
    doubled.append(backslashes, L'\\');  // before the closing quote
    return doubled;
}

std::wstring BatchBareText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'%') {
            out += L'%';
        } else if (c == L'^' || c == L'&' || c == L'|' || c == L'<' || c == L'>') {
            out += L'^';
        }
        out += c;
    }
    return out;
}

}  // namespace sonorell
