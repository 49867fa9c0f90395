/*
 * Gives the checker's file access on Windows: the UTF-8 path goes through SystemPath and is
 * widened for _wfopen, and seeking, telling and file length use the CRT's 64-bit calls.
 */
#include "checkwyn/core/flac_file.h"

#include "checkwyn/core/long_path.h"
#include "common/text_convert.h"

#include <io.h>
#include <sys/stat.h>

std::FILE* OpenFileForReading(const std::string& path)
{
    return _wfopen(common::Utf8ToWide(SystemPath(path)).c_str(), L"rb");
}

bool SeekFileTo(std::FILE* file, std::uint64_t offset)
{
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool TellFile(std::FILE* file, std::uint64_t& offset)
{
    const __int64 at = _ftelli64(file);
    offset = std::uint64_t(at);
    // A negative position means failure, and offset is written even then.
    return at >= 0;
}

bool FileLength(std::FILE* file, std::uint64_t& length)
{
    struct _stat64 facts;
    if (_fstat64(_fileno(file), &facts) != 0)
        return false;
    length = std::uint64_t(facts.st_size);
    return true;
}
