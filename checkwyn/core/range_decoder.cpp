#include "checkwyn/core/range_decoder.h"

#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/flac_file.h"
#include "checkwyn/core/md5_samples.h"

#include <algorithm>
#include <cstring>

CRangeDecoder::CRangeDecoder() : m_pDecoder(FLAC__stream_decoder_new()) {}

CRangeDecoder::~CRangeDecoder()
{
    Finish();
    if (m_pDecoder)
        FLAC__stream_decoder_delete(m_pDecoder);
    if (m_pFile)
        std::fclose(m_pFile);
}

void CRangeDecoder::Finish()
{
    if (m_bInitialised)
        FLAC__stream_decoder_finish(m_pDecoder);
    m_bInitialised = false;
}

bool CRangeDecoder::Open(const std::string& path, const std::array<std::uint8_t, 34>& streamInfo)
{
    if (!m_pDecoder)
        return false;
    m_pFile = OpenFileForReading(path);
    if (!m_pFile || !FileLength(m_pFile, m_nFileSize))
        return false;
    const std::uint8_t marker[8] = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34}; // STREAMINFO, last block, 34 bytes
    std::memcpy(m_head.data(), marker, 8);
    std::copy(streamInfo.begin(), streamInfo.end(), m_head.begin() + 8);
    return true;
}

bool CRangeDecoder::Begin(std::uint64_t offset)
{
    Finish();
    if (!m_pFile || offset > m_nFileSize || !SeekFileTo(m_pFile, offset))
        return false;
    m_nStart = offset;
    m_nPos = 0;
    m_nFrameStart = offset;
    m_nErrors = 0;
    m_bFrameAfterError = false;
    // Settings go back to their defaults with every finish. The decoder's
    // own MD5 would cover only this stretch; the caller keeps the digest.
    FLAC__stream_decoder_set_md5_checking(m_pDecoder, false);
    FLAC__stream_decoder_set_metadata_ignore_all(m_pDecoder);
    if (FLAC__stream_decoder_init_stream(m_pDecoder, ReadCallback, SeekCallback, TellCallback, LengthCallback,
                                         EofCallback, WriteCallback, MetadataCallback, ErrorCallback,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    m_bInitialised = true;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(m_pDecoder))
        return false;
    FLAC__uint64 at = 0;
    return m_nErrors == 0 && FLAC__stream_decoder_get_state(m_pDecoder) == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC &&
           FLAC__stream_decoder_get_decode_position(m_pDecoder, &at) && at == m_head.size();
}

CRangeDecoder::Step CRangeDecoder::Next(FrameFacts& frame, std::vector<std::uint8_t>& samples)
{
    if (!m_bInitialised)
        return Step::Trouble;
    m_pFrame = &frame;
    m_pSamples = &samples;
    m_nWrites = 0;
    m_bMadeUp = false;
    Step step = Step::Trouble;
    // One call reads up to one frame; it returns without one only at the
    // end or after a failure.
    for (int calls = 0; calls < 1000; ++calls) {
        const bool bOk = FLAC__stream_decoder_process_single(m_pDecoder);
        // libFLAC fills frames missing by their numbers with silence before
        // the frame after them: never a plain frame.
        if (m_bMadeUp || m_nWrites > 1) {
            step = Step::Trouble;
            break;
        }
        if (m_nWrites == 1) {
            step = Step::Frame;
            break;
        }
        const DecoderOutcome outcome = ClassifyDecoderState(FLAC__stream_decoder_get_state(m_pDecoder));
        if (outcome == DecoderOutcome::EndOfStream) {
            step = Step::End;
            break;
        }
        if (outcome != DecoderOutcome::GoOn || !bOk)
            break;
    }
    m_pFrame = nullptr;
    m_pSamples = nullptr;
    return step;
}

FLAC__StreamDecoderWriteStatus CRangeDecoder::WriteCallback(const FLAC__StreamDecoder* decoder,
                                                            const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                                                            void* clientData)
{
    auto* self = static_cast<CRangeDecoder*>(clientData);
    ++self->m_nWrites;
    self->m_bFrameAfterError = self->m_bFrameAfterError || self->m_nErrors > 0;
    FLAC__uint64 end = 0;
    // Called from the write callback, the decode position is the frame's end.
    if (!FLAC__stream_decoder_get_decode_position(decoder, &end) || end < self->m_head.size()) {
        self->m_bMadeUp = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    end = end - self->m_head.size() + self->m_nStart;
    if (end <= self->m_nFrameStart || !self->m_pFrame) {
        self->m_bMadeUp = true; // no byte read for it
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const FLAC__FrameHeader& header = frame->header;
    FrameFacts& facts = *self->m_pFrame;
    facts.nOffset = self->m_nFrameStart;
    facts.nSize = end - self->m_nFrameStart;
    facts.nFirstSample = header.number.sample_number;
    facts.nBlockSize = header.blocksize;
    facts.nSampleRate = header.sample_rate;
    facts.nChannels = header.channels;
    facts.nBitsPerSample = header.bits_per_sample;
    self->m_nFrameStart = end;
    std::vector<std::uint8_t>& samples = *self->m_pSamples;
    const std::size_t at = samples.size();
    samples.resize(at + Md5SampleBytes(header.channels, header.blocksize, header.bits_per_sample));
    FormatMd5Samples(buffer, header.channels, header.blocksize, header.bits_per_sample, samples.data() + at);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void CRangeDecoder::ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData)
{
    auto* self = static_cast<CRangeDecoder*>(clientData);
    if (self->m_nErrors++ == 0)
        self->m_firstError = status;
}

FLAC__StreamDecoderReadStatus CRangeDecoder::ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                          size_t* bytes, void* clientData)
{
    auto* self = static_cast<CRangeDecoder*>(clientData);
    if (*bytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    std::size_t done = 0;
    if (self->m_nPos < self->m_head.size()) {
        done = std::min<std::size_t>(*bytes, self->m_head.size() - std::size_t(self->m_nPos));
        std::memcpy(buffer, self->m_head.data() + self->m_nPos, done);
    }
    if (done < *bytes) {
        done += std::fread(buffer + done, 1, *bytes - done, self->m_pFile);
        if (std::ferror(self->m_pFile))
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *bytes = done;
    self->m_nPos += done;
    return done == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus CRangeDecoder::SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                          void* clientData)
{
    // libFLAC seeks back only after damage, to just after a sync code.
    auto* self = static_cast<CRangeDecoder*>(clientData);
    if (offset < self->m_head.size() || !SeekFileTo(self->m_pFile, self->m_nStart + (offset - self->m_head.size())))
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    self->m_nPos = offset;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus CRangeDecoder::TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                          void* clientData)
{
    *offset = static_cast<CRangeDecoder*>(clientData)->m_nPos;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus CRangeDecoder::LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                              void* clientData)
{
    auto* self = static_cast<CRangeDecoder*>(clientData);
    *length = self->m_head.size() + (self->m_nFileSize - self->m_nStart);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool CRangeDecoder::EofCallback(const FLAC__StreamDecoder*, void* clientData)
{
    auto* self = static_cast<CRangeDecoder*>(clientData);
    return self->m_nPos >= self->m_head.size() + (self->m_nFileSize - self->m_nStart);
}
