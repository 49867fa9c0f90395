#include "checkwyn/records/file_identity.h"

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
    stamp.modified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

std::string FullPath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::vector<char> buffer(4096);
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
    return folder == "/" ? folder + rest : folder + "/" + rest;
}

std::int64_t NowUnixSeconds()
{
    return std::int64_t(::time(nullptr));
}
