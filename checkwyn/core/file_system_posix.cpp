// The native file system, for the console verifier and the tests on Linux.
#include "checkwyn/core/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class CPosixFileSystem final : public IFileSystem {
public:
    PathKind KindOf(const std::string& path) const override
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return PathKind::Missing;
        return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
    }

    bool ForEachEntry(const std::string& folder, const EntrySink& onEntry) const override
    {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return false;
        const std::string prefix = IsSeparator(folder.back()) ? folder : folder + '/';
        // Read whole, then sorted as Windows lists a folder: the same order
        // of files on both systems, not the order of the directory's blocks.
        std::vector<std::pair<std::string, unsigned char>> entries;
        while (const dirent* entry = ::readdir(dir))
            entries.emplace_back(entry->d_name, entry->d_type);
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return EntryNameLess(a.first, b.first); });
        for (const auto& [name, type] : entries) {
            // The entry's type from the listing where the file system gives
            // it: one call less per file in a library of a million. A
            // listing holds no size or time here.
            if (type == DT_REG || type == DT_DIR) {
                onEntry(name, type == DT_DIR ? EntryKind::Folder : EntryKind::File, FileStamp());
                continue;
            }
            struct stat st;
            if (::lstat((prefix + name).c_str(), &st) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                struct stat target;
                if (::stat((prefix + name).c_str(), &target) != 0)
                    continue; // dangling
                onEntry(name, S_ISDIR(target.st_mode) ? EntryKind::FolderLink : EntryKind::File, FileStamp());
                continue;
            }
            onEntry(name, S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File, FileStamp());
        }
        return true;
    }

    std::string FolderKey(const std::string& folder) const override
    {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0)
            return std::string();
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }

    char Separator() const override { return '/'; }
    bool IsSeparator(char c) const override { return c == '/'; }
};

} // namespace

const IFileSystem& PlatformFileSystem()
{
    static const CPosixFileSystem fs;
    return fs;
}
