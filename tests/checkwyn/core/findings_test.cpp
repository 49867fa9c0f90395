// The checker's two answers for files made from good ones: the verdict
// (is the audio intact?) and the findings (which rules of the format does
// the file break?), as the log line shows them.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/stream_tail.h"
#include "tests/checkwyn/core/split_support.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// 8000 Hz, 4096-sample blocks, 40 frames: frame k begins at k * 0.512 s,
// the last one at 19.968 s.
constexpr unsigned kSeekTable = 3, kVorbisComment = 4;
constexpr std::size_t kSeekPoint = 18;

// What the log shows after the header: the verdict and the findings.
std::string LineOf(const TempFolder& folder, const std::string& name, const FlacImage& image)
{
    const std::string path = folder.Write(name, image);
    // Cut into ranges, the file gives the same answer.
    ExpectSameWhenSplit(path, name);
    CFlacChecker checker;
    const FileCheckResult result = CheckFile(checker, path);
    return result.text + FormatFindings(result.findings);
}

struct Made {
    FlacImage image;
    std::string expected;
};

struct FindingCase {
    const char* name;
    std::function<Made()> make;
};

FlacImage Good()
{
    return EncodeFlac(SmallRecipe());
}

std::string Byte(std::size_t offset)
{
    return " @ byte " + std::to_string(offset);
}

// A seek table with a point every 5 frames; `change` edits its content.
Made WithSeekTable(const std::function<void(std::vector<std::uint8_t>&)>& change, const std::string& word,
                   std::size_t point)
{
    Made made{Good(), ""};
    std::vector<std::uint8_t> table = SeekTableOf(made.image, 4096, 5);
    change(table);
    const std::size_t header = AppendMetadataBlock(made.image, kSeekTable, table);
    made.expected = "OK" + (word.empty() ? "" : "; " + word + Byte(header + 4 + point * kSeekPoint));
    return made;
}

void PutBig(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * (count - 1 - i)));
}

Made LastFrameDamaged(bool bSigned, bool bLength)
{
    Made made{Good(), "ERROR_FRAME_CRC_MISMATCH @ 0m 19s"};
    if (!bSigned)
        ZeroMd5(made.image);
    if (!bLength)
        ZeroTotalSamples(made.image);
    FlipFrameCrc16(made.image, made.image.frames.size() - 1);
    return made;
}

std::vector<std::uint8_t> Id3v1()
{
    std::vector<std::uint8_t> tag(128, 0);
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    return tag;
}

std::vector<std::uint8_t> ApeTag()
{
    // A header-less APEv2 tag: one item ("Title" = "x") and the footer.
    std::vector<std::uint8_t> item = {1, 0, 0, 0, 0, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'x'};
    std::vector<std::uint8_t> footer = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    const std::size_t size = item.size() + 32;
    for (int i = 0; i < 4; ++i)
        footer.push_back(std::uint8_t(size >> (8 * i)));
    footer.insert(footer.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    footer.resize(32, 0);
    item.insert(item.end(), footer.begin(), footer.end());
    return item;
}

// A picture block's content: type, MIME type, description, 1x1x24, 3 bytes of data.
std::vector<std::uint8_t> PictureOf(std::uint32_t type, const std::string& mime, const std::string& description)
{
    std::vector<std::uint8_t> content;
    auto put32 = [&](std::uint32_t value) {
        for (int i = 3; i >= 0; --i)
            content.push_back(std::uint8_t(value >> (8 * i)));
    };
    put32(type);
    put32(std::uint32_t(mime.size()));
    content.insert(content.end(), mime.begin(), mime.end());
    put32(std::uint32_t(description.size()));
    content.insert(content.end(), description.begin(), description.end());
    for (std::uint32_t v : {1u, 1u, 24u, 0u, 3u})
        put32(v);
    content.insert(content.end(), {1, 2, 3});
    return content;
}

} // namespace

TEST(FlacFindings, VerdictAndFindingsForEachKindOfFile)
{
    const FindingCase cases[] = {
        {"good",
         [] {
             return Made{Good(), "OK"};
         }},
        {"seek_table_good", [] { return WithSeekTable([](auto&) {}, "", 0); }},
        {"seek_point_shifted",
         [] { return WithSeekTable([](auto& t) { t[kSeekPoint * 2 + 15] += 1; }, "SEEKPOINT_OFF_FRAME", 2); }},
        {"seek_point_wrong_sample",
         [] { return WithSeekTable([](auto& t) { t[kSeekPoint * 3 + 7] += 1; }, "SEEKPOINT_WRONG_SAMPLE", 3); }},
        {"seek_point_wrong_frame_samples",
         [] { return WithSeekTable([](auto& t) { t[kSeekPoint * 1 + 17] ^= 1; }, "SEEKPOINT_WRONG_SAMPLE", 1); }},
        {"seek_points_swapped",
         [] {
             return WithSeekTable(
                 [](auto& t) {
                     std::swap_ranges(t.begin() + kSeekPoint, t.begin() + 2 * kSeekPoint, t.begin() + 2 * kSeekPoint);
                 },
                 "SEEKPOINT_ORDER", 2);
         }},
        {"seek_point_repeated",
         [] {
             return WithSeekTable(
                 [](auto& t) {
                     std::copy(t.begin() + kSeekPoint, t.begin() + 2 * kSeekPoint, t.begin() + 2 * kSeekPoint);
                 },
                 "SEEKPOINT_ORDER", 2);
         }},
        {"seek_point_past_the_end",
         [] {
             return WithSeekTable([](auto& t) { PutBig(t, kSeekPoint * 7 + 8, 10000000, 8); }, "SEEKPOINT_OFF_FRAME",
                                  7);
         }},
        {"placeholder_before_a_point",
         [] {
             return WithSeekTable(
                 [](auto& t) { std::fill(t.begin() + kSeekPoint * 4, t.begin() + kSeekPoint * 4 + 8, 0xFF); },
                 "SEEKPOINT_ORDER", 5);
         }},
        {"placeholders_at_the_end",
         [] {
             Made made{Good(), "OK"};
             AppendMetadataBlock(made.image, kSeekTable, SeekTableOf(made.image, 4096, 10, 3));
             return made;
         }},
        // "Zero or more seek points": a table of none keeps the rules.
        {"seek_table_empty",
         [] {
             Made made{Good(), "OK"};
             AppendMetadataBlock(made.image, kSeekTable, {});
             return made;
         }},
        {"two_seek_tables",
         [] {
             Made made{Good(), ""};
             AppendMetadataBlock(made.image, kSeekTable, SeekTableOf(made.image, 4096, 5));
             const std::size_t second = AppendMetadataBlock(made.image, kSeekTable, SeekTableOf(made.image, 4096, 5));
             made.expected = "OK; SEEKTABLE_REPEATED" + Byte(second);
             return made;
         }},
        // Wide bounds (other encoders write them) over frames of one size:
        // the frames' numbers count in that size, and the seek points hold.
        {"streaminfo_block_sizes_wide",
         [] {
             Made made = WithSeekTable([](auto&) {}, "", 0);
             SetStreamInfoSizes(made.image, 16, 4608, 0, 0);
             return made;
         }},
        {"streaminfo_block_size_below_16",
         [] {
             Made made{Good(), "OK; STREAMINFO_BLOCK_SIZE_INVALID @ byte 8"};
             SetStreamInfoSizes(made.image, 8, 4096, 0, 0);
             return made;
         }},
        {"metadata_type_127",
         [] {
             Made made{Good(), ""};
             made.expected = "OK; METADATA_TYPE_INVALID" + Byte(AppendMetadataBlock(made.image, 127, {1, 2, 3}));
             return made;
         }},
        {"streaminfo_frame_sizes_lie",
         [] {
             Made made{Good(), ""};
             SetStreamInfoSizes(made.image, 4096, 4096, 10, 20);
             made.expected = "OK; STREAMINFO_FRAME_SIZES" + Byte(made.image.frames[0]);
             return made;
         }},
        {"streaminfo_block_sizes_lie",
         [] {
             Made made{Good(), "OK; STREAMINFO_BLOCK_SIZES @ 0m 0s"};
             SetStreamInfoSizes(made.image, 1024, 2048, 0, 0);
             return made;
         }},
        // Unknown frame sizes (0) are allowed; the last frame may be short.
        {"streaminfo_sizes_unknown",
         [] {
             FlacRecipe recipe = SmallRecipe();
             recipe.totalSamples = 4096 * 10 + 300;
             Made made{EncodeFlac(recipe), "OK"};
             SetStreamInfoSizes(made.image, 4096, 4096, 0, 0);
             return made;
         }},
        // Frames of 16 bits under a STREAMINFO of 24 or 5 channels: a
        // player that trusts STREAMINFO plays it wrong.
        {"streaminfo_bit_depth_lies",
         [] {
             Made made{Good(), "ERROR_STREAMINFO_MISMATCH @ 0m 0s"};
             SetStreamInfoBitsPerSample(made.image, 24);
             return made;
         }},
        {"streaminfo_channels_lie",
         [] {
             Made made{Good(), "ERROR_STREAMINFO_MISMATCH @ 0m 0s"};
             SetStreamInfoChannels(made.image, 5);
             return made;
         }},
        {"comment_not_utf8",
         [] {
             Made made{Good(), ""};
             RemoveMetadataBlock(made.image, kVorbisComment);
             const std::size_t header =
                 AppendMetadataBlock(made.image, kVorbisComment, VorbisCommentOf("me", {"TITLE=\xE9t\xE9"}));
             made.expected = "OK; VORBIS_COMMENT_NOT_UTF8" + Byte(header + 4 + 4 + 2 + 4 + 4);
             return made;
         }},
        {"comment_field_name_not_ascii",
         [] {
             Made made{Good(), ""};
             RemoveMetadataBlock(made.image, kVorbisComment);
             const std::size_t header =
                 AppendMetadataBlock(made.image, kVorbisComment, VorbisCommentOf("me", {"A=1", u8"TÍTLE=x"}));
             made.expected = "OK; VORBIS_COMMENT_FIELD_NAME" + Byte(header + 4 + 4 + 2 + 4 + 4 + 3 + 4);
             return made;
         }},
        {"comment_chinese_value",
         [] {
             Made made{Good(), "OK"};
             RemoveMetadataBlock(made.image, kVorbisComment);
             AppendMetadataBlock(made.image, kVorbisComment, VorbisCommentOf("me", {u8"TITLE=测试 & 100%!"}));
             return made;
         }},
        // Any printable ASCII but "=" in a name, "~" (U+007E) too.
        {"comment_field_name_tilde",
         [] {
             Made made{Good(), "OK"};
             RemoveMetadataBlock(made.image, kVorbisComment);
             AppendMetadataBlock(made.image, kVorbisComment, VorbisCommentOf("me", {"~A B!=1", "X~=2"}));
             return made;
         }},
        {"two_comment_blocks",
         [] {
             Made made{Good(), ""};
             const std::size_t second = AppendMetadataBlock(made.image, kVorbisComment, VorbisCommentOf("me", {"A=1"}));
             made.expected = "OK; VORBIS_COMMENT_REPEATED" + Byte(second);
             return made;
         }},
        // One file icon of each kind at most; other types may repeat.
        {"two_file_icons",
         [] {
             Made made{Good(), ""};
             AppendMetadataBlock(made.image, 6, PictureOf(1, "image/png", "a"));
             AppendMetadataBlock(made.image, 6, PictureOf(2, "image/png", "b"));
             AppendMetadataBlock(made.image, 6, PictureOf(3, "image/png", "c"));
             AppendMetadataBlock(made.image, 6, PictureOf(3, "image/png", "d"));
             made.expected = "OK; PICTURE_TYPE_REPEATED" +
                             Byte(AppendMetadataBlock(made.image, 6, PictureOf(2, "image/png", "e")) + 4);
             return made;
         }},
        {"picture_type_and_description",
         [] {
             Made made{Good(), ""};
             const std::size_t header = AppendMetadataBlock(made.image, 6, PictureOf(99, "image/png", "caf\xE9"));
             made.expected = "OK; PICTURE_TYPE" + Byte(header + 4) + "; PICTURE_DESCRIPTION_NOT_UTF8" +
                             Byte(header + 4 + 8 + 9 + 4);
             return made;
         }},
        {"picture_well_formed",
         [] {
             Made made{Good(), "OK"};
             AppendMetadataBlock(made.image, 6, PictureOf(3, "image/jpeg", u8"封面 & 100%"));
             return made;
         }},
        {"picture_length_wrong",
         [] {
             Made made{Good(), ""};
             std::vector<std::uint8_t> picture = PictureOf(3, "image/png", "x");
             picture.push_back(0); // one byte more than its fields say
             made.expected = "OK; METADATA_LENGTH" + Byte(AppendMetadataBlock(made.image, 6, picture));
             return made;
         }},
        {"padding_not_zero",
         [] {
             Made made{Good(), ""};
             const std::size_t header = AppendMetadataBlock(made.image, 1, {0, 0, 7, 0});
             made.expected = "OK; PADDING_NOT_ZERO" + Byte(header + 4);
             return made;
         }},
        // Too short for its own id: libFLAC stops at it, as `flac -t` does.
        {"application_too_short",
         [] {
             Made made{Good(), ""};
             made.expected =
                 "ERROR_BAD_METADATA; METADATA_LENGTH" + Byte(AppendMetadataBlock(made.image, 2, {'a', 'b'}));
             return made;
         }},
        // The block's length runs 2 bytes into the first frame.
        {"metadata_length_wrong",
         [] {
             Made made{Good(), ""};
             const std::size_t header = FindMetadataBlock(made.image, kVorbisComment);
             made.image.bytes[header + 3] += 2;
             made.expected = "ERROR_BAD_METADATA; METADATA_LENGTH" + Byte(header);
             return made;
         }},
        // The last block's length off by ten either way: the audio does
        // not begin where the chain ends.
        {"last_block_ten_bytes_long",
         [] {
             Made made{Good(), ""};
             const std::size_t header = AppendMetadataBlock(made.image, 1, std::vector<std::uint8_t>(100, 0));
             made.image.bytes[header + 3] += 10;
             // Its last ten bytes are the first frame's.
             made.expected =
                 "ERROR_BAD_METADATA; PADDING_NOT_ZERO" + Byte(header + 4) + "; METADATA_LENGTH" + Byte(header);
             return made;
         }},
        {"last_block_ten_bytes_short",
         [] {
             Made made{Good(), ""};
             const std::size_t header = AppendMetadataBlock(made.image, 1, std::vector<std::uint8_t>(100, 0));
             made.image.bytes[header + 3] -= 10;
             made.expected = "ERROR_BAD_METADATA; METADATA_LENGTH" + Byte(header);
             return made;
         }},
        {"leading_id3v2",
         [] {
             return Made{WithId3Tag(Good()), "OK; ID3V2_BEFORE_STREAM @ byte 0"};
         }},
        {"trailing_id3v1",
         [] {
             Made made{Good(), ""};
             made.expected = "OK; ID3V1_AFTER_STREAM" + Byte(made.image.bytes.size());
             const auto tag = Id3v1();
             made.image.bytes.insert(made.image.bytes.end(), tag.begin(), tag.end());
             return made;
         }},
        {"trailing_ape_and_id3v1",
         [] {
             Made made{Good(), ""};
             const std::size_t end = made.image.bytes.size();
             const auto ape = ApeTag();
             const auto id3 = Id3v1();
             made.image.bytes.insert(made.image.bytes.end(), ape.begin(), ape.end());
             made.image.bytes.insert(made.image.bytes.end(), id3.begin(), id3.end());
             made.expected = "OK; APEV2_AFTER_STREAM" + Byte(end) + "; ID3V1_AFTER_STREAM" + Byte(end + ape.size());
             return made;
         }},
        {"trailing_bytes",
         [] {
             Made made{Good(), ""};
             made.expected = "OK; TRAILING_BYTES (17 bytes)" + Byte(made.image.bytes.size());
             AppendBytes(made.image, 17, 0x55);
             return made;
         }},
        // The signature is checked as before: audio that differs fails.
        {"trailing_bytes_md5_bad",
         [] {
             Made made{Good(), "ERROR_MD5_CHECK"};
             AppendBytes(made.image, 17, 0x55);
             FlipMd5(made.image);
             return made;
         }},
        // Damage in the last frame has no later frame to stop at.
        {"last_frame_damaged", [] { return LastFrameDamaged(true, true); }},
        {"last_frame_damaged_no_signature", [] { return LastFrameDamaged(false, true); }},
        {"last_frame_damaged_no_length", [] { return LastFrameDamaged(true, false); }},
        {"last_frame_damaged_neither", [] { return LastFrameDamaged(false, false); }},
        // Damage in the first frame: at 0m 0s, like a cut there.
        {"first_frame_header_damaged",
         [] {
             Made made{Good(), "ERROR_BAD_HEADER @ 0m 0s"};
             FlipFrameHeaderCrc8(made.image, 0);
             return made;
         }},
        {"first_frame_audio_damaged",
         [] {
             Made made{Good(), "ERROR_FRAME_CRC_MISMATCH @ 0m 0s"};
             made.image.bytes[made.image.frames[0] + 40] ^= 0x10;
             return made;
         }},
        // Frames alone, as a stream that was cut from its start: decoded,
        // and what it lacks named.
        {"frames_without_marker",
         [] {
             Made made{Good(), "OK; NO_STREAM_MARKER @ byte 0; STREAMINFO_MISSING @ byte 0"};
             made.image.bytes.erase(made.image.bytes.begin(),
                                    made.image.bytes.begin() + std::ptrdiff_t(made.image.frames[0]));
             return made;
         }},
        {"marker_without_streaminfo",
         [] {
             Made made{Good(), "OK; STREAMINFO_MISSING @ byte 4"};
             const std::size_t vorbis = FindMetadataBlock(made.image, kVorbisComment);
             made.image.bytes.erase(made.image.bytes.begin() + 4, made.image.bytes.begin() + std::ptrdiff_t(vorbis));
             made.image.bytes[4] |= 0x80;
             return made;
         }},
        // Frame 10 (5.12 s) taken out: libFLAC fills the gap in the frame
        // numbers with silence, which meets the stated length; without a
        // signature only the numbers tell.
        {"frame_missing_no_signature",
         [] {
             Made made{Good(), "ERROR_FRAMES_MISSING @ 0m 5s; FRAME_NUMBER_GAP @ 0m 5s"};
             ZeroMd5(made.image);
             made.image.bytes.erase(made.image.bytes.begin() + std::ptrdiff_t(made.image.frames[10]),
                                    made.image.bytes.begin() + std::ptrdiff_t(made.image.frames[11]));
             return made;
         }},
        // With a signature too: where they are missing.
        {"frame_missing",
         [] {
             Made made{Good(), "ERROR_FRAMES_MISSING @ 0m 5s; FRAME_NUMBER_GAP @ 0m 5s"};
             made.image.bytes.erase(made.image.bytes.begin() + std::ptrdiff_t(made.image.frames[10]),
                                    made.image.bytes.begin() + std::ptrdiff_t(made.image.frames[11]));
             return made;
         }},
    };
    TempFolder folder("findings");
    for (const FindingCase& c : cases) {
        const Made made = c.make();
        EXPECT_EQ(LineOf(folder, std::string(c.name) + ".flac", made.image), made.expected) << c.name;
    }
}

// A file that ends inside a frame is cut there, wherever in the frame the
// cut falls, and the seek points past the cut are no finding: at every byte
// of the header and a few in the body, of the first, a middle and the last
// frame, with a signature, a length and a seek table, and as a piped
// encoder leaves a file.
TEST(FlacFindings, CutInsideAFrameIsTruncatedThere)
{
    TempFolder folder("cuts");
    for (bool bPiped : {false, true}) {
        FlacRecipe recipe = SmallRecipe();
        recipe.piped = bPiped;
        FlacImage image = EncodeFlac(recipe);
        AppendMetadataBlock(image, kSeekTable, SeekTableOf(image, 4096, 5));
        for (std::size_t frame : {std::size_t(0), std::size_t(20), image.frames.size() - 1}) {
            const std::string expected = "ERROR_TRUNCATED @ " + FormatMinutesSeconds(frame * 4096 / 8000);
            std::vector<std::size_t> cuts;
            for (std::size_t k = 1; k <= 16; ++k)
                cuts.push_back(k);
            for (std::size_t k : {40, 300, 1000})
                cuts.push_back(k);
            cuts.push_back(image.FrameEnd(frame) - image.frames[frame] - 1);
            for (std::size_t k : cuts) {
                FlacImage cut = image;
                Truncate(cut, image.frames[frame] + k);
                const std::string name =
                    (bPiped ? "piped-" : "signed-") + std::to_string(frame) + "-" + std::to_string(k) + ".flac";
                // Cut into ranges too, a few of them (the others take one thread's time).
                if (k == 1 || k == 300) {
                    EXPECT_EQ(LineOf(folder, name, cut), expected) << name;
                    continue;
                }
                CFlacChecker checker;
                const FileCheckResult result = CheckFile(checker, folder.Write(name, cut));
                EXPECT_EQ(result.text + FormatFindings(result.findings), expected) << name;
            }
        }
    }
}

// A stream that changes its sample rate, channels or bit depth between
// frames keeps the format's rules: its audio is intact, and the change is
// a finding, as many players cannot follow it.
TEST(FlacFindings, StreamThatChangesItsProperties)
{
    struct Case {
        const char* name;
        unsigned rate, channels;
    };
    const Case cases[] = {{"rate", 16000, 1}, {"channels", 8000, 2}, {"both", 22050, 2}};
    TempFolder folder("changes");
    for (const Case& c : cases) {
        FlacRecipe first = SmallRecipe();
        first.totalSamples = 4096 * 10;
        FlacRecipe second = first;
        second.sampleRate = c.rate;
        second.channels = c.channels;
        FlacImage image = EncodeFlac(first);
        const FlacImage tail = EncodeFlac(second);
        // The second stream's frames, numbered on from the first's.
        for (std::size_t k = 0; k < tail.frames.size(); ++k) {
            FlacImage one = tail;
            SetFrameNumber(one, k, unsigned(10 + k));
            image.frames.push_back(image.bytes.size());
            image.bytes.insert(image.bytes.end(), one.bytes.begin() + std::ptrdiff_t(one.frames[k]),
                               one.bytes.begin() + std::ptrdiff_t(one.FrameEnd(k)));
        }
        SetTotalSamples(image, 4096 * 20);
        SetStreamInfoSizes(image, 4096, 4096, 0, 0);
        ZeroMd5(image);
        // Frame 10 begins at 5.12 s.
        EXPECT_EQ(LineOf(folder, std::string(c.name) + ".flac", image), "OK; STREAM_PROPERTIES_CHANGE @ 0m 5s")
            << c.name;
    }
}

// The walk's frame offsets are where the encoder put the frames: the
// decoder's position, taken in the write callback, is the frame's end.
TEST(FlacFindings, FrameOffsetsAreTheFramesOwn)
{
    for (bool bId3 : {false, true}) {
        FlacRecipe recipe = SmallRecipe();
        recipe.totalSamples = 4096 * 12 + 77;
        FlacImage image = EncodeFlac(recipe);
        if (bId3)
            image = WithId3Tag(image);
        TempFolder folder("offsets");
        CFlacChecker checker;
        std::vector<std::size_t> offsets;
        std::vector<std::uint64_t> firstSamples;
        checker.SetFrameObserver([&](const FrameFacts& frame) {
            offsets.push_back(std::size_t(frame.nOffset));
            firstSamples.push_back(frame.nFirstSample);
            EXPECT_EQ(frame.nOffset + frame.nSize, image.FrameEnd(offsets.size() - 1));
        });
        EXPECT_EQ(CheckFile(checker, folder.Write("a.flac", image)).text, "OK");
        EXPECT_EQ(offsets, image.frames);
        ASSERT_EQ(firstSamples.size(), 13u);
        EXPECT_EQ(firstSamples.back(), 4096u * 12);
    }
}

TEST(FlacFindings, WhatFollowsTheLastFrame)
{
    const std::vector<std::uint8_t> id3 = [] {
        std::vector<std::uint8_t> tag(128, 'x');
        tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
        return tag;
    }();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> tail;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing", {}, ""},
        {"one byte", {0}, "; TRAILING_BYTES (1 bytes) @ byte 1000"},
        {"id3v1", id3, "; ID3V1_AFTER_STREAM @ byte 1000"},
        // "TAG" not where a tag of 128 bytes would begin: just bytes.
        {"short tag", std::vector<std::uint8_t>(id3.begin(), id3.end() - 1),
         "; TRAILING_BYTES (127 bytes) @ byte 1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFindings(ClassifyTail(1000, c.tail.size(), c.tail)), c.expected) << c.name;
}

TEST(FlacFindings, LedgerTextKeepsTheList)
{
    const std::vector<Finding> findings = {Finding::AtByte("TRAILING_BYTES", 5000, 17),
                                           Finding::AtTime("FRAME_NUMBER_GAP", 65)};
    EXPECT_EQ(DecodeFindings(EncodeFindings(findings)), findings);
    EXPECT_TRUE(DecodeFindings("").empty());
    EXPECT_TRUE(DecodeFindings("garbage").empty());
}
