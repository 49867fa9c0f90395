/*
 * Walks the metadata chain of a FLAC file held in memory, after any ID3v2 tag and the "fLaC"
 * marker, and collects a MetadataFacts: STREAMINFO's figures, the seek points, where the chain
 * ends and each broken rule as a Finding, kept once per word by Note. Block types with rules of
 * their own get a checker that reads their fields with bounds checks and notes a wrong length on
 * overrun or on leftover bytes. After an intact chain, FirstFrameElsewhere looks near the chain's
 * end for a misplaced first frame. A chain cut short by the end of `head` returns what was
 * gathered, with bChainIntact false.
 */
#include "checkwyn/core/metadata_check.h"

#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/stream_start.h"
#include "common/text_convert.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool IsUtf8(const std::uint8_t* text, std::size_t size)
{
    return common::IsUtf8(std::string_view(reinterpret_cast<const char*>(text), size));
}

// Type numbers as written in the low 7 bits of a block header.
enum BlockType : unsigned {
    kStreamInfo = 0,
    kPadding = 1,
    kApplication = 2,
    kSeekTable = 3,
    kVorbisComment = 4,
    kPicture = 6,
    kInvalid = 127
};
// Any other STREAMINFO content length is noted.
constexpr unsigned kStreamInfoLength = 34;
constexpr unsigned kSeekPointLength = 18;
constexpr unsigned kLastPictureType = 20;
// A STREAMINFO minimum or maximum block size under this many samples is noted.
constexpr unsigned kSmallestBlock = 16;
// The picture types of which a file may hold only one: the 32x32 PNG file
// icon and the other file icon.
constexpr std::uint32_t kFileIcon = 1, kOtherFileIcon = 2;

// A big-endian value of 1 to 4 bytes: 0x01 0x02 0x03 gives 0x010203.
std::uint32_t Big(const std::uint8_t* p, unsigned bytes)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

std::uint64_t Big64(const std::uint8_t* p)
{
    return (std::uint64_t(Big(p, 4)) << 32) | Big(p + 4, 4);
}

// Vorbis comment lengths are little-endian, unlike the other metadata fields.
std::uint32_t Little32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Keeps the first place of each word: one line names each broken rule once.
void Note(MetadataFacts& facts, const Finding& finding)
{
    for (const Finding& known : facts.findings)
        if (known.word == finding.word)
            return;
    facts.findings.push_back(finding);
}

void ReadStreamInfo(const std::uint8_t* p, StreamInfoFacts& info)
{
    info.bPresent = true;
    info.nMinBlock = Big(p, 2);
    info.nMaxBlock = Big(p + 2, 2);
    info.nMinFrame = Big(p + 4, 3);
    info.nMaxFrame = Big(p + 7, 3);
    // From the high end, bytes 10 to 17 pack 20 bits of sample rate, 3 of channels less one, 5 of
    // bits per sample less one and 36 of total samples; a bits field of 15 therefore means 16
    // bits.
    const std::uint64_t packed = Big64(p + 10);
    info.nSampleRate = unsigned(packed >> 44);
    info.nChannels = unsigned((packed >> 41) & 7) + 1;
    info.nBitsPerSample = unsigned((packed >> 36) & 31) + 1;
    info.nTotalSamples = packed & 0xFFFFFFFFFull;
}

void CheckSeekTable(MetadataFacts& facts, const std::uint8_t* p, std::uint64_t at, std::uint32_t length)
{
    // A length of 40 holds two points and 4 bytes over. This is noted at the block header (at -
    // 4), and the two whole points are still read.
    if (length % kSeekPointLength)
        Note(facts, Finding::AtByte(FindingWords::kMetadataLength, at - 4));
    // A table of no points keeps the format's rules.
    bool bPlaceholderSeen = false;
    for (std::uint32_t i = 0; i + kSeekPointLength <= length; i += kSeekPointLength) {
        SeekPoint point;
        point.nSample = Big64(p + i);
        point.nOffset = Big64(p + i + 8);
        point.nFrameSamples = Big(p + i + 16, 2);
        point.nAt = at + i;
        // Ascending and unique sample numbers; placeholders only at the end.
        const bool bOutOfOrder =
            (!point.IsPlaceholder() && bPlaceholderSeen) ||
            (!point.IsPlaceholder() && !facts.seekPoints.empty() && facts.seekPoints.back().nSample >= point.nSample);
        // With samples 0, 100, 100, the third point is flagged; a real point after a placeholder
        // is flagged too.
        if (bOutOfOrder)
            Note(facts, Finding::AtByte(FindingWords::kSeekPointOrder, point.nAt));
        bPlaceholderSeen = bPlaceholderSeen || point.IsPlaceholder();
        // Every point is kept as written, in order or not.
        facts.seekPoints.push_back(point);
    }
}

// Printable ASCII (U+0020 to U+007E) without "=", as a field name must be.
bool IsFieldName(const std::uint8_t* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E || text[i] == '=')
            return false;
    return true;
}

void CheckVorbisComment(MetadataFacts& facts, const std::uint8_t* p, std::uint64_t at, std::uint32_t length)
{
    // `fits` adds in 64 bits, so a huge stated size cannot wrap around and pass.
    std::uint32_t pos = 0;
    auto fits = [&](std::uint64_t bytes) { return std::uint64_t(pos) + bytes <= length; };
    // Once a field overruns the block, bIntact stays false and no later field is read.
    bool bIntact = fits(4);
    if (bIntact) {
        const std::uint32_t vendor = Little32(p);
        pos = 4;
        bIntact = fits(vendor);
        if (bIntact) {
            if (!IsUtf8(p + pos, vendor))
                Note(facts, Finding::AtByte(FindingWords::kCommentNotUtf8, at + pos));
            pos += vendor;
        }
    }
    bIntact = bIntact && fits(4);
    if (bIntact) {
        const std::uint32_t count = Little32(p + pos);
        pos += 4;
        // Stops at the first entry whose size field or bytes overrun the block.
        for (std::uint32_t n = 0; n < count && bIntact; ++n) {
            bIntact = fits(4);
            if (!bIntact)
                break;
            const std::uint32_t size = Little32(p + pos);
            pos += 4;
            bIntact = fits(size);
            if (!bIntact)
                break;
            const std::uint8_t* entry = p + pos;
            const std::uint8_t* equals = static_cast<const std::uint8_t*>(std::memchr(entry, '=', size));
            // An entry needs an "=", and the bytes before it must form a valid field name.
            if (!equals || !IsFieldName(entry, std::size_t(equals - entry)))
                Note(facts, Finding::AtByte(FindingWords::kCommentFieldName, at + pos));
            if (!IsUtf8(entry, size))
                Note(facts, Finding::AtByte(FindingWords::kCommentNotUtf8, at + pos));
            pos += size;
        }
    }
    // Covers an overrun as well as leftover bytes: a 30-byte block whose fields end at 26 is noted
    // too.
    if (!bIntact || pos != length) {
        facts.bMetadataLengthWrong = true;
        Note(facts, Finding::AtByte(FindingWords::kMetadataLength, at - 4));
    }
}

void CheckPicture(MetadataFacts& facts, const std::uint8_t* p, std::uint64_t at, std::uint32_t length)
{
    std::uint64_t pos = 0;
    auto fits = [&](std::uint64_t bytes) { return pos + bytes <= length; };
    bool bIntact = fits(8);
    if (bIntact) {
        const std::uint32_t type = Big(p, 4);
        if (type > kLastPictureType)
            Note(facts, Finding::AtByte(FindingWords::kPictureType, at));
        // One of each icon at most.
        bool& bSeen = type == kFileIcon ? facts.bFileIcon : facts.bOtherFileIcon;
        if (type == kFileIcon || type == kOtherFileIcon) {
            if (bSeen)
                Note(facts, Finding::AtByte(FindingWords::kPictureTypeRepeated, at));
            bSeen = true;
        }
        const std::uint32_t mime = Big(p + 4, 4);
        pos = 8;
        bIntact = fits(mime);
        if (bIntact) {
            // Only the first non-printable MIME byte is noted.
            for (std::uint32_t i = 0; i < mime; ++i)
                if (p[pos + i] < 0x20 || p[pos + i] > 0x7E) {
                    Note(facts, Finding::AtByte(FindingWords::kPictureMime, at + pos));
                    break;
                }
            pos += mime;
        }
    }
    bIntact = bIntact && fits(4);
    if (bIntact) {
        const std::uint32_t description = Big(p + pos, 4);
        pos += 4;
        bIntact = fits(description);
        if (bIntact) {
            if (!IsUtf8(p + pos, description))
                Note(facts, Finding::AtByte(FindingWords::kPictureDescription, at + pos));
            pos += description;
        }
    }
    // Width, height, depth, colours, then the data's length and the data.
    bIntact = bIntact && fits(20);
    if (bIntact) {
        // The data's length is the last of the five 4-byte fields, 16 bytes in.
        const std::uint32_t data = Big(p + pos + 16, 4);
        pos += 20;
        bIntact = fits(data);
        pos += data;
    }
    // As with comments, an overrun and bytes after the data both mean a wrong length.
    if (!bIntact || pos != length) {
        facts.bMetadataLengthWrong = true;
        Note(facts, Finding::AtByte(FindingWords::kMetadataLength, at - 4));
    }
}

// Whether the first frame (a header numbered 0) begins near `audioStart`,
// where the chain ends, but not there: the last block's length is wrong.
// Only what `head` holds is looked at, and never before the last block's
// content.
bool FirstFrameElsewhere(const std::vector<std::uint8_t>& head, std::uint64_t audioStart, std::uint64_t lastContent)
{
    // Each candidate header must have this many bytes inside `head`.
    constexpr std::size_t kLongestHeader = 16;
    // The search reaches at most 64 KiB either way from audioStart.
    constexpr std::uint64_t kNear = 1 << 16;
    const auto firstFrameAt = [&](std::uint64_t at) {
        return at + kLongestHeader <= head.size() && head[at] == 0xFF &&
               FrameHeaderLength(head.data() + at, kLongestHeader) != 0 &&
               FrameHeaderNumber(head.data() + at).nValue == 0;
    };
    // A valid header right at the chain's end, or too few bytes there, leaves nothing to report.
    if (audioStart + kLongestHeader > head.size() || FrameHeaderLength(head.data() + audioStart, kLongestHeader) != 0)
        return false;
    // Backward from audioStart - 1, down to lastContent at the lowest.
    for (std::uint64_t at = audioStart; at-- > lastContent && audioStart - at <= kNear;)
        if (firstFrameAt(at))
            return true;
    // Then forward from audioStart + 1, while a whole header still fits in `head`.
    for (std::uint64_t at = audioStart + 1; at - audioStart <= kNear && at + kLongestHeader <= head.size(); ++at)
        if (firstFrameAt(at))
            return true;
    return false;
}

} // namespace

MetadataFacts CheckMetadata(const std::vector<std::uint8_t>& head)
{
    MetadataFacts facts;
    // The marker is looked for right after these bytes; a non-zero count is noted as an ID3v2 tag
    // before it.
    const std::size_t id3 = Id3TagSize(head);
    facts.nMarkerAt = id3;
    if (id3 + 4 > head.size() || std::memcmp(head.data() + id3, "fLaC", 4) != 0)
        return facts;
    facts.bMarker = true;
    if (id3 > 0)
        Note(facts, Finding::AtByte(FindingWords::kId3v2Before, 0));

    std::uint64_t pos = id3 + 4;
    // Start of the latest block's content: the backward search for a first frame stops there.
    std::uint64_t lastContent = pos;
    bool bLast = false;
    bool bSeekTable = false, bVorbisComment = false;
    for (unsigned index = 0; !bLast; ++index) {
        if (pos + 4 > head.size())
            return facts; // cut inside the chain: the decoder says so
        const std::uint8_t* header = head.data() + pos;
        // The high bit of the first header byte marks the last block, its low 7 bits give the
        // type, and the next three bytes give the content length, big-endian.
        bLast = (header[0] & 0x80) != 0;
        const unsigned type = header[0] & 0x7F;
        const std::uint32_t length = Big(header + 1, 3);
        const std::uint64_t at = pos + 4;
        // A block running past `head` also ends the walk, with bChainIntact left false.
        if (at + length > head.size())
            return facts;
        if (type == kInvalid)
            Note(facts, Finding::AtByte(FindingWords::kMetadataTypeInvalid, pos));
        const std::uint8_t* p = head.data() + at;
        lastContent = at;
        switch (type) {
        case kStreamInfo:
            // A second STREAMINFO is noted only as repeated; "not first" is noted only for the
            // first one.
            if (facts.info.bPresent)
                Note(facts, Finding::AtByte(FindingWords::kStreamInfoRepeated, pos));
            else if (index != 0)
                Note(facts, Finding::AtByte(FindingWords::kStreamInfoNotFirst, pos));
            if (length != kStreamInfoLength) {
                facts.bMetadataLengthWrong = true;
                Note(facts, Finding::AtByte(FindingWords::kMetadataLength, pos));
            }
            // Figures come only from the first STREAMINFO, and only if its content is long enough
            // to read.
            if (!facts.info.bPresent && length >= kStreamInfoLength) {
                ReadStreamInfo(p, facts.info);
                if (facts.info.nMinBlock < kSmallestBlock || facts.info.nMaxBlock < kSmallestBlock)
                    Note(facts, Finding::AtByte(FindingWords::kStreamInfoBlockSizeInvalid, at));
            }
            break;
        case kPadding:
            // Any non-zero padding byte is noted at the content's start.
            if (std::any_of(p, p + length, [](std::uint8_t b) { return b != 0; }))
                Note(facts, Finding::AtByte(FindingWords::kPaddingNotZero, at));
            break;
        case kApplication:
            // An application block needs at least its 4-byte identifier.
            if (length < 4) {
                facts.bMetadataLengthWrong = true;
                Note(facts, Finding::AtByte(FindingWords::kMetadataLength, pos));
            }
            break;
        case kSeekTable:
            // One table at most; the points of the first are the ones judged.
            if (bSeekTable) {
                Note(facts, Finding::AtByte(FindingWords::kSeekTableRepeated, pos));
            } else {
                CheckSeekTable(facts, p, at, length);
                bSeekTable = true;
            }
            break;
        case kVorbisComment:
            if (bVorbisComment)
                Note(facts, Finding::AtByte(FindingWords::kVorbisCommentRepeated, pos));
            bVorbisComment = true;
            CheckVorbisComment(facts, p, at, length);
            break;
        case kPicture:
            // Pictures may repeat; the icon types are tracked across them in facts.
            CheckPicture(facts, p, at, length);
            break;
        default:
            break; // cue sheets and reserved types: the decoder's business
        }
        pos = at + length;
    }
    if (!facts.info.bPresent)
        Note(facts, Finding::AtByte(FindingWords::kStreamInfoMissing, id3 + 4));
    // Reached only once a block marked last has been read whole.
    facts.bChainIntact = true;
    facts.nAudioStart = pos;
    // Skipped when a length is already known to be wrong, so one finding covers it; this one is
    // placed at the last block's header.
    if (!facts.bMetadataLengthWrong && FirstFrameElsewhere(head, pos, lastContent)) {
        facts.bMetadataLengthWrong = true;
        Note(facts, Finding::AtByte(FindingWords::kMetadataLength, lastContent - 4));
    }
    return facts;
}
