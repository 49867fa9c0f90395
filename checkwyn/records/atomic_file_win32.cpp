#include "checkwyn/records/atomic_file.h"

#include "checkwyn/core/long_path.h"
#include "common/replace_file.h"
#include "common/system_message_win32.h"
#include "common/text_convert.h"

#include <windows.h>

#include <algorithm>

namespace {

bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error)
{
    // The process id keeps two runs that write the same file apart.
    const std::string temp = path + ".tmp-" + std::to_string(GetCurrentProcessId());
    const std::wstring wideTemp = common::Utf8ToWide(SystemPath(temp));
    HANDLE file =
        CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = temp + ": " + common::SystemMessageUtf8(GetLastError());
        return false;
    }
    const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
    const DWORD code = written ? 0 : GetLastError();
    CloseHandle(file);
    std::string why = written ? std::string() : common::SystemMessageUtf8(code);
    if (written && common::ReplaceWithTemporary(wideTemp, common::Utf8ToWide(SystemPath(path)), why))
        return true;
    DeleteFileW(wideTemp.c_str());
    error = path + ": " + why;
    return false;
}

bool CanReplaceFile(const std::string& path, std::string& error)
{
    const DWORD attributes = GetFileAttributesW(common::Utf8ToWide(SystemPath(path)).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = path + ": is a folder";
        return false;
    }
    const std::string temp = path + ".tmp-" + std::to_string(GetCurrentProcessId());
    const std::wstring wideTemp = common::Utf8ToWide(SystemPath(temp));
    HANDLE file = CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = temp + ": " + common::SystemMessageUtf8(GetLastError());
        return false;
    }
    CloseHandle(file);
    DeleteFileW(wideTemp.c_str());
    return true;
}
