/*
 * Reads the audio MD5 signature from a file's STREAMINFO block with libFLAC's stream decoder and
 * stops after the metadata. It then turns the 16 bytes into hex digits. Each ReadStreamInfo call
 * tries one container. ReadAudioMd5 tries native FLAC first and then Ogg-FLAC, and both tries
 * share one Found record that the Metadata callback fills.
 */
#include "tag/audio_md5.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace tag {
namespace {

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

struct Found {
    bool streamInfo = false;
    FLAC__byte md5[16] = {};
};

// Any audio frame the decoder reaches aborts decoding, since only the metadata is wanted.
FLAC__StreamDecoderWriteStatus NoAudio(const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[],
                                       void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data) {
    if (block->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    auto* found = static_cast<Found*>(data);
    found->streamInfo = true;
    for (int i = 0; i < 16; ++i) found->md5[i] = block->data.stream_info.md5sum[i];
}

// Decoder errors are ignored here; a file without a STREAMINFO block still fails through
// found.streamInfo.
void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// Reads the metadata of the file as native FLAC or as Ogg-FLAC.
bool ReadStreamInfo(const std::string& path, bool ogg, Found& found) {
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> d(FLAC__stream_decoder_new());
    if (!d) return false;
    // No audio is decoded, so there is nothing to check against the signature.
    FLAC__stream_decoder_set_md5_checking(d.get(), false);
    const FLAC__StreamDecoderInitStatus init =
        ogg ? FLAC__stream_decoder_init_ogg_file(d.get(), path.c_str(), NoAudio, Metadata, Error, &found)
            : FLAC__stream_decoder_init_file(d.get(), path.c_str(), NoAudio, Metadata, Error, &found);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) return false;
    // The result of this call is not used; a failure shows up as streamInfo still being false.
    FLAC__stream_decoder_process_until_end_of_metadata(d.get());
    FLAC__stream_decoder_finish(d.get());
    return found.streamInfo;
}

}  // namespace

bool ReadAudioMd5(const std::string& path, std::string& hex, std::string& error) {
    Found found;
    // A file that is not native FLAC fails the first call, and the same Found record is used for
    // the Ogg try.
    if (!ReadStreamInfo(path, false, found) && !ReadStreamInfo(path, true, found)) {
        error = path + ": not a FLAC or Ogg-FLAC file, or it cannot be read";
        return false;
    }
    static const char kDigits[] = "0123456789abcdef";
    hex.clear();
    // Each byte gives two digits, high nibble first: a byte 0x3c gives "3c", so 16 bytes give 32
    // digits.
    for (const FLAC__byte b : found.md5) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return true;
}

}  // namespace tag
