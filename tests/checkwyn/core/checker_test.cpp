// The checker on real files encoded by libFLAC and damaged at known bytes.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/md5.h"
#include "tests/checkwyn/core/split_support.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace {

FlacRecipe StaircaseRecipe()
{
    FlacRecipe recipe = SmallRecipe();
    recipe.staircase = true;
    return recipe;
}

struct VerdictCase {
    const char* name;
    std::function<FlacImage()> make;
    const char* expected;
};

// As an encoder writing to a pipe leaves it: no length, no signature.
FlacRecipe PipedRecipe()
{
    FlacRecipe recipe = SmallRecipe();
    recipe.piped = true;
    return recipe;
}

FlacImage BytesImage(const std::string& text)
{
    FlacImage i;
    i.bytes.assign(text.begin(), text.end());
    return i;
}

// "RIFF" and noise, in which libFLAC finds bytes that look like frame
// syncs (and once took it for audio that decoded but differed).
FlacImage WaveLikeImage()
{
    FlacImage i = BytesImage(std::string("RIFF\x24\x00\x01\x00WAVEfmt ", 16));
    std::uint32_t x = 12345;
    for (int n = 0; n < 65536; ++n) {
        x = x * 1103515245u + 12345u;
        i.bytes.push_back(std::uint8_t(x >> 16));
        if (n % 4096 == 100) {
            i.bytes.push_back(0xFF);
            i.bytes.push_back(0xF8);
        }
    }
    return i;
}

std::string VerdictOf(const TempFolder& folder, const std::string& name, const FlacImage& image)
{
    CFlacChecker checker;
    return CheckFile(checker, folder.Write(name, image)).text;
}

// The verdict, and the same answer from the file cut into ranges.
std::string VerdictAlsoSplit(const TempFolder& folder, const std::string& name, const FlacImage& image)
{
    const std::string path = folder.Write(name, image);
    ExpectSameWhenSplit(path, name);
    CFlacChecker checker;
    return CheckFile(checker, path).text;
}

} // namespace

TEST(FlacChecker, VerdictForEachKindOfFile)
{
    const VerdictCase cases[] = {
        {"good", [] { return EncodeFlac(SmallRecipe()); }, "OK"},
        {"stereo_good",
         [] {
             FlacRecipe r = SmallRecipe();
             r.channels = 2;
             return EncodeFlac(r);
         },
         "OK"},
        // Frame 9 starts at 36864 samples = 4.6 s.
        {"crc_flip",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             FlipFrameCrc16(i, 9);
             return i;
         },
         "ERROR_FRAME_CRC_MISMATCH @ 0m 4s"},
        {"bad_header",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             FlipFrameHeaderCrc8(i, 30);
             return i;
         },
         "ERROR_BAD_HEADER @ 0m 15s"},
        {"lost_sync",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             InsertGarbage(i, 20, 37);
             return i;
         },
         "ERROR_LOST_SYNC @ 0m 10s"},
        // Both errors come before the next frame: the second one stands.
        {"two_errors",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             FlipFrameCrc16(i, 20);
             InsertGarbage(i, 20, 37);
             return i;
         },
         "ERROR_FRAME_CRC_MISMATCH @ 0m 10s"},
        {"audio_altered_crc_rewritten",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             AlterConstantFrameKeepCrc(i, 12);
             return i;
         },
         "ERROR_MD5_CHECK"},
        {"md5_altered",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             FlipMd5(i);
             return i;
         },
         "ERROR_MD5_CHECK"},
        // libFLAC skips the comparison when no signature is stored.
        {"md5_zero_audio_altered",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             AlterConstantFrameKeepCrc(i, 12);
             ZeroMd5(i);
             return i;
         },
         "OK"},
        {"no_total_length",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroTotalSamples(i);
             return i;
         },
         "OK"},
        // After the last frame: no further frame, so the error alone fails nothing.
        {"stray_bytes_after_end",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroTotalSamples(i);
             AppendBytes(i, 100, 0x55);
             return i;
         },
         "OK"},
        {"stray_bytes_after_end_md5_bad",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroTotalSamples(i);
             AppendBytes(i, 100, 0x55);
             FlipMd5(i);
             return i;
         },
         "ERROR_MD5_CHECK"},
        // Cut short: the stated length is not reached. Frame 25 begins at
        // 102400 samples = 12.8 s; the word wins over the signature's,
        // which cannot match either.
        {"truncated_in_frame",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             Truncate(i, i.frames[25] + 40);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 12s"},
        {"truncated_in_frame_no_md5",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             Truncate(i, i.frames[25] + 40);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 12s"},
        // Frame 30 begins at 122880 samples = 15.36 s.
        {"truncated_on_frame_boundary_no_md5",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             Truncate(i, i.frames[30]);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 15s"},
        {"truncated_on_frame_boundary",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             Truncate(i, i.frames[30]);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 15s"},
        // The last frame begins at 159744 samples = 19.97 s.
        {"last_frame_missing_no_md5",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             Truncate(i, i.frames.back());
             return i;
         },
         "ERROR_TRUNCATED @ 0m 19s"},
        {"last_frame_missing",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             Truncate(i, i.frames.back());
             return i;
         },
         "ERROR_TRUNCATED @ 0m 19s"},
        // Without a stated length there is nothing to fall short of.
        {"no_total_last_frame_missing_no_md5",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             ZeroTotalSamples(i);
             Truncate(i, i.frames.back());
             return i;
         },
         "OK"},
        {"no_total_last_frame_missing",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroTotalSamples(i);
             Truncate(i, i.frames.back());
             return i;
         },
         "ERROR_MD5_CHECK"},
        // More audio than stated: the time is where the stated length ends
        // (30 frames = 15.36 s).
        {"more_samples_than_stated_no_md5",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             SetTotalSamples(i, 4096 * 30);
             return i;
         },
         "ERROR_EXTRA_SAMPLES @ 0m 15s"},
        // A reserved subframe type: libFLAC's UNPARSEABLE_STREAM, with the
        // time where frame 5 begins (20480 samples = 2.56 s).
        {"unparseable_subframe",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             MakeSubframeReserved(i, 5);
             return i;
         },
         "ERROR_UNPARSEABLE_STREAM @ 0m 2s"},
        // The first error stops the file: a later damaged frame is not reached.
        {"unparseable_then_crc",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             MakeSubframeReserved(i, 5);
             FlipFrameCrc16(i, 9);
             return i;
         },
         "ERROR_UNPARSEABLE_STREAM @ 0m 2s"},
        {"crc_then_unparseable",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             FlipFrameCrc16(i, 3);
             MakeSubframeReserved(i, 9);
             return i;
         },
         "ERROR_FRAME_CRC_MISMATCH @ 0m 1s"},
        // Two errors before the next frame: the second one stands, also
        // when it is one of the newer statuses.
        {"lost_sync_then_unparseable",
         [] {
             auto i = EncodeFlac(StaircaseRecipe());
             MakeSubframeReserved(i, 20);
             InsertGarbage(i, 20, 37);
             return i;
         },
         "ERROR_UNPARSEABLE_STREAM @ 0m 10s"},
        // Cut before its audio begins, anywhere in its header: cut short
        // at 0m 0s, never a decoder state name.
        {"truncated_in_streaminfo",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             Truncate(i, 20);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 0s"},
        {"truncated_after_streaminfo_in_metadata",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             // STREAMINFO ends at byte 42; libFLAC's vendor comment follows.
             EXPECT_GT(i.frames[0], 52u);
             Truncate(i, 52);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 0s"},
        {"truncated_right_after_metadata",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             Truncate(i, i.frames[0]);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 0s"},
        {"truncated_in_magic", [] { return BytesImage("fL"); }, "ERROR_TRUNCATED @ 0m 0s"},
        {"empty", [] { return BytesImage(""); }, "ERROR_TRUNCATED @ 0m 0s"},
        {"id3_tag_alone", [] { return WithId3Tag(BytesImage("")); }, "ERROR_TRUNCATED @ 0m 0s"},
        // A tag before the stream is skipped.
        {"id3_tag_then_flac", [] { return WithId3Tag(EncodeFlac(SmallRecipe())); }, "OK"},
        // Not FLAC at all, whatever libFLAC finds in it.
        {"text_file", [] { return BytesImage("just some words, not audio\r\n"); }, "ERROR_NOT_FLAC"},
        {"wave_file", [] { return WaveLikeImage(); }, "ERROR_NOT_FLAC"},
        {"id3_tag_then_wave", [] { return WithId3Tag(WaveLikeImage()); }, "ERROR_NOT_FLAC"},
        // One bit off in "fLaC", STREAMINFO and frames after it: damaged FLAC.
        {"marker_bit_flipped",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             i.bytes[1] ^= 0x04;
             return i;
         },
         "ERROR_BAD_MARKER"},
        {"marker_bit_flipped_after_id3",
         [] {
             auto i = WithId3Tag(EncodeFlac(SmallRecipe()));
             i.bytes[100 + 3] ^= 0x01;
             return i;
         },
         "ERROR_BAD_MARKER"},
        // A piped encoder's file: the last frame cut short is a cut (its
        // header, with the next number, stands there), not bytes after
        // the stream. The last frame begins at 19.968 s.
        {"piped_good", [] { return EncodeFlac(PipedRecipe()); }, "OK"},
        {"piped_cut_1",
         [] {
             auto i = EncodeFlac(PipedRecipe());
             Truncate(i, i.bytes.size() - 1);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 19s"},
        {"piped_cut_100",
         [] {
             auto i = EncodeFlac(PipedRecipe());
             Truncate(i, i.bytes.size() - 100);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 19s"},
        {"piped_cut_in_frame_20",
         [] {
             auto i = EncodeFlac(PipedRecipe());
             Truncate(i, i.frames[20] + 300);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 10s"},
        // A stream that reached its stated length: a byte like the start
        // of a frame after it is a byte after the stream.
        {"sync_byte_after_whole_stream",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             AppendBytes(i, 1, 0xFF);
             return i;
         },
         "OK"},
        // A signature without a length: the cut, not the signature.
        {"no_total_cut_in_last_frame",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroTotalSamples(i);
             Truncate(i, i.bytes.size() - 100);
             return i;
         },
         "ERROR_TRUNCATED @ 0m 19s"},
        // Frame 10 (5.12 s) present twice: the numbering is the witness,
        // with or without a signature or a length.
        {"piped_frame_repeated",
         [] {
             auto i = EncodeFlac(PipedRecipe());
             DuplicateFrame(i, 10);
             return i;
         },
         "ERROR_FRAMES_REPEATED @ 0m 5s"},
        {"frame_repeated",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             DuplicateFrame(i, 10);
             return i;
         },
         "ERROR_FRAMES_REPEATED @ 0m 5s"},
        {"piped_frame_missing",
         [] {
             auto i = EncodeFlac(PipedRecipe());
             RemoveFrame(i, 10);
             return i;
         },
         "ERROR_FRAMES_MISSING @ 0m 5s"},
        // Zeros over the inside of frame 20's body (10.24 s): libFLAC finds
        // its content impossible there, then false headers in its bytes.
        {"zeros_in_frame_body",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             std::fill(i.bytes.begin() + std::ptrdiff_t(i.frames[20] + 100),
                       i.bytes.begin() + std::ptrdiff_t(i.frames[20] + 600), std::uint8_t(0));
             return i;
         },
         "ERROR_LOST_SYNC @ 0m 10s"},
        // Silence read from the file is no silence libFLAC made up.
        {"silent",
         [] {
             FlacRecipe r = PipedRecipe();
             r.silent = true;
             r.channels = 2;
             return EncodeFlac(r);
         },
         "OK"},
        {"silent_frame_missing",
         [] {
             FlacRecipe r = SmallRecipe();
             r.silent = true;
             auto i = EncodeFlac(r);
             RemoveFrame(i, 10);
             return i;
         },
         "ERROR_FRAMES_MISSING @ 0m 5s"},
        // Frame 20 (10.24 s) numbered 25: libFLAC fills 21 to 24 with
        // silence, and the length still meets STREAMINFO's.
        {"frame_number_jumps",
         [] {
             auto i = EncodeFlac(SmallRecipe());
             ZeroMd5(i);
             SetFrameNumber(i, 20, 25);
             return i;
         },
         "ERROR_FRAMES_MISSING @ 0m 10s"},
    };
    TempFolder folder("verdicts");
    for (const VerdictCase& c : cases)
        EXPECT_EQ(VerdictAlsoSplit(folder, std::string(c.name) + ".flac", c.make()), c.expected) << c.name;
}

// Ogg-FLAC with and without a signature: the decoder's Ogg reader drops a
// damaged page without a word; the pages' own checks find it, at the time
// the last intact page reached.
TEST(FlacChecker, OggPagesDamagedOrCut)
{
    TempFolder folder("ogg");
    for (bool bPiped : {false, true}) {
        FlacRecipe recipe = SmallRecipe();
        recipe.ogg = true;
        recipe.piped = bPiped;
        const FlacImage good = EncodeFlac(recipe);
        const std::vector<OggPage> pages = OggPages(good);
        ASSERT_GT(pages.size(), 10u);
        const std::string tag = bPiped ? " piped" : " signed";
        EXPECT_EQ(VerdictOf(folder, "good.oga", good), "OK") << tag;

        const std::size_t middle = pages.size() / 2;
        const std::string before = FormatMinutesSeconds(pages[middle - 1].granule / recipe.sampleRate);
        FlacImage flipped = good;
        flipped.bytes[pages[middle].offset + pages[middle].size / 2] ^= 0x08;
        EXPECT_EQ(VerdictOf(folder, "flipped.oga", flipped), "ERROR_BAD_PAGE @ " + before) << tag;

        FlacImage missing = good;
        missing.bytes.erase(missing.bytes.begin() + std::ptrdiff_t(pages[middle].offset),
                            missing.bytes.begin() + std::ptrdiff_t(pages[middle].offset + pages[middle].size));
        EXPECT_EQ(VerdictOf(folder, "missing.oga", missing), "ERROR_BAD_PAGE @ " + before) << tag;

        FlacImage cut = good;
        cut.bytes.resize(cut.bytes.size() - 100);
        const std::string last = FormatMinutesSeconds(pages[pages.size() - 2].granule / recipe.sampleRate);
        EXPECT_EQ(VerdictOf(folder, "cut.oga", cut), "ERROR_TRUNCATED @ " + last) << tag;
    }
}

// The time of a fault far into a long stream at a low rate: the format
// allows 2^36 samples at 1 Hz, past what 32 bits of seconds hold. A page
// that states that many samples, then a damaged one.
TEST(FlacChecker, TimeOfAFaultPastThirtyTwoBitsOfSeconds)
{
    FlacRecipe recipe = SmallRecipe();
    recipe.ogg = true;
    FlacImage image = EncodeFlac(recipe);
    const std::vector<OggPage> pages = OggPages(image);
    ASSERT_GT(pages.size(), 4u);
    const std::uint64_t samples = ((std::uint64_t(1) << 36) - 1) * recipe.sampleRate;
    for (int i = 0; i < 8; ++i)
        image.bytes[pages[2].offset + 6 + std::size_t(i)] = std::uint8_t(samples >> (8 * i));
    FixOggPageCrc(image, pages[2]);
    image.bytes[pages[3].offset + pages[3].size - 1] ^= 0x01;
    TempFolder folder("long-time");
    // 2^36 - 1 s = 1145324612 min 15 s.
    EXPECT_EQ(VerdictOf(folder, "long.oga", image), "ERROR_BAD_PAGE @ 1145324612m 15s");
}

// The first packet's count of header packets against those that follow:
// a finding, no damage.
TEST(FlacChecker, OggHeaderPacketCount)
{
    FlacRecipe recipe = SmallRecipe();
    recipe.ogg = true;
    FlacImage image = EncodeFlac(recipe);
    const OggPage first = OggPages(image).at(0);
    // The first page holds the first packet alone: 27 bytes, one lacing value.
    const std::size_t count = first.offset + 28 + 7;
    ASSERT_EQ(image.bytes.at(count - 7), 0x7F);
    TempFolder folder("ogg-count");
    // 0 (not stated, as this libFLAC writes), 1 (the Vorbis comment that
    // follows), and 3.
    const std::pair<std::uint8_t, std::string> cases[] = {
        {0, "OK"}, {1, "OK"}, {3, "OK; OGG_HEADER_COUNT @ byte " + std::to_string(count)}};
    for (const auto& [stated, expected] : cases) {
        image.bytes[count] = 0;
        image.bytes[count + 1] = stated;
        FixOggPageCrc(image, first);
        CFlacChecker checker;
        const FileCheckResult result = CheckFile(checker, folder.Write("count.oga", image));
        EXPECT_EQ(result.text + FormatFindings(result.findings), expected) << int(stated);
    }
}

// The number a frame header carries, in one to seven bytes.
TEST(FlacChecker, FrameHeaderNumbers)
{
    struct Case {
        std::vector<std::uint8_t> coded;
        bool bVariable;
        std::uint64_t value;
    };
    const Case cases[] = {
        {{0x00}, false, 0},
        {{0x7F}, false, 127},
        {{0xC2, 0x80}, false, 128},
        {{0xDF, 0xBF}, true, 2047},
        {{0xE0, 0xA0, 0x80}, false, 2048},
        {{0xF0, 0x90, 0x80, 0x80}, true, 0x10000},
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, false, 0x4000000},
        {{0xFE, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, true, (std::uint64_t(1) << 36) - 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> header = {0xFF, std::uint8_t(c.bVariable ? 0xF9 : 0xF8), 0xC9, 0x08};
        header.insert(header.end(), c.coded.begin(), c.coded.end());
        const FrameNumber number = FrameHeaderNumber(header.data());
        EXPECT_EQ(number.nValue, c.value) << c.value;
        EXPECT_EQ(number.bVariable, c.bVariable) << c.value;
    }
}

TEST(FlacChecker, ErrorTimeInMinutesAndSeconds)
{
    // 1950 frames of 4096 samples at 44100 Hz = 7,987,200 samples = 181 s.
    FlacRecipe recipe;
    recipe.staircase = true;
    recipe.totalSamples = 4096ull * 1960;
    FlacImage image = EncodeFlac(recipe);
    FlipFrameCrc16(image, 1950);
    TempFolder folder("time");
    EXPECT_EQ(VerdictOf(folder, "long.flac", image), "ERROR_FRAME_CRC_MISMATCH @ 3m 1s");
}

TEST(FlacChecker, MissingFileThenGoodFileWithTheSameChecker)
{
    TempFolder folder("missing");
    const std::string good = folder.Write("good.flac", EncodeFlac(SmallRecipe()));
    CFlacChecker checker;
    EXPECT_FALSE(checker.Open(folder.Join("not-there.flac")));
    EXPECT_EQ(checker.Message(), "FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE");
    EXPECT_FALSE(checker.IsInitialised());
    EXPECT_EQ(CheckFile(checker, good).text, "OK");
    // A failed decode leaves the decoder initialised; the next Open finishes it.
    FlacImage bad = EncodeFlac(SmallRecipe());
    FlipFrameCrc16(bad, 2);
    EXPECT_EQ(CheckFile(checker, folder.Write("bad.flac", bad)).text, "ERROR_FRAME_CRC_MISMATCH @ 0m 1s");
    EXPECT_TRUE(checker.IsInitialised());
    EXPECT_EQ(CheckFile(checker, good).text, "OK");
    EXPECT_TRUE(checker.Message().empty());
}

TEST(FlacChecker, AnErrorBeforeTheFirstFrameHasNoTimeAfterAnEarlierFile)
{
    TempFolder folder("reuse");
    FlacImage text;
    const std::string words = "just some words, not audio\r\n";
    text.bytes.assign(words.begin(), words.end());
    CFlacChecker checker;
    EXPECT_EQ(CheckFile(checker, folder.Write("good.flac", EncodeFlac(SmallRecipe()))).text, "OK");
    // The earlier file's sample rate must not give this one a time.
    EXPECT_EQ(CheckFile(checker, folder.Write("text.flac", text)).text, "ERROR_NOT_FLAC");
    // Also found by fuzzing, in a real FLAC file whose first frame header is
    // damaged: the same text as from a fresh checker, with this file's
    // time (0m 0s), as a cut there has.
    FlacImage badFirst = EncodeFlac(SmallRecipe());
    FlipFrameHeaderCrc8(badFirst, 0);
    const std::string bad = folder.Write("bad-first.flac", badFirst);
    CFlacChecker fresh;
    const std::string alone = CheckFile(fresh, bad).text;
    EXPECT_EQ(alone, "ERROR_BAD_HEADER @ 0m 0s");
    EXPECT_EQ(CheckFile(checker, bad).text, alone);
}

TEST(FlacChecker, StepsGiveBlockSizesAndEndWithZero)
{
    FlacRecipe recipe = SmallRecipe();
    recipe.totalSamples = 4096 * 3 + 100; // a short last block
    TempFolder folder("steps");
    CFlacChecker checker;
    ASSERT_TRUE(checker.Open(folder.Write("a.flac", EncodeFlac(recipe))));
    EXPECT_EQ(checker.TotalSamples(), recipe.totalSamples);
    std::vector<int> steps;
    for (int s = 1; s != 0 && s != -1 && steps.size() < 20;)
        steps.push_back(s = checker.Step());
    EXPECT_EQ(steps, (std::vector<int>{4096, 4096, 4096, 100, 0}));
    EXPECT_FALSE(checker.IsInitialised());
}

TEST(FlacChecker, StepAfterAnErrorFailsAtTheNextFrame)
{
    // libFLAC keeps reading until it can deliver a frame, so the step that
    // meets the damaged header also meets the next frame, which aborts.
    FlacImage image = EncodeFlac(SmallRecipe());
    FlipFrameHeaderCrc8(image, 2);
    TempFolder folder("stepstop");
    CFlacChecker checker;
    ASSERT_TRUE(checker.Open(folder.Write("a.flac", image)));
    std::vector<int> steps;
    for (int s = 1; s > 0 && steps.size() < 20;)
        steps.push_back(s = checker.Step());
    EXPECT_EQ(steps, (std::vector<int>{4096, 4096, -1}));
    EXPECT_EQ(checker.Message(), "ERROR_BAD_HEADER @ 0m 1s");
    EXPECT_TRUE(checker.IsInitialised());
}

TEST(FlacChecker, NoTotalLengthOpensWithZeroTotal)
{
    FlacImage image = EncodeFlac(SmallRecipe());
    ZeroTotalSamples(image);
    TempFolder folder("nototal");
    CFlacChecker checker;
    ASSERT_TRUE(checker.Open(folder.Write("a.flac", image)));
    EXPECT_EQ(checker.TotalSamples(), 0u);
}

TEST(FlacChecker, NameWithCharactersOutsideTheAnsiCodePage)
{
    TempFolder folder("names");
    const std::string path = folder.Write(u8"测试 ünï ♫ 한국어 🎵.flac", EncodeFlac(SmallRecipe()));
    CFlacChecker checker;
    EXPECT_EQ(CheckFile(checker, path).text, "OK");
}

TEST(FlacChecker, EveryErrorStatusNamesItself)
{
    const std::pair<unsigned, const char*> table[] = {
        {FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC, "ERROR_LOST_SYNC"},
        {FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER, "ERROR_BAD_HEADER"},
        {FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH, "ERROR_FRAME_CRC_MISMATCH"},
        {FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM, "ERROR_UNPARSEABLE_STREAM"},
        {FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA, "ERROR_BAD_METADATA"},
        // What a later libFLAC may add: never an empty message.
        {5, "ERROR_STATUS_5"},
        {99, "ERROR_STATUS_99"},
    };
    for (const auto& [status, word] : table)
        EXPECT_EQ(ErrorStatusWord(FLAC__StreamDecoderErrorStatus(status)), word) << status;
}

TEST(FlacChecker, LongestStatedLengthCutShort)
{
    // A total near the format's 36-bit limit, with a few frames of audio.
    FlacImage image = EncodeFlac(SmallRecipe());
    ZeroMd5(image);
    SetTotalSamples(image, (std::uint64_t(1) << 36) - 1);
    TempFolder folder("longest");
    CFlacChecker checker;
    ASSERT_TRUE(checker.Open(folder.Write("a.flac", image)));
    EXPECT_EQ(checker.TotalSamples(), (std::uint64_t(1) << 36) - 1);
    checker.Reset();
    EXPECT_EQ(VerdictOf(folder, "b.flac", image), "ERROR_TRUNCATED @ 0m 20s");
}

TEST(FlacChecker, DecoderStatesMapToThreeOutcomes)
{
    const std::pair<FLAC__StreamDecoderState, DecoderOutcome> table[] = {
        {FLAC__STREAM_DECODER_SEARCH_FOR_METADATA, DecoderOutcome::GoOn},
        {FLAC__STREAM_DECODER_READ_METADATA, DecoderOutcome::GoOn},
        {FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC, DecoderOutcome::GoOn},
        {FLAC__STREAM_DECODER_READ_FRAME, DecoderOutcome::GoOn},
        {FLAC__STREAM_DECODER_END_OF_STREAM, DecoderOutcome::EndOfStream},
        {FLAC__STREAM_DECODER_OGG_ERROR, DecoderOutcome::Failed},
        {FLAC__STREAM_DECODER_SEEK_ERROR, DecoderOutcome::Failed},
        {FLAC__STREAM_DECODER_ABORTED, DecoderOutcome::Failed},
        {FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR, DecoderOutcome::Failed},
        {FLAC__STREAM_DECODER_UNINITIALIZED, DecoderOutcome::Failed},
    };
    for (const auto& [state, outcome] : table)
        EXPECT_EQ(ClassifyDecoderState(state), outcome) << FLAC__StreamDecoderStateString[state];
}

// A file without a stored signature gets the MD5 an encoder would have
// stored: the signature of the same audio encoded with one. A file with one
// gives that one; a failed file without one gives none.
TEST(FlacChecker, AudioMd5StoredOrComputedAsTheEncoderWould)
{
    TempFolder folder("audio-md5");
    for (unsigned channels : {1u, 2u}) {
        FlacRecipe recipe = SmallRecipe();
        recipe.channels = channels;
        const FlacImage signedImage = EncodeFlac(recipe);
        std::array<std::uint8_t, 16> stored;
        std::copy(signedImage.bytes.begin() + 8 + 18, signedImage.bytes.begin() + 8 + 34, stored.begin());
        FlacImage unsignedImage = signedImage;
        ZeroMd5(unsignedImage);
        FlacImage unsignedBad = unsignedImage;
        FlipFrameCrc16(unsignedBad, 3);

        CFlacChecker checker;
        EXPECT_EQ(CheckFile(checker, folder.Write("signed.flac", signedImage)).text, "OK");
        EXPECT_TRUE(checker.HasMd5Signature());
        EXPECT_EQ(checker.AudioMd5(), Md5Hex(stored));
        EXPECT_EQ(CheckFile(checker, folder.Write("unsigned.flac", unsignedImage)).text, "OK");
        EXPECT_FALSE(checker.HasMd5Signature());
        EXPECT_EQ(checker.AudioMd5(), Md5Hex(stored)) << channels << " channels";
        EXPECT_NE(CheckFile(checker, folder.Write("unsigned-bad.flac", unsignedBad)).text, "OK");
        EXPECT_EQ(checker.AudioMd5(), "");
    }
}

// The digest itself, against RFC 1321's examples, also fed in pieces.
TEST(Md5, RfcExamples)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : cases) {
        CMd5 whole;
        whole.Update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        EXPECT_EQ(Md5Hex(whole.Finish()), hex) << text;
        CMd5 pieces;
        for (std::size_t i = 0; i < text.size(); i += 7)
            pieces.Update(reinterpret_cast<const std::uint8_t*>(text.data()) + i,
                          std::min<std::size_t>(7, text.size() - i));
        EXPECT_EQ(Md5Hex(pieces.Finish()), hex) << text;
    }
}
