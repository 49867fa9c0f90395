/*
 * Converts between UTF-8 and UTF-16 in two passes: the first Windows call, given no buffer,
 * returns the length, and the second fills a string of exactly that size.
 */
#include "common/text_win32.h"

#include <windows.h>

std::wstring Utf8ToWide(const std::string& text) {
    // Empty input returns at once, since the conversion calls fail on a length of zero.
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}
