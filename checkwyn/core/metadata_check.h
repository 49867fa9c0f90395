// The metadata of a native FLAC file, read from its raw bytes (the ones
// the decoder read anyway): the chain of blocks, STREAMINFO's figures, the
// seek table, and every rule of the format the blocks break, as findings.
// The decoder's own reading decides the verdict; this only looks.
#pragma once

#include "checkwyn/core/finding.h"

#include <cstdint>
#include <vector>

struct StreamInfoFacts {
    bool bPresent = false;
    unsigned nMinBlock = 0, nMaxBlock = 0; // samples
    unsigned nMinFrame = 0, nMaxFrame = 0; // bytes; 0: not known
    unsigned nSampleRate = 0, nChannels = 0, nBitsPerSample = 0;
    std::uint64_t nTotalSamples = 0;
};

struct SeekPoint {
    std::uint64_t nSample = 0;
    std::uint64_t nOffset = 0; // from the first frame's first byte
    unsigned nFrameSamples = 0;
    std::uint64_t nAt = 0; // where the point is written in the file
    bool IsPlaceholder() const { return nSample == ~std::uint64_t(0); }
};

struct MetadataFacts {
    std::uint64_t nMarkerAt = 0; // "fLaC" (after an ID3v2 tag)
    bool bMarker = false;
    bool bChainIntact = false;     // every block header read, the last one marked last
    std::uint64_t nAudioStart = 0; // where the chain ends (valid when intact)
    bool bMetadataLengthWrong = false;
    StreamInfoFacts info;
    std::vector<SeekPoint> seekPoints; // as written, placeholders included
    std::vector<Finding> findings;
    bool bFileIcon = false, bOtherFileIcon = false; // a picture of that type was seen
};

// `head` holds the file's bytes from offset 0, at least through its metadata.
MetadataFacts CheckMetadata(const std::vector<std::uint8_t>& head);
