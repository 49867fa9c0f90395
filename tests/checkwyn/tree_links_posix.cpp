/*
 * Folder links through POSIX symlink. Junctions are always refused here.
 */
#include "tree_links.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MakeFolderSymlink(const std::string& target, const std::string& link, std::string& why)
{
    if (::symlink(target.c_str(), link.c_str()) == 0)
        return true;
    // errno is read right after the failed call, before anything else can change it.
    why = std::strerror(errno);
    return false;
}

bool MakeJunction(const std::string&, const std::string&, std::string& why)
{
    why = "junctions are a Windows thing";
    return false;
}
