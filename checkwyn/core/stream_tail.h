// What follows the last frame of a stream: an APEv2 tag, an ID3v1 tag
// (rippers glue them there), or other bytes, as findings.
#pragma once

#include "checkwyn/core/finding.h"

#include <cstdint>
#include <vector>

// `start` is the offset after the last frame, `size` the bytes from there
// to the end of the file, `last` the last of those bytes (up to all of them).
std::vector<Finding> ClassifyTail(std::uint64_t start, std::uint64_t size, const std::vector<std::uint8_t>& last);

// How many of the last bytes ClassifyTail needs to name the tags.
inline constexpr std::size_t kTailBytes = 160;
