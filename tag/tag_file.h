// Tagging one file: its fields from its name and the fixed values, written
// into a FLAC or an Ogg-FLAC file.
#pragma once

#include <string>

#include "tag/file_access.h"
#include "tag/tag_options.h"

namespace tag {

struct FileOutcome {
    bool ok = false;
    std::string message;  // what was set, or why nothing was; names the file
};

// The base name of a path: no folder (either slash), no extension.
std::string BaseName(const std::string& path);

FileOutcome TagOneFile(FileAccess& files, const std::string& path, const TagRequest& request);

}  // namespace tag
