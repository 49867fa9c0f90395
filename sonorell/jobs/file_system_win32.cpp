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
    std::wstring name = path;
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::wstring full(n, L'\0');
        n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
        if (n > 0 && n < full.size()) name.assign(full.data(), n);
    }
    n = GetLongPathNameW(name.c_str(), nullptr, 0);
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
