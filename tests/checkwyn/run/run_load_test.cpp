// A run under load: 20,000 one-frame files (some damaged), files dropped
// while it goes, pause, continue and cancel pressed at random. The log must
// stay exact line for line, the worker must end, and the run must close.
// Natively and under ThreadSanitizer (label tsan); a tenth of the files
// under Wine, where writing the fixtures is slow.
#include "checkwyn/core/collection.h"
#include "checkwyn/core/file_check.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "checkwyn/window/button_texts.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "checkwyn/run/verify_run.h"

#include "common/text_convert.h"
#include "common/ui_texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

#ifdef _WIN32
constexpr int kFiles = 2000;
#else
constexpr int kFiles = 20000;
#endif
constexpr int kBadEvery = 997; // every 997th file has a damaged frame

// Keeps the log as the window's box would show it, and counts the file
// headers so the test can press buttons at a point of the run. Appending
// keeps the cost flat for a long run.
class CLoadView : public IVerifyView {
public:
    void ShowLog(const std::string& text, bool bReplace) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bReplace) {
            m_log = text;
            ++m_nReplaces;
        } else {
            m_log += text;
        }
        for (std::size_t at = text.find("]\t"); at != std::string::npos; at = text.find("]\t", at + 2))
            ++m_nHeaders;
    }
    void ShowInProgress(const std::string&) override {}
    void SetProgress(int, bool) override {}
    void ShowState(RunState state) override
    {
        const RunButtonTexts texts = ButtonTextsFor(state);
        std::lock_guard<std::mutex> guard(m_lock);
        const int english = common::LanguageByCode(L"en");
        m_buttons = common::WideToUtf8(common::TextIn(english, texts.ok)) + "|" +
                    common::WideToUtf8(common::TextIn(english, texts.cancel));
    }
    std::string Log() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }
    std::string Buttons() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_buttons;
    }
    int Replaces() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nReplaces;
    }
    int Headers() const { return m_nHeaders.load(); }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_log.clear();
        m_nHeaders = 0;
        m_nReplaces = 0;
    }

private:
    mutable std::mutex m_lock;
    std::string m_log;
    std::string m_buttons;
    int m_nReplaces = 0;
    std::atomic<int> m_nHeaders{0};
};

class RunLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = new TempFolder("load");
        FlacRecipe recipe;
        recipe.sampleRate = 8000;
        recipe.blockSize = 256;
        recipe.staircase = true;
        recipe.totalSamples = 256; // one frame
        const FlacImage good = EncodeFlac(recipe);
        FlacImage bad = good;
        FlipFrameCrc16(bad, 0);
        for (int i = 0; i < kFiles; ++i) {
            const bool damaged = i % kBadEvery == kBadEvery - 1;
            const std::string folder = "f" + std::to_string(i / 500) + "/";
            s_root->Write(folder + (damaged ? "bad-" : "ok-") + std::to_string(i) + ".flac", damaged ? bad : good);
        }
        for (int i = 0; i < 60; ++i)
            s_root->Write("dropped/d" + std::to_string(i) + (i % 7 == 3 ? "-bad.flac" : "-ok.flac"),
                          i % 7 == 3 ? bad : good);
        // What each kind of file must read in the log, from a fresh checker.
        CFlacChecker checker;
        s_verdicts["ok"] = CheckFile(checker, s_root->Write("probe/ok.flac", good)).text;
        s_verdicts["bad"] = CheckFile(checker, s_root->Write("probe/bad.flac", bad)).text;
    }
    static void TearDownTestSuite()
    {
        delete s_root;
        s_root = nullptr;
    }

    static std::vector<std::string> Scan(const std::string& folder)
    {
        std::vector<std::string> paths;
        ScanFolder(PlatformFileSystem(), s_root->Join(folder),
                   [&](const std::string& p, const FileStamp&) { paths.push_back(p); });
        return paths;
    }

    static std::string VerdictFor(const std::string& path)
    {
        return s_verdicts.at(path.find("bad") != std::string::npos ? "bad" : "ok");
    }

    // The log, line by line, against the list the run walked: entry n is
    // list[n-1] with its verdict, its count is what the list held when the
    // entry began (never less than n, never falling), and the summary
    // counts exactly the failures. A cancelled run may end on an entry
    // with no verdict; with several workers, up to one per worker, anywhere
    // (a worker may lag far behind the others, and files that finished
    // after the one it was on keep their verdicts).
    // Returns the number of entries.
    static std::size_t ExpectExactLog(const std::string& log, const std::vector<std::string>& list,
                                      std::size_t firstCount, bool mayEndStopped, std::size_t workers = 1)
    {
        std::vector<std::string> lines = LogLines(log);
        EXPECT_GE(lines.size(), 1u);
        // A stopped run says so on the line before the summary.
        std::string stoppedLine;
        if (lines.size() >= 2 && lines[lines.size() - 2].compare(0, 9, "stopped: ") == 0) {
            stoppedLine = lines[lines.size() - 2];
            lines.erase(lines.end() - 2);
        }
        const std::size_t entries = lines.size() - 1;
        std::size_t lastCount = firstCount;
        std::string failed;
        int errors = 0;
        std::size_t stopped = 0, withoutVerdict = 0;
        for (std::size_t n = 1; n <= entries; ++n) {
            const std::string& line = lines[n - 1];
            const std::string head = "[" + std::to_string(n) + "/";
            const std::size_t tab = line.find("]\t");
            if (line.compare(0, head.size(), head) != 0 || tab == std::string::npos) {
                ADD_FAILURE() << "line " << n << ": " << line;
                return entries;
            }
            const std::size_t count = std::stoul(line.substr(head.size(), tab - head.size()));
            EXPECT_GE(count, std::max(n, lastCount)) << line;
            EXPECT_LE(count, list.size()) << line;
            lastCount = count;
            const std::string prefix = list[n - 1] + "...";
            if (line.compare(tab + 2, prefix.size(), prefix) != 0) {
                ADD_FAILURE() << line << " vs " << list[n - 1];
                return entries;
            }
            const std::string verdict = line.substr(tab + 2 + prefix.size());
            if (mayEndStopped && verdict.empty() && (workers == 1 ? n == entries : ++stopped <= workers)) {
                ++withoutVerdict;
                continue;
            }
            EXPECT_EQ(verdict, VerdictFor(list[n - 1])) << line;
            if (verdict != "OK") {
                ++errors;
                failed += (failed.empty() ? "" : ",") + std::to_string(n);
            }
        }
        // Files with verdicts count; the stopped ones do not. The failed
        // numbers: the first twenty, then how many more.
        const std::size_t files = entries - withoutVerdict;
        std::string summary = std::to_string(files) + " files, " + std::to_string(errors) + " errors";
        if (!failed.empty()) {
            std::size_t cut = 0, shown = 0;
            while (shown < 20 && (cut = failed.find(',', cut ? cut + 1 : 0)) != std::string::npos)
                ++shown;
            summary += cut == std::string::npos
                           ? " [" + failed + "]"
                           : " [" + failed.substr(0, cut) + " and " + std::to_string(errors - 20) + " more]";
        }
        EXPECT_EQ(lines.back(), summary);
        // (A cancel between two files stops the run with no file cut short.)
        if (withoutVerdict > 0) {
            EXPECT_FALSE(stoppedLine.empty());
        }
        if (!stoppedLine.empty()) {
            EXPECT_EQ(stoppedLine.compare(0, 9 + std::to_string(files).size() + 4,
                                          "stopped: " + std::to_string(files) + " of "),
                      0)
                << stoppedLine;
        }
        return entries;
    }

    static void RunAllFiles(unsigned jobs);

    // Pauses, checks that the worker really stands still, and continues.
    static void PauseAWhile(CVerifyRun& run, CLoadView& view, std::mt19937& random)
    {
        run.PauseOrContinue();
        if (!run.IsPaused())
            return; // the run ended meanwhile
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Every worker still going stands still after its current step.
        const auto stoodStill = [&] { return run.PausedWaiters() > 0 && run.PausedWaiters() == run.RunningWorkers(); };
        while (run.IsBusy() && !stoodStill() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        if (stoodStill()) {
            const int headers = view.Headers();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            EXPECT_EQ(view.Headers(), headers) << "a paused run went on";
            EXPECT_EQ(view.Buttons(), "Continue|Cancel");
        }
        run.PauseOrContinue();
    }

    static TempFolder* s_root;
    static std::map<std::string, std::string> s_verdicts;
};

TempFolder* RunLoadTest::s_root = nullptr;
std::map<std::string, std::string> RunLoadTest::s_verdicts;

TEST_F(RunLoadTest, AllFilesWithDropsAndPausesGiveAnExactLog)
{
    RunAllFiles(1);
}

TEST_F(RunLoadTest, SeveralWorkersWithDropsAndPausesGiveAnExactLog)
{
    RunAllFiles(3);
}

void RunLoadTest::RunAllFiles(unsigned jobs)
{
    ASSERT_EQ(s_verdicts["ok"], "OK");
    ASSERT_NE(s_verdicts["bad"], "OK");
    std::vector<std::string> list = Scan("");
    // The probes and the dropped folder are found too; they stay in the list.
    ASSERT_EQ(list.size(), std::size_t(kFiles) + 60 + 2);
    const std::vector<std::string> dropped = Scan("dropped");

    CLoadView view;
    std::mt19937 random(20000);
    {
        CVerifyRun run(view, jobs);
        for (const std::string& p : list)
            run.AppendPath(p);
        const std::size_t firstCount = list.size();
        ASSERT_TRUE(run.StartRun());
        std::size_t nextDrop = 0;
        int pauses = 0;
        while (run.IsBusy()) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            // Drops only in the first half, so they land while the run is
            // surely still going (a drop after the end starts a new run).
            if (nextDrop < dropped.size() && view.Headers() < kFiles / 2 && random() % 2 == 0) {
                for (int k = 0; k < 5 && nextDrop < dropped.size(); ++k) {
                    run.AppendPath(dropped[nextDrop]);
                    list.push_back(dropped[nextDrop++]);
                }
            } else if (random() % 4 == 0) {
                PauseAWhile(run, view, random);
                ++pauses;
            }
        }
        run.WaitForEnd();
        EXPECT_EQ(nextDrop, dropped.size());
        EXPECT_GT(pauses, 0);
        EXPECT_EQ(ExpectExactLog(view.Log(), list, firstCount, false), list.size());
        EXPECT_EQ(view.Replaces(), 1);
        EXPECT_EQ(view.Buttons(), "Start|Close");
        EXPECT_FALSE(run.IsBusy());
    }
}

TEST_F(RunLoadTest, CancelAtRandomEndsTheWorkerWithAnExactLog)
{
    const std::vector<std::string> list = Scan("");
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        CLoadView view;
        // Rounds 2 to 5 with several workers: every file in progress ends
        // with "..." then, which the exact-log check allows only last; so
        // those rounds check the stopped lines apart.
        const unsigned jobs = round < 2 ? 1 : 3;
        CVerifyRun run(view, jobs);
        for (const std::string& p : list)
            run.AppendPath(p);
        ASSERT_TRUE(run.StartRun());
        // Early enough that the run is surely still going when the cancel
        // comes (three quarters of the list are left).
        const int cancelAt = int(random() % (list.size() / 4));
        while (run.IsBusy() && view.Headers() < cancelAt) {
            if (random() % 50 == 0)
                PauseAWhile(run, view, random);
            std::this_thread::yield();
        }
        // Half the rounds cancel a paused run: the worker must wake and end.
        if (round % 2 == 1) {
            run.PauseOrContinue();
            while (run.IsBusy() && (run.PausedWaiters() == 0 || run.PausedWaiters() != run.RunningWorkers()))
                std::this_thread::yield();
        }
        run.Cancel();
        run.WaitForEnd();
        EXPECT_FALSE(run.IsBusy());
        const std::size_t entries = ExpectExactLog(view.Log(), list, list.size(), true, jobs);
        EXPECT_LT(entries, list.size()) << "round " << round;
        EXPECT_EQ(view.Buttons(), "Start|Close");
    }
    // Closing while a run goes on and while it is paused: the run cancels
    // and waits for its workers.
    for (bool paused : {false, true}) {
        CLoadView view;
        auto run = std::make_unique<CVerifyRun>(view, paused ? 3 : 1);
        for (const std::string& p : list)
            run->AppendPath(p);
        ASSERT_TRUE(run->StartRun());
        while (view.Headers() < 50)
            std::this_thread::yield();
        if (paused)
            run->PauseOrContinue();
        run.reset();
        EXPECT_EQ(view.Buttons(), "Start|Close");
        EXPECT_LT(ExpectExactLog(view.Log(), list, list.size(), true, paused ? 3 : 1), list.size());
    }
}

} // namespace
