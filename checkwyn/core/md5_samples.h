// A frame's samples as the audio MD5 signature takes them: interleaved,
// each in the fewest whole bytes that hold its bits, little-endian (as an
// encoder feeds its digest).
#pragma once

#include <FLAC/ordinals.h>

#include <cstddef>
#include <cstdint>

std::size_t Md5SampleBytes(unsigned channels, unsigned blockSize, unsigned bitsPerSample);
// Writes Md5SampleBytes(...) bytes to `out`.
void FormatMd5Samples(const FLAC__int32* const buffer[], unsigned channels, unsigned blockSize, unsigned bitsPerSample,
                      std::uint8_t* out);
