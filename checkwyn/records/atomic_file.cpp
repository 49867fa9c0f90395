#include "checkwyn/records/atomic_file.h"

#include "checkwyn/core/long_path.h"
#include "common/replace_file.h"

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string why;
    if (common::WriteFileReplacing(SystemPath(path), bytes, why))
        return true;
    error = path + ": " + why;
    return false;
}

bool CanReplaceFile(const std::string& path, std::string& error)
{
    if (IsFolder(path)) {
        error = path + ": is a folder";
        return false;
    }
    std::string temporary, why;
    std::FILE* probe = common::CreateTemporaryBeside(SystemPath(path), temporary, why);
    if (probe == nullptr) {
        error = path + ": " + why;
        return false;
    }
    std::fclose(probe);
    common::RemoveTemporary(temporary);
    return true;
}
