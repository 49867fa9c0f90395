// The MD5 signature of a FLAC or Ogg-FLAC file's audio, as its STREAMINFO
// block holds it: the file's fingerprint. metaflac reads it from FLAC files
// only; this reads both (libFLAC's stream decoder, metadata only).
#pragma once

#include <string>

namespace tag {

// `path` is UTF-8. The signature as 32 lower-case hexadecimal digits, or
// false with `error` set (not FLAC or Ogg-FLAC, unreadable).
bool ReadAudioMd5(const std::string& path, std::string& hex, std::string& error);

}  // namespace tag
