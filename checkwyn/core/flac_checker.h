// Decides whether one FLAC file is intact by decoding all of it with MD5
// checking on, one frame per Step so the caller can react between frames.
#pragma once

#include "checkwyn/core/md5.h"

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <string>
#include <vector>

// How a libFLAC stream-decoder state reads for the checker.
enum class DecoderOutcome { GoOn, EndOfStream, Failed };
DecoderOutcome ClassifyDecoderState(FLAC__StreamDecoderState state);

// The checker's word for a decoder error status: "ERROR_" and libFLAC's
// status name after its "FLAC__STREAM_DECODER_ERROR_STATUS_" prefix ("ERROR_LOST_SYNC",
// "ERROR_BAD_METADATA", ...); a status this libFLAC has no name for reads
// "ERROR_STATUS_" and its number.
std::string ErrorStatusWord(FLAC__StreamDecoderErrorStatus status);

// The checker's own verdict words beside libFLAC's error statuses.
inline constexpr const char* kNotFlacWord = "ERROR_NOT_FLAC";    // not a FLAC file at all
inline constexpr const char* kTruncatedWord = "ERROR_TRUNCATED"; // cut short, with the time its audio stops
inline constexpr const char* kMd5Word = "ERROR_MD5_CHECK";       // decoded, but not the audio signed for

class CFlacChecker {
public:
    CFlacChecker();
    virtual ~CFlacChecker();
    CFlacChecker(const CFlacChecker&) = delete;
    CFlacChecker& operator=(const CFlacChecker&) = delete;

    // true: open, metadata read, Step may be called. false: m_strMessage says why.
    // The path is UTF-8 (libFLAC opens UTF-8 names on Windows too).
    bool Open(const std::string& path);
    // >0: one more frame, the value is the block size to add to the progress;
    // 0: done and passed; -1: failed, m_strMessage says why.
    int Step();
    void Reset();

    std::uint64_t TotalSamples() const { return m_nTotalSamples; }
    std::int64_t SamplesDecoded() const { return m_nSamplesDecoded; }
    // From STREAMINFO, once Open has read it.
    unsigned StreamSampleRate() const { return m_nStreamSampleRate; }
    bool HasMd5Signature() const { return m_bMd5Signature; }
    // The audio's MD5 signature in hexadecimal: the stored one, or, for a
    // file without one that passed, the one computed here from its audio
    // as an encoder computes it. Empty when neither is known.
    const std::string& AudioMd5() const { return m_audioMd5; }
    const std::string& Message() const { return m_strMessage; }
    bool HasDecoder() const { return m_pDecoder != nullptr; }
    bool IsInitialised() const { return m_bInitialised; }

private:
    void SetMessageFromState();
    void AppendErrorTime();
    void AppendTime(std::int64_t samples, unsigned rate);
    // The end of the stream was reached: the stated length against what was
    // decoded, then the MD5 signature.
    int JudgeEnd();

    void AddToMd5(const FLAC__Frame* frame, const FLAC__int32* const buffer[]);

    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* clientData);
    static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData);
    static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData);

    std::uint64_t m_nTotalSamples = 0;
    unsigned m_nStreamSampleRate = 0;
    bool m_bMd5Signature = false;
    bool m_bStreamInfo = false; // STREAMINFO was read for this file
    std::string m_audioMd5;
    // Files without a stored signature: the digest of their audio so far.
    CMd5 m_md5;
    std::vector<std::uint8_t> m_md5Bytes; // one frame's samples as the digest takes them
    std::int64_t m_nSamplesDecoded = 0;
    std::string m_strMessage;
    bool m_bError = false;
    int m_nLastBlock = 0;
    bool m_bInitialised = false;
    bool m_bDecoderUsed = false; // an earlier Open used this decoder
    FLAC__StreamDecoder* m_pDecoder = nullptr;
    int m_nState = 0;
};
