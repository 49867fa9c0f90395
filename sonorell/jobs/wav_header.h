// The format header of a WAV file, read without touching its audio: what
// flac learns from it before it encodes (sample rate, channels, significant
// bits per sample), so that a job can refuse a file flac would fail on
// before a script starts that deletes other inputs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sonorell {

enum class WavHeaderStatus {
    Ok,
    Unreadable,  // the file cannot be opened or read
    NotWave,     // no "RIFF"/"RF64" ... "WAVE" at its start
    Truncated,   // the file ends inside a chunk header or the format chunk
    NoFormat,    // no format chunk before the audio
    NotPcm,      // a format flac does not encode (not integer PCM)
};

struct WavFormat {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
    // Significant bits per sample: the valid bits of WAVE_FORMAT_EXTENSIBLE,
    // as flac counts them (a 24-bit container holding 20 valid bits is 20).
    std::uint16_t bitsPerSample = 0;
};

struct WavHeader {
    WavHeaderStatus status = WavHeaderStatus::Unreadable;
    WavFormat format;
};

// Reads up to `size` bytes at `offset` of the file into `bytes` (fewer at
// its end); false when the file cannot be read at all.
using ReadFileAt = std::function<bool(std::uint64_t offset, std::size_t size, std::string& bytes)>;

// Walks the RIFF chunks up to the format chunk (chunks before it, such as
// "JUNK" or "LIST", of any size, are skipped by their sizes).
WavHeader ReadWavHeader(const ReadFileAt& read);

// What flac 1.4.2 asks of a file for --sector-align: 44.1 kHz, 16 bits,
// stereo.
bool FitsSectorAlignment(const WavFormat& format);

// A sample rate flac can compute replay gain for: one of its analysis
// rates, or a rate that halving (as flac does, in whole numbers) brings
// down to one.
bool IsReplayGainRate(std::uint32_t rate);

}  // namespace sonorell
