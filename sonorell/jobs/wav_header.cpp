/*
 * Reads a WAV file's format through a caller-supplied reader. ReadWavHeader checks the
 * "RIFF"/"RF64" and "WAVE" marks, skips chunks by their stated sizes until "fmt ", reads at most
 * 40 bytes of it and hands them to ParseFormatChunk, which turns the little-endian fields into a
 * WavFormat and a status. A read that fails outright gives the default header, status Unreadable,
 * and FitsSectorAlignment and IsReplayGainRate judge the format found.
 */
#include "sonorell/jobs/wav_header.h"

namespace sonorell {
namespace {

std::uint32_t Le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

constexpr std::uint32_t kFormatPcm = 1;
constexpr std::uint32_t kFormatExtensible = 0xFFFE;
// A file with more chunks than this before its format is no WAV we know.
constexpr int kMostChunks = 4096;

WavHeader ParseFormatChunk(const std::string& chunk) {
    WavHeader h;
    // Under 16 bytes the fixed PCM fields are not all there, so no format is given at all.
    if (chunk.size() < 16) return {WavHeaderStatus::Truncated, {}};
    const std::uint32_t tag = Le16(chunk, 0);
    h.format.channels = static_cast<std::uint16_t>(Le16(chunk, 2));
    h.format.sampleRate = Le32(chunk, 4);
    h.format.bitsPerSample = static_cast<std::uint16_t>(Le16(chunk, 14));
    if (tag == kFormatPcm) {
        h.status = WavHeaderStatus::Ok;
        return h;
    }
    // Any other tag is refused, but the fields read so far still come back with NotPcm.
    if (tag != kFormatExtensible) return {WavHeaderStatus::NotPcm, h.format};
    // cbSize (2), valid bits (2), channel mask (4), sub-format GUID (16):
    // its first two bytes are the format tag of the samples.
    if (chunk.size() < 40) return {WavHeaderStatus::Truncated, h.format};
    const std::uint32_t validBits = Le16(chunk, 18);
    // An extension under 22 bytes, a sub-format other than PCM, or more valid bits than the
    // container holds is refused.
    if (Le16(chunk, 16) < 22 || Le16(chunk, 24) != kFormatPcm || validBits > h.format.bitsPerSample)
        return {WavHeaderStatus::NotPcm, h.format};
    h.format.bitsPerSample = static_cast<std::uint16_t>(validBits);
    h.status = WavHeaderStatus::Ok;
    return h;
}

}  // namespace

WavHeader ReadWavHeader(const ReadFileAt& read) {
    std::string bytes;
    if (!read(0, 12, bytes)) return {};
    if (bytes.size() < 12 || (bytes.compare(0, 4, "RIFF") != 0 && bytes.compare(0, 4, "RF64") != 0) ||
        bytes.compare(8, 4, "WAVE") != 0)
        return {WavHeaderStatus::NotWave, {}};
    std::uint64_t offset = 12;
    for (int n = 0; n < kMostChunks; ++n) {
        if (!read(offset, 8, bytes)) return {};
        if (bytes.size() < 8) return {WavHeaderStatus::Truncated, {}};
        const std::string id = bytes.substr(0, 4);
        const std::uint32_t size = Le32(bytes, 4);
        if (id == "data") return {WavHeaderStatus::NoFormat, {}};
        if (id == "fmt ") {
            // The fields we read fit in 40 bytes; a longer chunk holds more
            // that flac does not look at.
            const std::size_t want = size < 40 ? size : 40;
            if (!read(offset + 8, want, bytes)) return {};
            // A stated size the file does not reach is Truncated here; a stated size under 16
            // passes, and ParseFormatChunk reports it Truncated.
            if (bytes.size() < want) return {WavHeaderStatus::Truncated, {}};
            return ParseFormatChunk(bytes);
        }
        offset += 8 + static_cast<std::uint64_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return {WavHeaderStatus::NoFormat, {}};
}

bool FitsSectorAlignment(const WavFormat& f) {
    return f.sampleRate == 44100 && f.channels == 2 && f.bitsPerSample == 16;
}

bool IsReplayGainRate(std::uint32_t rate) {
    static const std::uint32_t kRates[] = {48000, 44100, 37800, 36000, 32000, 28000, 24000,
                                           22050, 18900, 16000, 12000, 11025, 8000};
    for (;;) {
        for (std::uint32_t r : kRates) {
            if (r == rate) return true;
        }
        // Only rates above 48000 are halved: 96000 becomes 48000 and matches, 176400 becomes
        // 44100, and 100000 becomes 25000, misses and ends false.
        if (rate < 48000) return false;
        while (rate > 48000) rate /= 2;
    }
}

}  // namespace sonorell
