/*
 * Converts between the system ANSI code page and wide text in two passes: the first asks Windows
 * for the converted length, the second fills a string of exactly that size.
 */
#include "sonorell/dialogs/ansi_text_win32.h"

#include <windows.h>

namespace sonorell {

// Both keep embedded NULs: the filter list and the dialogs' name lists are
// NUL-separated.
std::wstring AnsiToWide(std::string_view ansi) {
    // Empty input returns empty text without calling the converter, which rejects a zero length.
    if (ansi.empty()) return {};
    const int size = static_cast<int>(ansi.size());
    // Passing an explicit length rather than -1 counts embedded NULs and adds no terminating NUL.
    const int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), count);
    return wide;
}

std::string WideToAnsi(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // Same sizing pass; with no default character given, Windows substitutes its own for wide
    // characters the code page lacks.
    const int count = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), count, nullptr, nullptr);
    return ansi;
}

}  // namespace sonorell
