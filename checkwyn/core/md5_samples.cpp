/*
 * Turns a decoded frame's per-channel sample arrays into the bytes the audio MD5 digest is fed.
 * Md5SampleBytes sizes the output and FormatMd5Samples fills it, with separate loops for 16- and
 * 24-bit stereo and a general loop for any other shape.
 */
#include "checkwyn/core/md5_samples.h"

std::size_t Md5SampleBytes(unsigned channels, unsigned blockSize, unsigned bitsPerSample)
{
    // For example, 2 channels of 4096 samples at 24 bits give 2 × 4096 × 3 = 24576 bytes.
    return std::size_t(channels) * blockSize * ((bitsPerSample + 7) / 8);
}

void FormatMd5Samples(const FLAC__int32* const buffer[], unsigned channels, unsigned blockSize, unsigned bitsPerSample,
                      std::uint8_t* out)
{
    // Bits are rounded up to whole bytes, so 20 bits take 3.
    const unsigned bytes = (bitsPerSample + 7) / 8;
    // The common shapes get loops of their own: the digest is fed every
    // sample of a file, and the general loop costs several times as much.
    if (channels == 2 && bytes == 2) {
        const FLAC__int32* left = buffer[0];
        const FLAC__int32* right = buffer[1];
        for (unsigned i = 0; i < blockSize; ++i, out += 4) {
            // The cast keeps two's complement, so -1 at 16 bits is written FF FF.
            const std::uint32_t l = std::uint32_t(left[i]), r = std::uint32_t(right[i]);
            out[0] = std::uint8_t(l), out[1] = std::uint8_t(l >> 8);
            out[2] = std::uint8_t(r), out[3] = std::uint8_t(r >> 8);
        }
        return;
    }
    if (channels == 2 && bytes == 3) {
        const FLAC__int32* left = buffer[0];
        const FLAC__int32* right = buffer[1];
        for (unsigned i = 0; i < blockSize; ++i, out += 6) {
            const std::uint32_t l = std::uint32_t(left[i]), r = std::uint32_t(right[i]);
            out[0] = std::uint8_t(l), out[1] = std::uint8_t(l >> 8), out[2] = std::uint8_t(l >> 16);
            out[3] = std::uint8_t(r), out[4] = std::uint8_t(r >> 8), out[5] = std::uint8_t(r >> 16);
        }
        return;
    }
    // Sample by sample with each channel in turn, low byte first.
    for (unsigned i = 0; i < blockSize; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            const std::uint32_t sample = std::uint32_t(buffer[c][i]);
            for (unsigned b = 0; b < bytes; ++b)
                *out++ = std::uint8_t(sample >> (8 * b));
        }
}
