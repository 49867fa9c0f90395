// Decodes a native FLAC file's frames from a byte offset on with libFLAC,
// as the one decoder of the whole file decodes them from there: it is given
// the file's STREAMINFO (all libFLAC's frame decoding takes from the
// metadata) and then the file's bytes from that offset to its end. Each
// frame comes with its facts and its samples as the MD5 signature takes
// them; every error libFLAC reports is counted.
#pragma once

#include "checkwyn/core/decoder_input.h"
#include "checkwyn/core/frame_walk.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <cstdint>
#include <functional>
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
    // Starts decoding at `offset`, the file taken to end at `end` at the
    // latest; false: the decoder could not start.
    bool Begin(std::uint64_t offset, std::uint64_t end = ~std::uint64_t(0));
    // Decoding stops (Next: Trouble) once libFLAC has reported this many
    // errors since Begin; 0: never.
    void StopAtErrors(unsigned count) { m_nStopAtErrors = count; }
    // Asked between stretches of the file's bytes; false stops the decoding
    // (Next: Trouble, and Stopped).
    void SetKeepGoing(std::function<bool()> keepGoing) { m_input.SetKeepGoing(std::move(keepGoing)); }
    bool Stopped() const { return m_input.Stopped(); }
    // Out of memory, or another exception, on the way (Next: Trouble).
    CallbackFault Fault() const { return m_input.Fault(); }
    // The file ended before the length it had when opened.
    bool EndedEarly() const { return m_input.EndedEarly(); }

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
    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* clientData);
    FLAC__StreamDecoderWriteStatus OnWrite(const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame,
                                           const FLAC__int32* const buffer[]);
    static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}
    static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData);

    FLAC__StreamDecoder* m_pDecoder = nullptr;
    bool m_bInitialised = false;
    CDecoderInput m_input;
    // The stream libFLAC reads: "fLaC", STREAMINFO as the last block, then
    // the file from the range's start on.
    std::vector<std::uint8_t> m_head;
    std::uint64_t m_nFrameStart = 0; // in the file: where the next frame begins
    unsigned m_nWrites = 0;          // frames written during one Next
    bool m_bMadeUp = false;
    FrameFacts* m_pFrame = nullptr;
    std::vector<std::uint8_t>* m_pSamples = nullptr;
    unsigned m_nErrors = 0;
    FLAC__StreamDecoderErrorStatus m_firstError = FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
    bool m_bFrameAfterError = false;
    unsigned m_nStopAtErrors = 0;
};
