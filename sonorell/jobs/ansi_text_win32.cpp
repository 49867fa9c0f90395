/*
 * Converts between wide text and the system ANSI code page in two passes: the first call measures
 * the result's length, and the second fills a buffer of exactly that size.
 */
#include "sonorell/jobs/ansi_text_win32.h"

#include <windows.h>

namespace sonorell {

std::string ToAnsi(const std::wstring& text) {
    // An empty text returns at once, because the conversion calls treat a zero length as an error.
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    // Characters the code page lacks come out as its default character.
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring FromAnsi(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

}  // namespace sonorell
