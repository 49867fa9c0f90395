/*
 * Windows steps of replacing a file: UTF-8 paths become wide, the temporary is made with
 * CREATE_NEW and wrapped in a C stream, flushed with FlushFileBuffers, and moved over the target
 * with MoveFileExW written through. Error texts are the system's messages, or short fixed phrases
 * where the C runtime gives none.
 */
#include "common/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>

#include "common/system_message_win32.h"
#include "common/text_convert.h"

namespace common {

std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary, std::string& error) {
    // Atomic, so threads writing at once each take a different counter value.
    static std::atomic<unsigned> counter{0};
    const std::wstring base = Utf8ToWide(target);
    for (int tries = 0; tries < 1000; ++tries) {
        const std::wstring candidate =
            base + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        HANDLE h =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            error = SystemMessageUtf8(GetLastError());
            return nullptr;
        }
        // On success the descriptor owns the handle, so from then on closing the descriptor closes
        // the handle.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (file == nullptr) {
            // Only one of the two is closed: the handle when no descriptor took it, otherwise the
            // descriptor.
            if (fd < 0)
                CloseHandle(h);
            else
                _close(fd);
            DeleteFileW(candidate.c_str());
            error = "cannot open it";
            return nullptr;
        }
        temporary = WideToUtf8(candidate);
        return file;
    }
    error = SystemMessageUtf8(ERROR_FILE_EXISTS);
    return nullptr;
}

bool FlushToDiskAndClose(std::FILE* file, std::string& error) {
    bool ok = std::fflush(file) == 0;
    // fflush only empties the C buffer into the handle; FlushFileBuffers writes that to the disk.
    if (ok && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
        ok = false;
        error = SystemMessageUtf8(GetLastError());
    }
    // A close error is reported only when flushing succeeded, so the first failure's text stays.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = "cannot close it";
    }
    // A failed fflush sets no text, hence this one.
    if (!ok && error.empty()) error = "cannot write it";
    return ok;
}

void RemoveTemporary(const std::string& temporary) {
    DeleteFileW(Utf8ToWide(temporary).c_str());
}

bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target, std::string& error) {
    // MOVEFILE_REPLACE_EXISTING lets the target exist; MOVEFILE_WRITE_THROUGH returns only once
    // the move is on the disk.
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = SystemMessageUtf8(GetLastError());
    return false;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error) {
    // The UTF-8 paths from CreateTemporaryBeside go back to wide for the move.
    return ReplaceWithTemporary(Utf8ToWide(temporary), Utf8ToWide(target), error);
}

}  // namespace common
