// The Windows file system through the wide calls, so that names outside
// the ANSI code page are found and kept intact.
#include "checkwyn/core/file_system.h"

#include "checkwyn/core/file_stamp_win32.h"
#include "checkwyn/core/long_path.h"
#include "common/text_convert.h"

#include <windows.h>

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
            // Junctions and folder links could loop; they are not searched.
            if (isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                continue;
            // The size and time the listing holds: no call per file to ask
            // again (over a network, one round trip each).
            const FileStamp stamp =
                isFolder ? FileStamp() : FileStampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
            onEntry(common::WideToUtf8(data.cFileName), isFolder, stamp);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return true;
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
