/*
 * Lets libFLAC decode from the middle of a file by feeding it a made stream: the 'fLaC' marker,
 * the file's STREAMINFO as the only metadata block, then the file's bytes from the chosen offset.
 * Open builds that head once; Begin finishes any earlier decoding and starts a new range; Next
 * calls libFLAC until one frame has been written. The static callbacks reach the object through
 * the client data and fill the FrameFacts and sample buffer that Next lent them.
 */
#include "checkwyn/core/range_decoder.h"

#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/md5_samples.h"

#include <algorithm>
#include <cstring>

CRangeDecoder::CRangeDecoder() : m_pDecoder(FLAC__stream_decoder_new()) {}

CRangeDecoder::~CRangeDecoder()
{
    Finish();
    if (m_pDecoder)
        FLAC__stream_decoder_delete(m_pDecoder);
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
    if (!m_input.Open(path))
        return false;
    const std::uint8_t marker[8] = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34}; // STREAMINFO, last block, 34 bytes
    m_head.assign(marker, marker + 8);
    m_head.insert(m_head.end(), streamInfo.begin(), streamInfo.end());
    return true;
}

bool CRangeDecoder::Begin(std::uint64_t offset, std::uint64_t end)
{
    // Begin may be called again for each new range; the previous decoding is finished first.
    Finish();
    if (!m_input.Begin(m_head, offset, end))
        return false;
    // A file offset, not a stream position: the head is not counted.
    m_nFrameStart = offset;
    m_nErrors = 0;
    m_bFrameAfterError = false;
    // Settings go back to their defaults with every finish. The decoder's
    // own MD5 would cover only this stretch; the caller keeps the digest.
    FLAC__stream_decoder_set_md5_checking(m_pDecoder, false);
    // Only the metadata callback is silenced; libFLAC still reads the STREAMINFO for its frame
    // decoding.
    FLAC__stream_decoder_set_metadata_ignore_all(m_pDecoder);
    if (m_input.Init(m_pDecoder, false, WriteCallback, MetadataCallback, ErrorCallback, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    m_bInitialised = true;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(m_pDecoder))
        return false;
    FLAC__uint64 at = 0;
    // The head must be read whole and cleanly: no error, libFLAC looking for a frame, and its
    // position exactly the head's length, so the first frame begins at offset.
    return m_nErrors == 0 && FLAC__stream_decoder_get_state(m_pDecoder) == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC &&
           FLAC__stream_decoder_get_decode_position(m_pDecoder, &at) && at == m_head.size();
}

CRangeDecoder::Step CRangeDecoder::Next(FrameFacts& frame, std::vector<std::uint8_t>& samples)
{
    if (!m_bInitialised)
        return Step::Trouble;
    // The pointers are lent only for this call; OnWrite treats a null frame pointer as a made-up
    // frame.
    m_pFrame = &frame;
    m_pSamples = &samples;
    m_nWrites = 0;
    m_bMadeUp = false;
    Step step = Step::Trouble;
    // One call reads up to one frame; it returns without one only at the
    // end or after a failure.
    for (int calls = 0; calls < 1000; ++calls) {
        // The cap of 1000 calls ends the loop even when libFLAC keeps going without a frame;
        // running out leaves Trouble.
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
        // A failed call, or any state other than GoOn, leaves step at Trouble.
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
    auto* self = CDecoderInput::ClientOf<CRangeDecoder>(clientData);
    FLAC__StreamDecoderWriteStatus status = FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    // An exception inside OnWrite comes back from Guarded as a fault; it is stored on the input,
    // and the write aborts decoding.
    const CallbackFault fault = Guarded([&] { status = self->OnWrite(decoder, frame, buffer); });
    if (fault != CallbackFault::None) {
        self->m_input.SetFault(fault);
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return status;
}

FLAC__StreamDecoderWriteStatus CRangeDecoder::OnWrite(const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame,
                                                      const FLAC__int32* const buffer[])
{
    ++m_nWrites;
    // Set by the first frame after any counted error, and kept until Begin.
    m_bFrameAfterError = m_bFrameAfterError || m_nErrors > 0;
    FLAC__uint64 end = 0;
    // Called from the write callback, the decode position is the frame's end.
    if (!FLAC__stream_decoder_get_decode_position(decoder, &end) || end < m_head.size()) {
        m_bMadeUp = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // FileOffset turns the stream position, which counts the head, into a place in the file.
    end = m_input.FileOffset(end);
    if (end <= m_nFrameStart || !m_pFrame) {
        m_bMadeUp = true; // no byte read for it
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const FLAC__FrameHeader& header = frame->header;
    FrameFacts& facts = *m_pFrame;
    facts.nOffset = m_nFrameStart;
    facts.nSize = end - m_nFrameStart;
    facts.nFirstSample = header.number.sample_number;
    facts.nBlockSize = header.blocksize;
    facts.nSampleRate = header.sample_rate;
    facts.nChannels = header.channels;
    facts.nBitsPerSample = header.bits_per_sample;
    // The next frame starts where this one ended: a frame from 8192 ending at 12000 has size 3808,
    // and the next one starts at 12000.
    m_nFrameStart = end;
    std::vector<std::uint8_t>& samples = *m_pSamples;
    // Samples are appended, so one buffer can gather several frames' samples for the caller's
    // digest.
    const std::size_t at = samples.size();
    samples.resize(at + Md5SampleBytes(header.channels, header.blocksize, header.bits_per_sample));
    FormatMd5Samples(buffer, header.channels, header.blocksize, header.bits_per_sample, samples.data() + at);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void CRangeDecoder::ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* clientData)
{
    auto* self = CDecoderInput::ClientOf<CRangeDecoder>(clientData);
    // The count is raised before the limit test, so with StopAtErrors(1) the first error already
    // halts the input.
    if (self->m_nErrors++ == 0)
        self->m_firstError = status;
    // libFLAC goes on searching for the next frame: nothing it finds is wanted.
    if (self->m_nStopAtErrors != 0 && self->m_nErrors >= self->m_nStopAtErrors)
        self->m_input.Halt();
}
