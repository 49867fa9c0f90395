/*
 * Reads a stretch of a file through stdio, with a 64-bit seek.
 */
#include "checkwyn/core/file_head.h"

#include <cstdio>

bool ReadFileBytes(const std::string& path, std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.resize(count);
    std::size_t got = 0;
    if (fseeko(file, off_t(offset), SEEK_SET) == 0)
        got = std::fread(bytes.data(), 1, count, file);
    // A failed seek or an offset past the end leaves this empty, yet the result is still true.
    bytes.resize(got);
    std::fclose(file);
    return true;
}
