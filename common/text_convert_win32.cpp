#include <windows.h>

#include <climits>

#include "common/text_convert.h"

namespace common {

std::wstring CodePageToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), count);
    return wide;
}

std::wstring AnsiToWide(std::string_view ansi) {
    return CodePageToWide(CP_ACP, ansi);
}

std::string WideToAnsi(std::wstring_view wide) {
    // A wide character takes at most four bytes in any ANSI code page
    // (UTF-8 included), so the byte count cannot overflow an int.
    if (wide.empty() || wide.size() > INT_MAX / 4) return {};
    const int size = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string ansi(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), count, nullptr, nullptr);
    return ansi;
}

bool ToAnsiExact(std::wstring_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    if (wide.size() > INT_MAX / 4) return false;
    const int size = static_cast<int>(wide.size());
    // UTF-8 as the ANSI page takes neither flag nor default-character
    // report; there only an unpaired surrogate is not exact.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int count = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, used);
    if (count <= 0 || usedDefault) return false;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, wide.data(), size, bytes.data(), count, nullptr, used) != count ||
        usedDefault)
        return false;
    // The bytes must read back as the same text: no character may have
    // been mapped to one that merely looks like it.
    if (AnsiToWide(bytes) != wide) return false;
    out = std::move(bytes);
    return true;
}

namespace {

// The exact bytes of one character (one or two UTF-16 units) in a code
// page; empty when it has none.
std::string ExactCharacter(const wchar_t* units, int count, UINT codePage) {
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    char bytes[8] = {};
    const int n = WideCharToMultiByte(codePage, flags, units, count, bytes, sizeof(bytes), nullptr,
                                      utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return {};
    wchar_t back[4] = {};
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, n, back, 4) != count) return {};
    for (int i = 0; i < count; ++i) {
        if (back[i] != units[i]) return {};
    }
    return std::string(bytes, static_cast<std::size_t>(n));
}

}  // namespace

bool CarriedThroughCodePages(std::wstring_view wide, unsigned ansi, unsigned oem) {
    for (std::size_t i = 0; i < wide.size();) {
        const wchar_t c = wide[i];
        const int count = (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
        if (c == L'\0') return false;
        const std::string inAnsi = ExactCharacter(wide.data() + i, count, ansi);
        if (inAnsi.empty()) return false;
        if (oem != ansi && ExactCharacter(wide.data() + i, count, oem).size() != inAnsi.size()) return false;
        i += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace common
