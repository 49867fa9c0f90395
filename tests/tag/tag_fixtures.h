// Small FLAC and Ogg-FLAC files for the tagger's tests, made with libFLAC.
#pragma once

#include <string>
#include <vector>

namespace tag::testing {

// A second of a stereo tone, 44.1 kHz, 16 bits, with the given comments
// and padding; Ogg-FLAC when `ogg`.
std::string MakeFlacBytes(bool ogg, const std::vector<std::string>& comments, unsigned padding);

// A fresh scratch folder for this test (UTF-8 path, ending without a slash).
std::string ScratchFolder(const std::string& name);

std::string ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// The names in a folder.
std::vector<std::string> Names(const std::string& folder);

}  // namespace tag::testing
