/*
 * Answers the store's questions from Windows: the program file's folder, the decimal mark of the
 * user locale, and file deletion through the wide API.
 */
#include "sonorell/state/state_environment_win32.h"

#include <windows.h>

#include <utility>

#include "common/program_path_win32.h"

namespace sonorell::state {

Win32StateEnvironment::Win32StateEnvironment(std::wstring applicationTitle)
    : applicationTitle_(std::move(applicationTitle)) {}

std::wstring Win32StateEnvironment::ProgramFolder() const {
    const std::wstring path = common::ProgramFilePath();
    // Either slash separates. A path with none gives an empty folder; "C:\x\a.exe" gives "C:\x".
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    // "C:\" keeps its backslash, as the root of a drive is written.
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

wchar_t Win32StateEnvironment::DecimalMark() const {
    wchar_t mark[8] = {};
    // The count includes the terminator, so more than 1 means a non-empty mark; a failure or an
    // empty mark gives '.'.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) > 1) return mark[0];
    return L'.';
}

void Win32StateEnvironment::DeleteFileAt(const std::wstring& path) {
    if (!path.empty()) DeleteFileW(path.c_str());
}

}  // namespace sonorell::state
