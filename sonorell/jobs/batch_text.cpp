#include "sonorell/jobs/batch_text.h"

namespace sonorell {

std::wstring BatchQuotedText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'%') out += L'%';
        out += c;
    }
    return out;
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
