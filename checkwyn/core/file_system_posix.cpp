// The native file system, for the console verifier and the tests on Linux.
#include "checkwyn/core/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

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
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // The entry's type from the listing where the file system gives
            // it: one call less per file in a library of a million. A
            // listing holds no size or time here.
            if (entry->d_type == DT_REG || entry->d_type == DT_DIR) {
                onEntry(name, entry->d_type == DT_DIR, FileStamp());
                continue;
            }
            struct stat st;
            if (::lstat((prefix + name).c_str(), &st) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                struct stat target;
                if (::stat((prefix + name).c_str(), &target) != 0 || S_ISDIR(target.st_mode))
                    continue; // dangling, or a link to a folder
                onEntry(name, false, FileStamp());
                continue;
            }
            onEntry(name, S_ISDIR(st.st_mode), FileStamp());
        }
        ::closedir(dir);
        return true;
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
