// Hostile and changing files: a long tail of bytes that hold false frame
// headers, a file that shrinks while it is checked, exceptions inside the
// decoder's callbacks, and audio held ahead by a cut file. Each ends with
// a verdict (or a stop when told), soon, and in bounded memory.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/split_check.h"
#include "tests/checkwyn/core/split_support.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The image, then `tailBytes` of zeros (a hole: the file is sparse) with a
// copy of a frame header of the image every `every` bytes: each one a
// frame start by its sync code and CRC-8, followed by no frame.
std::string WriteWithFalseHeaders(const TempFolder& folder, const FlacImage& image, std::uint64_t tailBytes,
                                  std::uint64_t every)
{
    const std::string path = folder.Write("junk-tail.flac", image);
    const std::size_t header = FrameHeaderLength(&image.bytes[image.frames[1]], 16);
    {
        std::fstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::in | std::ios::out);
        for (std::uint64_t at = every; at < tailBytes; at += every) {
            out.seekp(std::streamoff(image.bytes.size() + at));
            out.write(reinterpret_cast<const char*>(&image.bytes[image.frames[1]]), std::streamsize(header));
        }
    }
    std::filesystem::resize_file(std::filesystem::u8path(path), image.bytes.size() + tailBytes);
    return path;
}

struct SplitRun {
    FileCheckResult result;
    double seconds = 0;
    double longestWantsHelp = 0; // the longest a caller of WantsHelp waited
    double stopSeconds = -1;     // from the stop to the verdict
};

// The file cut into ranges with `helpers` threads beside the owner; the
// file is stopped at its first decoded frame when `bStop`.
SplitRun RunSplit(const std::string& path, unsigned helpers, bool bStop)
{
    SplitRun run;
    std::mutex lock;
    std::shared_ptr<CSplitCheck> offered;
    std::atomic<bool> bDone{false}, bStopped{false};
    Clock::time_point stoppedAt;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back([&] {
            while (!bDone) {
                std::shared_ptr<CSplitCheck> split;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    split = offered;
                }
                if (!split) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                // As the run asks, under its own lock, between files.
                const Clock::time_point asked = Clock::now();
                const bool bWanted = split->WantsHelp();
                {
                    std::lock_guard<std::mutex> guard(lock);
                    run.longestWantsHelp = std::max(run.longestWantsHelp, SecondsSince(asked));
                }
                if (bWanted)
                    split->Help();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    FileCheckHooks hooks;
    hooks.split.bEnabled = true;
    hooks.split.nRangeBytes = 4000;
    hooks.split.nSmallestFile = 0;
    hooks.keepGoing = [&] { return !bStopped; };
    hooks.splitHooks.progress = [&](std::uint64_t) {
        if (bStop && !bStopped.exchange(true)) {
            std::lock_guard<std::mutex> guard(lock);
            stoppedAt = Clock::now();
        }
    };
    hooks.onSplit = [&](const std::shared_ptr<CSplitCheck>& split) {
        std::lock_guard<std::mutex> guard(lock);
        offered = split;
    };
    CFlacChecker checker;
    const Clock::time_point start = Clock::now();
    run.result = CheckFile(checker, path, hooks);
    run.seconds = SecondsSince(start);
    if (bStopped) {
        std::lock_guard<std::mutex> guard(lock);
        run.stopSeconds = SecondsSince(stoppedAt);
    }
    bDone = true;
    for (std::thread& thread : threads)
        thread.join();
    return run;
}

// A long tail of false frame starts after the audio: the cut file looks
// for its ranges' ends in it without holding up the run (WantsHelp), stops
// within a second when told, and is no slower with a helper than alone.
TEST(Robustness, LongTailOfFalseFrameStarts)
{
    TempFolder folder("junk-tail");
    FlacImage image = EncodeFlac(SmallRecipe());
    const std::string path = WriteWithFalseHeaders(folder, image, std::uint64_t(24) << 20, std::uint64_t(64) << 10);

    const Clock::time_point start = Clock::now();
    const CheckAnswer one = CheckOnOneThread(path);
    const double oneSeconds = SecondsSince(start);
    EXPECT_EQ(one.verdict, FileVerdict::Failed) << one;

    const SplitRun split = RunSplit(path, 1, false);
    EXPECT_EQ(split.result.text, one.text);
    EXPECT_LT(split.longestWantsHelp, 0.5);
    // The goal is "no slower"; the bound leaves room for a loaded machine.
    EXPECT_LT(split.seconds, 2 * oneSeconds + 1.0) << "one thread: " << oneSeconds << " s";

    for (unsigned helpers : {0u, 1u, 3u}) {
        const SplitRun stopped = RunSplit(path, helpers, true);
        EXPECT_EQ(stopped.result.verdict, FileVerdict::Stopped) << helpers;
        EXPECT_GE(stopped.stopSeconds, 0.0) << helpers;
        EXPECT_LT(stopped.stopSeconds, 1.0) << helpers << " helpers";
        EXPECT_LT(stopped.longestWantsHelp, 0.5) << helpers;
    }
}

// One thread alone stops inside a long stretch without a frame, too.
TEST(Robustness, StopInsideALongStretchWithoutFrames)
{
    TempFolder folder("zero-tail");
    const FlacImage image = EncodeFlac(SmallRecipe());
    const std::string path = WriteWithFalseHeaders(folder, image, std::uint64_t(256) << 20, std::uint64_t(256) << 20);
    CFlacChecker checker;
    FileCheckHooks hooks;
    std::atomic<int> asked{0};
    // Between frames, then inside the stretch: stopped the second time it
    // is asked there.
    int steps = 0;
    hooks.afterStep = [&](int) { ++steps; };
    hooks.keepGoing = [&] { return steps < int(image.frames.size()) || ++asked < 2; };
    const Clock::time_point start = Clock::now();
    const FileCheckResult result = CheckFile(checker, path, hooks);
    EXPECT_EQ(result.verdict, FileVerdict::Stopped) << result.text;
    EXPECT_LT(SecondsSince(start), 1.0);
}

// The file is cut shorter while it is checked (another program saved it):
// a verdict of damage, never a read past a buffer (this test runs under
// AddressSanitizer) or a pass.
TEST(Robustness, FileShrinksDuringTheCheck)
{
    TempFolder folder("shrink");
    FlacRecipe recipe = SmallRecipe();
    recipe.totalSamples = 4096 * 60;
    const FlacImage signedImage = EncodeFlac(recipe);
    FlacImage bare = signedImage;
    ZeroMd5(bare);
    ZeroTotalSamples(bare);
    struct Case {
        const char* name;
        const FlacImage* image;
        unsigned helpers; // ~0u: one thread, no split
        std::size_t frame;
        std::size_t past; // bytes of the frame kept
    };
    const unsigned kOne = ~0u;
    const Case cases[] = {
        // A range's end is looked for a byte after its start: 8 bytes are
        // left there.
        {"split, inside frame 8", &signedImage, 1, 8, 9},
        {"split, inside frame 20", &signedImage, 3, 20, 9},
        {"split, inside frame 40", &signedImage, 2, 40, 9},
        {"one thread, inside a frame", &signedImage, kOne, 30, 9},
        {"one thread, at a frame start", &signedImage, kOne, 30, 0},
        {"one thread, no length nor signature, at a frame start", &bare, kOne, 30, 0},
        {"one thread, no length nor signature, inside a frame", &bare, kOne, 30, 9},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("shrinking.flac", *c.image);
        const auto size = std::uintmax_t(c.image->frames[c.frame] + c.past);
        std::atomic<bool> bShrunk{false};
        const auto shrink = [&] {
            if (!bShrunk.exchange(true))
                std::filesystem::resize_file(std::filesystem::u8path(path), size);
        };
        FileCheckHooks hooks;
        if (c.helpers == kOne) {
            hooks.afterStep = [&](int) { shrink(); };
        } else {
            hooks.split.bEnabled = true;
            hooks.split.nRangeBytes = 1;
            hooks.split.nSmallestFile = 0;
            hooks.splitHooks.progress = [&](std::uint64_t) { shrink(); };
        }
        CSplitHelpers helpers(c.helpers != kOne ? c.helpers : 0u);
        hooks.onSplit = helpers.Hook();
        CFlacChecker checker;
        const FileCheckResult result = CheckFile(checker, path, hooks);
        helpers.Join();
        EXPECT_TRUE(bShrunk) << c.name;
        EXPECT_EQ(result.verdict, FileVerdict::Failed) << c.name << ": " << result.text;
        EXPECT_EQ(result.text.rfind("ERROR_TRUNCATED", 0), 0u) << c.name << ": " << result.text;
    }
}

// Out of memory, or any other exception, where libFLAC called the checker
// back (here the frame observer, called with every frame): the file's
// verdict says so, and the checker goes on with the next file.
TEST(Robustness, ExceptionInsideTheDecoderGivesAVerdict)
{
    TempFolder folder("throw");
    const FlacImage image = EncodeFlac(SmallRecipe());
    const std::string path = folder.Write("throws.flac", image);
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* word;
        unsigned helpers; // ~0u: one thread
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "ERROR_OUT_OF_MEMORY", ~0u},
        {"too long", [] { throw std::length_error("vector"); }, "ERROR_OUT_OF_MEMORY", ~0u},
        {"other", [] { throw std::runtime_error("other"); }, "ERROR_INTERNAL", ~0u},
        {"out of memory, cut file", [] { throw std::bad_alloc(); }, "ERROR_OUT_OF_MEMORY", 2},
    };
    for (const Case& c : cases) {
        CFlacChecker checker;
        int frames = 0;
        checker.SetFrameObserver([&](const FrameFacts&) {
            if (++frames == 5)
                c.raise();
        });
        if (c.helpers == ~0u) {
            const FileCheckResult result = CheckFile(checker, path);
            EXPECT_EQ(result.verdict, FileVerdict::Failed) << c.name;
            EXPECT_EQ(result.text, c.word) << c.name;
        } else {
            // Thrown on the thread that hands frames on, inside the cut
            // file: that file is checked again on one thread, where it
            // is thrown again.
            checker.SetFrameObserver([&](const FrameFacts&) { c.raise(); });
            FileCheckHooks hooks;
            hooks.split.bEnabled = true;
            hooks.split.nRangeBytes = 3000;
            hooks.split.nSmallestFile = 0;
            CSplitHelpers helpers(c.helpers);
            hooks.onSplit = helpers.Hook();
            const FileCheckResult result = CheckFile(checker, path, hooks);
            helpers.Join();
            EXPECT_EQ(result.verdict, FileVerdict::Failed) << c.name;
            EXPECT_EQ(result.text, c.word) << c.name;
        }
        checker.SetFrameObserver(nullptr);
        const FileCheckResult next = CheckFile(checker, path);
        EXPECT_EQ(next.text, "OK") << "after " << c.name;
    }
}

// Audio held ahead for cut files is bounded for the whole process, however
// many threads help: with the consumer slowed down, helpers fill the room
// and wait.
TEST(Robustness, AudioHeldAheadIsCappedForTheRun)
{
    TempFolder folder("held");
    FlacRecipe recipe = SmallRecipe();
    recipe.totalSamples = 4096 * 150;
    const FlacImage image = EncodeFlac(recipe);
    const std::string path = folder.Write("held.flac", image);
    const std::size_t frameBytes = 4096 * 2;
    const std::size_t cap = 8 * frameBytes;
    CFlacChecker checker;
    std::atomic<std::size_t> most{0};
    checker.SetFrameObserver([&](const FrameFacts&) {
        most = std::max<std::size_t>(most, CSplitCheck::HeldInProcess());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    FileCheckHooks hooks;
    hooks.split.bEnabled = true;
    hooks.split.nRangeBytes = 2000;
    hooks.split.nSmallestFile = 0;
    hooks.split.nHeldBytes = std::size_t(1) << 30; // per helper: no bound
    hooks.split.nHeldForRun = cap;
    const unsigned kHelpers = 6;
    CSplitHelpers helpers(kHelpers);
    hooks.onSplit = helpers.Hook();
    const FileCheckResult result = CheckFile(checker, path, hooks);
    helpers.Join();
    EXPECT_EQ(result.text, "OK");
    // Each helper may pass the cap by what one frame adds to its buffers
    // (they double as they grow).
    EXPECT_LE(most, cap + kHelpers * 4 * frameBytes) << "of " << 150 * frameBytes << " decoded";
    EXPECT_EQ(CSplitCheck::HeldInProcess(), 0u);
}

} // namespace
