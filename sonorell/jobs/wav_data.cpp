/*
 * Tells whether a RIFF file reaches the end its "data" chunk states: after the 12-byte file header
 * it hops from chunk header to chunk header by their stated sizes until it meets "data", then
 * reads only the one byte where that chunk should end.
 */
#include "sonorell/jobs/wav_data.h"

namespace sonorell {
namespace {

std::uint32_t Le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // Little-endian: the byte at at+3 ends up highest, so 01 00 00 00 gives 1.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// As ReadWavHeader: a file with more chunks than this is no WAV we know.
constexpr int kMostChunks = 4096;

}  // namespace

WavDataStatus CheckWavData(const ReadFileAt& read) {
    std::string bytes;
    if (!read(0, 12, bytes) || bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return WavDataStatus::Unknown;
    std::uint64_t offset = 12;
    for (int n = 0; n < kMostChunks; ++n) {
        if (!read(offset, 8, bytes) || bytes.size() < 8) return WavDataStatus::Unknown;
        const std::uint32_t size = Le32(bytes, 4);
        if (bytes.compare(0, 4, "data") == 0) {
            if (size == 0 || size == 0xFFFFFFFFu) return WavDataStatus::Unknown;
            // A data chunk at offset 36 of size 1000 ends at byte 1043, so the file must hold 1044
            // bytes to be Whole.
            const std::uint64_t last = offset + 8 + size - 1;
            if (!read(last, 1, bytes)) return WavDataStatus::Unknown;
            return bytes.size() == 1 ? WavDataStatus::Whole : WavDataStatus::Short;
        }
        offset += 8 + static_cast<std::uint64_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return WavDataStatus::Unknown;
}

}  // namespace sonorell
