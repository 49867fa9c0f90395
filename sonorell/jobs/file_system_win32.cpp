#include "sonorell/jobs/file_system_win32.h"

#include <windows.h>
#include <imagehlp.h>

#include "common/text_convert.h"

namespace sonorell {

bool Win32FileSystem::IsPlainFile(const std::wstring& path) {
    const std::string ansi = common::WideToAnsi(path);
    // Wildcards would make a search match other names; a path with them
    // names no file.
    if (ansi.find_first_of("*?") != std::string::npos) return false;
    const DWORD attributes = GetFileAttributesA(ansi.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool Win32FileSystem::IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesA(common::WideToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<FoundEntry> Win32FileSystem::Find(const std::wstring& pattern) {
    std::vector<FoundEntry> found;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(common::WideToAnsi(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back({common::AnsiToWide(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return found;
}

bool Win32FileSystem::MakeSureDirectoryPathExists(const std::wstring& path) {
    return ::MakeSureDirectoryPathExists(common::WideToAnsi(path).c_str()) != FALSE;
}

}  // namespace sonorell
