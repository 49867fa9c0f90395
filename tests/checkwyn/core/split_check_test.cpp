// One file decoded on several threads, cut into ranges at frame starts:
// the same answer as one thread's, wherever the cuts and the damage lie.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/md5.h"
#include "checkwyn/core/split_check.h"
#include "tests/checkwyn/core/split_support.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

bool AllFrameStarts(const std::vector<std::uint64_t>& starts, const std::vector<std::size_t>& frames)
{
    for (const std::uint64_t start : starts)
        if (std::find(frames.begin(), frames.end(), std::size_t(start)) == frames.end())
            return false;
    return true;
}

// A mono 16-bit stream written by hand, every subframe verbatim, so that
// the audio's bytes are the samples' own bytes. With `bVariable` the frames
// carry their first sample's number (block sizes may differ).
FlacImage VerbatimFlac(const std::vector<std::vector<std::int16_t>>& blocks, unsigned sampleRate, bool bVariable)
{
    FlacImage image;
    std::vector<std::uint8_t>& out = image.bytes;
    unsigned smallest = 65535, largest = 0;
    std::uint64_t total = 0;
    CMd5 md5;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // The last block may be short: it does not count for the smallest.
        if (k + 1 < blocks.size() || blocks.size() == 1)
            smallest = std::min<unsigned>(smallest, unsigned(blocks[k].size()));
        largest = std::max<unsigned>(largest, unsigned(blocks[k].size()));
        for (const std::int16_t sample : blocks[k]) {
            const std::uint8_t bytes[2] = {std::uint8_t(sample), std::uint8_t(std::uint16_t(sample) >> 8)};
            md5.Update(bytes, 2);
        }
    }
    if (!bVariable)
        smallest = largest;
    const std::array<std::uint8_t, 16> digest = md5.Finish();
    out = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    std::uint8_t info[34] = {};
    for (const std::vector<std::int16_t>& block : blocks)
        total += block.size();
    info[0] = std::uint8_t(smallest >> 8), info[1] = std::uint8_t(smallest);
    info[2] = std::uint8_t(largest >> 8), info[3] = std::uint8_t(largest);
    // Rate (20 bits), channels - 1 (3), bits - 1 (5), total (36).
    const std::uint64_t packed = (std::uint64_t(sampleRate) << 44) | (std::uint64_t(0) << 41) |
                                 (std::uint64_t(15) << 36) | (total & 0xFFFFFFFFFull);
    for (int i = 0; i < 8; ++i)
        info[10 + i] = std::uint8_t(packed >> (56 - 8 * i));
    std::copy(digest.begin(), digest.end(), info + 18);
    out.insert(out.end(), info, info + 34);

    std::uint64_t first = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const std::size_t start = out.size();
        image.frames.push_back(start);
        out.push_back(0xFF);
        out.push_back(bVariable ? 0xF9 : 0xF8);
        out.push_back(0x70 | 0x00); // block size in 16 bits after the number; rate from STREAMINFO
        out.push_back(0x08);        // mono, 16 bits
        // The number (frame or first sample), UTF-8 coded.
        const std::uint64_t number = bVariable ? first : k;
        if (number < 0x80) {
            out.push_back(std::uint8_t(number));
        } else if (number < 0x800) {
            out.push_back(std::uint8_t(0xC0 | (number >> 6)));
            out.push_back(std::uint8_t(0x80 | (number & 0x3F)));
        } else {
            out.push_back(std::uint8_t(0xE0 | (number >> 12)));
            out.push_back(std::uint8_t(0x80 | ((number >> 6) & 0x3F)));
            out.push_back(std::uint8_t(0x80 | (number & 0x3F)));
        }
        const unsigned size = unsigned(blocks[k].size()) - 1;
        out.push_back(std::uint8_t(size >> 8));
        out.push_back(std::uint8_t(size));
        out.push_back(FlacCrc8(&out[start], out.size() - start));
        out.push_back(0x02); // verbatim subframe
        for (const std::int16_t sample : blocks[k]) {
            out.push_back(std::uint8_t(std::uint16_t(sample) >> 8));
            out.push_back(std::uint8_t(sample));
        }
        const std::uint16_t crc = FlacCrc16(&out[start], out.size() - start);
        out.push_back(std::uint8_t(crc >> 8));
        out.push_back(std::uint8_t(crc));
        first += blocks[k].size();
    }
    return image;
}

std::vector<std::int16_t> Noise(std::size_t count, std::uint32_t seed)
{
    std::vector<std::int16_t> samples(count);
    for (std::int16_t& sample : samples) {
        seed = seed * 1103515245u + 12345u;
        sample = std::int16_t(seed >> 16);
        if (std::uint16_t(sample) >> 8 == 0xFF)
            sample = 0x1234; // no sync codes but the ones put there
    }
    return samples;
}

} // namespace

TEST(SplitCheck, CleanFilesAreCutAtFrameStartsAndKeptCut)
{
    TempFolder folder("split-clean");
    for (unsigned channels : {1u, 2u})
        for (bool bSigned : {true, false}) {
            FlacRecipe recipe = SmallRecipe();
            recipe.channels = channels;
            FlacImage image = EncodeFlac(recipe);
            if (!bSigned)
                ZeroMd5(image);
            const std::string path = folder.Write("clean.flac", image);
            const CheckAnswer one = CheckOnOneThread(path);
            EXPECT_EQ(one.text, "OK");
            for (std::uint64_t rangeBytes : {1ull, 3000ull, 20000ull})
                for (unsigned helpers : {0u, 1u, 3u}) {
                    SplitReport report;
                    EXPECT_EQ(CheckSplit(path, rangeBytes, helpers, &report), one)
                        << channels << " channels, " << rangeBytes << " bytes, " << helpers << " helpers";
                    EXPECT_TRUE(report.bSplit);
                    EXPECT_FALSE(report.bGaveUp) << rangeBytes;
                    EXPECT_GT(report.starts.size(), 1u);
                    EXPECT_TRUE(AllFrameStarts(report.starts, image.frames));
                    if (rangeBytes == 1) {
                        EXPECT_EQ(report.starts.size(), image.frames.size()) << "a range per frame";
                    }
                }
        }
}

// Helpers that may hold almost nothing ahead wait for their turn, frame by
// frame, and the answer is the same; so with silence, whose frames are a
// few bytes each and decode to thousands of samples.
TEST(SplitCheck, HelpersWaitWhenTheyMayHoldNoMore)
{
    TempFolder folder("split-held");
    FlacRecipe staircase = SmallRecipe();
    staircase.staircase = true;
    staircase.channels = 2;
    for (const FlacImage& image : {EncodeFlac(SmallRecipe()), EncodeFlac(staircase)}) {
        const std::string path = folder.Write("held.flac", image);
        const CheckAnswer one = CheckOnOneThread(path);
        for (std::size_t held : {std::size_t(1), std::size_t(20000)}) {
            SplitReport report;
            EXPECT_EQ(CheckSplit(path, 1, 3, &report, held), one) << held;
            EXPECT_FALSE(report.bGaveUp);
            EXPECT_GT(report.starts.size(), 3u);
        }
    }
}

// Damage put exactly where a cut falls: the last byte before it, the
// header after it, bytes slipped in between, a cut there.
TEST(SplitCheck, DamageAtARangeBoundary)
{
    TempFolder folder("split-boundary");
    FlacRecipe staircase = SmallRecipe();
    staircase.staircase = true;
    const FlacImage good = EncodeFlac(staircase);
    const std::uint64_t rangeBytes = (good.bytes.size() - good.frames[0]) / 6;
    SplitReport clean;
    CheckSplit(folder.Write("good.flac", good), rangeBytes, 1, &clean);
    ASSERT_GT(clean.starts.size(), 3u);
    for (std::size_t cut = 1; cut < clean.starts.size(); ++cut) {
        const std::size_t k = std::size_t(
            std::find(good.frames.begin(), good.frames.end(), std::size_t(clean.starts[cut])) - good.frames.begin());
        ASSERT_LT(k, good.frames.size());
        const std::pair<const char*, std::function<void(FlacImage&)>> damages[] = {
            {"crc16 before", [&](FlacImage& i) { FlipFrameCrc16(i, k - 1); }},
            {"header crc8 after", [&](FlacImage& i) { FlipFrameHeaderCrc8(i, k); }},
            {"garbage between", [&](FlacImage& i) { InsertGarbage(i, k, 37); }},
            {"audio changed after", [&](FlacImage& i) { AlterConstantFrameKeepCrc(i, k); }},
            {"reserved subframe after", [&](FlacImage& i) { MakeSubframeReserved(i, k); }},
            {"cut there", [&](FlacImage& i) { Truncate(i, i.frames[k]); }},
            {"cut a byte after", [&](FlacImage& i) { Truncate(i, i.frames[k] + 1); }},
            {"cut a byte before", [&](FlacImage& i) { Truncate(i, i.frames[k] - 1); }},
        };
        for (const auto& [name, damage] : damages) {
            FlacImage image = good;
            damage(image);
            const std::string path = folder.Write("damaged.flac", image);
            const CheckAnswer one = CheckOnOneThread(path);
            EXPECT_NE(one.text, "OK") << name;
            for (unsigned helpers : {0u, 2u})
                EXPECT_EQ(CheckSplit(path, rangeBytes, helpers), one) << name << " at cut " << cut;
        }
    }
}

TEST(SplitCheck, FramesOfVaryingBlockSizes)
{
    std::vector<std::vector<std::int16_t>> blocks;
    const std::size_t sizes[] = {1152, 4096, 17, 300, 4608, 2048, 999, 4096, 16, 3000, 1152, 10};
    for (std::size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        blocks.push_back(Noise(sizes[i], std::uint32_t(i + 1)));
    TempFolder folder("split-varying");
    for (bool bVariable : {true, false}) {
        // With a fixed block size only the last frame may be shorter.
        std::vector<std::vector<std::int16_t>> used = blocks;
        if (!bVariable)
            for (std::size_t i = 0; i + 1 < used.size(); ++i)
                used[i] = Noise(2048, std::uint32_t(i + 7));
        const FlacImage image = VerbatimFlac(used, 44100, bVariable);
        const std::string path = folder.Write("varying.flac", image);
        const CheckAnswer one = CheckOnOneThread(path);
        EXPECT_EQ(one.text, "OK") << bVariable;
        for (std::uint64_t rangeBytes : {1ull, 2500ull, 7000ull}) {
            SplitReport report;
            EXPECT_EQ(CheckSplit(path, rangeBytes, 2, &report), one) << bVariable << " " << rangeBytes;
            EXPECT_FALSE(report.bGaveUp);
            EXPECT_TRUE(AllFrameStarts(report.starts, image.frames));
        }
        // Unsigned, the computed signature is the same too.
        FlacImage unsignedImage = image;
        ZeroMd5(unsignedImage);
        ExpectSameWhenSplit(folder.Write("varying-unsigned.flac", unsignedImage), "unsigned");
    }
}

// Audio that holds a frame header whose CRC-8 holds: the sync code and
// header of the next frame, copied into a frame's samples. A cut there
// would split a frame in two; the cut goes to the real frame start after it.
TEST(SplitCheck, SyncCodeInsideAudioIsNoFrameStart)
{
    std::vector<std::vector<std::int16_t>> blocks;
    for (std::uint32_t k = 0; k < 12; ++k)
        blocks.push_back(Noise(1000, k + 1));
    const FlacImage plain = VerbatimFlac(blocks, 44100, false);
    std::vector<std::size_t> planted;
    for (std::size_t k : {2u, 6u, 9u}) {
        // The header of frame k + 1, as bytes of samples 10, 11, ... of frame k.
        const std::size_t header = FrameHeaderLength(&plain.bytes[plain.frames[k + 1]], 16);
        ASSERT_GT(header, 0u);
        std::vector<std::uint8_t> bytes(plain.bytes.begin() + std::ptrdiff_t(plain.frames[k + 1]),
                                        plain.bytes.begin() + std::ptrdiff_t(plain.frames[k + 1] + header));
        bytes.resize((bytes.size() + 1) / 2 * 2, 0);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            blocks[k][10 + i / 2] = std::int16_t(std::uint16_t(bytes[i] << 8 | bytes[i + 1]));
        planted.push_back(k);
    }
    const FlacImage image = VerbatimFlac(blocks, 44100, false);
    for (std::size_t k : planted) {
        // The frame header and the subframe's (1 byte) before the samples.
        const std::size_t at = image.frames[k] + FrameHeaderLength(&image.bytes[image.frames[k]], 16) + 1 + 2 * 10;
        EXPECT_GT(FrameHeaderLength(&image.bytes[at], image.bytes.size() - at), 0u) << "a false start in frame " << k;
    }
    TempFolder folder("split-false-sync");
    const std::string path = folder.Write("false-sync.flac", image);
    const CheckAnswer one = CheckOnOneThread(path);
    EXPECT_EQ(one.text, "OK");
    for (std::uint64_t rangeBytes : {1ull, 12ull, 25ull, 2000ull}) {
        SplitReport report;
        EXPECT_EQ(CheckSplit(path, rangeBytes, 2, &report), one) << rangeBytes;
        EXPECT_FALSE(report.bGaveUp) << rangeBytes;
        EXPECT_TRUE(AllFrameStarts(report.starts, image.frames)) << rangeBytes;
    }
}

// Every thread that decodes a range stops between frames when told, and
// every one of them passes the pause point.
TEST(SplitCheck, StopAndPauseBetweenFramesOnEveryThread)
{
    FlacRecipe recipe = SmallRecipe();
    recipe.totalSamples = 4096 * 200;
    TempFolder folder("split-stop");
    const std::string path = folder.Write("long.flac", EncodeFlac(recipe));
    CFlacChecker checker;
    ASSERT_TRUE(checker.Open(path));
    SplitSettings settings;
    settings.bEnabled = true;
    settings.nRangeBytes = 2000;
    settings.nSmallestFile = 0;
    std::atomic<int> frames{0};
    const std::thread::id owner = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable decodedMore;
    std::map<std::thread::id, int> decoded;        // frames each thread decoded
    std::set<std::thread::id> pausedSinceItsFrame; // passed the pause point after its last frame
    std::set<std::thread::id> pausedBetweenFrames; // and decoded another one after it
    SplitHooks hooks;
    // Told to stop from the 60th frame on, once every thread that decodes
    // has had the chance to pause between two of its frames.
    std::atomic<int> stopAt{-1};
    hooks.keepGoing = [&] {
        if (stopAt >= 0)
            return false;
        std::lock_guard<std::mutex> guard(lock);
        if (frames < 60 || decoded.size() < 2 || pausedBetweenFrames.size() < decoded.size())
            return true;
        stopAt = frames.load();
        return false;
    };
    hooks.pausePoint = [&] {
        std::unique_lock<std::mutex> guard(lock);
        const std::thread::id self = std::this_thread::get_id();
        if (decoded.count(self) == 0)
            return;
        pausedSinceItsFrame.insert(self);
        // The owner holds back after its first frame until the helper has
        // decoded one too, so that two threads take part however they are
        // scheduled.
        if (self == owner)
            decodedMore.wait_for(guard, std::chrono::seconds(30), [&] { return decoded.size() > 1; });
    };
    hooks.progress = [&](std::uint64_t) {
        ++frames;
        std::lock_guard<std::mutex> guard(lock);
        const std::thread::id self = std::this_thread::get_id();
        if (pausedSinceItsFrame.erase(self))
            pausedBetweenFrames.insert(self);
        ++decoded[self];
        decodedMore.notify_all();
    };
    CSplitCheck split(checker, path, settings, hooks);
    std::thread helper([&] {
        while (!split.WantsHelp() && frames == 0)
            std::this_thread::yield();
        split.Help();
    });
    int step = 0;
    EXPECT_EQ(split.Run(step), SplitOutcome::Stopped);
    helper.join();
    // Stopped within a frame or so per thread of being told, of 200.
    ASSERT_GE(stopAt, 60) << "never told to stop";
    EXPECT_LE(frames, stopAt + 4);
    EXPECT_FALSE(split.WantsHelp());
    ASSERT_EQ(decoded.size(), 2u) << "the owner and the helper both decode";
    for (const auto& thread : decoded)
        EXPECT_EQ(pausedBetweenFrames.count(thread.first), 1u)
            << (thread.first == owner ? "the owner" : "the helper") << " never paused between its frames";
}
