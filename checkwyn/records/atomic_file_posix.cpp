/*
 * Tests for a folder with stat, which follows links; a missing path is no folder.
 */
#include "checkwyn/records/atomic_file.h"

#include <sys/stat.h>

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
