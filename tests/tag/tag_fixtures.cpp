/*
 * Builds FLAC audio in memory for tests and gives them file helpers on UTF-8 paths. MakeFlacBytes
 * sets up a libFLAC encoder with a Vorbis comment block and optional padding, and Collect gathers
 * every encoded chunk into one string. Nothing touches disk until a test calls WriteAll.
 * ScratchFolder gives each test an emptied folder under the temp directory.
 */
#include "tests/tag/tag_fixtures.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tag::testing {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
    return fs::u8path(utf8);
}

FLAC__StreamEncoderWriteStatus Collect(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t,
                                       uint32_t, void* data) {
    // data is the std::string passed at init; each call appends to it, so out ends up holding the
    // whole stream in write order.
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

}  // namespace

std::string MakeFlacBytes(bool ogg, const std::vector<std::string>& comments, unsigned padding) {
    FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(e, 2);
    FLAC__stream_encoder_set_bits_per_sample(e, 16);
    FLAC__stream_encoder_set_sample_rate(e, 44100);
    FLAC__stream_encoder_set_compression_level(e, 5);
    FLAC__stream_encoder_set_blocksize(e, 1152);
    FLAC__StreamMetadata* meta[2];
    meta[0] = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    for (const auto& c : comments) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        entry.length = static_cast<FLAC__uint32>(c.size());
        entry.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>(c.data()));
        // copy is true, so libFLAC keeps its own bytes and the entry need not outlive c.
        FLAC__metadata_object_vorbiscomment_append_comment(meta[0], entry, true);
    }
    meta[1] = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
    meta[1]->length = padding;
    // The padding block is passed only when padding > 0; with 0 the stream holds just the comment
    // block.
    FLAC__stream_encoder_set_metadata(e, meta, padding > 0 ? 2 : 1);
    std::string out;
    if (ogg) {
        FLAC__stream_encoder_set_ogg_serial_number(e, 4242);
        FLAC__stream_encoder_init_ogg_stream(e, nullptr, Collect, nullptr, nullptr, nullptr, &out);
    } else {
        FLAC__stream_encoder_init_stream(e, Collect, nullptr, nullptr, nullptr, &out);
    }
    std::vector<FLAC__int32> samples;
    for (int i = 0; i < 44100; ++i) {
        // 44100 frames of two interleaved channels give 88200 values, and amplitudes 8000 and 6000
        // stay inside 16 bits.
        samples.push_back(static_cast<FLAC__int32>(8000 * std::sin(i * 0.05)));
        samples.push_back(static_cast<FLAC__int32>(6000 * std::sin(i * 0.031)));
    }
    FLAC__stream_encoder_process_interleaved(e, samples.data(), 44100);
    FLAC__stream_encoder_finish(e);
    FLAC__stream_encoder_delete(e);
    // Both blocks are freed only after finish, since the encoder was given pointers to them.
    FLAC__metadata_object_delete(meta[0]);
    FLAC__metadata_object_delete(meta[1]);
    return out;
}

std::string ScratchFolder(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / PathOf("tag-test-" + name);
    std::error_code ec;
    // The error_code overload keeps a missing folder from throwing; create_directories still
    // throws if it fails.
    fs::remove_all(p, ec);
    fs::create_directories(p);
    return p.u8string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Exists(const std::string& path) {
    return fs::exists(PathOf(path));
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // The names come in whatever order directory_iterator yields, unsorted.
    for (const auto& entry : fs::directory_iterator(PathOf(folder)))
        names.push_back(entry.path().filename().u8string());
    return names;
}

}  // namespace tag::testing
