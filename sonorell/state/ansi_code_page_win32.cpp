#include "sonorell/state/ansi_code_page_win32.h"

#include <windows.h>

#include <climits>

#include "sonorell/state/utf8_code_page.h"

namespace sonorell::state {

std::string AnsiCodePage::FromWide(const std::wstring& text) const {
    if (text.empty() || text.size() > INT_MAX / 4) return std::string();
    int wideLength = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring AnsiCodePage::ToWide(const std::string& bytes) const {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
    int byteLength = static_cast<int>(bytes.size());
    int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteLength, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteLength, out.data(), size);
    return out;
}

std::size_t AnsiCodePage::WholeCharacterPrefix(const std::string& bytes) const {
    CPINFO info{};
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize <= 1) return bytes.size();
    if (GetACP() == CP_UTF8) return Utf8WholeCharacterPrefix(bytes);
    // Double-byte page: walk from the start, since a trail byte can look
    // like a lead byte.
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(bytes[i]))) {
            if (i + 1 >= bytes.size()) return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return bytes.size();
}

}  // namespace sonorell::state
