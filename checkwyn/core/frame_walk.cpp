#include "checkwyn/core/frame_walk.h"

#include <algorithm>

namespace {

constexpr unsigned kSmallestBlock = 16; // smaller only in the last frame
constexpr unsigned kForbiddenBlock = 65536;

} // namespace

void CFrameWalk::Begin(const StreamInfoFacts& info, const std::vector<SeekPoint>& seekPoints, std::uint64_t audioStart,
                       bool bOffsets)
{
    *this = CFrameWalk();
    m_info = info;
    m_nAudioStart = audioStart;
    m_bOffsets = bOffsets;
    m_nRate = info.nSampleRate;
    if (bOffsets)
        for (const SeekPoint& point : seekPoints)
            if (!point.IsPlaceholder())
                m_points.push_back(point);
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const SeekPoint& a, const SeekPoint& b) { return a.nOffset < b.nOffset; });
}

void CFrameWalk::Note(const Finding& finding)
{
    for (const Finding& known : m_findings)
        if (known.word == finding.word)
            return;
    m_findings.push_back(finding);
}

Finding CFrameWalk::AtSample(const char* word, std::uint64_t sample) const
{
    return Finding::AtTime(word, m_nRate ? sample / m_nRate : 0);
}

void CFrameWalk::JudgeSmallBlock(const FrameFacts& frame)
{
    // Reached only for a frame that was not the last.
    if (frame.nBlockSize < kSmallestBlock)
        Note(AtSample(FindingWords::kBlockSizeInvalid, frame.nFirstSample));
    if (m_info.bPresent && frame.nBlockSize < m_info.nMinBlock)
        Note(AtSample(FindingWords::kStreamInfoBlockSizes, frame.nFirstSample));
}

void CFrameWalk::AddFrame(const FrameFacts& frame)
{
    if (m_nRate == 0)
        m_nRate = frame.nSampleRate;
    if (m_bHeld)
        JudgeSmallBlock(m_held);
    m_bHeld = frame.nBlockSize < kSmallestBlock || (m_info.bPresent && frame.nBlockSize < m_info.nMinBlock);
    m_held = frame;

    if (frame.nBlockSize >= kForbiddenBlock)
        Note(AtSample(FindingWords::kBlockSizeInvalid, frame.nFirstSample));
    if (m_info.bPresent && frame.nBlockSize > m_info.nMaxBlock)
        Note(AtSample(FindingWords::kStreamInfoBlockSizes, frame.nFirstSample));
    // libFLAC reckons frame numbers into sample numbers with STREAMINFO's
    // block size: when that lies, so do the numbers.
    bool bSizesLie = false;
    for (const Finding& known : m_findings)
        bSizesLie = bSizesLie || known.word == FindingWords::kStreamInfoBlockSizes;
    if (frame.nFirstSample != m_nNextSample && !bSizesLie) {
        Note(AtSample(FindingWords::kFrameNumberGap, m_nNextSample));
        // A stream without STREAMINFO may be a piece cut from another: its
        // first number may be any.
        if (m_numbering == Numbering::InOrder && (m_nFrames > 0 || m_info.bPresent)) {
            m_numbering = frame.nFirstSample > m_nNextSample ? Numbering::Missing : Numbering::Repeated;
            m_nNumberingAt = frame.nFirstSample > m_nNextSample ? m_nNextSample : frame.nFirstSample;
        }
    }
    m_nNextSample = frame.nFirstSample + frame.nBlockSize;

    // The format lets a stream change its rate, channels or bit depth
    // between frames; few players follow.
    if (m_nFrames > 0 && (frame.nSampleRate != m_last.nSampleRate || frame.nChannels != m_last.nChannels ||
                          frame.nBitsPerSample != m_last.nBitsPerSample))
        Note(Finding::AtTime(FindingWords::kStreamPropertiesChange, std::uint64_t(m_dSeconds)));
    if (frame.nSampleRate)
        m_dSeconds += double(frame.nBlockSize) / frame.nSampleRate;
    m_last = frame;

    if (m_bOffsets) {
        // 0 in STREAMINFO: the size is not known.
        if (m_info.bPresent && ((m_info.nMaxFrame && frame.nSize > m_info.nMaxFrame) ||
                                (m_info.nMinFrame && frame.nSize < m_info.nMinFrame)))
            Note(Finding::AtByte(FindingWords::kStreamInfoFrameSizes, frame.nOffset));
        const std::uint64_t relative = frame.nOffset - m_nAudioStart;
        for (; m_nNextPoint < m_points.size() && m_points[m_nNextPoint].nOffset <= relative; ++m_nNextPoint) {
            const SeekPoint& point = m_points[m_nNextPoint];
            if (point.nOffset < relative)
                Note(Finding::AtByte(FindingWords::kSeekPointOffFrame, point.nAt));
            else if (point.nSample != frame.nFirstSample || point.nFrameSamples != frame.nBlockSize)
                Note(Finding::AtByte(FindingWords::kSeekPointWrongSample, point.nAt));
        }
    }
    ++m_nFrames;
}

void CFrameWalk::End(bool bCut)
{
    // The short frame held last was the last frame: allowed.
    m_bHeld = false;
    if (!bCut && m_nNextPoint < m_points.size())
        Note(Finding::AtByte(FindingWords::kSeekPointOffFrame, m_points[m_nNextPoint].nAt));
    m_nNextPoint = m_points.size();
}
