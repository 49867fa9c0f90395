// The tagger's file operations on POSIX systems (the native build).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/replace_file.h"
#include "tag/file_access.h"

namespace tag {
namespace {

class PosixFiles : public FileAccess {
public:
    bool IsReadOnly(const std::string& path) override {
        struct stat st {};
        // No write permission for anyone: read-only, even for root (who
        // could write it anyway).
        return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }

    FilePtr OpenForUpdate(const std::string& path, std::string& error) override {
        FilePtr f(std::fopen(path.c_str(), "r+b"));
        if (!f) error = std::strerror(errno);
        return f;
    }

    std::unique_ptr<Sink> CreateTempBeside(const std::string& beside, std::string& tempPath,
                                           std::string& error) override {
        std::string why;
        std::FILE* f = common::CreateTemporaryBeside(beside, tempPath, why);
        if (f == nullptr) {
            error = "cannot create a temporary file beside it: " + why;
            return nullptr;
        }
        return std::make_unique<StdioSink>(f);
    }

    bool Replace(const std::string& tempPath, const std::string& target, std::string& error) override {
        std::string why;
        if (common::ReplaceWithTemporary(tempPath, target, why)) return true;
        error = "cannot replace it: " + why;
        return false;
    }

    void Remove(const std::string& path) override { common::RemoveTemporary(path); }
};

}  // namespace

FileAccess& SystemFiles() {
    static PosixFiles files;
    return files;
}

}  // namespace tag
