// Writing tag fields into an Ogg-FLAC file: the Ogg stream is written anew
// to a temporary file beside it, with new header pages (the new comment
// packet) and the audio pages copied byte for byte, so the audio packets
// and their granule positions stay as they were; the temporary file
// replaces the original only when it is complete.
#pragma once

#include <string>

#include "tag/file_access.h"
#include "tag/tag_fields.h"

namespace tag {

// `file` is the Ogg file at `path`, open for reading (it is closed before
// the original is replaced). False with `error` set when it failed (also
// for an Ogg file that does not hold one FLAC stream); the original is
// then as it was.
bool TagOggFlacFile(FileAccess& files, const std::string& path, FilePtr& file, const FieldValues& values,
                    std::string& error);

}  // namespace tag
