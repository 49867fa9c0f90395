#include "checkwyn/core/flac_checker.h"

#include "checkwyn/core/flac_file.h"
#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/md5_samples.h"
#include "checkwyn/core/stream_start.h"
#include "checkwyn/core/stream_tail.h"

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

namespace {

// STREAMINFO's content as the format writes it, from the decoder's reading.
std::array<std::uint8_t, 34> PackStreamInfo(const FLAC__StreamMetadata_StreamInfo& info)
{
    std::array<std::uint8_t, 34> bytes{};
    std::size_t bit = 0;
    const auto put = [&](std::uint64_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0; ++bit)
            if ((value >> i) & 1)
                bytes[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
    };
    put(info.min_blocksize, 16);
    put(info.max_blocksize, 16);
    put(info.min_framesize, 24);
    put(info.max_framesize, 24);
    put(info.sample_rate, 20);
    put(info.channels - 1, 3);
    put(info.bits_per_sample - 1, 5);
    put(info.total_samples, 36);
    std::copy(std::begin(info.md5sum), std::end(info.md5sum), bytes.begin() + 18);
    return bytes;
}

} // namespace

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
    CloseFile();
    m_nLastBlock = 0;
    m_nTotalSamples = 0;
    m_nStreamSampleRate = 0;
    m_bMd5Signature = false;
    m_bStreamInfo = false;
    m_audioMd5.clear();
    m_streamInfoBytes = {};
    m_md5.Reset();
    m_nSamplesDecoded = 0;
    m_bError = false;
    m_strMessage.clear();
    m_bOgg = false;
    m_head.clear();
    m_bStopped = false;
    m_bNoStream = false;
    m_bInMetadata = false;
    m_info = StreamInfoFacts();
    m_walk = CFrameWalk();
    m_nFrameStart = 0;
    m_bOffsets = false;
    m_bSyncLostAfterFrame = false;
    m_bLostSyncOnly = false;
    m_bMetadataLengthWrong = false;
    m_nFilledAt = -1;
    m_bEndInFrame = false;
    m_bRawNumbers = false;
    m_nFirstBlock = 0;
    m_oggPages = COggPages();
    m_findings.clear();
}

bool CFlacChecker::OpenFile(const std::string& path)
{
    if (!m_input.Open(path)) {
        CloseFile();
        return false;
    }
    // The kind of stream by its first bytes, whatever the file is called.
    char magic[4] = {};
    m_bOgg = std::fread(magic, 1, 4, m_input.File()) == 4 && std::equal(magic, magic + 4, "OggS");
    m_input.SetKeepGoing([this] { return KeepReading(); });
    CDecoderInput::Watch watch;
    if (m_bOgg)
        watch.onBytes = [this](const std::uint8_t* bytes, std::size_t size) { m_oggPages.Feed(bytes, size); };
    watch.onEnd = [this](const FLAC__StreamDecoder* decoder) { NoteEndOfFile(decoder); };
    watch.onSeek = [this] { m_oggPages.Lose(); }; // its pages no longer come in order
    m_input.SetWatch(std::move(watch));
    return m_input.Begin({}, 0);
}

void CFlacChecker::CloseFile()
{
    m_input.Close();
}

bool CFlacChecker::KeepReading()
{
    // A stream begins with its marker (after an ID3v2 tag) or a frame, and
    // libFLAC searches every byte for one: a file of zeros, say, would be
    // read to its end. Other bytes there and no STREAMINFO soon: no stream.
    if (m_bInMetadata && !m_bStreamInfo && ClassifyStreamStart(m_head) == StreamStart::NotFlac &&
        m_input.BytesRead() > std::uint64_t(Id3TagSize(m_head)) + kStreamSearchBytes) {
        m_bNoStream = true;
        return false;
    }
    return !m_keepGoing || m_keepGoing();
}

bool CFlacChecker::Interrupted()
{
    const CallbackFault fault = m_input.Fault();
    if (fault != CallbackFault::None) {
        m_strMessage = FaultWord(fault);
    } else if (m_input.Stopped() && !m_bNoStream) {
        m_bStopped = true;
        m_strMessage.clear();
    } else {
        return false;
    }
    m_nLastBlock = -1;
    m_bInitialised = false;
    FLAC__stream_decoder_finish(m_pDecoder);
    CloseFile();
    std::vector<std::uint8_t>().swap(m_head);
    return true;
}

void CFlacChecker::AddFindings(const std::vector<Finding>& findings)
{
    for (const Finding& finding : findings) {
        bool bKnown = false;
        for (const Finding& known : m_findings)
            bKnown = bKnown || known.word == finding.word;
        if (!bKnown)
            m_findings.push_back(finding);
    }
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

    if (!OpenFile(path)) {
        m_strMessage = FLAC__StreamDecoderInitStatusString[FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE];
        return false;
    }
    // Settings first (they only take on an uninitialised decoder).
    FLAC__stream_decoder_set_metadata_ignore_all(m_pDecoder);
    FLAC__stream_decoder_set_metadata_respond(m_pDecoder, FLAC__METADATA_TYPE_STREAMINFO);
    FLAC__stream_decoder_set_md5_checking(m_pDecoder, true);

    const FLAC__StreamDecoderInitStatus init =
        m_input.Init(m_pDecoder, m_bOgg, WriteCallback, MetadataCallback, ErrorCallback, this);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        // The decoder state says nothing here; the init status names the failure.
        if (m_strMessage.empty())
            m_strMessage = FLAC__StreamDecoderInitStatusString[init];
        FLAC__stream_decoder_finish(m_pDecoder);
        CloseFile();
        return false;
    }

    // The bytes the metadata comes in, kept as they are read (Ogg pages wrap
    // them: only native FLAC's are checked block by block).
    m_input.Capture(&m_head, kMetadataKept);
    m_bInMetadata = true;
    FLAC__stream_decoder_process_until_end_of_metadata(m_pDecoder);
    m_bInMetadata = false;
    m_input.Capture(nullptr, 0);
    if (Interrupted())
        return false;
    m_nState = FLAC__stream_decoder_get_state(m_pDecoder);
    const DecoderOutcome outcome = ClassifyDecoderState(FLAC__StreamDecoderState(m_nState));

    MetadataFacts meta;
    if (!m_bOgg) {
        meta = CheckMetadata(m_head);
        AddFindings(meta.findings);
        m_bMetadataLengthWrong = meta.bMetadataLengthWrong;
        // The decoder may have met the effect before this was known.
        if (m_bMetadataLengthWrong && m_bError)
            m_strMessage = kBadMetadataWord;
    }
    FLAC__uint64 audioStart = 0;
    m_bOffsets = !m_bOgg && FLAC__stream_decoder_get_decode_position(m_pDecoder, &audioStart);
    m_nFrameStart = audioStart;

    // A stream that begins with a frame: no marker, no STREAMINFO, but
    // audio that libFLAC decodes (as `flac` does, with a warning). libFLAC
    // has gone on into that frame; the walk starts at its first byte.
    bool bBareFrames = false;
    if (!m_bStreamInfo && outcome == DecoderOutcome::GoOn && !m_bOgg && !m_bError) {
        const std::size_t at = std::size_t(meta.nMarkerAt);
        if (!meta.bMarker && at + 2 <= m_head.size() && m_head[at] == 0xFF && (m_head[at + 1] & 0xFE) == 0xF8) {
            bBareFrames = true;
            m_nFrameStart = at;
            AddFindings({Finding::AtByte(FindingWords::kNoStreamMarker, at),
                         Finding::AtByte(FindingWords::kStreamInfoMissing, at)});
        } else if (meta.bMarker && meta.bChainIntact) {
            // Marker and metadata, but no STREAMINFO among them: the frames
            // may still carry all they need.
            bBareFrames = true;
        }
    }
    if ((outcome == DecoderOutcome::GoOn && m_bStreamInfo) || bBareFrames) {
        std::vector<std::uint8_t>().swap(m_head);
        m_bRawNumbers = m_bOffsets && m_info.bPresent && m_info.nMinBlock != m_info.nMaxBlock;
        m_walk.Begin(m_info, meta.seekPoints, m_nFrameStart, m_bOffsets);
        m_bInitialised = true;
        return true;
    }
    // Without stream information libFLAC may still have found something
    // that looks like a frame in any kind of data; the file's first bytes
    // tell a FLAC file cut inside its header from a file of another kind.
    StreamStart start = m_bStreamInfo ? StreamStart::Flac : ReadStreamStart(path);
    if (m_bOgg && !m_bStreamInfo) {
        // An Ogg stream whose first packet is not FLAC's ("\x7FFLAC") holds
        // other audio; one cut before that packet is complete was FLAC.
        static const char kOggFlac[] =
            "\x7F"
            "FLAC";
        const auto found = std::search(m_head.begin(), m_head.end(), kOggFlac, kOggFlac + 5);
        start = found != m_head.end() ? StreamStart::CutFlac : StreamStart::NotFlac;
    }
    std::vector<std::uint8_t>().swap(m_head);
    if (start == StreamStart::NotFlac && !m_bOgg && ReadDamagedMarker(path)) {
        // STREAMINFO after four bytes that are nearly "fLaC": a FLAC file
        // whose first bytes are damaged.
        m_strMessage = kBadMarkerWord;
    } else if (start == StreamStart::NotFlac) {
        m_strMessage = kNotFlacWord;
    } else if (meta.bMetadataLengthWrong || m_strMessage.rfind(kBadMetadataWord, 0) == 0) {
        // Its blocks do not add up: no cut, whatever the decoder ran into.
        m_strMessage = kBadMetadataWord;
    } else if (start == StreamStart::CutFlac || outcome == DecoderOutcome::EndOfStream) {
        // Its audio has not begun: cut at 0m 0s.
        m_strMessage = kTruncatedWord;
        AppendTime(0, 1);
    } else {
        SetMessageFromState();
    }
    FLAC__stream_decoder_finish(m_pDecoder);
    CloseFile();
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
    if (Interrupted()) {
        AddFindings(m_walk.Findings());
        return -1;
    }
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
        JudgeStreamOrder();
        AddFindings(m_walk.Findings());
        return -1;
    }
}

bool CFlacChecker::PeekBytes(std::uint64_t offset, std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t at = 0;
    std::FILE* file = m_input.File();
    if (!file || !TellFile(file, at))
        return false;
    const bool bRead = SeekFileTo(file, offset) && std::fread(bytes, 1, size, file) == size;
    return SeekFileTo(file, at) && bRead;
}

bool CFlacChecker::JudgeStreamOrder()
{
    if (m_bOgg && m_oggPages.HeaderCountWrong())
        AddFindings({Finding::AtByte(FindingWords::kOggHeaderCount, m_oggPages.HeaderCountAt())});
    const unsigned rate = m_nStreamSampleRate ? m_nStreamSampleRate : 1;
    // A broken page loses the frames in it, which the decoder meets later
    // as frames missing, or not at all.
    if (m_bOgg && m_oggPages.FirstFault() != COggPages::Fault::None) {
        m_strMessage = m_oggPages.FirstFault() == COggPages::Fault::Cut ? kTruncatedWord : kBadPageWord;
        AppendTime(std::int64_t(m_oggPages.FaultSample()), rate);
        return true;
    }
    if (m_walk.NumberingFault() == CFrameWalk::Numbering::InOrder)
        return false;
    m_strMessage = m_walk.NumberingFault() == CFrameWalk::Numbering::Missing ? kFramesMissingWord : kFramesRepeatedWord;
    AppendTime(std::int64_t(m_walk.NumberingFaultAt()), rate);
    return true;
}

bool CFlacChecker::TailIsCutFrame(bool bEndInFrame)
{
    // A stream that reached its stated length is whole: what follows it is
    // bytes after it.
    if (!m_bOffsets || m_nFrameStart >= m_input.FileSize() ||
        (m_nTotalSamples != 0 && std::uint64_t(m_nSamplesDecoded) >= m_nTotalSamples))
        return false;
    constexpr std::size_t kLongestHeader = 16;
    const std::size_t size = std::size_t(std::min<std::uint64_t>(m_input.FileSize() - m_nFrameStart, kLongestHeader));
    std::uint8_t bytes[kLongestHeader] = {};
    if (!PeekBytes(m_nFrameStart, bytes, size))
        return false;
    if (FrameHeaderLength(bytes, size) == 0) {
        // Too few bytes for a whole header: the start of a sync code is a cut.
        return size < kLongestHeader && bytes[0] == 0xFF && (size < 2 || (bytes[1] & 0xFE) == 0xF8);
    }
    // A whole header, of the frame that comes next, whose frame the decoder
    // could not finish for want of bytes.
    const FrameNumber number = FrameHeaderNumber(bytes);
    const bool bNext = number.bVariable ? number.nValue == m_walk.NextSample() : number.nValue == m_walk.Frames();
    return bNext && bEndInFrame;
}

void CFlacChecker::NoteEndOfFile(const FLAC__StreamDecoder* decoder)
{
    if (!m_bError && FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_READ_FRAME)
        m_bEndInFrame = true;
}

void CFlacChecker::JudgeTail()
{
    // Only what lies after the last frame is looked at, and only its end.
    const std::uint64_t fileSize = m_input.FileSize();
    if (!m_bOffsets || m_nFrameStart >= fileSize || m_walk.Frames() == 0)
        return;
    const std::uint64_t size = fileSize - m_nFrameStart;
    std::vector<std::uint8_t> last(std::size_t(std::min<std::uint64_t>(size, kTailBytes)));
    if (!SeekFileTo(m_input.File(), fileSize - last.size()) ||
        std::fread(last.data(), 1, last.size(), m_input.File()) != last.size())
        return;
    AddFindings(ClassifyTail(m_nFrameStart, size, last));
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
    if (m_bOgg)
        m_oggPages.End();
    // Lost sync after the last frame with no frame after it: bytes after
    // the stream, judged below as findings. Any other error met in the last
    // frame has no later frame to stop at: it is the verdict.
    return Judge(m_bError && !m_bSyncLostAfterFrame, bMd5Ok, rate, m_bEndInFrame);
}

int CFlacChecker::Judge(bool bDamage, bool bMd5Ok, unsigned rate, bool bEndInFrame)
{
    const std::uint64_t decoded = std::uint64_t(m_nSamplesDecoded);
    // A file whose bytes end inside a frame is cut there, whatever the
    // decoder made of the rest of that frame's bytes.
    const bool bCut = TailIsCutFrame(bEndInFrame);
    m_walk.End(bCut || (m_nTotalSamples != 0 && decoded < m_nTotalSamples));
    AddFindings(m_walk.Findings());
    if (JudgeStreamOrder()) {
        m_nLastBlock = -1;
    } else if (bCut) {
        m_nLastBlock = -1;
        m_strMessage = kTruncatedWord;
        AppendTime(m_nSamplesDecoded, rate);
    } else if (bDamage) {
        m_nLastBlock = -1;
    } else if (m_input.EndedEarly()) {
        // The file shrank while it was read (saved over by another
        // program, say): its bytes end where the audio read stops.
        m_nLastBlock = -1;
        m_strMessage = kTruncatedWord;
        AppendTime(m_nSamplesDecoded, rate);
    } else if (m_nTotalSamples != 0 && decoded != m_nTotalSamples) {
        // A stated length that the audio does not reach is the damage to
        // report even when the signature differs too: the signature of a
        // cut-short file cannot match, and "cut short" tells the user to
        // copy it again. Files without a signature are caught only here.
        m_nLastBlock = -1;
        if (decoded < m_nTotalSamples) {
            m_strMessage = kTruncatedWord;
            AppendTime(m_nSamplesDecoded, rate); // where the audio stops
        } else {
            m_strMessage = "ERROR_EXTRA_SAMPLES";
            AppendTime(std::int64_t(m_nTotalSamples), rate); // where it should have stopped
        }
    } else if ((bMd5Ok || !m_bMd5Signature) && m_nFilledAt >= 0) {
        // Every length and signature agreed, but frames are missing by
        // their numbers and libFLAC filled them with silence.
        m_nLastBlock = -1;
        m_strMessage = kFramesMissingWord;
        AppendTime(m_nFilledAt, rate);
    } else if (bMd5Ok || !m_bMd5Signature) {
        // Without STREAMINFO libFLAC compares against an empty signature.
        m_nLastBlock = 0;
        m_strMessage.clear();
        if (!m_bMd5Signature)
            m_audioMd5 = Md5Hex(m_md5.Finish());
        JudgeTail();
    } else {
        m_nLastBlock = -1;
        m_strMessage = kMd5Word;
    }
    CloseFile();
    return m_nLastBlock;
}

void CFlacChecker::SetMessageFromState()
{
    if (m_strMessage.empty())
        m_strMessage = FLAC__stream_decoder_get_resolved_state_string(m_pDecoder);
}

void CFlacChecker::AppendErrorTime()
{
    if (m_strMessage.empty() || !m_pDecoder || m_bInMetadata)
        return; // an error in the metadata has no place in the audio
    // Before the first frame the decoder knows no rate: STREAMINFO's, and
    // failing that 0m 0s, as nothing was decoded yet.
    unsigned rate = FLAC__stream_decoder_get_sample_rate(m_pDecoder);
    if (rate == 0)
        rate = m_nStreamSampleRate ? m_nStreamSampleRate : 1;
    AppendTime(m_nSamplesDecoded, rate);
}

void CFlacChecker::AppendTime(std::int64_t samples, unsigned rate)
{
    if (rate == 0)
        return; // no frame decoded yet: the bare word
    m_strMessage += " @ " + FormatMinutesSeconds(std::uint64_t(std::max<std::int64_t>(0, samples)) / rate);
}

void CFlacChecker::AddToMd5(const FLAC__Frame* frame, const FLAC__int32* const buffer[])
{
    // As FLAC defines the signature: the samples interleaved, each in the
    // fewest whole bytes that hold its bits, little-endian.
    const FLAC__FrameHeader& header = frame->header;
    m_md5Bytes.resize(Md5SampleBytes(header.channels, header.blocksize, header.bits_per_sample));
    FormatMd5Samples(buffer, header.channels, header.blocksize, header.bits_per_sample, m_md5Bytes.data());
    m_md5.Update(m_md5Bytes.data(), m_md5Bytes.size());
}

bool CFlacChecker::IsMadeUp(const FLAC__Frame* frame)
{
    // Silence libFLAC makes up for frames missing by their numbers is
    // written before the frame after them, which begins where the last
    // frame ended: that frame's header names another sample than the
    // silence does.
    const FLAC__FrameHeader& header = frame->header;
    if (!m_bOffsets || m_walk.Frames() == 0)
        return false;
    for (unsigned c = 0; c < header.channels; ++c)
        if (frame->subframes[c].type != FLAC__SUBFRAME_TYPE_CONSTANT || frame->subframes[c].data.constant.value != 0)
            return false;
    constexpr std::size_t kLongestHeader = 16;
    std::uint8_t bytes[kLongestHeader] = {};
    const std::size_t size = std::size_t(std::min<std::uint64_t>(m_input.FileSize() - m_nFrameStart, kLongestHeader));
    if (m_nFrameStart >= m_input.FileSize() || !PeekBytes(m_nFrameStart, bytes, size) ||
        !FrameHeaderLength(bytes, size))
        return false;
    // libFLAC's reckoning: a frame number times STREAMINFO's block size (or
    // the first frame's), or as it stands while STREAMINFO's sizes differ.
    const FrameNumber number = FrameHeaderNumber(bytes);
    const unsigned block = m_info.bPresent ? m_info.nMinBlock : m_nFirstBlock;
    const std::uint64_t sample = number.bVariable || m_bRawNumbers ? number.nValue : number.nValue * block;
    return sample != header.number.sample_number;
}

void CFlacChecker::OnFrame(const FLAC__Frame* frame)
{
    const FLAC__FrameHeader& header = frame->header;
    FrameFacts facts;
    facts.nOffset = m_nFrameStart;
    FLAC__uint64 end = 0;
    // Called from the write callback, the decode position is the frame's end.
    if (m_bOffsets && FLAC__stream_decoder_get_decode_position(m_pDecoder, &end) && end >= m_nFrameStart)
        facts.nSize = end - m_nFrameStart;
    if (IsMadeUp(frame)) {
        if (m_nFilledAt < 0)
            m_nFilledAt = std::int64_t(header.number.sample_number);
        return;
    }
    if (m_walk.Frames() == 0)
        m_nFirstBlock = header.blocksize;
    m_nFrameStart = end;
    // libFLAC turns frame numbers into sample numbers.
    facts.nFirstSample = header.number.sample_number;
    std::uint8_t start[2] = {};
    if (m_bRawNumbers && PeekBytes(facts.nOffset, start, 2) && !(start[1] & 1)) {
        // A frame number, handed on as it stands: the stream's blocks are
        // all the size of its first.
        facts.nFirstSample = header.number.sample_number * m_nFirstBlock;
    }
    facts.nBlockSize = header.blocksize;
    facts.nSampleRate = header.sample_rate;
    facts.nChannels = header.channels;
    facts.nBitsPerSample = header.bits_per_sample;
    m_walk.AddFrame(facts);
    if (m_frameObserver)
        m_frameObserver(facts);
}

FLAC__StreamDecoderWriteStatus CFlacChecker::WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                           const FLAC__int32* const buffer[], void* clientData)
{
    // Nothing may be thrown through libFLAC: a fault aborts the decoding.
    auto* self = CDecoderInput::ClientOf<CFlacChecker>(clientData);
    FLAC__StreamDecoderWriteStatus status = FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const CallbackFault fault = Guarded([&] { status = self->OnWrite(frame, buffer); });
    if (fault == CallbackFault::None)
        return status;
    self->m_input.SetFault(fault);
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void CFlacChecker::MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData)
{
    auto* self = CDecoderInput::ClientOf<CFlacChecker>(clientData);
    const CallbackFault fault = Guarded([&] { self->OnMetadata(metadata); });
    if (fault != CallbackFault::None)
        self->m_input.SetFault(fault); // the next read stops the decoder
}

void CFlacChecker::ErrorCallback(const FLAC__StreamDecoder* decoder, FLAC__StreamDecoderErrorStatus status,
                                 void* clientData)
{
    auto* self = CDecoderInput::ClientOf<CFlacChecker>(clientData);
    const CallbackFault fault = Guarded([&] { self->OnError(decoder, status); });
    if (fault != CallbackFault::None)
        self->m_input.SetFault(fault);
}

FLAC__StreamDecoderWriteStatus CFlacChecker::OnWrite(const FLAC__Frame* frame, const FLAC__int32* const buffer[])
{
    auto* self = this;
    // A frame after lost sync: the lost bytes lay inside the stream.
    self->m_bSyncLostAfterFrame = false;
    if (!self->m_bError) {
        // The stream may change its properties later (a finding); its
        // first frame must be what STREAMINFO says.
        const bool bFirst = self->m_walk.Frames() == 0;
        self->OnFrame(frame);
        const FLAC__FrameHeader& header = frame->header;
        const StreamInfoFacts& info = self->m_info;
        if (bFirst && self->m_bStreamInfo &&
            (header.sample_rate != info.nSampleRate || header.channels != info.nChannels ||
             header.bits_per_sample != info.nBitsPerSample)) {
            self->m_strMessage = kStreamInfoMismatchWord;
            self->AppendErrorTime();
            self->m_bError = true;
        }
    }
    if (!self->m_bMd5Signature && !self->m_bError)
        self->AddToMd5(frame, buffer);
    self->m_nLastBlock = int(frame->header.blocksize);
    if (!self->m_bError)
        self->m_nSamplesDecoded += frame->header.blocksize;
    // Aborting is what stops the file at its first error.
    return self->m_bError ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void CFlacChecker::OnMetadata(const FLAC__StreamMetadata* metadata)
{
    // Only STREAMINFO is passed on; a second one (a finding) changes nothing.
    auto* self = this;
    if (self->m_bStreamInfo)
        return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    self->m_nTotalSamples = info.total_samples;
    self->m_nStreamSampleRate = info.sample_rate;
    self->m_bStreamInfo = true;
    self->m_info.bPresent = true;
    self->m_info.nMinBlock = info.min_blocksize;
    self->m_info.nMaxBlock = info.max_blocksize;
    self->m_info.nMinFrame = info.min_framesize;
    self->m_info.nMaxFrame = info.max_framesize;
    self->m_info.nSampleRate = info.sample_rate;
    self->m_info.nChannels = info.channels;
    self->m_info.nBitsPerSample = info.bits_per_sample;
    self->m_info.nTotalSamples = info.total_samples;
    // An encoder that could not compute the signature leaves it all zeros.
    self->m_streamInfoBytes = PackStreamInfo(info);
    self->m_bMd5Signature = false;
    for (FLAC__byte b : info.md5sum)
        self->m_bMd5Signature = self->m_bMd5Signature || b != 0;
    if (self->m_bMd5Signature) {
        std::array<std::uint8_t, 16> stored;
        std::copy(std::begin(info.md5sum), std::end(info.md5sum), stored.begin());
        self->m_audioMd5 = Md5Hex(stored);
    }
}

void CFlacChecker::OnError(const FLAC__StreamDecoder* decoder, FLAC__StreamDecoderErrorStatus status)
{
    auto* self = this;
    // libFLAC reports lost sync while it searches for the next frame after a
    // frame that failed its checks; that search is part of the earlier
    // error, not a new one.
    // After a damaged frame libFLAC searches again from inside it and may
    // take its bytes for a bad header: the first damage stands, and only
    // lost sync gives way to a better name for the same place.
    const bool bResync =
        self->m_bError && (status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC || !self->m_bLostSyncOnly);
    // libFLAC also says lost sync for a frame whose content is impossible,
    // met while it reads the frame: damage in that frame, which no later
    // name betters, and no bytes after the stream.
    const bool bSearching = FLAC__stream_decoder_get_state(decoder) != FLAC__STREAM_DECODER_READ_FRAME;
    if (!bResync) {
        self->m_strMessage = ErrorStatusWord(status);
        self->m_bLostSyncOnly = status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC && bSearching;
        // Blocks that do not add up put the decoder off before any frame.
        if (self->m_bMetadataLengthWrong && self->m_walk.Frames() == 0)
            self->m_strMessage = kBadMetadataWord;
        else
            self->AppendErrorTime();
        self->m_bSyncLostAfterFrame = status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC && bSearching &&
                                      !self->m_bError && self->m_walk.Frames() > 0;
    } else {
        self->m_bSyncLostAfterFrame = false;
    }
    self->m_bError = true;
}

bool CFlacChecker::CanSplit() const
{
    // Metadata too long to keep whole was not checked whole. With
    // STREAMINFO's block sizes apart, a range's decoder hands on frame
    // numbers as sample numbers, as the one decoder does: one thread reads them.
    if (!m_bInitialised || m_bOgg || !m_bOffsets || !m_bStreamInfo || m_bError || m_bMetadataLengthWrong ||
        m_nFrameStart >= m_input.FileSize() || m_input.CaptureFull() || m_bRawNumbers)
        return false;
    // With more than one STREAMINFO, or none first, libFLAC may take
    // another one than the checks do.
    for (const Finding& finding : m_findings)
        if (finding.word == FindingWords::kStreamInfoRepeated || finding.word == FindingWords::kStreamInfoNotFirst ||
            finding.word == FindingWords::kStreamInfoMissing || finding.word == FindingWords::kNoStreamMarker ||
            finding.word == FindingWords::kMetadataLength)
            return false;
    return true;
}

void CFlacChecker::AddRangeFrame(const FrameFacts& frame, const std::uint8_t* samples, std::size_t size)
{
    m_md5.Update(samples, size);
    m_nSamplesDecoded += frame.nBlockSize;
    m_nFrameStart = frame.nOffset + frame.nSize;
    m_walk.AddFrame(frame);
    if (m_frameObserver)
        m_frameObserver(frame);
}

int CFlacChecker::EndRanges(bool bSyncLostAfterLastFrame, unsigned lastRate)
{
    // The decoder that read the metadata read no frame; its state goes.
    if (m_bInitialised) {
        FLAC__stream_decoder_finish(m_pDecoder);
        m_bInitialised = false;
    }
    unsigned rate = lastRate;
    if (rate == 0)
        rate = m_nStreamSampleRate ? m_nStreamSampleRate : 1;
    // The digest of every frame; libFLAC compares its own with the same.
    bool bMd5Ok = true;
    if (m_bMd5Signature) {
        bMd5Ok = Md5Hex(m_md5.Finish()) == m_audioMd5;
        m_md5.Reset();
    }
    m_bSyncLostAfterFrame = bSyncLostAfterLastFrame;
    // The ranges' decoders met no damage: a frame left unfinished at the
    // end met the end of the file.
    return Judge(false, bMd5Ok, rate, true);
}
