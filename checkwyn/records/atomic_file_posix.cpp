#include "checkwyn/records/atomic_file.h"

#include "common/replace_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error)
{
    // The process id keeps two runs that write the same file apart.
    const std::string temp = path + ".tmp-" + std::to_string(long(::getpid()));
    // A left-over of an earlier run (or a link planted there) is removed,
    // never written through.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    std::string why = written ? std::string() : std::strerror(saved);
    if (written && common::ReplaceWithTemporary(temp, path, why))
        return true;
    ::unlink(temp.c_str());
    error = path + ": " + why;
    return false;
}

bool CanReplaceFile(const std::string& path, std::string& error)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + ": is a folder";
        return false;
    }
    const std::string temp = path + ".tmp-" + std::to_string(long(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return true;
}
