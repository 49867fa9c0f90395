// The body of a VORBIS_COMMENT metadata block (as it travels in Ogg-FLAC
// header packets): vendor string and comments, lengths little-endian.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tag {

struct VorbisComment {
    std::string vendor;
    std::vector<std::string> comments;
};

std::optional<VorbisComment> DecodeVorbisComment(const std::string& body);
std::string EncodeVorbisComment(const VorbisComment& comment);

}  // namespace tag
