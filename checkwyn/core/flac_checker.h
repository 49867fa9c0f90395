// Decides whether one FLAC file is intact by decoding all of it with MD5
// checking on, one frame per Step so the caller can react between frames.
#pragma once

#include "checkwyn/core/decoder_input.h"
#include "checkwyn/core/finding.h"
#include "checkwyn/core/frame_walk.h"
#include "checkwyn/core/md5.h"
#include "checkwyn/core/metadata_check.h"
#include "checkwyn/core/ogg_pages.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <cstdint>
#include <functional>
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
// A frame whose sample rate, channels or bit depth is not STREAMINFO's: a
// player that trusts STREAMINFO plays it wrong.
inline constexpr const char* kStreamInfoMismatchWord = "ERROR_STREAMINFO_MISMATCH";
// libFLAC's word for metadata whose content and length disagree.
inline constexpr const char* kBadMetadataWord = "ERROR_BAD_METADATA";
// Frames missing inside the stream (their numbers jump), where they are missing.
inline constexpr const char* kFramesMissingWord = "ERROR_FRAMES_MISSING";
// A frame present twice (its number comes again), where the repeat begins.
inline constexpr const char* kFramesRepeatedWord = "ERROR_FRAMES_REPEATED";
// "fLaC" at the file's start is damaged, though a stream follows it.
inline constexpr const char* kBadMarkerWord = "ERROR_BAD_MARKER";
// An Ogg page whose checksum fails, missing by its number, or bytes that
// are no page: the frames in it are lost.
inline constexpr const char* kBadPageWord = "ERROR_BAD_PAGE";

class CFlacChecker {
public:
    CFlacChecker();
    virtual ~CFlacChecker();
    CFlacChecker(const CFlacChecker&) = delete;
    CFlacChecker& operator=(const CFlacChecker&) = delete;

    // true: open, metadata read, Step may be called. false: m_strMessage says why.
    // The path is UTF-8. Native FLAC and Ogg-FLAC are told apart by content.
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
    bool IsOgg() const { return m_bOgg; }
    // The rules of the format the file breaks, as far as it was read:
    // complete once Step has returned 0 or -1 (or Open false).
    const std::vector<Finding>& Findings() const { return m_findings; }
    // Called with every frame decoded, in order (for tools that need the
    // frames' places; the checks do not need it).
    void SetFrameObserver(std::function<void(const FrameFacts&)> observer) { m_frameObserver = std::move(observer); }
    // Asked between stretches of the file's bytes inside Open and Step
    // (which may read far without a frame); false stops the file: Open or
    // Step returns false or -1 with Stopped.
    void SetKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    bool Stopped() const { return m_bStopped; }

    // Bytes read before a stream begins (after an ID3v2 tag) in which no
    // STREAMINFO was found: the file holds no FLAC stream.
    static constexpr std::uint64_t kStreamSearchBytes = std::uint64_t(1) << 20;
    // What is kept of the bytes the metadata comes in, for its checks.
    static constexpr std::size_t kMetadataKept = std::size_t(24) << 20;

    // A file cut into byte ranges that several threads decode
    // (split_check.h), in place of Step. After an Open that returned true:
    // whether this file's stream is one that ranges can give exactly as
    // Step gives it (native FLAC, one STREAMINFO and it first, the
    // decoder's positions known, no error yet).
    bool CanSplit() const;
    std::uint64_t AudioStart() const { return m_nFrameStart; }
    std::uint64_t FileSize() const { return m_input.FileSize(); }
    const StreamInfoFacts& StreamInfo() const { return m_info; }
    // STREAMINFO's content (34 bytes) as the decoder read it.
    const std::array<std::uint8_t, 34>& StreamInfoBytes() const { return m_streamInfoBytes; }
    // Every frame of the file in order, each as the walk takes it, with its
    // samples as the MD5 signature takes them; none of them failed.
    void AddRangeFrame(const FrameFacts& frame, const std::uint8_t* samples, std::size_t size);
    // After the last frame: what Step's last call returns, with the same
    // verdict, findings and audio MD5. `bSyncLostAfterLastFrame`: bytes
    // followed the last frame in which the decoder lost sync and found no
    // further frame; `lastRate` the last frame's sample rate.
    int EndRanges(bool bSyncLostAfterLastFrame, unsigned lastRate);

private:
    void SetMessageFromState();
    void AppendErrorTime();
    bool OpenFile(const std::string& path);
    void CloseFile();
    void AddFindings(const std::vector<Finding>& findings);
    void JudgeTail();
    void OnFrame(const FLAC__Frame* frame);
    void AppendTime(std::int64_t samples, unsigned rate);
    // The end of the stream was reached: the stated length against what was
    // decoded, then the MD5 signature.
    int JudgeEnd();
    // The end's verdict, whoever decoded the frames. `bEndInFrame`: the
    // frames' decoder met the file's end inside a frame, before any damage.
    int Judge(bool bDamage, bool bMd5Ok, unsigned rate, bool bEndInFrame);
    // What lies after the last frame is the start of the next one, cut by
    // the end of the file (`bEndInFrame` as above).
    bool TailIsCutFrame(bool bEndInFrame);
    // The damage that the frames' numbers or the Ogg pages show, which
    // comes before any the decoder met; false: none.
    bool JudgeStreamOrder();
    // Bytes of the file at `offset` without moving the decoder's position.
    bool PeekBytes(std::uint64_t offset, std::uint8_t* bytes, std::size_t size);
    void NoteEndOfFile(const FLAC__StreamDecoder* decoder);
    // A frame libFLAC made up of silence for frames missing by their numbers.
    bool IsMadeUp(const FLAC__Frame* frame);

    void AddToMd5(const FLAC__Frame* frame, const FLAC__int32* const buffer[]);
    // After libFLAC was called: the check was stopped or met an exception
    // (the message then says which); false: neither.
    bool Interrupted();
    bool KeepReading();

    FLAC__StreamDecoderWriteStatus OnWrite(const FLAC__Frame* frame, const FLAC__int32* const buffer[]);
    void OnMetadata(const FLAC__StreamMetadata* metadata);
    void OnError(const FLAC__StreamDecoder* decoder, FLAC__StreamDecoderErrorStatus status);

    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* clientData);
    static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData);
    static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData);

    std::uint64_t m_nTotalSamples = 0;
    unsigned m_nStreamSampleRate = 0;
    bool m_bMd5Signature = false;
    bool m_bStreamInfo = false; // STREAMINFO was read for this file
    std::string m_audioMd5;
    std::array<std::uint8_t, 34> m_streamInfoBytes{};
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

    CDecoderInput m_input;
    bool m_bOgg = false;
    // The bytes read while the metadata is read, kept for its checks, so
    // that nothing of the file is read twice (up to kMetadataKept).
    std::vector<std::uint8_t> m_head;
    std::function<bool()> m_keepGoing;
    bool m_bStopped = false;
    bool m_bNoStream = false; // no stream began within kStreamSearchBytes
    bool m_bInMetadata = false;
    StreamInfoFacts m_info; // as the decoder took it
    CFrameWalk m_walk;
    std::uint64_t m_nFrameStart = 0; // where the next frame begins
    bool m_bOffsets = false;         // the decoder's positions are file offsets
    // The error seen is lost sync after a frame with no frame after it
    // yet: bytes after the stream rather than damage, unless a frame follows.
    bool m_bSyncLostAfterFrame = false;
    bool m_bLostSyncOnly = false;        // the error seen is lost sync, which a later one may name better
    bool m_bMetadataLengthWrong = false; // errors before the first frame come from it
    // libFLAC fills frames missing by their numbers with silence; the
    // first such place, in samples (-1: none).
    std::int64_t m_nFilledAt = -1;
    // libFLAC met the end of the file inside a frame, with no error before.
    bool m_bEndInFrame = false;
    // STREAMINFO's block sizes differ: libFLAC hands on the number a frame
    // header carries as its first sample, also a frame number; a stream of
    // fixed-size blocks then counts in its first frame's size.
    bool m_bRawNumbers = false;
    unsigned m_nFirstBlock = 0; // the first frame's block size
    COggPages m_oggPages;
    std::vector<Finding> m_findings;
    std::function<void(const FrameFacts&)> m_frameObserver;
};
