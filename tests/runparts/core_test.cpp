// runparts' portable core: its command line, the console's rendering of a
// part's output, the names of the parts, and the order of a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "common/text_convert.h"
#include "runparts/command_line.h"
#include "runparts/part_names.h"
#include "runparts/run_parts.h"
#include "runparts/screen_lines.h"

namespace runparts {
namespace {

using ::testing::ElementsAre;

TEST(CommandLine, GoodAndBad) {
    const struct {
        std::vector<std::wstring> arguments;
        bool ok;
        int jobs, parts;
        std::wstring script;
    } cases[] = {
        {{L"--jobs", L"2", L"--parts", L"5", L"C:\\a b\\go.bat"}, true, 2, 5, L"C:\\a b\\go.bat"},
        {{L"--parts", L"17", L"--jobs", L"8", L"D:\\\x6668\x66F2\\go.bat"}, true, 8, 17, L"D:\\\x6668\x66F2\\go.bat"},
        {{L"--jobs", L"1", L"--parts", L"1", L"go.bat"}, true, 1, 1, L"go.bat"},
        {{}, false, 0, 0, L""},
        {{L"--jobs", L"2", L"--parts", L"5"}, false, 0, 0, L""},                              // no script
        {{L"--jobs", L"2", L"C:\\go.bat"}, false, 0, 0, L""},                                 // no --parts
        {{L"--jobs", L"0", L"--parts", L"5", L"go.bat"}, false, 0, 0, L""},                   // none at once
        {{L"--jobs", L"2", L"--parts", L"-1", L"go.bat"}, false, 0, 0, L""},                  // a sign
        {{L"--jobs", L"2x", L"--parts", L"5", L"go.bat"}, false, 0, 0, L""},                  // not a number
        {{L"--jobs", L" 2", L"--parts", L"5", L"go.bat"}, false, 0, 0, L""},                  // a blank
        {{L"--jobs", L"99999999999", L"--parts", L"5", L"go.bat"}, false, 0, 0, L""},         // too large
        {{L"--jobs", L"2", L"--jobs", L"3", L"--parts", L"5", L"go.bat"}, false, 0, 0, L""},  // twice
        {{L"--jobs", L"2", L"--parts", L"5", L"go.bat", L"more"}, false, 0, 0, L""},          // two scripts
        {{L"--jobs", L"2", L"--parts", L"5", L"--verbose", L"go.bat"}, false, 0, 0, L""},
        {{L"--jobs", L"2", L"--parts", L"5", L""}, false, 0, 0, L""},  // empty script
        {{L"--jobs"}, false, 0, 0, L""},
    };
    for (const auto& c : cases) {
        Options options;
        std::wstring error;
        std::wstring shown;
        for (const auto& a : c.arguments) shown += L"[" + a + L"]";
        ASSERT_EQ(ParseArguments(c.arguments, options, error), c.ok) << common::WideToUtf8(shown);
        if (c.ok) {
            EXPECT_EQ(options.jobs, c.jobs);
            EXPECT_EQ(options.parts, c.parts);
            EXPECT_EQ(options.script, c.script);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(CommandLine, PlainFileNames) {
    for (const wchar_t* good : {L"go.bat", L"Go_2-b.BAT", L"\x6668\x66F2.bat", L"Caf\xE9.bat", L"\x0416.cmd"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const wchar_t* bad : {L"", L"a b.bat", L"a&b.bat", L"100%.bat", L"a^b.bat", L"a\"b.bat", L"(x).bat",
                               L"a,b.bat", L"a;b.bat", L"a=b.bat", L"a!b.bat", L"a|b.bat", L"a<b.bat", L"a\tb.bat",
                               L"a\x3000"
                               L"b.bat",
                               L"a\xA0"
                               L"b.bat",
                               L"a\x2002"
                               L"b.bat",
                               L"a\xD7"
                               L"b.bat"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(CommandLine, WorkersRunWithDelayedExpansionOffAndNoAutoRun) {
    // A registry setting may turn delayed expansion on for every cmd; the
    // switch on the command line wins over it, so "!" in a name stays.
    EXPECT_EQ(WorkerCommandLine(L"C:\\Windows\\system32\\cmd.exe", L"go.bat", L"m1f"),
              L"\"C:\\Windows\\system32\\cmd.exe\" /v:off /d /c go.bat sonorell-worker m1f");
}

// Stands for the console's code page: each byte from 0x80 up is one
// character U+0400 + (byte - 0x80), so the test sees which way a line went.
std::wstring FakeCodePage(std::string_view bytes) {
    std::wstring text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.push_back(b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(0x400 + (b - 0x80)));
    }
    return text;
}

TEST(ScreenLines, Utf8OrTheConsoleCodePage) {
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"plain ASCII", L"plain ASCII"},
        {"Caf\xC3\xA9 \xE6\x99\xA8\xE6\x9B\xB2", L"Caf\xE9 \x6668\x66F2"},
        {"\xF0\x9F\x8E\xB5", L"\U0001F3B5"},
        {"Caf\x82", L"Caf\x402"},                       // a code page 850 "é"
        {"\xB3\xBF\xC7\xFA", L"\x433\x43F\x447\x47A"},  // two GBK characters
        {"\xC3", L"\x443"},                             // cut short
        {"\xC0\xAF", L"\x440\x42F"},                    // overlong
        {"\xED\xA0\x80", L"\x46D\x420\x400"},           // a surrogate
        {"\xF4\x90\x80\x80", L"\x474\x410\x400\x400"},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeLine(c.bytes, FakeCodePage), c.text) << c.bytes;
    }
}

TEST(ScreenLines, RedrawnAsATerminalShowsThem) {
    const struct {
        std::wstring text, shown;
    } cases[] = {
        {L"a.wav: 10% complete\ra.wav: 55% complete\ra.wav: wrote 123 bytes, ratio=0.5",
         L"a.wav: wrote 123 bytes, ratio=0.5"},
        // What a shorter text leaves standing, as on the screen.
        {L"a.wav: 99% complete, ratio=0.512\ra.wav: ok", L"a.wav: ok% complete, ratio=0.512"},
        {L"a.flac: testing, 19% complete"
         L"ok            ",
         L"a.flac: testing, ok"},
        {L"\b\b\bx", L"x"},    // no further back than the start
        {L"abc\b\b", L"abc"},  // going back erases nothing
        {L"trailing   ", L"trailing"},
        {L"  inner  blanks\r", L"  inner  blanks"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(RenderLine(c.text), c.shown) << c.text;
}

TEST(ScreenLines, LongProgressRunKeepsOnlyItsEnd) {
    std::string progress;
    for (int i = 0; i <= 100; ++i) progress += "\rCaf\xC3\xA9.wav: " + std::to_string(i) + "% complete, ratio=0.6";
    for (int i = 0; i < 5000; ++i) progress += "\b";  // flac's way of clearing before its verdict
    progress += "\rCaf\xC3\xA9.wav: Verify OK, wrote 4242 bytes, ratio=0.611\r\n";
    const std::string output = "\r\nflac 1.4.2\r\n" + progress + "cmd says \x82\r\ntail without line end";
    EXPECT_THAT(ScreenLines(output, FakeCodePage),
                ElementsAre(L"", L"flac 1.4.2", L"Caf\xE9.wav: Verify OK, wrote 4242 bytes, ratio=0.611",
                            L"cmd says \x402", L"tail without line end"));
    EXPECT_TRUE(ScreenLines("", FakeCodePage).empty());
    EXPECT_THAT(ScreenLines("\n\n", FakeCodePage), ElementsAre(L"", L""));
}

std::optional<std::wstring> FakeEnvironment(const std::wstring& name) {
    static const std::map<std::wstring, std::wstring> variables = {
        {L"SONORELL_T3", L"Caf\xE9 \x6668\x66F2 "},
        {L"SONORELL_T4", L"100% & \"x\".wav"},
        {L"EMPTY", L""},
    };
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
}

TEST(PartNames, ExpandedAsCmdExpandsThem) {
    const struct {
        std::wstring quoted, name;
    } cases[] = {
        {L"\"D:\\cd\\a.wav\"", L"D:\\cd\\a.wav"},
        {L"\"D:\\Live & 100%% \"\"x\"\".wav\"", L"D:\\Live & 100% \"x\".wav"},
        {L"\"%SONORELL_T3%\"", L"Caf\xE9 \x6668\x66F2 "},
        {L"\"%SONORELL_T3%%%%SONORELL_T4%\"", L"Caf\xE9 \x6668\x66F2 %100% & \"x\".wav"},
        {L"\"D:\\%SONORELL_T3%.wav\"", L"D:\\Caf\xE9 \x6668\x66F2 .wav"},
        // A variable's value is taken as it is: no "%%" or "\"\"" in it is undone.
        {L"\"%SONORELL_T4%%%\"", L"100% & \"x\".wav%"},
        {L"\"%EMPTY%a\"", L"a"},
        {L"\"%NOT_SET%.wav\"", L"%NOT_SET%.wav"},  // says what it would have been
        {L"\"a % b\"", L"a  b"},                   // a lone % is dropped
        {L"\"\"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.quoted, FakeEnvironment), c.name) << c.quoted;
}

TEST(PartNames, FromTheLineAfterEachLabel) {
    const std::wstring script =
        L"@echo off\r\n"
        L"if \"%~1\"==\"sonorell-worker\" goto sonorell_worker\r\n"
        L"runparts --jobs 2 --parts 5 \"%~f0\"\r\n"
        L"rem sonorell-file \"not after a label\"\r\n"
        L":sonorell_part_1\r\n"
        L"rem sonorell-file \"D:\\cd\\a 100%%.wav\"\r\n"
        L"flac \"D:\\cd\\a 100%%.wav\" || exit /b 1\r\n"
        L"exit /b 0\r\n"
        L":SONORELL_PART_2  \r\n"
        L"  REM Sonorell-File \"%SONORELL_T3%%%%SONORELL_T4%\"\r\n"
        L":sonorell_part_3\r\n"  // no name line
        L"flac x.wav\r\n"
        L"rem sonorell-file \"too late\"\r\n"
        L":sonorell_part_4\n"
        L"rem sonorell-file \"LF only\"\n"
        L":sonorell_part_4\n"  // a later twin: cmd never goes there
        L"rem sonorell-file \"twin\"\n"
        L":sonorell_part_6\r\n"  // past --parts
        L"rem sonorell-file \"six\"\r\n"
        L":sonorell_part_5\r\n"
        L"rem sonorell-file unquoted\r\n";
    EXPECT_THAT(PartNames(script, 5, FakeEnvironment),
                ElementsAre(L"D:\\cd\\a 100%.wav", L"Caf\xE9 \x6668\x66F2 %100% & \"x\".wav", L"part 3", L"LF only",
                            L"part 5"));
    EXPECT_THAT(PartNames(L"", 2, FakeEnvironment), ElementsAre(L"part 1", L"part 2"));
}

// Parts whose ends the test decides, recording what was started when.
class FakeLauncher : public PartLauncher {
public:
    std::set<int> unstartable;                     // these cannot start
    std::map<int, bool> fails;                     // part -> its end fails
    std::deque<int> endOrder;                      // which running part ends next (front first); else the oldest
    int stopAfterEnds = -1;                        // a stop comes once this many parts have ended
    std::vector<std::vector<int>> runningAtStart;  // the running set each time a part starts
    std::vector<int> started;
    std::set<int> running;
    bool stopped = false;
    int ends = 0;

    bool Start(int part, std::wstring& why) override {
        if (unstartable.count(part)) {
            why = L"cannot start part " + std::to_wstring(part);
            return false;
        }
        started.push_back(part);
        running.insert(part);
        runningAtStart.emplace_back(running.begin(), running.end());
        return true;
    }
    std::optional<PartEnd> WaitForEnd() override {
        if (ends == stopAfterEnds) return std::nullopt;
        EXPECT_FALSE(running.empty());
        int part = *running.begin();
        while (!endOrder.empty()) {
            const int next = endOrder.front();
            endOrder.pop_front();
            if (running.count(next)) {
                part = next;
                break;
            }
        }
        running.erase(part);
        ++ends;
        return PartEnd{part, fails[part], "output of " + std::to_string(part) + "\n", {}};
    }
    void StopAll() override {
        stopped = true;
        running.clear();
    }
};

TEST(RunParts, AtMostJobsAtOnceInPartOrder) {
    for (int jobs : {1, 2, 3, 8}) {
        FakeLauncher launcher;
        launcher.endOrder = {2, 1, 4, 3};
        std::vector<int> endedOrder;
        std::vector<std::string> outputs;
        const RunSummary summary = RunParts(jobs, 6, launcher, [&](const PartEnd& end) {
            endedOrder.push_back(end.part);
            outputs.push_back(end.output);
        });
        EXPECT_THAT(launcher.started, ElementsAre(1, 2, 3, 4, 5, 6)) << jobs;
        std::size_t most = 0;
        for (const auto& set : launcher.runningAtStart) most = std::max(most, set.size());
        EXPECT_EQ(most, static_cast<std::size_t>(std::min(jobs, 6))) << jobs;
        EXPECT_EQ(endedOrder.size(), 6u);
        EXPECT_EQ(outputs[0], "output of " + std::to_string(endedOrder[0]) + "\n");
        EXPECT_EQ(summary.done, 6);
        EXPECT_TRUE(summary.failed.empty());
        EXPECT_FALSE(summary.stopped);
        EXPECT_FALSE(launcher.stopped);
        EXPECT_EQ(ExitCode(summary), 0);
        EXPECT_TRUE(ClosingLines(summary, {}).empty());
    }
}

TEST(RunParts, ANewPartStartsWhenOneEnds) {
    FakeLauncher launcher;
    launcher.endOrder = {2, 3, 1};
    RunParts(2, 5, launcher, [](const PartEnd&) {});
    // 1 and 2 run; 2 ends, 3 joins 1; 3 ends, 4 joins 1; 1 ends, 5 joins 4.
    EXPECT_THAT(launcher.runningAtStart, ElementsAre(ElementsAre(1), ElementsAre(1, 2), ElementsAre(1, 3),
                                                     ElementsAre(1, 4), ElementsAre(4, 5)));
}

TEST(RunParts, FailuresAreCollectedAndDoNotStopTheOthers) {
    FakeLauncher launcher;
    launcher.fails = {{4, true}, {2, true}};
    launcher.unstartable = {5};
    launcher.endOrder = {4, 1, 3, 2};
    std::vector<PartEnd> ends;
    const RunSummary summary = RunParts(2, 6, launcher, [&](const PartEnd& end) { ends.push_back(end); });
    EXPECT_EQ(summary.done, 6);
    EXPECT_THAT(summary.failed, ElementsAre(2, 4, 5));
    EXPECT_EQ(ExitCode(summary), 1);
    const auto unstartable = std::find_if(ends.begin(), ends.end(), [](const PartEnd& e) { return e.part == 5; });
    ASSERT_NE(unstartable, ends.end());
    EXPECT_TRUE(unstartable->failed);
    EXPECT_EQ(unstartable->note, L"cannot start part 5");
    const std::vector<std::wstring> names = {L"a.wav", L"100% & b.wav", L"c.wav", L"\x6668\x66F2.wav",
                                             L"e.wav", L"f.wav"};
    EXPECT_THAT(ClosingLines(summary, names),
                ElementsAre(L"", L"3 of 6 files failed:", L"100% & b.wav", L"\x6668\x66F2.wav", L"e.wav"));
}

TEST(RunParts, AStopEndsEverythingAndStartsNothingMore) {
    FakeLauncher launcher;
    launcher.stopAfterEnds = 2;
    launcher.fails = {{1, true}};
    const RunSummary summary = RunParts(3, 10, launcher, [](const PartEnd&) {});
    EXPECT_TRUE(launcher.stopped);
    EXPECT_TRUE(summary.stopped);
    EXPECT_THAT(launcher.started, ElementsAre(1, 2, 3, 4, 5));
    EXPECT_EQ(summary.done, 2);
    EXPECT_EQ(ExitCode(summary), 3);
    EXPECT_THAT(ClosingLines(summary, {L"a.wav"}),
                ElementsAre(L"", L"1 of 10 files failed:", L"a.wav", L"Stopped: 2 of 10 files were done."));
    FakeLauncher clean;
    clean.stopAfterEnds = 0;
    EXPECT_THAT(ClosingLines(RunParts(2, 4, clean, [](const PartEnd&) {}), {}),
                ElementsAre(L"", L"Stopped: 0 of 4 files were done."));
}

TEST(RunParts, Texts) {
    EXPECT_EQ(Separator(), std::wstring(79, L'-'));
    EXPECT_EQ(ProgressTitle(3, 17), L"runparts: 3 of 17 files done");
}

}  // namespace
}  // namespace runparts
