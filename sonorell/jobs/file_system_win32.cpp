#include "sonorell/jobs/file_system_win32.h"

#include <windows.h>

#include "common/full_path_win32.h"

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

bool Win32FileSystem::FileIsThere(const std::wstring& path) {
    if (path.find_first_of(L"*?") != std::wstring::npos) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

bool Win32FileSystem::ReadFileBytes(const std::wstring& path, std::uint64_t offset, std::size_t size,
                                    std::string& bytes) {
    bytes.clear();
    // Shared every way: a file another program is writing is read as it is.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    bytes.resize(size);
    DWORD got = 0;
    const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
                    (size == 0 || ReadFile(h, bytes.data(), static_cast<DWORD>(size), &got, nullptr));
    CloseHandle(h);
    bytes.resize(ok ? got : 0);
    return ok;
}

std::wstring Win32FileSystem::ComparableName(const std::wstring& path) {
    // The full path first: it folds "." and ".." and doubled backslashes.
    std::wstring name = common::FullPathName(path);
    DWORD n = GetLongPathNameW(name.c_str(), nullptr, 0);
    if (n > 0) {
        std::wstring longName(n, L'\0');
        n = GetLongPathNameW(name.c_str(), longName.data(), n);
        if (n > 0 && n < longName.size()) name.assign(longName.data(), n);
    }
    // File systems fold capitals with one fixed table, not the user's
    // language: the invariant upper case is that table.
    const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                                   nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return name;
    std::wstring folded(static_cast<std::size_t>(size), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()), folded.data(),
                  size, nullptr, nullptr, 0);
    return folded;
}

}  // namespace sonorell
