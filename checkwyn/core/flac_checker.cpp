#include "checkwyn/core/flac_checker.h"

#include "checkwyn/core/long_path.h"
#include "checkwyn/core/stream_start.h"

#include <algorithm>
#include <iterator>

DecoderOutcome ClassifyDecoderState(FLAC__StreamDecoderState state)
{
    switch (state) {
    // Still inside the stream: metadata or frames remain to be read.
    case FLAC__STREAM_DECODER_SEARCH_FOR_METADATA:
    case FLAC__STREAM_DECODER_READ_METADATA:
    case FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC:
    case FLAC__STREAM_DECODER_READ_FRAME:
        return DecoderOutcome::GoOn;
    case FLAC__STREAM_DECODER_END_OF_STREAM:
        return DecoderOutcome::EndOfStream;
    // OGG_ERROR, SEEK_ERROR, ABORTED, MEMORY_ALLOCATION_ERROR, UNINITIALIZED
    // and anything a later libFLAC adds.
    default:
        return DecoderOutcome::Failed;
    }
}

std::string ErrorStatusWord(FLAC__StreamDecoderErrorStatus status)
{
    // The names this libFLAC knows, in the order of its status values.
    static const char* const kKnown[] = {"LOST_SYNC", "BAD_HEADER", "FRAME_CRC_MISMATCH", "UNPARSEABLE_STREAM",
                                         "BAD_METADATA"};
    static_assert(FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA == 4, "status values as listed");
    const unsigned value = unsigned(status);
    if (value < sizeof kKnown / sizeof kKnown[0]) {
        // libFLAC's own name, so a renamed status reads as libFLAC says.
        const std::string name = FLAC__StreamDecoderErrorStatusString[value];
        const std::string prefix = "FLAC__STREAM_DECODER_ERROR_STATUS_";
        if (name.compare(0, prefix.size(), prefix) == 0)
            return "ERROR_" + name.substr(prefix.size());
        return std::string("ERROR_") + kKnown[value];
    }
    // A newer libFLAC's status: its name is not in this library's table.
    return "ERROR_STATUS_" + std::to_string(value);
}

CFlacChecker::CFlacChecker() : m_pDecoder(FLAC__stream_decoder_new()) {}

CFlacChecker::~CFlacChecker()
{
    Reset();
    if (m_pDecoder)
        FLAC__stream_decoder_delete(m_pDecoder);
}

void CFlacChecker::Reset()
{
    if (m_bInitialised) {
        FLAC__stream_decoder_finish(m_pDecoder);
        m_bInitialised = false;
    }
    m_nLastBlock = 0;
    m_nTotalSamples = 0;
    m_nStreamSampleRate = 0;
    m_bMd5Signature = false;
    m_bStreamInfo = false;
    m_audioMd5.clear();
    m_md5.Reset();
    m_nSamplesDecoded = 0;
    m_bError = false;
    m_strMessage.clear();
}

bool CFlacChecker::Open(const std::string& path)
{
    if (!m_pDecoder)
        return false;
    Reset();
    // libFLAC keeps the previous stream's sample rate until a frame of the
    // next one is read, which would put an earlier file's time on an error
    // met before this file's first frame; a fresh decoder starts at 0.
    if (m_bDecoderUsed) {
        FLAC__stream_decoder_delete(m_pDecoder);
        m_pDecoder = FLAC__stream_decoder_new();
        m_bDecoderUsed = false;
        if (!m_pDecoder)
            return false;
    }
    m_bDecoderUsed = true;

    // Settings first (they only take on an uninitialised decoder); the file
    // name, client data and callbacks go with the init call in this libFLAC.
    FLAC__stream_decoder_set_metadata_ignore_all(m_pDecoder);
    FLAC__stream_decoder_set_metadata_respond(m_pDecoder, FLAC__METADATA_TYPE_STREAMINFO);
    FLAC__stream_decoder_set_md5_checking(m_pDecoder, true);

    const FLAC__StreamDecoderInitStatus init = FLAC__stream_decoder_init_file(
        m_pDecoder, SystemPath(path).c_str(), WriteCallback, MetadataCallback, ErrorCallback, this);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        // The decoder state says nothing here; the init status names the failure.
        if (m_strMessage.empty())
            m_strMessage = FLAC__StreamDecoderInitStatusString[init];
        FLAC__stream_decoder_finish(m_pDecoder);
        return false;
    }

    FLAC__stream_decoder_process_until_end_of_metadata(m_pDecoder);
    m_nState = FLAC__stream_decoder_get_state(m_pDecoder);
    const DecoderOutcome outcome = ClassifyDecoderState(FLAC__StreamDecoderState(m_nState));
    if (outcome == DecoderOutcome::GoOn && m_bStreamInfo) {
        m_bInitialised = true;
        return true;
    }
    // Without stream information libFLAC may still have found something
    // that looks like a frame in any kind of data; the file's first bytes
    // tell a FLAC file cut inside its header from a file of another kind.
    const StreamStart start = m_bStreamInfo ? StreamStart::Flac : ReadStreamStart(path);
    if (start == StreamStart::NotFlac) {
        m_strMessage = kNotFlacWord;
    } else if (start == StreamStart::CutFlac || outcome == DecoderOutcome::EndOfStream) {
        // Its audio has not begun: cut at 0m 0s.
        m_strMessage = kTruncatedWord;
        AppendTime(0, 1);
    } else {
        SetMessageFromState();
    }
    FLAC__stream_decoder_finish(m_pDecoder);
    return false;
}

int CFlacChecker::Step()
{
    if (!m_bInitialised) {
        // Only reachable by a caller that ignored Open's answer.
        m_nLastBlock = -1;
        if (m_strMessage.empty())
            m_strMessage = FLAC__StreamDecoderStateString[FLAC__STREAM_DECODER_UNINITIALIZED];
        return -1;
    }
    FLAC__stream_decoder_process_single(m_pDecoder);
    m_nState = FLAC__stream_decoder_get_state(m_pDecoder);
    switch (ClassifyDecoderState(FLAC__StreamDecoderState(m_nState))) {
    case DecoderOutcome::GoOn:
        // Not cleared between steps: a step that delivered no frame repeats it.
        return m_nLastBlock;
    case DecoderOutcome::EndOfStream:
        return JudgeEnd();
    case DecoderOutcome::Failed:
    default:
        m_nLastBlock = -1;
        SetMessageFromState();
        return -1;
    }
}

int CFlacChecker::JudgeEnd()
{
    // The rate of the stream, read before finish returns the decoder to
    // its uninitialised state.
    // Before the first frame the decoder knows no rate; STREAMINFO does.
    unsigned rate = FLAC__stream_decoder_get_sample_rate(m_pDecoder);
    if (rate == 0)
        rate = m_nStreamSampleRate ? m_nStreamSampleRate : 1;
    m_bInitialised = false;
    const bool bMd5Ok = FLAC__stream_decoder_finish(m_pDecoder);
    const std::uint64_t decoded = std::uint64_t(m_nSamplesDecoded);
    // A stated length that the audio does not reach is the damage to report
    // even when the signature differs too: the signature of a cut-short
    // file cannot match, and "cut short" tells the user to copy it again.
    // Files without a signature are caught only here.
    if (m_nTotalSamples != 0 && decoded != m_nTotalSamples) {
        m_nLastBlock = -1;
        if (decoded < m_nTotalSamples) {
            m_strMessage = kTruncatedWord;
            AppendTime(m_nSamplesDecoded, rate); // where the audio stops
        } else {
            m_strMessage = "ERROR_EXTRA_SAMPLES";
            AppendTime(std::int64_t(m_nTotalSamples), rate); // where it should have stopped
        }
    } else if (bMd5Ok) {
        m_nLastBlock = 0;
        if (!m_bMd5Signature)
            m_audioMd5 = Md5Hex(m_md5.Finish());
    } else {
        m_nLastBlock = -1;
        m_strMessage = kMd5Word;
    }
    return m_nLastBlock;
}

void CFlacChecker::SetMessageFromState()
{
    if (m_strMessage.empty())
        m_strMessage = FLAC__stream_decoder_get_resolved_state_string(m_pDecoder);
}

void CFlacChecker::AppendErrorTime()
{
    if (m_strMessage.empty() || !m_pDecoder)
        return;
    AppendTime(m_nSamplesDecoded, FLAC__stream_decoder_get_sample_rate(m_pDecoder));
}

void CFlacChecker::AppendTime(std::int64_t samples, unsigned rate)
{
    if (rate == 0)
        return; // no frame decoded yet: the bare word
    const int seconds = int(samples / std::int64_t(rate));
    m_strMessage += " @ " + std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s";
}

void CFlacChecker::AddToMd5(const FLAC__Frame* frame, const FLAC__int32* const buffer[])
{
    // As FLAC defines the signature: the samples interleaved, each in the
    // fewest whole bytes that hold its bits, little-endian.
    const unsigned channels = frame->header.channels;
    const unsigned blocksize = frame->header.blocksize;
    const unsigned bytes = (frame->header.bits_per_sample + 7) / 8;
    m_md5Bytes.resize(std::size_t(channels) * blocksize * bytes);
    std::uint8_t* out = m_md5Bytes.data();
    for (unsigned i = 0; i < blocksize; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            const std::uint32_t sample = std::uint32_t(buffer[c][i]);
            for (unsigned b = 0; b < bytes; ++b)
                *out++ = std::uint8_t(sample >> (8 * b));
        }
    m_md5.Update(m_md5Bytes.data(), m_md5Bytes.size());
}

FLAC__StreamDecoderWriteStatus CFlacChecker::WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                           const FLAC__int32* const buffer[], void* clientData)
{
    auto* self = static_cast<CFlacChecker*>(clientData);
    if (!self->m_bMd5Signature && !self->m_bError)
        self->AddToMd5(frame, buffer);
    self->m_nLastBlock = int(frame->header.blocksize);
    self->m_nSamplesDecoded += frame->header.blocksize;
    // Aborting is what stops the file at its first error.
    return self->m_bError ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void CFlacChecker::MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData)
{
    // Only STREAMINFO is passed on.
    auto* self = static_cast<CFlacChecker*>(clientData);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    self->m_nTotalSamples = info.total_samples;
    self->m_nStreamSampleRate = info.sample_rate;
    self->m_bStreamInfo = true;
    // An encoder that could not compute the signature leaves it all zeros.
    self->m_bMd5Signature = false;
    for (FLAC__byte b : info.md5sum)
        self->m_bMd5Signature = self->m_bMd5Signature || b != 0;
    if (self->m_bMd5Signature) {
        std::array<std::uint8_t, 16> stored;
        std::copy(std::begin(info.md5sum), std::end(info.md5sum), stored.begin());
        self->m_audioMd5 = Md5Hex(stored);
    }
}

void CFlacChecker::ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData)
{
    auto* self = static_cast<CFlacChecker*>(clientData);
    // libFLAC reports lost sync while it searches for the next frame after a
    // frame that failed its checks; that search is part of the earlier
    // error, not a new one.
    const bool bResync = self->m_bError && status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
    if (!bResync) {
        self->m_strMessage = ErrorStatusWord(status);
        self->AppendErrorTime();
    }
    self->m_bError = true;
}
