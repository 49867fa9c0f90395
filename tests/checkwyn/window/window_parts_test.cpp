// The window's portable parts: the edges each control moves on resizing,
// how the run's view updates add up until the window takes them, and the
// log's lines.
#include "checkwyn/window/button_texts.h"
#include "checkwyn/window/log_lines.h"
#include "checkwyn/window/view_updates.h"
#include "checkwyn/window/window_command_line.h"
#include "checkwyn/window/window_layout.h"
#include "tests/checkwyn/fixtures/fake_file_system.h"

#include "common/ui_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

TEST(WindowLayout, EdgesFollowTheWindow)
{
    // The fields read left, top, right, bottom: with dx 30 and dy -15, control 1004 only moves its
    // right edge from 110 to 140, and 1007 also moves its top from 20 to 5 and its bottom from 220
    // to 205.
    const LayoutRect r{10, 20, 110, 220};
    struct Case {
        int id;
        LayoutRect moved;
    };
    // dx = 30, dy = -15
    const Case cases[] = {
        {1004, {10, 20, 140, 220}}, {1005, {40, 20, 140, 220}}, {1006, {10, 20, 140, 205}},
        {1007, {10, 5, 140, 205}},  {1, {40, 5, 140, 205}},     {2, {40, 5, 140, 205}},
    };
    // The layout table must have exactly one entry per case and in the same order, since entries
    // are matched by index and then checked by id.
    ASSERT_EQ(std::size(kCheckwynLayout), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(kCheckwynLayout[i].id, cases[i].id);
        EXPECT_TRUE(MoveEdges(r, kCheckwynLayout[i], 30, -15) == cases[i].moved) << cases[i].id;
        // Zero deltas must give back the rectangle unchanged, whatever edges the entry follows.
        EXPECT_TRUE(MoveEdges(r, kCheckwynLayout[i], 0, 0) == r);
    }
}

// Only the first change after a Take returns true, as the sign that the window must be woken;
// later changes of any kind return false until Take empties the pending state.
TEST(ViewUpdates, OneWakeUntilTaken)
{
    CViewUpdates updates;
    EXPECT_TRUE(updates.AddLog("a", false));
    EXPECT_FALSE(updates.SetProgress(5, false));
    EXPECT_FALSE(updates.SetButtons("Pause", "Cancel"));
    updates.Take();
    EXPECT_TRUE(updates.SetProgress(6, false));
}

TEST(ViewUpdates, LogAppendsAfterTheLastReplace)
{
    CViewUpdates updates;
    // An AddLog with the replace flag drops what was pending before it, so "old" never reaches the
    // window and only the text added after the replace is taken.
    updates.AddLog("old", false);
    updates.AddLog("", true);
    updates.AddLog("[1/1]", false);
    updates.AddLog("...OK", false);
    PendingView v = updates.Take();
    EXPECT_TRUE(v.bLogChanged);
    EXPECT_TRUE(v.bReplaceLog);
    EXPECT_EQ(v.logText, "[1/1]...OK");

    // After a Take the replace flag is cleared, so a later append reaches the window as an append,
    // and a Take with nothing pending reports no log change.
    updates.AddLog("\r\n1 files", false);
    v = updates.Take();
    EXPECT_FALSE(v.bReplaceLog);
    EXPECT_EQ(v.logText, "\r\n1 files");
    v = updates.Take();
    EXPECT_FALSE(v.bLogChanged);
}

TEST(ViewUpdates, ProgressKeepsTheLastRangeAndPosition)
{
    CViewUpdates updates;
    // Setting a range resets the position: range 100, position 40, then range 200 leaves range 200
    // at position 0; the next Take reports both as changed.
    updates.SetProgress(100, true);
    updates.SetProgress(40, false);
    updates.SetProgress(200, true); // next file
    PendingView v = updates.Take();
    EXPECT_TRUE(v.bRangeChanged);
    EXPECT_EQ(v.nRange, 200);
    EXPECT_TRUE(v.bPosChanged);
    EXPECT_EQ(v.nPos, 0);

    // Without a new range only the position is pending, and of two SetButtons calls only the last
    // pair is taken.
    updates.SetProgress(64, false);
    updates.SetButtons("Continue", "Cancel");
    updates.SetButtons("Start", "Close");
    v = updates.Take();
    EXPECT_FALSE(v.bRangeChanged);
    EXPECT_EQ(v.nPos, 64);
    EXPECT_EQ(v.okText + "|" + v.cancelText, "Start|Close");
}

TEST(ViewUpdates, InProgressLinesKeepTheLatest)
{
    CViewUpdates updates;
    // The in-progress text wakes the window first, so the AddLog right after returns false, and
    // the empty text set last replaces the earlier one.
    EXPECT_TRUE(updates.SetInProgress("\r\n[2/3]\tb.flac..."));
    EXPECT_FALSE(updates.AddLog("OK", false));
    EXPECT_FALSE(updates.SetInProgress(""));
    const PendingView v = updates.Take();
    EXPECT_TRUE(v.bInProgressChanged);
    EXPECT_EQ(v.inProgress, "");
    EXPECT_EQ(v.logText, "OK");
    EXPECT_FALSE(updates.Take().bInProgressChanged);
}

// The window takes checkwyn-cli's options and several paths; a single
// path with spaces works quoted or not, and a quoted folder may end with a
// backslash.
TEST(WindowCommandLine, OptionsAndPathsAsTheConsoleTakesThem)
{
    // The fake folders decide which unquoted words join into one path: "C:\\My Music" exists, so
    // its space stays inside the path, while "D:\\x C:\\nothere" splits in two.
    CFakeFileSystem fs;
    fs.folders["C:\\My Music"] = {"a b.flac"};
    fs.folders["D:\\x"] = {"y.flac"};
    using A = CheckwynOptions::Action;
    struct Case {
        const char* cmdLine;
        A action;
        unsigned jobs;
        std::vector<std::string> paths;
        const char* error;
    };
    // Surrounding spaces are trimmed, --jobs accepts a separate value, "=" and a glued value, and
    // a "--" makes the next word a path even when it looks like an option.
    const Case cases[] = {
        {"", A::Verify, 0, {}, ""},
        {"\"C:\\My Music\"", A::Verify, 0, {"C:\\My Music"}, ""},
        {"\"C:\\My Music\\\"", A::Verify, 0, {"C:\\My Music\\"}, ""},
        {"C:\\My Music\\a b.flac", A::Verify, 0, {"C:\\My Music\\a b.flac"}, ""},
        {"  C:\\My Music  ", A::Verify, 0, {"C:\\My Music"}, ""},
        {"\"Z:\\nothere\" \"D:\\x.oga\" \"D:\\x.flac\"", A::Verify, 0, {"Z:\\nothere", "D:\\x.oga", "D:\\x.flac"}, ""},
        // Unquoted words that do not make one existing path stay apart.
        {"D:\\x C:\\nothere", A::Verify, 0, {"D:\\x", "C:\\nothere"}, ""},
        {"--jobs 2 \"C:\\My Music\"", A::Verify, 2, {"C:\\My Music"}, ""},
        {"-j 4 C:\\My Music", A::Verify, 4, {"C:\\My Music"}, ""},
        {"--jobs=3 D:\\x", A::Verify, 3, {"D:\\x"}, ""},
        {"-j12 D:\\x", A::Verify, 12, {"D:\\x"}, ""},
        {"--jobs 0 D:\\x", A::Verify, 0, {"D:\\x"}, ""},
        {"--ledger \"C:\\l.db\" --recheck-after 7 --report r.json", A::Verify, 0, {}, ""},
        {"--jobs two D:\\x", A::UsageError, 0, {}, "bad number of jobs: two (try --help)"},
        {"--jobs", A::UsageError, 0, {}, "--jobs needs a number (try --help)"},
        {"--recheck-after 3 D:\\x", A::UsageError, 0, {}, "--recheck-after needs --ledger (try --help)"},
        {"--frobnicate", A::UsageError, 0, {}, "unknown option: --frobnicate (try --help)"},
        {"--help", A::Help, 0, {}, ""},
        {"-- -j2", A::Verify, 0, {"-j2"}, ""},
    };
    for (const Case& c : cases) {
        const CheckwynOptions parsed = ParseWindowCommandLine(c.cmdLine, fs);
        EXPECT_EQ(parsed.action, c.action) << c.cmdLine;
        EXPECT_EQ(parsed.jobs, c.jobs) << c.cmdLine;
        EXPECT_EQ(parsed.paths, c.paths) << c.cmdLine;
        EXPECT_EQ(parsed.error, c.error) << c.cmdLine;
    }
    // The options that carry values are checked on their own, as the table holds only action,
    // jobs, paths and error.
    const CheckwynOptions records =
        ParseWindowCommandLine("--ledger \"C:\\l.db\" --recheck-after 7 --report r.json", fs);
    EXPECT_EQ(records.ledgerPath, "C:\\l.db");
    EXPECT_EQ(records.recheckDays, 7);
    EXPECT_EQ(records.reportPath, "r.json");
}

// --budget and --forget-missing, in the window as in the console: a
// duration is a whole number with s, m or h; anything else is refused.
TEST(WindowCommandLine, BudgetAndForgetMissing)
{
    CFakeFileSystem fs;
    // Durations are converted to seconds: 90m is 90 × 60 = 5400 and 10000h is 36000000, the
    // largest value in this table that is accepted.
    const std::pair<const char*, std::int64_t> durations[] = {
        {"45s", 45},
        {"90m", 5400},
        {"2h", 7200},
        {"10000h", 36000000},
    };
    for (const auto& [text, seconds] : durations) {
        const CheckwynOptions parsed =
            ParseWindowCommandLine(std::string("--ledger l.db --forget-missing --budget ") + text, fs);
        EXPECT_EQ(parsed.action, CheckwynOptions::Action::Verify) << text << ": " << parsed.error;
        EXPECT_EQ(parsed.budgetSeconds, seconds) << text;
        EXPECT_TRUE(parsed.bForgetMissing);
    }
    // Refused here: zero, a negative value, no unit, a fraction, an unknown unit, a unit without a
    // number, and hours above 10000h up to a count far beyond it; each error begins with "bad
    // duration: ".
    for (const char* bad : {"0m", "-5m", "90", "1.5h", "2d", "h", "10001h", "99999999999h"}) {
        const CheckwynOptions parsed = ParseWindowCommandLine(std::string("--ledger l.db --budget=") + bad, fs);
        EXPECT_EQ(parsed.action, CheckwynOptions::Action::UsageError) << bad;
        EXPECT_EQ(parsed.error.rfind("bad duration: ", 0), 0u) << parsed.error;
    }
    // Both options are refused without --ledger, each with its own message.
    EXPECT_EQ(ParseWindowCommandLine("--budget 2h", fs).error, "--budget needs --ledger (try --help)");
    EXPECT_EQ(ParseWindowCommandLine("--forget-missing", fs).error, "--forget-missing needs --ledger (try --help)");
}

TEST(RunState, ButtonTextsFollowTheStateInEachLanguage)
{
    // Stopping and Finishing show the same two texts as Running; only Idle and Paused differ.
    const std::tuple<RunState, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*> table[] = {
        {RunState::Idle, L"Start", L"Close", L"开始", L"关闭"},
        {RunState::Running, L"Pause", L"Cancel", L"暂停", L"取消"},
        {RunState::Paused, L"Continue", L"Cancel", L"继续", L"取消"},
        {RunState::Stopping, L"Pause", L"Cancel", L"暂停", L"取消"},
        {RunState::Finishing, L"Pause", L"Cancel", L"暂停", L"取消"},
    };
    const int english = common::LanguageByCode(L"en");
    const int chinese = common::LanguageByCode(L"zh");
    for (const auto& [state, ok, cancel, okZh, cancelZh] : table) {
        EXPECT_EQ(common::TextIn(english, ButtonTextsFor(state).ok), ok) << RunStateName(state);
        EXPECT_EQ(common::TextIn(english, ButtonTextsFor(state).cancel), cancel) << RunStateName(state);
        EXPECT_EQ(common::TextIn(chinese, ButtonTextsFor(state).ok), okZh) << RunStateName(state);
        EXPECT_EQ(common::TextIn(chinese, ButtonTextsFor(state).cancel), cancelZh) << RunStateName(state);
    }
}

// The log's lines: what an edit box holding the same text would show, line
// for line, however the text arrives.
TEST(LogLines, LinesOfTheLogAndWhatFollowsIt)
{
    struct Step {
        // The test mirrors each step: R sets the log's text, A appends to it, and T replaces the
        // tail shown after it.
        char op; // R replace, A append, T tail
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> lines;
        std::size_t finalLines;
    };
    // In every case finalLines equals the number of CRLFs in the replaced or appended text, never
    // those in the tail: "a\r\nb\r\n" then "c" gives 2, and "\r\n\r\n" gives 2 with three empty
    // lines.
    const Case cases[] = {
        {"empty", {}, {""}, 0},
        {"one line", {{'A', "[1/2]\tC:\\a.flac...OK"}}, {"[1/2]\tC:\\a.flac...OK"}, 0},
        {"lines and an open end", {{'A', "a\r\nb\r\n"}, {'A', "c"}}, {"a", "b", "c"}, 2},
        {"a line end split between batches", {{'A', "a\r"}, {'A', "\nb"}}, {"a", "b"}, 1},
        {"the tail continues the open line",
         {{'A', "[1/3]\tx..."}, {'T', "12%\r\n[2/3]\ty...40%"}},
         {"[1/3]\tx...12%", "[2/3]\ty...40%"},
         0},
        {"a new tail replaces the old, the log grows before it",
         {{'A', "a"}, {'T', "\r\nt1\r\nt2"}, {'A', "...OK\r\nb"}, {'T', ""}},
         {"a...OK", "b"},
         1},
        {"replace keeps the tail", {{'A', "a\r\nb"}, {'T', "\r\nt"}, {'R', "x"}}, {"x", "t"}, 0},
        {"many ends", {{'A', "\r\n\r\n"}}, {"", "", ""}, 2},
        {"UTF-8 kept", {{'A', "歌\r\n\xF0\x9F\x8E\xB5"}}, {"歌", "\xF0\x9F\x8E\xB5"}, 1},
    };
    // The expected text and tail are built alongside the log, so Text() can be checked as the log
    // followed by the latest tail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogLines log;
        std::string text;
        std::string tail;
        for (const Step& step : c.steps) {
            if (step.op == 'R')
                log.Replace(step.text), text = step.text;
            else if (step.op == 'A')
                log.Append(step.text), text += step.text;
            else
                log.SetTail(step.text), tail = step.text;
        }
        // An empty log still has one empty line, so LineCount() - 1 below never wraps below zero
        // in these cases.
        ASSERT_EQ(log.LineCount(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(log.Line(i), c.lines[i]) << i;
            EXPECT_EQ(log.LineBytes(i), c.lines[i].size()) << i;
        }
        EXPECT_EQ(log.Text(), text + tail);
        EXPECT_EQ(log.FinalLines(), c.finalLines);
        // Copying every line gives the text back, line ends as CRLF.
        EXPECT_EQ(log.Lines(0, log.LineCount() - 1), text + tail);
    }
    // Lines takes an inclusive range joined by CRLF without a final line end; a last index past
    // the end stops at the last line, so Lines(3, 9) gives "d".
    CLogLines log;
    log.Append("a\r\nb\r\nc\r\nd");
    EXPECT_EQ(log.Lines(1, 2), "b\r\nc");
    EXPECT_EQ(log.Lines(3, 9), "d");
}
