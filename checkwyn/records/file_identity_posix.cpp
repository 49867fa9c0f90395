/*
 * Looks at files through POSIX calls. stat gives size and a nanosecond change time, getcwd makes
 * relative paths full, open and access tell why writing would fail, and one read fetches a file's
 * first bytes.
 */
#include "checkwyn/records/file_identity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

bool ReadFileStamp(const std::string& path, FileStamp& stamp)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    stamp.size = std::int64_t(info.st_size);
    // Example: 2 seconds and 5 nanoseconds give 2000000005.
    stamp.modified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

std::string FullPath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::vector<char> buffer(4096);
    // getcwd fails while the buffer is too short. The buffer doubles until it passes a mebibyte,
    // and then the path is returned as given.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (buffer.size() > (1u << 20))
            return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0)
        rest.erase(0, 2);
    const std::string folder = buffer.data();
    if (rest.empty() || rest == ".")
        return folder;
    // Example: folder /music with ./a.flac gives /music/a.flac; at the root it gives /a.flac.
    return folder == "/" ? folder + rest : folder + "/" + rest;
}

std::string WriteAccessProblem(const std::string& path)
{
    // There is no O_CREAT, so a missing file yields its error text and is not created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    // The journal is made beside the file.
    const std::size_t slash = path.rfind('/');
    // Examples: a.db gives ".", /a.db gives "/".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0)
        return folder + ": " + std::strerror(errno);
    return std::string();
}

bool ReadFileHead(const std::string& path, std::size_t size, std::string& head)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    head.assign(size, '\0');
    // A single read: a result shorter than size is kept, and a failed read empties head.
    const ssize_t n = ::read(fd, &head[0], size);
    ::close(fd);
    head.resize(n > 0 ? std::size_t(n) : 0);
    return n >= 0;
}

std::int64_t NowUnixSeconds()
{
    return std::int64_t(::time(nullptr));
}
