/*
 * Gives the checker's file access on POSIX systems through stdio, using fseeko, ftello and fstat
 * so that positions and lengths are 64-bit wherever off_t is.
 */
#include "checkwyn/core/flac_file.h"

#include <sys/stat.h>

std::FILE* OpenFileForReading(const std::string& path)
{
    return std::fopen(path.c_str(), "rb");
}

bool SeekFileTo(std::FILE* file, std::uint64_t offset)
{
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

bool TellFile(std::FILE* file, std::uint64_t& offset)
{
    const off_t at = ftello(file);
    offset = std::uint64_t(at);
    // A failed ftello returns -1, and offset is written even then.
    return at >= 0;
}

bool FileLength(std::FILE* file, std::uint64_t& length)
{
    struct stat facts;
    if (fstat(fileno(file), &facts) != 0)
        return false;
    length = std::uint64_t(facts.st_size);
    return true;
}
