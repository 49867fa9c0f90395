// Where a frame may begin: the sync code and a frame header whose fields
// are allowed and whose CRC-8 holds. Audio data can hold such bytes by
// chance; only decoding from there tells a real frame start.
#pragma once

#include <cstddef>
#include <cstdint>

// The header's length when `bytes` (of `size`) begin with a frame header
// that passes those checks; 0 otherwise (also when `size` is too short).
std::size_t FrameHeaderLength(const std::uint8_t* bytes, std::size_t size);

std::uint8_t FlacCrc8(const std::uint8_t* bytes, std::size_t size);
