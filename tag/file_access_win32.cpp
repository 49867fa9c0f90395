// The tagger's file operations on Windows: wide names; the temporary file
// beside the tagged one and its replacement are common/replace_file.h's.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "common/system_message_win32.h"
#include "common/text_convert.h"
#include "tag/file_access.h"

namespace tag {
namespace {

std::wstring Wide(const std::string& utf8) {
    return common::Utf8ToWide(utf8);
}

class Win32Files : public FileAccess {
public:
    bool IsReadOnly(const std::string& path) override {
        const DWORD a = GetFileAttributesW(Wide(path).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
    }

    FilePtr OpenForUpdate(const std::string& path, std::string& error) override {
        // Shared for reading only: nobody writes it while it is tagged, and
        // a file another program holds open for writing is refused.
        HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            error = common::SystemMessageUtf8(GetLastError());
            return nullptr;
        }
        return Adopt(h, _O_RDWR | _O_BINARY, "r+b", error);
    }

private:
    static FilePtr Adopt(HANDLE h, int flags, const char* mode, std::string& error) {
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
        if (fd < 0) {
            CloseHandle(h);
            error = "cannot open it";
            return nullptr;
        }
        std::FILE* f = _fdopen(fd, mode);
        if (!f) {
            _close(fd);
            error = "cannot open it";
        }
        return FilePtr(f);
    }
};

}  // namespace

FileAccess& SystemFiles() {
    static Win32Files files;
    return files;
}

}  // namespace tag
