// Decodes a native FLAC file's frames from a byte offset on with libFLAC,
// as the one decoder of the whole file decodes them from there: it is given
// the file's STREAMINFO (all libFLAC's frame decoding takes from the
// metadata) and then the file's bytes from that offset to its end. Each
// frame comes with its facts and its samples as the MD5 signature takes
// them; every error libFLAC reports is counted.
#pragma once

#include "checkwyn/core/frame_walk.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CRangeDecoder {
public:
    CRangeDecoder();
    ~CRangeDecoder();
    CRangeDecoder(const CRangeDecoder&) = delete;
    CRangeDecoder& operator=(const CRangeDecoder&) = delete;

    // The file (UTF-8 path) and its STREAMINFO content; false: not opened.
    bool Open(const std::string& path, const std::array<std::uint8_t, 34>& streamInfo);
    // Starts decoding at `offset`; false: the decoder could not start.
    bool Begin(std::uint64_t offset);

    enum class Step {
        Frame,  // one frame decoded: `frame` filled, its samples appended to `samples`
        End,    // the end of the file
        Trouble // the decoder failed, or made up a frame no byte was read for
    };
    Step Next(FrameFacts& frame, std::vector<std::uint8_t>& samples);

    // The errors libFLAC reported since Begin, the first one, and whether a
    // frame was decoded after it.
    unsigned Errors() const { return m_nErrors; }
    FLAC__StreamDecoderErrorStatus FirstError() const { return m_firstError; }
    bool FrameAfterError() const { return m_bFrameAfterError; }

private:
    void Finish();
    static FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                      void* clientData);
    static FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                      void* clientData);
    static FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                      void* clientData);
    static FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                          void* clientData);
    static FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* clientData);
    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* clientData);
    static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}
    static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData);

    FLAC__StreamDecoder* m_pDecoder = nullptr;
    bool m_bInitialised = false;
    std::FILE* m_pFile = nullptr;
    std::uint64_t m_nFileSize = 0;
    // The stream libFLAC reads: "fLaC", STREAMINFO as the last block, then
    // the file from m_nStart on.
    std::array<std::uint8_t, 42> m_head{};
    std::uint64_t m_nStart = 0;
    std::uint64_t m_nPos = 0;        // in that stream
    std::uint64_t m_nFrameStart = 0; // in the file: where the next frame begins
    unsigned m_nWrites = 0;          // frames written during one Next
    bool m_bMadeUp = false;
    FrameFacts* m_pFrame = nullptr;
    std::vector<std::uint8_t>* m_pSamples = nullptr;
    unsigned m_nErrors = 0;
    FLAC__StreamDecoderErrorStatus m_firstError = FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
    bool m_bFrameAfterError = false;
};
