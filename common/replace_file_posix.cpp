/*
 * POSIX steps of replacing a file: a temporary made with O_EXCL under a process-and-counter name,
 * flushed with fsync, renamed over the target, and its folder synced so the rename lasts. A caller
 * creates, writes, flushes, then either replaces or removes, in that order.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/replace_file.h"

namespace common {
namespace {

// Syncs the folder that holds `path`, so that the new name is on the disk.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // E.g. "a.txt" gives ".", "/a.txt" gives "/", "x/y/a.txt" gives "x/y".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse to sync a folder; the rename stands
    ::close(fd);
}

}  // namespace

std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary, std::string& error) {
    static unsigned counter = 0;
    struct stat info {};
    // Looked up once, before the loop, so the candidate gets the target's permission bits.
    const bool exists = ::stat(target.c_str(), &info) == 0;
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string candidate =
            target + ".tmp-" + std::to_string(long(::getpid())) + "-" + std::to_string(counter++);
        // O_EXCL fails with EEXIST when any file or link already has the name, so nothing existing
        // is opened; a taken name just moves the counter on.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return nullptr;
        }
        if (exists) ::fchmod(fd, info.st_mode & 07777);
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            // errno is read here, before close and unlink can change it.
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(candidate.c_str());
            return nullptr;
        }
        temporary = candidate;
        return file;
    }
    // All 1000 candidate names were taken.
    error = std::strerror(EEXIST);
    return nullptr;
}

bool FlushToDiskAndClose(std::FILE* file, std::string& error) {
    // fsync runs only after fflush succeeded, since it pushes what the kernel already holds to the
    // disk.
    bool ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // Saved before fclose, which may set errno again; a close error replaces it only when nothing
    // failed earlier.
    int saved = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) error = std::strerror(saved);
    return ok;
}

void RemoveTemporary(const std::string& temporary) {
    ::unlink(temporary.c_str());
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error) {
    // rename(2) replaces the target in one step.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Sync errors are ignored: once rename succeeded the target is replaced.
    SyncFolderOf(target);
    return true;
}

}  // namespace common
