// The verification run: its log to the character, its buttons and progress,
// pause, continue, cancel, and files added while it goes.
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/engine/recording_view.h"
#include "checkwyn/engine/verify_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// 4 frames of 4096 samples at 8000 Hz.
FlacImage SmallFile()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.staircase = true;
    // Four frames make four progress steps per file: with one file, each adds 65536 / 4 = 16384.
    recipe.totalSamples = 4096 * 4;
    return EncodeFlac(recipe);
}

class VerifyRunTest : public ::testing::Test {
protected:
    VerifyRunTest() : folder("run")
    {
        good = folder.Write("good.flac", SmallFile());
        FlacImage bad = SmallFile();
        // Hence "@ 0m 1s" in every expected log that holds this file.
        FlipFrameCrc16(bad, 2); // 8192 samples = 1 s
        crcBad = folder.Write("bad.flac", bad);
        // Only a path, never written, so opening it fails.
        missing = folder.Join("missing.flac");
    }

    void RunToEnd(const std::vector<std::string>& paths)
    {
        for (const auto& p : paths)
            run.AppendPath(p);
        // StartRun refuses while a run is busy; WaitForEnd blocks until the worker is done, after
        // which the run must be idle.
        ASSERT_TRUE(run.StartRun());
        run.WaitForEnd();
        EXPECT_FALSE(run.IsBusy());
    }

    // Blocks until the worker waits on the pause event.
    void WaitUntilWorkerPaused()
    {
        // Up to 5000 polls of 1 ms, about five seconds, before the assert fails.
        for (int i = 0; i < 5000 && run.PausedWaiters() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(run.PausedWaiters(), 1);
    }

    TempFolder folder;
    std::string good, crcBad, missing;
    CRecordingView view;
    CVerifyRun run{view};
};

// A Progress event with its flag set is the range being set, once per run, so this counts the runs
// started.
int CountResets(const CRecordingView& view)
{
    int n = 0;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        n += e.flag ? 1 : 0;
    return n;
}

} // namespace

TEST_F(VerifyRunTest, LogOfPassedFailedAndUnopenableFiles)
{
    RunToEnd({good, crcBad, missing, good});
    EXPECT_EQ(view.Log(), "[1/4]\t" + good +
                              "...OK\r\n"
                              "[2/4]\t" +
                              crcBad +
                              "...ERROR_FRAME_CRC_MISMATCH @ 0m 1s\r\n"
                              "[3/4]\t" +
                              missing +
                              "...FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE\r\n"
                              "[4/4]\t" +
                              good +
                              "...OK\r\n"
                              "4 files, 2 errors [2,3]");

    // The box is emptied first, then refreshed twice per opened file and
    // once at the end; the unopenable file shows with the next header.
    const auto logs = view.EventsOf(ViewEvent::Log);
    // One clear, two refreshes for each of the three files that open, one at the end: 1 + 6 + 1 =
    // 8.
    ASSERT_EQ(logs.size(), 1u + 2 * 3 + 1);
    EXPECT_TRUE(logs[0].flag);
    EXPECT_EQ(logs[0].text, "");
    // logs[3] and logs[4] belong to crcBad, so the third header is not yet shown there.
    EXPECT_EQ(logs[4].text.find("[3/4]"), std::string::npos);
    // logs[5], the fourth file's first refresh, brings the unopenable file's result and the next
    // header together.
    EXPECT_NE(logs[5].text.find("ERROR_OPENING_FILE\r\n[4/4]\t" + good + "..."), std::string::npos);

    const auto buttons = view.EventsOf(ViewEvent::Buttons);
    // One when the run starts, one when it ends.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.front().text, "Pause|Cancel");
    EXPECT_EQ(buttons.back().text, "Start|Close");
}

TEST_F(VerifyRunTest, ProgressFollowsTheWholeRunAndReturnsToZero)
{
    RunToEnd({good});
    std::vector<std::pair<int, bool>> progress;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        progress.emplace_back(e.value, e.flag);
    // The range once per run; one position per step, the final step's
    // (0 added) included: here a quarter of the run per frame.
    const std::vector<std::pair<int, bool>> expected = {{65536, true},  {16384, false}, {32768, false}, {49152, false},
                                                        {65536, false}, {65536, false}, {0, false}};
    // Traced: the range 65536 is set once (flag true); each of four frames adds 16384; the final
    // step adds 0 and repeats 65536; the bar then returns to 0.
    EXPECT_EQ(progress, expected);
}

TEST_F(VerifyRunTest, ProgressCountsEveryFileOfTheList)
{
    FlacImage image = SmallFile();
    ZeroTotalSamples(image);
    const std::string noTotal = folder.Write("nototal.flac", image);
    RunToEnd({good, noTotal, missing, good});
    std::vector<int> positions;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        if (!e.flag)
            positions.push_back(e.value);
    // A quarter of the bar per file: by frames for a file with a stated
    // total, all at once at the end for one without; an unopenable file
    // counts as done with the next step shown.
    const std::vector<int> expected = {4096,  8192,  12288, 16384, 16384, 16384, 16384, 16384,
                                       16384, 16384, 53248, 57344, 61440, 65536, 65536, 0};
    // Four files make a quarter of 16384, and a frame of a good file adds 4096 of it; the bar
    // stays at 16384 through the file without a total, and the last file's first frame lands at 3
    // × 16384 + 4096 = 53248, so by then both the second and third files count in full.
    EXPECT_EQ(positions, expected);
    // The file without a stated total is still checked to the end and passes.
    EXPECT_NE(view.Log().find("nototal.flac...OK\r\n"), std::string::npos);
}

TEST_F(VerifyRunTest, SummaryShapes)
{
    struct Case {
        std::vector<std::string> paths;
        std::string summaryEnd;
    };
    // Failed files are listed by their 1-based place in the list: crcBad at 2 and 9, missing at 5.
    const Case cases[] = {
        {{}, "0 files, 0 errors"},
        {{missing}, "...FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE\r\n1 files, 1 errors [1]"},
        {{good, crcBad, good, good, missing, good, good, good, crcBad}, "\r\n9 files, 3 errors [2,5,9]"},
        {{good, good}, "...OK\r\n2 files, 0 errors"},
    };
    for (const Case& c : cases) {
        CRecordingView caseView;
        CVerifyRun caseRun(caseView);
        for (const auto& p : c.paths)
            caseRun.AppendPath(p);
        ASSERT_TRUE(caseRun.StartRun());
        caseRun.WaitForEnd();
        const std::string log = caseView.Log();
        ASSERT_GE(log.size(), c.summaryEnd.size());
        EXPECT_EQ(log.substr(log.size() - c.summaryEnd.size()), c.summaryEnd) << log;
        if (c.paths.empty()) {
            // With no files the log is the summary alone, with no line break before it.
            EXPECT_EQ(log, "0 files, 0 errors");
        }
        EXPECT_EQ(caseView.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
    }
}

TEST_F(VerifyRunTest, CancelDuringTheThirdOfTenFiles)
{
    std::vector<std::string> paths = {good, crcBad};
    // The other eight entries are good files.
    paths.resize(10, good);
    int stepsOfThird = 0;
    // Cancelled from inside the view hook, so the stop comes while the third file is partway
    // through.
    view.hook = [&](const ViewEvent& e) {
        // Second step of the third file.
        if (e.kind == ViewEvent::Progress && !e.flag && view.Log().find("[3/10]") != std::string::npos &&
            ++stepsOfThird == 2)
            run.Cancel();
    };
    RunToEnd(paths);
    // The third file's line ends at "..." with no result, and the summary counts the three files
    // begun, not all ten.
    EXPECT_EQ(view.Log(), "[1/10]\t" + good +
                              "...OK\r\n"
                              "[2/10]\t" +
                              crcBad +
                              "...ERROR_FRAME_CRC_MISMATCH @ 0m 1s\r\n"
                              "[3/10]\t" +
                              good +
                              "...\r\n"
                              "3 files, 1 errors [2]");
    EXPECT_EQ(view.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
}

TEST_F(VerifyRunTest, PauseTakesEffectAfterTheStepAndContinueResumesTheSameFile)
{
    // With two files, a frame is 32768 / 4 = 8192, so 16384 marks the second frame of the first
    // file.
    view.hook = [&](const ViewEvent& e) {
        // The second step of the first file (a quarter of the run).
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 16384)
            run.PauseOrContinue();
    };
    run.AppendPath(good);
    run.AppendPath(good);
    ASSERT_TRUE(run.StartRun());
    WaitUntilWorkerPaused();
    const std::size_t eventsWhenPaused = view.Events().size();
    EXPECT_TRUE(run.IsPaused());
    EXPECT_EQ(view.Events().back().text, "Continue|Cancel");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // No new event after 30 ms shows the worker is blocked, not just slow.
    EXPECT_EQ(view.Events().size(), eventsWhenPaused); // blocked, nothing more decoded

    run.PauseOrContinue();
    run.WaitForEnd();
    // After continuing, the first file goes on at 24576 and 32768, then its final step repeats
    // 32768.
    std::vector<int> positions;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        positions.push_back(e.value);
    // The same file goes on with its next frame.
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 6),
              (std::vector<int>{65536, 8192, 16384, 24576, 32768, 32768}));
    const auto buttons = view.EventsOf(ViewEvent::Buttons);
    // Pause|Cancel at start, Continue|Cancel on pause, Pause|Cancel on continue, Start|Close at
    // the end.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[2].text, "Pause|Cancel");
    EXPECT_EQ(view.Log().substr(view.Log().size() - 17), "2 files, 0 errors");
}

TEST_F(VerifyRunTest, CancelWhilePausedEndsWithoutAnotherStep)
{
    view.hook = [&](const ViewEvent& e) {
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 8192)
            run.PauseOrContinue();
    };
    run.AppendPath(good);
    run.AppendPath(good);
    ASSERT_TRUE(run.StartRun());
    WaitUntilWorkerPaused();
    run.Cancel();
    run.WaitForEnd();
    std::vector<int> positions;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        positions.push_back(e.value);
    // Paused after the first frame, the cancel adds no further step, only the return to 0.
    EXPECT_EQ(positions, (std::vector<int>{65536, 8192, 0}));
    // The file begun counts as one file, without a result and without an error.
    EXPECT_EQ(view.Log(), "[1/2]\t" + good + "...\r\n1 files, 0 errors");
    // The cancel left the event signalled.
    EXPECT_FALSE(run.IsPaused());
}

TEST_F(VerifyRunTest, OneRunAtATime)
{
    view.hook = [&](const ViewEvent& e) {
        // Pauses only in the first run, the one that has set the range once.
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 16384 && CountResets(view) == 1)
            run.PauseOrContinue();
    };
    run.AppendPath(good);
    ASSERT_TRUE(run.StartRun());
    // Busy from the moment StartRun returns, before the worker runs.
    EXPECT_TRUE(run.IsBusy());
    // Refused while busy, both before the worker runs and while it is paused.
    EXPECT_FALSE(run.StartRun());
    WaitUntilWorkerPaused();
    EXPECT_FALSE(run.StartRun());
    run.PauseOrContinue();
    run.WaitForEnd();
    EXPECT_EQ(CountResets(view), 1);
    // Idle again: a new run may start.
    view.hook = nullptr;
    // The same run object starts again once the last one has ended.
    EXPECT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(CountResets(view), 2);
}

TEST_F(VerifyRunTest, FilesAddedDuringTheRunRaiseTheCount)
{
    bool added = false;
    // The flag keeps the hook from appending on every later progress event.
    view.hook = [&](const ViewEvent& e) {
        // While the first of two files is checked.
        if (!added && e.kind == ViewEvent::Progress && !e.flag) {
            added = true;
            run.AppendPath(crcBad);
            run.AppendPath(good);
        }
    };
    RunToEnd({good, good});
    // The first header was written while the count was still 2; every later header shows the
    // raised count of 4.
    EXPECT_EQ(view.Log(), "[1/2]\t" + good +
                              "...OK\r\n"
                              "[2/4]\t" +
                              good +
                              "...OK\r\n"
                              "[3/4]\t" +
                              crcBad +
                              "...ERROR_FRAME_CRC_MISMATCH @ 0m 1s\r\n"
                              "[4/4]\t" +
                              good +
                              "...OK\r\n"
                              "4 files, 1 errors [3]");
}

TEST_F(VerifyRunTest, FilesAddedWhileTheLastIsCheckedStayUnchecked)
{
    bool added = false;
    view.hook = [&](const ViewEvent& e) {
        if (!added && e.kind == ViewEvent::Progress && !e.flag && view.Log().find("[2/2]") != std::string::npos) {
            added = true;
            run.AppendPath(crcBad);
        }
    };
    RunToEnd({good, good});
    EXPECT_EQ(view.Log(), "[1/2]\t" + good +
                              "...OK\r\n"
                              "[2/2]\t" +
                              good +
                              "...OK\r\n"
                              "2 files, 0 errors");
    // The path appended during the last file stays in the list, though the run ended without
    // checking it.
    EXPECT_EQ(run.PathCount(), 3u);
    // The next run from idle begins with a fresh list.
    run.ClearPaths();
    EXPECT_EQ(run.PathCount(), 0u);
}

TEST_F(VerifyRunTest, OwnerGoingAwayCancelsAndWaits)
{
    auto owned = std::make_unique<CVerifyRun>(view);
    view.hook = [&](const ViewEvent& e) {
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 16384)
            owned->PauseOrContinue();
    };
    owned->AppendPath(good);
    ASSERT_TRUE(owned->StartRun());
    // The same wait as WaitUntilWorkerPaused, on the owned run, without its assert.
    for (int i = 0; i < 5000 && owned->PausedWaiters() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The destructor must wake the paused worker, cancel and join it, so the final buttons and
    // summary are in the view when reset returns.
    owned.reset(); // paused: must wake, stop and be joined
    EXPECT_EQ(view.Events().back().text, "Start|Close");
    EXPECT_EQ(view.Log(), "[1/1]\t" + good + "...\r\n1 files, 0 errors");
}
