// The WAV header reader over a table of headers, and the rules the encode
// job applies to what it reads.
#include <gtest/gtest.h>

#include "sonorell/jobs/wav_data.h"
#include "sonorell/jobs/wav_header.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell {
namespace {

using namespace testing;

// Serves byte ranges of an in-memory file to ReadWavHeader. A read that starts past the end yields
// an empty string but still reports success, so the reader sees the end of the file rather than a
// failed read; only a callback returning false gives Unreadable (see UnreadableFile).
WavHeader ReadFrom(const std::string& file) {
    return ReadWavHeader([&](std::uint64_t offset, std::size_t size, std::string& bytes) {
        bytes = offset < file.size() ? file.substr(static_cast<std::size_t>(offset), size) : std::string();
        return true;
    });
}

TEST(WavHeader, Table) {
    const std::string cd = WavHeaderBytes(44100, 2, 16);
    std::string rf64 = cd;
    // Only the first four bytes change, so the rest of the canonical header is unchanged and the
    // reader is expected to accept RF64 as well as RIFF.
    rf64.replace(0, 4, "RF64");
    std::string floats = WavHeaderBytes(44100, 2, 32);
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header plus 8 bytes of "fmt "
    // chunk header come before it.
    floats[20] = 3;  // WAVE_FORMAT_IEEE_FLOAT
    std::string extensibleFloat = WavHeaderBytes(48000, 2, 32, 0xFFFE);
    // In an extensible format chunk the sub-format starts 24 bytes into the chunk body, so 20 + 24
    // reaches its first byte, which holds the tag that decides PCM or not.
    extensibleFloat[20 + 24] = 3;  // the sub-format's tag
    std::string dataFirst = cd;
    // Offset 12 holds the first chunk's ID, so the first chunk is now named "data" and comes
    // before any format chunk.
    dataFirst.replace(12, 4, "data");
    const struct Case {
        const char* what;
        std::string file;
        WavHeaderStatus status;
        std::uint32_t rate;
        std::uint16_t channels, bits;
    } cases[] = {
        {"PCM 16 bit stereo 44.1 kHz", cd, WavHeaderStatus::Ok, 44100, 2, 16},
        {"PCM 16 bit mono 48 kHz", WavHeaderBytes(48000, 1, 16), WavHeaderStatus::Ok, 48000, 1, 16},
        {"PCM 24 bit stereo 44.1 kHz", WavHeaderBytes(44100, 2, 24), WavHeaderStatus::Ok, 44100, 2, 24},
        {"PCM 24 bit mono 48 kHz", WavHeaderBytes(48000, 1, 24), WavHeaderStatus::Ok, 48000, 1, 24},
        {"extensible 16 bit stereo", WavHeaderBytes(44100, 2, 16, 0xFFFE), WavHeaderStatus::Ok, 44100, 2, 16},
        {"extensible 20 valid of 24 bits", WavHeaderBytes(96000, 6, 24, 0xFFFE, 20), WavHeaderStatus::Ok, 96000, 6, 20},
        {"a LIST chunk of odd size first", WavHeaderBytes(44100, 2, 16, 1, 0, "LIST", 70001), WavHeaderStatus::Ok,
         44100, 2, 16},
        {"RF64", rf64, WavHeaderStatus::Ok, 44100, 2, 16},
        {"IEEE float", floats, WavHeaderStatus::NotPcm, 0, 0, 0},
        {"extensible float", extensibleFloat, WavHeaderStatus::NotPcm, 0, 0, 0},
        {"cut in the RIFF header", cd.substr(0, 10), WavHeaderStatus::NotWave, 0, 0, 0},
        {"cut in the format chunk", cd.substr(0, 30), WavHeaderStatus::Truncated, 0, 0, 0},
        {"cut after the RIFF header", cd.substr(0, 12), WavHeaderStatus::Truncated, 0, 0, 0},
        {"a chunk larger than the file before the format", cd.substr(0, 12) + "JUNK\xF0\xFF\xFF\x7F" + cd.substr(12),
         WavHeaderStatus::Truncated, 0, 0, 0},
        {"data before the format", dataFirst, WavHeaderStatus::NoFormat, 0, 0, 0},
        {"not RIFF (a FLAC file)", "fLaC\0\0\0\x22" + std::string(40, '\0'), WavHeaderStatus::NotWave, 0, 0, 0},
        {"RIFF but not WAVE (AVI)", "RIFF\x10\0\0\0AVI LIST" + std::string(20, '\0'), WavHeaderStatus::NotWave, 0, 0,
         0},
        {"empty", "", WavHeaderStatus::NotWave, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WavHeader h = ReadFrom(c.file);
        EXPECT_EQ(h.status, c.status);
        // Only Ok rows are checked for rate, channels and bits; the zeros in the other rows are
        // never compared.
        if (c.status != WavHeaderStatus::Ok) continue;
        EXPECT_EQ(h.format.sampleRate, c.rate);
        EXPECT_EQ(h.format.channels, c.channels);
        EXPECT_EQ(h.format.bitsPerSample, c.bits);
    }
}

TEST(WavHeader, ExtensibleCutShortIsTruncated) {
    const std::string ext = WavHeaderBytes(48000, 2, 24, 0xFFFE);
    std::string cut = ext.substr(0, 20);
    // The cut leaves the chunk ending before the extensible fields it declares, which must read as
    // Truncated rather than NotWave or NotPcm.
    cut += std::string("\x28\0\0\0", 4) + ext.substr(24, 20);  // says 40 bytes, holds 20
    EXPECT_EQ(ReadFrom(cut).status, WavHeaderStatus::Truncated);
}

TEST(WavHeader, UnreadableFile) {
    // The callback fails on its first read, so no header bytes are ever seen.
    EXPECT_EQ(ReadWavHeader([](std::uint64_t, std::size_t, std::string&) { return false; }).status,
              WavHeaderStatus::Unreadable);
}

// Each rejected format differs from 44100 Hz, 2 channels, 16 bits in one field only, so any single
// field outside CD audio is refused.
TEST(WavHeader, SectorAlignmentTakesOnlyCdAudio) {
    EXPECT_TRUE(FitsSectorAlignment({44100, 2, 16}));
    for (const WavFormat f : {WavFormat{48000, 2, 16}, WavFormat{44100, 1, 16}, WavFormat{44100, 2, 24},
                              WavFormat{44100, 6, 16}, WavFormat{88200, 2, 16}}) {
        EXPECT_FALSE(FitsSectorAlignment(f)) << f.sampleRate << " " << f.channels << " " << f.bitsPerSample;
    }
}

TEST(WavHeader, ReplayGainRates) {
    for (std::uint32_t r : {8000u, 11025u, 22050u, 32000u, 44100u, 48000u, 88200u, 96000u, 176400u, 192000u})
        EXPECT_TRUE(IsReplayGainRate(r)) << r;
    // The rejected rates include near misses such as 7999 and 44000, so the check must match whole
    // values, not ranges.
    for (std::uint32_t r : {0u, 7999u, 44000u, 50000u, 100000u, 4000u}) EXPECT_FALSE(IsReplayGainRate(r)) << r;
}

TEST(WavData, AFileCutShortIsToldFromAWholeOne) {
    auto read = [](const std::string& file) {
        return CheckWavData([&](std::uint64_t offset, std::size_t size, std::string& bytes) {
            bytes = offset < file.size() ? file.substr(static_cast<std::size_t>(offset), size) : std::string();
            return true;
        });
    };
    // WavHeaderBytes ends in a data chunk that states 4 bytes and holds them.
    const std::string cd = WavHeaderBytes(44100, 2, 16);
    // The data chunk is last, with an 8-byte header and 4 bytes of audio, so its size field sits
    // at size minus 8. It is written little-endian; 1000 becomes E8 03 00 00.
    auto withDataSize = [&](std::uint32_t size) {
        std::string file = cd;
        for (int i = 0; i < 4; ++i) file[cd.size() - 8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return file;
    };
    // A LIST chunk of size 3 is odd, so one pad byte follows it; cutting two bytes later must
    // still be caught as Short, which needs the pad counted.
    std::string oddChunkFirst = WavHeaderBytes(44100, 2, 16, 1, 0, "LIST", 3);
    // The stated data size of 1000 would read as Short in a RIFF file, yet RF64 must give Unknown,
    // since its sizes are kept in another chunk.
    std::string rf64 = withDataSize(1000);
    rf64.replace(0, 4, "RF64");
    const struct Case {
        const char* what;
        std::string file;
        WavDataStatus status;
    } cases[] = {
        {"whole", cd, WavDataStatus::Whole},
        {"whole, with bytes after the data", cd + "LIST", WavDataStatus::Whole},
        {"one byte short", cd.substr(0, cd.size() - 1), WavDataStatus::Short},
        {"header only", cd.substr(0, cd.size() - 4), WavDataStatus::Short},
        {"states far more than it holds", withDataSize(10 * 1000 * 1000), WavDataStatus::Short},
        {"a padded odd chunk before the format", oddChunkFirst, WavDataStatus::Whole},
        {"a padded odd chunk, cut short", oddChunkFirst.substr(0, oddChunkFirst.size() - 2), WavDataStatus::Short},
        {"size left at 0 by a recorder", withDataSize(0) + "abcd", WavDataStatus::Unknown},
        {"size left at 0xFFFFFFFF", withDataSize(0xFFFFFFFFu), WavDataStatus::Unknown},
        {"RF64 keeps its sizes elsewhere", rf64, WavDataStatus::Unknown},
        {"no data chunk", cd.substr(0, cd.size() - 12), WavDataStatus::Unknown},
        {"not a WAV", "just text", WavDataStatus::Unknown},
    };
    // Removing 12 bytes from the end drops the whole data chunk, header and audio, in the "no data
    // chunk" row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.file), c.status);
    }
}

}  // namespace
}  // namespace sonorell
