#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/replace_file.h"

namespace common {

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error) {
    // rename(2) replaces the target in one step.
    if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}

}  // namespace common
