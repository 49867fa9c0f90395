/*
 * Tests for a folder by the attributes of the path's system form; unreadable attributes mean no
 * folder.
 */
#include "checkwyn/records/atomic_file.h"

#include "checkwyn/core/long_path.h"
#include "common/text_convert.h"

#include <windows.h>

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(common::Utf8ToWide(SystemPath(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
