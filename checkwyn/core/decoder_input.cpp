/*
 * Serves a libFLAC decoder a stream made of an optional prefix from the caller followed by a
 * stretch of one open file, through static callbacks that recover this object from the client
 * data. Open opens the file and starts a plain stream with no prefix; Begin may then restart it
 * elsewhere, resetting every per-stream counter and flag. Read hands out prefix bytes first, then
 * file bytes, feeding the capture and the watchers, and asks keepGoing after each kLookEvery
 * bytes. ReadCallback wraps Read so that an exception becomes a stored fault and an aborted read.
 */
#include "checkwyn/core/decoder_input.h"

#include "checkwyn/core/flac_file.h"

#include <algorithm>
#include <cstring>

const char* FaultWord(CallbackFault fault)
{
    return fault == CallbackFault::OutOfMemory ? "ERROR_OUT_OF_MEMORY" : "ERROR_INTERNAL";
}

bool CDecoderInput::Open(const std::string& path)
{
    // Close comes first so that a second Open releases the earlier file and drops the earlier
    // keepGoing, capture and watchers, which must be set again.
    Close();
    m_pFile = OpenFileForReading(path);
    // A file whose length cannot be read is closed again, so IsOpen is false after any failed
    // Open.
    if (!m_pFile || !FileLength(m_pFile, m_nFileSize)) {
        Close();
        return false;
    }
    // Begin clamps the default end to the file size, so the stream is the whole file.
    return Begin({}, 0);
}

void CDecoderInput::Close()
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_nFileSize = 0;
    m_pCapture = nullptr;
    m_keepGoing = nullptr;
    m_watch = Watch();
}

bool CDecoderInput::Begin(const std::vector<std::uint8_t>& prefix, std::uint64_t offset, std::uint64_t end)
{
    m_prefix = prefix;
    m_nStart = offset;
    // Clamped so that StreamLength never counts bytes past the size measured at Open; e.g. end 10
    // 000 on a 4 000-byte file gives 4 000.
    m_nEnd = std::min(end, m_nFileSize);
    m_nPos = 0;
    m_nRead = 0;
    m_nNextLook = kLookEvery;
    m_bHalted = m_bStopped = m_bEndedEarly = false;
    m_bCaptureFull = false;
    m_fault = CallbackFault::None;
    // The counters are reset even when this returns false: no file, an offset past the clamped
    // end, or a failed seek.
    return m_pFile && offset <= m_nEnd && SeekFileTo(m_pFile, offset);
}

std::uint64_t CDecoderInput::FileOffset(std::uint64_t streamPosition) const
{
    // Positions inside the prefix map to m_nStart; e.g. with a 42-byte prefix and start 8 192,
    // stream position 100 maps to 8 192 + 58 = 8 250, and position 10 maps to 8 192.
    return m_nStart + (streamPosition - std::min<std::uint64_t>(streamPosition, m_prefix.size()));
}

std::uint64_t CDecoderInput::StreamLength() const
{
    // E.g. a 42-byte prefix with the file from 8 192 to 20 000 gives 42 + 11 808 = 11 850.
    return m_prefix.size() + (m_nEnd - m_nStart);
}

void CDecoderInput::Capture(std::vector<std::uint8_t>* into, std::size_t limit)
{
    m_pCapture = into;
    m_nCaptureLimit = limit;
}

FLAC__StreamDecoderInitStatus CDecoderInput::Init(FLAC__StreamDecoder* decoder, bool bOgg,
                                                  FLAC__StreamDecoderWriteCallback write,
                                                  FLAC__StreamDecoderMetadataCallback metadata,
                                                  FLAC__StreamDecoderErrorCallback error, void* client)
{
    // Kept for ClientOf; the decoder itself gets this object as its client data, which the
    // callbacks below rely on.
    m_pClient = client;
    return bOgg ? FLAC__stream_decoder_init_ogg_stream(decoder, ReadCallback, SeekCallback, TellCallback,
                                                       LengthCallback, EofCallback, write, metadata, error, this)
                : FLAC__stream_decoder_init_stream(decoder, ReadCallback, SeekCallback, TellCallback, LengthCallback,
                                                   EofCallback, write, metadata, error, this);
}

FLAC__StreamDecoderReadStatus CDecoderInput::Read(const FLAC__StreamDecoder* decoder, FLAC__byte buffer[],
                                                  std::size_t* bytes)
{
    const std::size_t wanted = *bytes;
    *bytes = 0;
    // A request for zero bytes aborts, as does a halted input or one with no file.
    if (wanted == 0 || m_bHalted || !m_pFile)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    std::size_t done = 0;
    if (m_nPos < m_prefix.size()) {
        // E.g. with a 42-byte prefix, position 30 and 100 bytes wanted, 12 come from the prefix
        // and up to 88 from the file.
        done = std::min<std::size_t>(wanted, m_prefix.size() - std::size_t(m_nPos));
        std::memcpy(buffer, m_prefix.data() + m_nPos, done);
    }
    // The min keeps this from wrapping around to a huge count when the position is already at or
    // past the stream's end.
    const std::uint64_t left = StreamLength() - std::min(StreamLength(), m_nPos + done);
    const std::size_t fromFile = std::size_t(std::min<std::uint64_t>(wanted - done, left));
    std::size_t got = 0;
    if (fromFile > 0) {
        got = std::fread(buffer + done, 1, fromFile, m_pFile);
        if (std::ferror(m_pFile))
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        // Less than the length it had: the file shrank since it was opened.
        m_bEndedEarly = m_bEndedEarly || got < fromFile;
        if (m_pCapture && got > 0) {
            std::vector<std::uint8_t>& into = *m_pCapture;
            // Only what still fits under the limit is taken; e.g. limit 1 000, 900 held and 300
            // read: 100 are appended and CaptureFull is set.
            const std::size_t take = std::min(got, m_nCaptureLimit - std::min(m_nCaptureLimit, into.size()));
            m_bCaptureFull = m_bCaptureFull || take < got;
            // Grown in steps that never pass the limit.
            if (into.size() + take > into.capacity())
                into.reserve(std::min(m_nCaptureLimit, std::max(into.capacity() * 2, into.size() + take)));
            into.insert(into.end(), buffer + done, buffer + done + take);
        }
        // Watchers see only the file's bytes, never the prefix.
        if (m_watch.onBytes && got > 0)
            m_watch.onBytes(buffer + done, got);
        m_nRead += got;
    }
    done += got;
    *bytes = done;
    m_nPos += done;
    // keepGoing is asked once per kLookEvery (256 KiB) of file bytes, not on every call; setting
    // Stopped lets callers tell a cancel from a read error.
    if (m_nRead >= m_nNextLook) {
        m_nNextLook = m_nRead + kLookEvery;
        if (m_keepGoing && !m_keepGoing()) {
            m_bStopped = m_bHalted = true;
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }
    }
    // Nothing delivered, at the stream's end or because the file ran out, is the end of the
    // stream, and onEnd learns which decoder met it.
    if (done == 0) {
        if (m_watch.onEnd)
            m_watch.onEnd(decoder);
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderReadStatus CDecoderInput::ReadCallback(const FLAC__StreamDecoder* decoder, FLAC__byte buffer[],
                                                          size_t* bytes, void* clientData)
{
    auto* self = static_cast<CDecoderInput*>(clientData);
    FLAC__StreamDecoderReadStatus status = FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    // status stays ABORT when Read throws before assigning it.
    const CallbackFault fault = Guarded([&] { status = self->Read(decoder, buffer, bytes); });
    if (fault != CallbackFault::None) {
        // SetFault keeps only the first fault and halts, so every later read aborts until the next
        // Begin.
        self->SetFault(fault);
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    return status;
}

FLAC__StreamDecoderSeekStatus CDecoderInput::SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                          void* clientData)
{
    auto* self = static_cast<CDecoderInput*>(clientData);
    // Never back into the caller's own bytes: libFLAC seeks back only after
    // damage, to just after a sync code.
    if (offset > self->StreamLength() || offset < self->m_prefix.size() ||
        !SeekFileTo(self->m_pFile, self->FileOffset(offset)))
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    if (self->m_watch.onSeek)
        self->m_watch.onSeek();
    // Tell reports the stream position, not the file offset.
    self->m_nPos = offset;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus CDecoderInput::TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                          void* clientData)
{
    *offset = static_cast<CDecoderInput*>(clientData)->m_nPos;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus CDecoderInput::LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                              void* clientData)
{
    *length = static_cast<CDecoderInput*>(clientData)->StreamLength();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool CDecoderInput::EofCallback(const FLAC__StreamDecoder* decoder, void* clientData)
{
    auto* self = static_cast<CDecoderInput*>(clientData);
    // A short read that showed the file shrank also counts as the end, so libFLAC stops instead of
    // asking again for bytes that are not there.
    if (self->m_nPos < self->StreamLength() && !self->m_bEndedEarly)
        return false;
    if (self->m_watch.onEnd)
        self->m_watch.onEnd(decoder);
    return true;
}
