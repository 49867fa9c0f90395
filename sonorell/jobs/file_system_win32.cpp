#include "sonorell/jobs/file_system_win32.h"

#include <windows.h>

namespace sonorell {

// The file tests and searches use the wide calls: the file list keeps the
// names exactly as the file system has them, also those the ANSI code page
// cannot express.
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
    // As imagehlp's call of that name, which exists in its ANSI form only
    // (that form would create another folder for a name outside the code
    // page): every folder up to the last backslash, from the first one
    // below the root ("C:\", "\\server\share\") on.
    std::size_t from = 0;
    if (path.size() >= 2 && path[1] == L':') {
        from = 3;
    } else if (path.rfind(L"\\\\", 0) == 0) {
        const std::size_t server = path.find(L'\\', 2);
        const std::size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
        if (share == std::wstring::npos) return false;
        from = share + 1;
    }
    for (std::size_t at = path.find(L'\\', from); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        const std::wstring folder = path.substr(0, at);
        if (folder.empty() || folder.back() == L':') continue;
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD attributes = GetFileAttributesW(folder.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        }
    }
    return true;
}

}  // namespace sonorell
