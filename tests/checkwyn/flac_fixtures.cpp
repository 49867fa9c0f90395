/*
 * Builds FLAC test files in memory with libFLAC and then damages them at known bytes. EncodeFlac
 * hands the stream encoder write, seek and tell callbacks that share one Sink. The Sink grows a
 * byte vector and notes the offset where each audio frame starts, and seeks from the encoder
 * overwrite earlier bytes of that same vector. The damage functions edit FlacImage.bytes in place,
 * move the frame offsets along when bytes are inserted or cut, and recompute a CRC where only one
 * check is meant to trip. TempFolder makes a uniquely named folder under the system's temporary
 * folder, writes images into it and removes it when destroyed.
 */
#include "flac_fixtures.h"

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Where the encoder's output goes. position is where the next write lands; after the encoder seeks
// back it is below bytes.size(), and later writes overwrite in place.
struct Sink {
    FlacImage image;
    std::size_t position = 0;
};

// A write counts as a new frame only when it carries samples and lands at the current end. A
// rewrite after a seek back overwrites bytes and adds no offset, and the vector only grows as far
// as a write reaches.
FLAC__StreamEncoderWriteStatus OnWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                       uint32_t samples, uint32_t, void* client)
{
    auto* sink = static_cast<Sink*>(client);
    // Each frame arrives in one write with its sample count; metadata has 0.
    if (samples > 0 && sink->position == sink->image.bytes.size())
        sink->image.frames.push_back(sink->position);
    if (sink->position + bytes > sink->image.bytes.size())
        sink->image.bytes.resize(sink->position + bytes);
    std::memcpy(sink->image.bytes.data() + sink->position, buffer, bytes);
    sink->position += bytes;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// A seek only moves the write position; the next OnWrite overwrites from there.
FLAC__StreamEncoderSeekStatus OnSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client)
{
    static_cast<Sink*>(client)->position = std::size_t(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus OnTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client)
{
    *offset = static_cast<Sink*>(client)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Bitwise CRC-8, most significant bit first, starting at zero; used only to locate and test a
// frame header's own CRC byte.
std::uint8_t Crc8(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = std::uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// Turns a failed libFLAC call, header search or file write into a runtime_error named by what, so
// a fixture never returns a half-built image.
void Check(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

constexpr std::size_t kStreamInfo = 8; // "fLaC" and the block header

} // namespace

// Bitwise CRC-16, most significant bit first, starting at zero. Taken over a frame without its
// last two bytes, it gives the value stored big-endian in those bytes, as
// AlterConstantFrameKeepCrc relies on.
std::uint16_t FlacCrc16(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint16_t(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = std::uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

FlacImage EncodeFlac(const FlacRecipe& recipe)
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    Check(encoder != nullptr, "encoder");
    // libFLAC accepts these settings only before init_stream, so they must all come first.
    FLAC__stream_encoder_set_channels(encoder, recipe.channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, recipe.sampleRate);
    FLAC__stream_encoder_set_compression_level(encoder, 0);
    FLAC__stream_encoder_set_blocksize(encoder, recipe.blockSize);
    FLAC__stream_encoder_set_do_mid_side_stereo(encoder, false);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, recipe.totalSamples);
    // The Sink's address is the client pointer of every callback; it lives on this stack, and
    // finish at the end of the function ends all use of it before it goes.
    Sink sink;
    Check(FLAC__stream_encoder_init_stream(encoder, OnWrite, OnSeek, OnTell, nullptr, &sink) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK, "init");

    // A fixed seed makes the noise, and so every encoded image, the same on every run.
    std::mt19937 noise(1234);
    const std::size_t chunk = 8192;
    std::vector<FLAC__int32> buffer(chunk * recipe.channels);
    // Samples are made in chunks of at most 8192 per channel, interleaved as buffer[i * channels +
    // c]; n counts samples per channel, which is what process_interleaved takes.
    for (std::uint64_t done = 0; done < recipe.totalSamples;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(chunk, recipe.totalSamples - done));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t t = done + i;
            for (unsigned c = 0; c < recipe.channels; ++c) {
                FLAC__int32 v;
                // One value per block of blockSize samples, always odd and within -999..1001.
                // Example: t = 5000 with blockSize 4096 is block 1, so 37 * 2 + 1 - 1000 = -925 on
                // channel 0 and -923 on channel 1.
                if (recipe.staircase)
                    // Odd values, so that the encoder finds no wasted bits.
                    v = FLAC__int32((t / recipe.blockSize) * 37 % 1000) * 2 + 1 - 1000 + 2 * FLAC__int32(c);
                else
                    v = FLAC__int32(4000 * std::sin(double(t) * (0.01 + 0.003 * c))) + FLAC__int32(noise() % 64) - 32;
                buffer[i * recipe.channels + c] = v;
            }
        }
        Check(FLAC__stream_encoder_process_interleaved(encoder, buffer.data(), unsigned(n)), "encode");
        done += n;
    }
    // finish encodes the last partial block, and through OnSeek it can rewrite the STREAMINFO at
    // the start of the vector.
    Check(FLAC__stream_encoder_finish(encoder), "finish");
    FLAC__stream_encoder_delete(encoder);
    // 42 is the 4-byte marker, the 4-byte block header and the 34 bytes of STREAMINFO, so a real
    // stream is longer.
    Check(sink.image.bytes.size() > 42 && std::memcmp(sink.image.bytes.data(), "fLaC", 4) == 0, "stream");
    return sink.image;
}

void FlipFrameCrc16(FlacImage& image, std::size_t frame)
{
    // The last byte of a frame is the low byte of its CRC-16 footer. FrameEnd of the last frame is
    // the end of bytes, so after AppendBytes this flip lands in the appended bytes instead.
    image.bytes.at(image.FrameEnd(frame) - 1) ^= 0x01;
}

void FlipFrameHeaderCrc8(FlacImage& image, std::size_t frame)
{
    const std::uint8_t* start = &image.bytes.at(image.frames.at(frame));
    // The header's length varies, so every length from 4 to 16 is tried and the first whose CRC-8
    // equals the byte after it is taken as the header. Only that CRC byte is flipped, and the
    // header fields stay as they were.
    for (std::size_t length = 4; length <= 16; ++length) {
        if (Crc8(start, length) == start[length]) {
            image.bytes[image.frames[frame] + length] ^= 0x01;
            return;
        }
    }
    throw std::runtime_error("frame header not found");
}

void InsertGarbage(FlacImage& image, std::size_t frame, std::size_t count)
{
    const std::size_t at = image.frames.at(frame);
    // No 0xFF byte, so nothing in it looks like a frame sync.
    image.bytes.insert(image.bytes.begin() + std::ptrdiff_t(at), count, std::uint8_t(0x55));
    // The garbage takes the frame's old offset, so this frame and every later one move by count.
    // Example: frame 2 at 1000 with count 3 moves to 1003, and the 3 bytes become the tail of
    // frame 1 through FrameEnd.
    for (std::size_t k = frame; k < image.frames.size(); ++k)
        image.frames[k] += count;
}

void AlterConstantFrameKeepCrc(FlacImage& image, std::size_t frame)
{
    // Mono 16-bit constant frame: header, subframe header 0x00, the value
    // (2 bytes), CRC-16.
    const std::size_t start = image.frames.at(frame);
    const std::size_t end = image.FrameEnd(frame);
    // Byte end - 5 must be the subframe header 0x00 that the layout above expects; anything else
    // is refused before a byte is changed.
    Check(image.bytes.at(end - 5) == 0x00, "not a constant subframe");
    // Flips the low bit of the value's low byte. A staircase value is odd, so it becomes even.
    image.bytes[end - 3] ^= 0x01;
    // The CRC-16 is rebuilt over the whole changed frame and stored big-endian, so the audio
    // differs while the header CRC-8 and the footer still agree.
    const std::uint16_t crc = FlacCrc16(&image.bytes[start], end - 2 - start);
    image.bytes[end - 2] = std::uint8_t(crc >> 8);
    image.bytes[end - 1] = std::uint8_t(crc & 0xFF);
}

void ZeroTotalSamples(FlacImage& image)
{
    // The total sample count is 36 bits: the low four bits of byte 13 and all of bytes 14 to 17.
    // The high four bits of byte 13 belong to the bits-per-sample field and are kept.
    image.bytes[kStreamInfo + 13] &= 0xF0;
    for (std::size_t i = 14; i < 18; ++i)
        image.bytes[kStreamInfo + i] = 0;
}

void ZeroMd5(FlacImage& image)
{
    // The 16-byte audio MD5 fills STREAMINFO bytes 18 to 33.
    std::memset(&image.bytes[kStreamInfo + 18], 0, 16);
}

void FlipMd5(FlacImage& image)
{
    // Changes a single bit inside the MD5, so it is no longer all zero and no longer matches the
    // audio.
    image.bytes[kStreamInfo + 18 + 7] ^= 0x40;
}

void Truncate(FlacImage& image, std::size_t size)
{
    image.bytes.resize(size);
    // Offsets at or past the cut are dropped. A frame that starts before the cut stays, and
    // FrameEnd then ends it at the new size.
    while (!image.frames.empty() && image.frames.back() >= size)
        image.frames.pop_back();
}

void AppendBytes(FlacImage& image, std::size_t count, std::uint8_t value)
{
    // Frame offsets stay as they are, so the appended bytes count as part of the last frame.
    image.bytes.insert(image.bytes.end(), count, value);
}

TempFolder::TempFolder(const std::string& tag)
{
    // The counter keeps two folders with the same tag in one process apart; the random number
    // keeps separate processes apart.
    static int counter = 0;
    std::random_device random;
    const fs::path path = fs::temp_directory_path() /
                          fs::u8path("checkwyn-" + tag + "-" + std::to_string(random()) + "-" + std::to_string(++counter));
    fs::create_directories(path);
    m_path = path.u8string();
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::error_code ignored;
    fs::remove_all(fs::u8path(m_path), ignored);
}

std::string TempFolder::Join(const std::string& name) const
{
    // make_preferred turns separators into the platform's own, so a name such as "a/b.db" gives a
    // native path.
    return (fs::u8path(m_path) / fs::u8path(name)).make_preferred().u8string();
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const fs::path path = fs::u8path(Join(name));
    // Creates the folders of a name with sub-folders before the file is opened.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Checks the stream after the write, so a file that could not be opened or written throws here
    // rather than leaving a short fixture.
    Check(bool(out), "write fixture");
    return path.u8string();
}

std::string TempFolder::MakeFolder(const std::string& name) const
{
    const fs::path path = fs::u8path(Join(name));
    fs::create_directories(path);
    return path.u8string();
}
