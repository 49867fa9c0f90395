/*
 * Reads a stretch of a file through the wide Win32 calls, with the path passed through SystemPath
 * first.
 */
#include "checkwyn/core/file_head.h"

#include "checkwyn/core/long_path.h"
#include "common/text_convert.h"

#include <windows.h>

bool ReadFileBytes(const std::string& path, std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // Every share mode is allowed, so a file that another program has open for writing or deleting
    // can still be read.
    const HANDLE file = CreateFileW(common::Utf8ToWide(SystemPath(path)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.resize(count);
    DWORD got = 0;
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !ReadFile(file, bytes.data(), DWORD(count), &got, nullptr))
        got = 0;
    bytes.resize(got);
    CloseHandle(file);
    return true;
}
