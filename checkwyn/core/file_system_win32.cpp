// The Windows file system through the wide calls, so that names outside
// the ANSI code page are found and kept intact.
#include "checkwyn/core/file_system.h"

#include "checkwyn/core/file_stamp_win32.h"
#include "checkwyn/core/long_path.h"
#include "common/text_convert.h"

#include <windows.h>

#include <string>

namespace {

class CWin32FileSystem final : public IFileSystem {
public:
    PathKind KindOf(const std::string& path) const override
    {
        const DWORD attributes = GetFileAttributesW(common::Utf8ToWide(SystemPath(path)).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return PathKind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
    }

    bool ForEachEntry(const std::string& folder, const EntrySink& onEntry) const override
    {
        const std::string pattern = (IsSeparator(folder.back()) ? folder : folder + '\\') + "*.*";
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(common::Utf8ToWide(SystemPath(pattern)).c_str(), &data);
        // An empty folder still lists "." and ".."; a drive root with no
        // entry at all says so with ERROR_FILE_NOT_FOUND.
        if (find == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        do {
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Junctions and folder links could loop: the search follows each
            // once, after the real folders.
            const bool isLink = isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            // The size and time the listing holds: no call per file to ask
            // again (over a network, one round trip each).
            const FileStamp stamp =
                isFolder ? FileStamp() : FileStampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
            onEntry(common::WideToUtf8(data.cFileName),
                    isLink     ? EntryKind::FolderLink
                    : isFolder ? EntryKind::Folder
                               : EntryKind::File,
                    stamp);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return true;
    }

    std::string FolderKey(const std::string& folder) const override
    {
        // The folder a link leads to, opened through it.
        const HANDLE handle = CreateFileW(common::Utf8ToWide(SystemPath(folder)).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return std::string();
        BY_HANDLE_FILE_INFORMATION info;
        const BOOL ok = GetFileInformationByHandle(handle, &info);
        CloseHandle(handle);
        if (!ok)
            return std::string();
        return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
               std::to_string(info.nFileIndexLow);
    }

    char Separator() const override { return '\\'; }
    bool IsSeparator(char c) const override { return c == '\\' || c == '/'; }
};

} // namespace

const IFileSystem& PlatformFileSystem()
{
    static const CWin32FileSystem fs;
    return fs;
}
