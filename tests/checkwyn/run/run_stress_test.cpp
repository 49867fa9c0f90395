// Runs under ThreadSanitizer: the window-side calls (start, pause, continue,
// cancel, append, busy tests) hammer a run while its worker decodes.
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "checkwyn/run/run_collection.h"
#include "checkwyn/run/verify_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <thread>

TEST(VerifyRunStress, PausesContinuesCancelsAndAppends)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.blockSize = 256;
    recipe.staircase = true;
    // Twelve frames of 256 samples at 8000 Hz, so each run is short and many runs fit into the 1.5
    // s loop.
    recipe.totalSamples = 256 * 12;
    TempFolder folder("stress");
    const std::string file = folder.Write("a.flac", EncodeFlac(recipe));

    CRecordingView view;
    // A fixed seed repeats the same sequence of choices, though thread timing still differs from
    // run to run.
    std::mt19937 random(42);
    int runsStarted = 0;
    {
        CVerifyRun run(view);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            switch (random() % 6) {
            case 0:
                // A start is tried only when idle, so every accepted start begins a fresh list of
                // three copies.
                if (!run.IsBusy()) {
                    run.ClearPaths();
                    for (int i = 0; i < 3; ++i)
                        run.AppendPath(file);
                    // StartRun returns false while a run is busy, and only the starts it accepts
                    // are counted.
                    runsStarted += run.StartRun() ? 1 : 0;
                }
                break;
            case 1:
                run.PauseOrContinue();
                break;
            case 2:
                // Only one in four picks of this case cancels, so most runs can reach their
                // summary.
                if (random() % 4 == 0)
                    run.Cancel();
                break;
            case 3:
                // Appends while a run goes, which may raise the count of files the running run
                // checks.
                run.AppendPath(file);
                break;
            case 4:
                (void)run.IsBusy();
                (void)run.PathCount();
                (void)run.IsPaused();
                break;
            case 5:
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
                break;
            }
        }
        // Leave it running or paused: the destructor must cancel and join.
    }
    EXPECT_GT(runsStarted, 3);
    // Every run ended with a summary and the idle buttons.
    std::size_t summaries = 0;
    // Matches a summary at the end of the text, at its start or after a CRLF; every file here
    // passes, so no error list follows "errors".
    const std::regex summary(R"((^|\r\n)\d+ files, \d+ errors$)");
    std::string previous;
    for (const ViewEvent& e : view.Events()) {
        // A flagged log event empties the box as a run starts, so the text seen just before it is
        // the previous run's last log.
        if (e.kind == ViewEvent::Log && e.flag) {
            // The first run's reset has no earlier run before it, so nothing is counted.
            if (!previous.empty())
                summaries += std::regex_search(previous, summary) ? 1 : 0;
        }
        if (e.kind == ViewEvent::Log)
            previous = e.text;
    }
    // The last run has no reset after it, so its final log is checked here.
    summaries += std::regex_search(previous, summary) ? 1 : 0;
    EXPECT_EQ(summaries, std::size_t(runsStarted));
    // Even when the loop left a run busy, the destructor's cancel and join end it with the idle
    // buttons.
    EXPECT_EQ(view.Events().back().text, "Start|Close");
}

// The same with files that three workers decode together, cut into many
// ranges: pause, continue and cancel land anywhere inside them.
TEST(VerifyRunStress, PausesContinuesAndCancelsInsideFilesOfSeveralWorkers)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 4096 * 60;
    TempFolder folder("stress-split");
    const std::string file = folder.Write("a.flac", EncodeFlac(recipe));
    SplitSettings split;
    // With ranges of 2000 bytes and no smallest-file limit, the single file is cut into many
    // ranges for the three workers.
    split.nRangeBytes = 2000;
    split.nSmallestFile = 0;

    CRecordingView view;
    std::mt19937 random(7);
    int runsStarted = 0;
    {
        CVerifyRun run(view, 3);
        run.SetSplit(split);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            // Cases 3 and 4 fall to the default, so two choices in five sleep, for up to 3 ms.
            switch (random() % 5) {
            case 0:
                if (!run.IsBusy()) {
                    run.ClearPaths();
                    for (int i = 0; i < 2; ++i)
                        run.AppendPath(file);
                    runsStarted += run.StartRun() ? 1 : 0;
                }
                break;
            case 1:
                run.PauseOrContinue();
                break;
            case 2:
                if (random() % 4 == 0)
                    run.Cancel();
                break;
            default:
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                break;
            }
        }
    }
    EXPECT_GT(runsStarted, 1);
    EXPECT_EQ(view.Events().back().text, "Start|Close");
    // Every file that has a verdict passed.
    const std::string log = view.Log();
    // A stopped file shows no verdict, so any ERROR comes from a file checked to its end.
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}
