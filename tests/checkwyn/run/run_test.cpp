// The verification run: its log to the character, its buttons and progress,
// pause, continue, cancel, and files added while it goes.
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "checkwyn/run/verify_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

// 4 frames of 4096 samples at 8000 Hz.
FlacImage SmallFile()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.staircase = true;
    recipe.totalSamples = 4096 * 4;
    return EncodeFlac(recipe);
}

class VerifyRunTest : public ::testing::Test {
protected:
    VerifyRunTest() : folder("run")
    {
        good = folder.Write("good.flac", SmallFile());
        FlacImage bad = SmallFile();
        FlipFrameCrc16(bad, 2); // 8192 samples = 1 s
        crcBad = folder.Write("bad.flac", bad);
        missing = folder.Join("missing.flac");
    }

    void RunToEnd(const std::vector<std::string>& paths)
    {
        for (const auto& p : paths)
            run.AppendPath(p);
        ASSERT_TRUE(run.StartRun());
        run.WaitForEnd();
        EXPECT_FALSE(run.IsBusy());
    }

    // Blocks until the worker waits on the pause event.
    void WaitUntilWorkerPaused()
    {
        for (int i = 0; i < 5000 && run.PausedWaiters() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(run.PausedWaiters(), 1);
    }

    TempFolder folder;
    std::string good, crcBad, missing;
    CRecordingView view;
    CVerifyRun run{view};
};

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
    ASSERT_EQ(logs.size(), 1u + 2 * 3 + 1);
    EXPECT_TRUE(logs[0].flag);
    EXPECT_EQ(logs[0].text, "");
    EXPECT_EQ(logs[4].text.find("[3/4]"), std::string::npos);
    EXPECT_NE(logs[5].text.find("ERROR_OPENING_FILE\r\n[4/4]\t" + good + "..."), std::string::npos);

    const auto buttons = view.EventsOf(ViewEvent::Buttons);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.front().text, "Pause|Cancel");
    EXPECT_EQ(buttons.back().text, "Start|Close");
}

// The run's first look is shown by StartRun itself, before any worker
// exists: a window that shows it within the Start click is not still busy
// with it when the next click (Pause) comes.
TEST_F(VerifyRunTest, StartRunShowsTheFirstLookBeforeReturning)
{
    run.AppendPath(good);
    std::vector<ViewEvent> atReturn;
    ASSERT_TRUE(run.StartRun());
    atReturn = view.Events();
    run.WaitForEnd();
    ASSERT_GE(atReturn.size(), 3u);
    EXPECT_EQ(atReturn[0].kind, ViewEvent::Log);
    EXPECT_TRUE(atReturn[0].flag);
    EXPECT_EQ(atReturn[0].text, "");
    EXPECT_EQ(atReturn[1].kind, ViewEvent::Progress);
    EXPECT_TRUE(atReturn[1].flag);
    EXPECT_EQ(atReturn[1].value, kRunProgressRange);
    EXPECT_EQ(atReturn[2].kind, ViewEvent::Buttons);
    EXPECT_EQ(atReturn[2].text, "Pause|Cancel");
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
    EXPECT_EQ(positions, expected);
    EXPECT_NE(view.Log().find("nototal.flac...OK\r\n"), std::string::npos);
}

TEST_F(VerifyRunTest, SummaryShapes)
{
    struct Case {
        std::vector<std::string> paths;
        std::string summaryEnd;
    };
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
            EXPECT_EQ(log, "0 files, 0 errors");
        }
        EXPECT_EQ(caseView.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
    }
}

TEST_F(VerifyRunTest, CancelDuringTheThirdOfTenFiles)
{
    std::vector<std::string> paths = {good, crcBad};
    paths.resize(10, good);
    int stepsOfThird = 0;
    view.hook = [&](const ViewEvent& e) {
        // Second step of the third file.
        if (e.kind == ViewEvent::Progress && !e.flag && view.Log().find("[3/10]") != std::string::npos &&
            ++stepsOfThird == 2)
            run.Cancel();
    };
    RunToEnd(paths);
    EXPECT_EQ(view.Log(), "[1/10]\t" + good +
                              "...OK\r\n"
                              "[2/10]\t" +
                              crcBad +
                              "...ERROR_FRAME_CRC_MISMATCH @ 0m 1s\r\n"
                              "[3/10]\t" +
                              good +
                              "...\r\n"
                              "stopped: 2 of 10 files got a verdict\r\n"
                              "2 files, 1 errors [2]");
    EXPECT_EQ(view.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
}

TEST_F(VerifyRunTest, PauseTakesEffectAfterTheStepAndContinueResumesTheSameFile)
{
    std::atomic<bool> continued{false};
    view.hook = [&](const ViewEvent& e) {
        // The second step of the first file (a quarter of the run).
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 16384)
            run.PauseOrContinue();
        // The step after Continue waits until Continue has shown its
        // buttons, or a quick run could end before that.
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 24576) {
            while (!continued)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    run.AppendPath(good);
    run.AppendPath(good);
    ASSERT_TRUE(run.StartRun());
    WaitUntilWorkerPaused();
    const std::size_t eventsWhenPaused = view.Events().size();
    EXPECT_TRUE(run.IsPaused());
    EXPECT_EQ(view.Events().back().text, "Continue|Cancel");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(view.Events().size(), eventsWhenPaused); // blocked, nothing more decoded

    run.PauseOrContinue();
    continued = true;
    run.WaitForEnd();
    std::vector<int> positions;
    for (const ViewEvent& e : view.EventsOf(ViewEvent::Progress))
        positions.push_back(e.value);
    // The same file goes on with its next frame.
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 6),
              (std::vector<int>{65536, 8192, 16384, 24576, 32768, 32768}));
    const auto buttons = view.EventsOf(ViewEvent::Buttons);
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
    EXPECT_EQ(positions, (std::vector<int>{65536, 8192, 0}));
    // The stopped file shows without a verdict and is not counted, as in the console's summary.
    EXPECT_EQ(view.Log(), "[1/2]\t" + good + "...\r\nstopped: 0 of 2 files got a verdict\r\n0 files, 0 errors");
    // The cancel left the event signalled.
    EXPECT_FALSE(run.IsPaused());
}

TEST_F(VerifyRunTest, OneRunAtATime)
{
    view.hook = [&](const ViewEvent& e) {
        if (e.kind == ViewEvent::Progress && !e.flag && e.value == 16384 && CountResets(view) == 1)
            run.PauseOrContinue();
    };
    run.AppendPath(good);
    ASSERT_TRUE(run.StartRun());
    // Busy from the moment StartRun returns, before the worker runs.
    EXPECT_TRUE(run.IsBusy());
    EXPECT_FALSE(run.StartRun());
    WaitUntilWorkerPaused();
    EXPECT_FALSE(run.StartRun());
    run.PauseOrContinue();
    run.WaitForEnd();
    EXPECT_EQ(CountResets(view), 1);
    // Idle again: a new run may start.
    view.hook = nullptr;
    EXPECT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(CountResets(view), 2);
}

TEST_F(VerifyRunTest, FilesAddedDuringTheRunRaiseTheCount)
{
    bool added = false;
    view.hook = [&](const ViewEvent& e) {
        // While the first of two files is checked.
        if (!added && e.kind == ViewEvent::Progress && !e.flag) {
            added = true;
            run.AppendPath(crcBad);
            run.AppendPath(good);
        }
    };
    RunToEnd({good, good});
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
    // The late file stays in the list: a next run would check it.
    EXPECT_EQ(run.PathCount(), 3u);
    // Emptied while idle, the list gives the next run only what joins it
    // then: the late file is not checked, nor are the earlier ones.
    run.ClearPaths();
    EXPECT_EQ(run.PathCount(), 0u);
    RunToEnd({crcBad});
    EXPECT_EQ(view.Log(), "[1/1]\t" + crcBad + "...ERROR_FRAME_CRC_MISMATCH @ 0m 1s\r\n1 files, 1 errors [1]");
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
    for (int i = 0; i < 5000 && owned->PausedWaiters() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    owned.reset(); // paused: must wake, stop and be joined
    EXPECT_EQ(view.Events().back().text, "Start|Close");
    EXPECT_EQ(view.Log(), "[1/1]\t" + good + "...\r\nstopped: 0 of 1 files got a verdict\r\n0 files, 0 errors");
}

namespace {

// The log of a run over `paths` with `jobs` workers; `dropped` joins the
// list while the first file is checked.
std::string RunLog(const std::vector<std::string>& paths, unsigned jobs, const std::vector<std::string>& dropped = {},
                   std::vector<std::string>* inProgress = nullptr)
{
    CRecordingView view;
    CVerifyRun run(view, jobs);
    bool added = false;
    view.hook = [&](const ViewEvent& e) {
        if (!added && e.kind == ViewEvent::Progress && !e.flag) {
            added = true;
            for (const std::string& p : dropped)
                run.AppendPath(p);
        }
    };
    for (const std::string& p : paths)
        run.AppendPath(p);
    EXPECT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(view.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
    if (inProgress)
        for (const ViewEvent& e : view.EventsOf(ViewEvent::InProgress))
            inProgress->push_back(e.text);
    return view.Log();
}

} // namespace

TEST_F(VerifyRunTest, SeveralWorkersWriteTheOneWorkerLogAndTheConsoleLines)
{
    FlacImage image = SmallFile();
    ZeroTotalSamples(image);
    const std::string noTotal = folder.Write("nototal.flac", image);
    FlacImage cut = SmallFile();
    Truncate(cut, cut.frames[2] + 10);
    const std::string truncated = folder.Write("cut.flac", cut);
    const std::vector<std::string> paths = {good,    crcBad, missing, noTotal, good, truncated,
                                            missing, good,   crcBad,  good,    good, noTotal};
    const std::vector<std::string> dropped = {crcBad, good, missing};

    const std::string one = RunLog(paths, 1);
    EXPECT_NE(one.find("cut.flac...ERROR_TRUNCATED @ 0m 1s\r\n"), std::string::npos) << one;
    const std::string oneWithDrops = RunLog(paths, 1, dropped);
    EXPECT_NE(oneWithDrops.find("[13/15]\t" + crcBad), std::string::npos) << oneWithDrops;
    for (unsigned jobs : {2u, 3u, 5u}) {
        std::vector<std::string> inProgress;
        EXPECT_EQ(RunLog(paths, jobs, {}, &inProgress), one) << jobs << " workers";
        // Whatever was shown as being checked is gone at the end.
        if (!inProgress.empty()) {
            EXPECT_EQ(inProgress.back(), "");
        }
        for (const std::string& lines : inProgress)
            for (const std::string& line : LogLines(lines))
                EXPECT_TRUE(line.empty() ||
                            (line[0] == '[' && line.size() > 3 && line.compare(line.size() - 3, 3, "...") == 0))
                    << line;
        // With drops, a header's count depends on when its file began;
        // everything else is the same.
        const std::vector<std::string> got = LogLines(RunLog(paths, jobs, dropped));
        const std::vector<std::string> want = LogLines(oneWithDrops);
        ASSERT_EQ(got.size(), want.size());
        std::size_t lastCount = 0;
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            const std::size_t slash = got[i].find('/'), close = got[i].find("]\t");
            ASSERT_NE(close, std::string::npos) << got[i];
            const std::size_t count = std::stoul(got[i].substr(slash + 1, close - slash - 1));
            EXPECT_TRUE(count == 12 || count == 15) << got[i];
            EXPECT_GE(count, lastCount) << got[i];
            lastCount = count;
            EXPECT_EQ(got[i].substr(0, slash), want[i].substr(0, want[i].find('/')));
            EXPECT_EQ(got[i].substr(close), want[i].substr(want[i].find("]\t")));
        }
        EXPECT_EQ(got.back(), want.back());
    }

    // The console's view of the same run gets the same lines, whole.
    for (unsigned jobs : {1u, 3u}) {
        CRecordingView lines;
        lines.bWholeLines = true;
        CVerifyRun lineRun(lines, jobs);
        for (const std::string& p : paths)
            lineRun.AppendPath(p);
        ASSERT_TRUE(lineRun.StartRun());
        lineRun.WaitForEnd();
        EXPECT_EQ(lines.Log(), one) << jobs << " jobs";
        EXPECT_EQ(lines.Totals().nFiles, 12);
        EXPECT_EQ(lines.Totals().nErrors, 5);
        EXPECT_FALSE(lines.Totals().bStopped);
    }
}

TEST_F(VerifyRunTest, PauseStopsEveryWorkerAndCancelEndsEveryFileInProgress)
{
    std::vector<std::string> paths(12, good);
    paths[4] = crcBad;
    CRecordingView pview;
    CVerifyRun prun(pview, 3);
    std::atomic<bool> paused{false}; // set by a worker, read here
    pview.hook = [&](const ViewEvent& e) {
        // At the first step: every worker then stops after its own first
        // step, each in a file of its own.
        if (!paused && e.kind == ViewEvent::Progress && !e.flag) {
            paused = true;
            prun.PauseOrContinue();
        }
    };
    for (const std::string& p : paths)
        prun.AppendPath(p);
    ASSERT_TRUE(prun.StartRun());
    for (int i = 0; i < 5000 && !(paused && prun.PausedWaiters() == prun.RunningWorkers()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(paused);
    ASSERT_EQ(prun.PausedWaiters(), 3);
    EXPECT_EQ(prun.State(), RunState::Paused);
    EXPECT_EQ(pview.EventsOf(ViewEvent::Buttons).back().text, "Continue|Cancel");
    // Three files in progress: the first in the log, the others after it.
    EXPECT_EQ(pview.Log(), "[1/12]\t" + good + "...");
    EXPECT_EQ(pview.EventsOf(ViewEvent::InProgress).back().text,
              "\r\n[2/12]\t" + good + "...\r\n[3/12]\t" + good + "...");
    const std::size_t eventsWhenPaused = pview.Events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(pview.Events().size(), eventsWhenPaused) << "a paused worker went on";

    prun.Cancel();
    // Stopping, or already past it: the woken workers may end at once.
    const RunState afterCancel = prun.State();
    EXPECT_TRUE(afterCancel != RunState::Running && afterCancel != RunState::Paused) << int(afterCancel);
    prun.WaitForEnd();
    EXPECT_EQ(prun.State(), RunState::Idle);
    std::vector<std::string> lines = LogLines(pview.Log());
    ASSERT_GE(lines.size(), 5u);
    // The stop is said before the summary; it counts the files with verdicts.
    const std::string stoppedLine = lines[lines.size() - 2];
    lines.erase(lines.end() - 2);
    // Every file begun has its line; the ones in progress end with "...".
    int stopped = 0;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        EXPECT_EQ(lines[n - 1].compare(0, 1 + std::to_string(n).size() + 4, "[" + std::to_string(n) + "/12]"), 0)
            << lines[n - 1];
        const std::string verdict = lines[n - 1].substr(lines[n - 1].find("...") + 3);
        if (verdict.empty())
            ++stopped;
        else
            EXPECT_EQ(verdict, n == 5 ? "ERROR_FRAME_CRC_MISMATCH @ 0m 1s" : "OK") << n;
    }
    EXPECT_EQ(stopped, 3);
    EXPECT_LT(lines.size() - 1, paths.size());
    const std::size_t withVerdicts = lines.size() - 1 - std::size_t(stopped);
    EXPECT_EQ(stoppedLine, "stopped: " + std::to_string(withVerdicts) + " of 12 files got a verdict");
    const std::string errors = lines.size() - 1 >= 5 ? "1 errors [5]" : "0 errors";
    EXPECT_EQ(lines.back(), std::to_string(withVerdicts) + " files, " + errors);
    EXPECT_EQ(pview.EventsOf(ViewEvent::Buttons).back().text, "Start|Close");
    EXPECT_EQ(pview.EventsOf(ViewEvent::InProgress).back().text, "");
    EXPECT_EQ(pview.EventsOf(ViewEvent::Progress).back().value, 0);
}

namespace {

// 120 frames of 4096 samples at 8000 Hz, noise: a few hundred kilobytes.
FlacImage LongerFile()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096 * 120;
    return EncodeFlac(recipe);
}

SplitSettings ManyRanges()
{
    SplitSettings settings;
    settings.nRangeBytes = 3000;
    settings.nSmallestFile = 0;
    return settings;
}

} // namespace

// Workers without a file of their own help with the files still going:
// the log is the one worker's, to the character.
TEST_F(VerifyRunTest, IdleWorkersHelpWithFilesGoingAndTheLogStaysTheSame)
{
    const FlacImage longer = LongerFile();
    const std::string big = folder.Write("big.flac", longer);
    FlacImage damaged = longer;
    FlipFrameCrc16(damaged, 70);
    const std::string bigBad = folder.Write("big-bad.flac", damaged);
    FlacImage unsignedImage = longer;
    ZeroMd5(unsignedImage);
    const std::string bigUnsigned = folder.Write("big-unsigned.flac", unsignedImage);
    FlacImage cut = longer;
    Truncate(cut, cut.frames[90]);
    const std::string bigCut = folder.Write("big-cut.flac", cut);
    const std::vector<std::string> paths = {good, big, bigBad, crcBad, bigUnsigned, bigCut, big};

    const std::string one = RunLog(paths, 1);
    for (unsigned jobs : {2u, 3u}) {
        CRecordingView view;
        CVerifyRun splitRun(view, jobs);
        splitRun.SetSplit(ManyRanges());
        for (const std::string& p : paths)
            splitRun.AppendPath(p);
        ASSERT_TRUE(splitRun.StartRun());
        splitRun.WaitForEnd();
        EXPECT_EQ(view.Log(), one) << jobs << " workers";
        // The bar stays within its range, and ends at zero.
        const std::vector<ViewEvent> progress = view.EventsOf(ViewEvent::Progress);
        ASSERT_FALSE(progress.empty());
        for (const ViewEvent& e : progress)
            EXPECT_LE(e.value, kRunProgressRange);
        EXPECT_EQ(progress.back().value, 0);
    }
}

// A pause inside a file that two workers decode holds both, and Cancel
// ends it without a verdict.
TEST_F(VerifyRunTest, PauseAndCancelInsideAFileOfSeveralWorkers)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096 * 400;
    const std::string big = folder.Write("long.flac", EncodeFlac(recipe));
    CRecordingView pview;
    CVerifyRun prun(pview, 2);
    prun.SetSplit(ManyRanges());
    std::atomic<bool> paused{false};
    std::atomic<int> steps{0};
    pview.hook = [&](const ViewEvent& e) {
        // The pause lands after a few frames, with both workers in the file.
        if (e.kind == ViewEvent::Progress && !e.flag && ++steps == 20 && !paused) {
            paused = true;
            prun.PauseOrContinue();
        }
    };
    prun.AppendPath(big);
    ASSERT_TRUE(prun.StartRun());
    for (int i = 0; i < 5000 && !(paused && prun.PausedWaiters() == prun.RunningWorkers()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(paused);
    ASSERT_EQ(prun.PausedWaiters(), 2);
    const std::size_t eventsWhenPaused = pview.Events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pview.Events().size(), eventsWhenPaused) << "a paused worker went on";
    const auto cancelled = std::chrono::steady_clock::now();
    prun.Cancel();
    prun.WaitForEnd();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(2));
    EXPECT_EQ(pview.Log().find("...OK"), std::string::npos) << pview.Log();
    EXPECT_TRUE(pview.Totals().bStopped);
}

namespace {

// A console view that holds the worker at a chosen file: when the run
// shows that the file is begun (before it is checked, with the run's log
// in its hands), the worker waits there until the test lets it go.
class CHoldingView : public CRecordingView {
public:
    explicit CHoldingView(std::string holdAt) : m_holdAt(std::move(holdAt)) { bWholeLines = true; }
    void ShowFiles(std::size_t, std::size_t, const std::string& current) override
    {
        if (current != m_holdAt)
            return;
        std::unique_lock<std::mutex> guard(m_holdLock);
        m_bHeld = true;
        m_changed.notify_all();
        m_changed.wait(guard, [&] { return m_bReleased; });
    }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(m_holdLock);
        m_changed.wait(guard, [&] { return m_bHeld; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_holdLock);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    const std::string m_holdAt;
    std::mutex m_holdLock;
    std::condition_variable m_changed;
    bool m_bHeld = false, m_bReleased = false;
};

} // namespace

// A stop ends the console's view of the run after the files in log order
// that have their verdicts; the line of a stopped file and all after it
// are not written, and the summary counts the lines written.
TEST(ConsoleStop, EndsAfterTheFilesWithVerdicts)
{
    TempFolder folder("console-stop");
    const FlacImage small = SmallFile();
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back(folder.Write("f" + std::to_string(i) + ".flac", small));

    for (unsigned jobs : {1u, 3u}) {
        // Stopped when the 25th file is begun.
        CHoldingView view(paths[24]);
        CVerifyRun run(view, jobs);
        for (const std::string& p : paths)
            run.AppendPath(p);
        ASSERT_TRUE(run.StartRun());
        view.WaitUntilHeld();
        run.Cancel();
        view.Release();
        run.WaitForEnd();
        const RunTotals totals = view.Totals();
        EXPECT_TRUE(totals.bStopped) << "jobs " << jobs;
        // With one job exactly the files before it; with more, a file
        // another worker had begun earlier may be stopped too, and the
        // lines end before it.
        if (jobs == 1)
            ASSERT_EQ(totals.nFiles, 24);
        else
            ASSERT_LE(totals.nFiles, 24) << "jobs " << jobs;
        const std::vector<std::string> lines = view.Lines();
        ASSERT_EQ(lines.size(), std::size_t(totals.nFiles) + 2) << "jobs " << jobs;
        EXPECT_EQ(lines[totals.nFiles], "stopped: " + std::to_string(totals.nFiles) + " of 60 files got a verdict");
        for (int i = 0; i < totals.nFiles; ++i)
            EXPECT_EQ(lines[i], "[" + std::to_string(i + 1) + "/60]\t" + paths[i] + "...OK");
        EXPECT_EQ(lines.back(), std::to_string(totals.nFiles) + " files, 0 errors");
    }
    // Without a stop nothing ends early.
    CRecordingView view;
    view.bWholeLines = true;
    CVerifyRun run(view, 2);
    for (const std::string& p : paths)
        run.AppendPath(p);
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_FALSE(view.Totals().bStopped);
    EXPECT_EQ(view.Totals().nFiles, 60);
    EXPECT_EQ(view.Lines().back(), "60 files, 0 errors");
}
