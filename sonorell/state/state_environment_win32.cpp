#include "sonorell/state/state_environment_win32.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace sonorell::state {

Win32StateEnvironment::Win32StateEnvironment(std::wstring applicationTitle)
    : applicationTitle_(std::move(applicationTitle)) {}

std::wstring Win32StateEnvironment::ProgramFolder() const {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            std::size_t slash = path.find_last_of(L"\\/");
            if (slash == std::wstring::npos) return std::wstring();
            // "C:\" keeps its backslash, as the root of a drive is written.
            if (slash == 2 && path[1] == L':') return path.substr(0, 3);
            return path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

wchar_t Win32StateEnvironment::DecimalMark() const {
    wchar_t mark[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) > 1) return mark[0];
    return L'.';
}

void Win32StateEnvironment::DeleteFileAt(const std::wstring& path) {
    if (!path.empty()) DeleteFileW(path.c_str());
}

}  // namespace sonorell::state
