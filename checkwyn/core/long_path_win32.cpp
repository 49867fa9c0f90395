/*
 * On Windows, system calls get every path through ExtendedLengthPath.
 */
#include "checkwyn/core/long_path.h"

std::string SystemPath(const std::string& path)
{
    return ExtendedLengthPath(path);
}
