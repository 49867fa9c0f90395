// The walk over a stream's frames, fed one frame at a time with what its
// header says and where it lies, whoever decodes it: block sizes the
// format allows, sample numbers without gaps, STREAMINFO's sizes, and seek
// points that land on frames. It keeps no audio and reads nothing.
#pragma once

#include "checkwyn/core/finding.h"
#include "checkwyn/core/metadata_check.h"

#include <cstdint>
#include <vector>

struct FrameFacts {
    std::uint64_t nOffset = 0; // of its first byte in the file
    std::uint64_t nSize = 0;   // bytes
    std::uint64_t nFirstSample = 0;
    unsigned nBlockSize = 0;
    unsigned nSampleRate = 0, nChannels = 0, nBitsPerSample = 0;
};

class CFrameWalk {
public:
    // `info` and `seekPoints` as the metadata gives them; `audioStart` is
    // the first frame's offset, from which seek points count. Without
    // offsets (an Ogg stream) sizes and seek points are not judged.
    void Begin(const StreamInfoFacts& info, const std::vector<SeekPoint>& seekPoints, std::uint64_t audioStart,
               bool bOffsets);
    void AddFrame(const FrameFacts& frame);
    // After the last frame of a stream that was read to its end: the last
    // frame's allowances, and seek points past the last frame (not judged
    // in a stream that is cut: the cut is what is wrong there).
    void End(bool bCut = false);

    const std::vector<Finding>& Findings() const { return m_findings; }
    std::uint64_t Frames() const { return m_nFrames; }
    // Where the frames' numbers first fail to rise one by one, in samples
    // (-1: nowhere): frames missing there, or a frame that comes again.
    // Not judged where STREAMINFO's block sizes make the numbers unreliable.
    enum class Numbering { InOrder, Missing, Repeated };
    Numbering NumberingFault() const { return m_numbering; }
    std::uint64_t NumberingFaultAt() const { return m_nNumberingAt; }
    // The sample after the last frame's, as the frames number them.
    std::uint64_t NextSample() const { return m_nNextSample; }

private:
    void Note(const Finding& finding);
    Finding AtSample(const char* word, std::uint64_t sample) const;
    void JudgeSmallBlock(const FrameFacts& frame);

    StreamInfoFacts m_info;
    std::vector<SeekPoint> m_points; // real points, by offset
    std::size_t m_nNextPoint = 0;
    std::uint64_t m_nAudioStart = 0;
    bool m_bOffsets = true;
    std::uint64_t m_nFrames = 0;
    std::uint64_t m_nNextSample = 0;
    unsigned m_nRate = 0;
    Numbering m_numbering = Numbering::InOrder;
    std::uint64_t m_nNumberingAt = 0;
    FrameFacts m_last;     // the frame before, for changes of the stream's properties
    double m_dSeconds = 0; // the playing time before the frame, rate by rate
    bool m_bHeld = false;  // the previous frame is short; allowed only if it was the last
    FrameFacts m_held;
    std::vector<Finding> m_findings;
};
