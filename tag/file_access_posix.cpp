// The tagger's file operations on POSIX systems (the native build).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
};

}  // namespace

FileAccess& SystemFiles() {
    static PosixFiles files;
    return files;
}

}  // namespace tag
