// Writing tag fields into a FLAC file through libFLAC's metadata chain.
#pragma once

#include <string>

#include "tag/file_access.h"
#include "tag/tag_fields.h"

namespace tag {

// `file` is the FLAC file at `path`, open for reading and updating. When the
// new comments fit in the file's padding, only its metadata blocks are
// written in place; otherwise the whole file is written to a temporary
// file beside it, which replaces the original only when it is complete (the
// original is closed for that). False with `error` set when it failed; the
// original is then as it was.
bool TagFlacFile(FileAccess& files, const std::string& path, FilePtr& file, const FieldValues& values,
                 std::string& error);

}  // namespace tag
