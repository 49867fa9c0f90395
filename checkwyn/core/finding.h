// A finding: a rule of the FLAC format that a file breaks although its
// audio may be intact (a seek point that misses its frame, a tag glued to
// the stream, a comment that is not UTF-8). It never decides the verdict;
// it says what players and tools may trip over, and where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Finding {
    enum class Place { Time, Byte } place = Place::Byte;
    std::string word;         // upper case, never "ERROR_"
    std::uint64_t nAt = 0;    // whole seconds of audio, or the byte offset in the file
    std::uint64_t nBytes = 0; // how many bytes, where the word counts some (trailing data)

    static Finding AtByte(const std::string& word, std::uint64_t offset, std::uint64_t bytes = 0)
    {
        return {Place::Byte, word, offset, bytes};
    }
    static Finding AtTime(const std::string& word, std::uint64_t seconds) { return {Place::Time, word, seconds, 0}; }
    bool operator==(const Finding& other) const
    {
        return place == other.place && word == other.word && nAt == other.nAt && nBytes == other.nBytes;
    }
};

// "WORD @ 1m 5s", "WORD @ byte 4242", "TRAILING_BYTES (17 bytes) @ byte 5000".
std::string FormatFinding(const Finding& finding);
// "1m 5s" for the Time place.
std::string FormatMinutesSeconds(std::uint64_t seconds);
// What follows the verdict in the log line: "; " and each finding, "; "
// between them; empty when there are none. The verdict itself holds no ";".
std::string FormatFindings(const std::vector<Finding>& findings);

// One text for a list, for the ledger ("WORD t 65 0;WORD b 4242 17"), and
// back; text that is not such a list gives no findings.
std::string EncodeFindings(const std::vector<Finding>& findings);
std::vector<Finding> DecodeFindings(const std::string& text);

// The words, each in one place.
namespace FindingWords {
inline constexpr const char* kNoStreamMarker = "NO_STREAM_MARKER";
inline constexpr const char* kStreamInfoMissing = "STREAMINFO_MISSING";
inline constexpr const char* kStreamInfoNotFirst = "STREAMINFO_NOT_FIRST";
inline constexpr const char* kStreamInfoRepeated = "STREAMINFO_REPEATED";
inline constexpr const char* kStreamInfoBlockSizes = "STREAMINFO_BLOCK_SIZES";
inline constexpr const char* kStreamInfoFrameSizes = "STREAMINFO_FRAME_SIZES";
inline constexpr const char* kBlockSizeInvalid = "BLOCK_SIZE_INVALID";
inline constexpr const char* kFrameNumberGap = "FRAME_NUMBER_GAP";
inline constexpr const char* kStreamInfoBlockSizeInvalid = "STREAMINFO_BLOCK_SIZE_INVALID";
inline constexpr const char* kSeekTableRepeated = "SEEKTABLE_REPEATED";
inline constexpr const char* kSeekPointOrder = "SEEKPOINT_ORDER";
inline constexpr const char* kSeekPointOffFrame = "SEEKPOINT_OFF_FRAME";
inline constexpr const char* kSeekPointWrongSample = "SEEKPOINT_WRONG_SAMPLE";
inline constexpr const char* kMetadataLength = "METADATA_LENGTH";
inline constexpr const char* kMetadataTypeInvalid = "METADATA_TYPE_INVALID";
inline constexpr const char* kVorbisCommentRepeated = "VORBIS_COMMENT_REPEATED";
inline constexpr const char* kCommentNotUtf8 = "VORBIS_COMMENT_NOT_UTF8";
inline constexpr const char* kCommentFieldName = "VORBIS_COMMENT_FIELD_NAME";
inline constexpr const char* kPictureType = "PICTURE_TYPE";
inline constexpr const char* kPictureTypeRepeated = "PICTURE_TYPE_REPEATED";
inline constexpr const char* kPictureMime = "PICTURE_MIME_TYPE";
inline constexpr const char* kPictureDescription = "PICTURE_DESCRIPTION_NOT_UTF8";
inline constexpr const char* kPaddingNotZero = "PADDING_NOT_ZERO";
inline constexpr const char* kId3v2Before = "ID3V2_BEFORE_STREAM";
inline constexpr const char* kId3v1After = "ID3V1_AFTER_STREAM";
inline constexpr const char* kApeAfter = "APEV2_AFTER_STREAM";
inline constexpr const char* kTrailingBytes = "TRAILING_BYTES";
inline constexpr const char* kStreamPropertiesChange = "STREAM_PROPERTIES_CHANGE";
inline constexpr const char* kOggHeaderCount = "OGG_HEADER_COUNT";
} // namespace FindingWords
