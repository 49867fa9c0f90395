/*
 * Windows forms of the same helpers, using wide-character calls on the system form (SystemPath) of
 * each UTF-8 path; FullPath is the exception and hands the path to common::FullPathName directly.
 * Write access is proven by opening the file for writing and then making a probe file beside it,
 * which the system deletes on close.
 */
#include "checkwyn/records/file_identity.h"

#include "checkwyn/core/file_stamp_win32.h"
#include "checkwyn/core/long_path.h"
#include "common/full_path_win32.h"
#include "common/system_message_win32.h"
#include "common/text_convert.h"

#include <windows.h>

bool ReadFileStamp(const std::string& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(common::Utf8ToWide(SystemPath(path)).c_str(), GetFileExInfoStandard, &data))
        return false;
    // FileStampOf is given the two size halves and the last-write time.
    stamp = FileStampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    return true;
}

std::string FullPath(const std::string& path)
{
    if (path.empty())
        return path;
    return common::WideToUtf8(common::FullPathName(common::Utf8ToWide(path)));
}

std::string WriteAccessProblem(const std::string& path)
{
    // OPEN_EXISTING means a missing file gives the system's message and is not created.
    const HANDLE file = CreateFileW(common::Utf8ToWide(SystemPath(path)).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return common::SystemMessageUtf8(GetLastError());
    CloseHandle(file);
    // The journal is made beside the file: a file of our own is made there
    // and goes when closed.
    const std::string probe = path + "-checkwyn-probe";
    // CREATE_NEW also fails when a file of that name already exists, and that is then reported as
    // the folder's problem.
    const HANDLE made = CreateFileW(common::Utf8ToWide(SystemPath(probe)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // The folder is what comes before the last slash or backslash, or "." when there is none.
        const std::size_t slash = path.find_last_of("\\/");
        return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + ": " +
               common::SystemMessageUtf8(error);
    }
    CloseHandle(made);
    return std::string();
}

bool ReadFileHead(const std::string& path, std::size_t size, std::string& head)
{
    const HANDLE file = CreateFileW(common::Utf8ToWide(SystemPath(path)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    head.assign(size, '\0');
    DWORD n = 0;
    const BOOL ok = ReadFile(file, &head[0], DWORD(size), &n, nullptr);
    CloseHandle(file);
    // A failed read empties head; a short read keeps the bytes that were read.
    head.resize(ok ? n : 0);
    return ok != FALSE;
}

std::int64_t NowUnixSeconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond ticks, hence the division by 10000000 after kFileTimeTo1970
    // shifts the count to the Unix origin.
    return (FileTimeValue(now) - kFileTimeTo1970) / 10000000;
}
