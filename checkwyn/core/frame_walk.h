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
    // frame's allowances, and seek points past the last frame.
    void End();

    const std::vector<Finding>& Findings() const { return m_findings; }
    std::uint64_t Frames() const { return m_nFrames; }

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
    bool m_bHeld = false; // the previous frame is short; allowed only if it was the last
    FrameFacts m_held;
    std::vector<Finding> m_findings;
};
