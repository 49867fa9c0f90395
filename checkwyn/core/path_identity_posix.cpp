/*
 * Makes a relative path absolute against the working directory, doubling the getcwd buffer as
 * needed, then normalises it; beyond about a megabyte, the path is normalised as given.
 */
#include "checkwyn/core/path_identity.h"

#include <unistd.h>

#include <vector>

std::string PathIdentity(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return NormalPosixPath(path);
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (buffer.size() > (1u << 20))
            return NormalPosixPath(path);
        buffer.resize(buffer.size() * 2);
    }
    return NormalPosixPath(std::string(buffer.data()) + "/" + path);
}
