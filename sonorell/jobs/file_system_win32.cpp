#include "sonorell/jobs/file_system_win32.h"

#include <windows.h>
#include <imagehlp.h>

#include "common/text_convert.h"

namespace sonorell {

// The file tests and searches use the wide calls: the file list keeps the
// names exactly as the file system has them, also those the ANSI code page
// cannot express (the jobs refuse those before writing a script).
bool Win32FileSystem::IsPlainFile(const std::wstring& path) {
    // Wildcards would make a search match other names; a path with them
    // names no file.
    if (path.find_first_of(L"*?") != std::wstring::npos) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool Win32FileSystem::IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<FoundEntry> Win32FileSystem::Find(const std::wstring& pattern) {
    std::vector<FoundEntry> found;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return found;
}

bool Win32FileSystem::MakeSureDirectoryPathExists(const std::wstring& path) {
    // The call exists in its ANSI form only; a path that form would change
    // is not created (it would create another folder).
    std::string ansi;
    if (!common::ToAnsiExact(path, ansi)) return false;
    return ::MakeSureDirectoryPathExists(ansi.c_str()) != FALSE;
}

}  // namespace sonorell
