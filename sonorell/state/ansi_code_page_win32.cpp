#include "sonorell/state/ansi_code_page_win32.h"

#include <windows.h>

#include "common/text_convert.h"

namespace sonorell::state {

std::string AnsiCodePage::FromWide(const std::wstring& text) const {
    return common::WideToAnsi(text);
}

std::wstring AnsiCodePage::ToWide(const std::string& bytes) const {
    return common::AnsiToWide(bytes);
}

std::size_t AnsiCodePage::WholeCharacterPrefix(const std::string& bytes) const {
    CPINFO info{};
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize <= 1) return bytes.size();
    if (GetACP() == CP_UTF8) return common::Utf8WholeCharacterPrefix(bytes);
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
