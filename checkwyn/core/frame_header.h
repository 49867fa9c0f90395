// Where a frame may begin: the sync code and a frame header whose fields
// are allowed and whose CRC-8 holds. Audio data can hold such bytes by
// chance; only decoding from there tells a real frame start.
#pragma once

#include <cstddef>
#include <cstdint>

// The header's length when `bytes` (of `size`) begin with a frame header
// that passes those checks; 0 otherwise (also when `size` is too short).
std::size_t FrameHeaderLength(const std::uint8_t* bytes, std::size_t size);

// The number a frame header carries, for `bytes` that FrameHeaderLength
// accepts: the frame's number (fixed-size blocks) or its first sample's
// (`bVariable`: the blocking bit is set).
struct FrameNumber {
    std::uint64_t nValue = 0;
    bool bVariable = false;
};
FrameNumber FrameHeaderNumber(const std::uint8_t* bytes);

std::uint8_t FlacCrc8(const std::uint8_t* bytes, std::size_t size);
