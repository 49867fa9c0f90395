// One run, two views: the window's (text) and the console program's (whole
// lines) get the same lines, counts and report from the same run with the
// ledger and the report; a cancel keeps what was done.
#include "checkwyn/core/md5.h"
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/run_records.h"
#include "checkwyn/run/verify_run.h"
#include "tests/checkwyn/fixtures/file_times.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"
#include "tests/checkwyn/fixtures/recording_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

FlacImage SmallFile(std::uint64_t blocks = 4)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.blockSize = 1024;
    recipe.totalSamples = 1024 * blocks;
    return EncodeFlac(recipe);
}

JsonValue ReadJson(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue doc;
    std::string error;
    EXPECT_TRUE(ParseJson(text, doc, error)) << path << ": " << error;
    return doc;
}

// The report's files as "path|ok|message" lines.
std::vector<std::string> ReportFiles(const JsonValue& doc)
{
    std::vector<std::string> files;
    for (const JsonValue& f : doc["files"].items)
        files.push_back(f["path"].text + "|" + (f["ok"].boolean ? "ok" : "failed") + "|" + f["message"].text);
    return files;
}

struct ViewRun {
    std::string log;
    RunTotals totals;
    JsonValue report;
};

// One run over the paths through a view of the given kind, with records
// that are kept between runs as a program keeps them.
ViewRun RunThrough(CRunRecords& records, const std::string& reportPath, const std::vector<std::string>& paths,
                   unsigned jobs, bool bWholeLines)
{
    CRecordingView view;
    view.bWholeLines = bWholeLines;
    CVerifyRun run(view, jobs);
    run.SetRecords(&records);
    for (const std::string& p : paths)
        run.AppendPath(p);
    EXPECT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(view.Ended(), 1);
    return {view.Log(), view.Totals(), ReadJson(reportPath)};
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(RunWithRecords, BothViewsGetTheSameLinesCountsAndReport)
{
    TempFolder folder("run-records");
    const FlacImage good = SmallFile();
    FlacImage bad = good;
    FlipFrameCrc16(bad, 2);
    std::vector<std::string> paths;
    for (int i = 0; i < 9; ++i)
        paths.push_back(folder.Write("f" + std::to_string(i) + ".flac", i % 4 == 1 ? bad : good));
    paths.push_back(folder.Write("riff.flac", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3}));
    paths.push_back(folder.Join("missing.flac"));

    for (unsigned jobs : {1u, 2u, 3u}) {
        SCOPED_TRACE(jobs);
        std::vector<ViewRun> first, second;
        for (bool bLines : {false, true}) {
            const std::string tag = std::to_string(jobs) + (bLines ? "lines" : "text");
            RecordOptions options;
            options.ledgerPath = folder.Join(tag + ".db");
            options.reportPath = folder.Join(tag + ".json");
            CRunRecords records(options);
            std::string error;
            ASSERT_TRUE(records.Open(error)) << error;
            first.push_back(RunThrough(records, options.reportPath, paths, jobs, bLines));
            second.push_back(RunThrough(records, options.reportPath, paths, jobs, bLines));
        }
        for (const std::vector<ViewRun>* runs : {&first, &second}) {
            const ViewRun& text = (*runs)[0];
            const ViewRun& lines = (*runs)[1];
            EXPECT_EQ(text.log, lines.log);
            EXPECT_EQ(text.totals.nFiles, 11);
            EXPECT_EQ(lines.totals.nFiles, 11);
            EXPECT_EQ(text.totals.nErrors, 4);
            EXPECT_EQ(lines.totals.nErrors, 4);
            EXPECT_EQ(ReportFiles(text.report), ReportFiles(lines.report));
            EXPECT_EQ(text.report["errors"].number, 4);
            EXPECT_EQ(text.report["files_total"].number, 11);
            EXPECT_FALSE(text.report["interrupted"].boolean);
            EXPECT_TRUE(text.totals.recordsTrouble.empty()) << text.totals.recordsTrouble;
        }
        EXPECT_EQ(CountOf(first[0].log, "...ERROR_NOT_FLAC"), 1u) << first[0].log;
        // The second run passes the good files from the ledger, and checks
        // the failed ones again.
        EXPECT_EQ(CountOf(second[0].log, "...OK (verified "), 7u) << second[0].log;
        EXPECT_EQ(second[0].report["skipped"].number, 7);
    }
}

TEST(RunWithRecords, CancelFromTheWindowKeepsWhatWasDone)
{
    TempFolder folder("run-cancel");
    const FlacImage image = SmallFile(200);
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back(folder.Write("f" + std::to_string(100 + i) + ".flac", image));
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        // The records of one window, kept between its runs.
        RecordOptions options;
        options.ledgerPath = folder.Join("l" + std::to_string(jobs) + ".db");
        options.reportPath = folder.Join("r" + std::to_string(jobs) + ".json");
        CRunRecords records(options);
        std::string error;
        ASSERT_TRUE(records.Open(error)) << error;
        CRecordingView view;
        CVerifyRun run(view, jobs);
        run.SetRecords(&records);
        bool bCancelled = false;
        view.hook = [&](const ViewEvent& e) {
            if (!bCancelled && e.kind == ViewEvent::Log && CountOf(e.text, "...OK") >= 5) {
                bCancelled = true;
                run.Cancel();
            }
        };
        for (const std::string& p : paths)
            run.AppendPath(p);
        ASSERT_TRUE(run.StartRun());
        run.WaitForEnd();
        ASSERT_TRUE(bCancelled);
        EXPECT_TRUE(view.Totals().bStopped);
        const JsonValue doc = ReadJson(options.reportPath);
        EXPECT_TRUE(doc["interrupted"].boolean);
        const std::size_t nDone = doc["files"].items.size();
        EXPECT_GE(nDone, 5u);
        EXPECT_LT(nDone, paths.size());
        for (std::size_t i = 0; i < nDone; ++i)
            EXPECT_EQ(doc["files"].items[i]["path"].text, paths[i]);

        // The next run of the same window passes over every file done.
        CRecordingView next;
        CVerifyRun nextRun(next, jobs);
        nextRun.SetRecords(&records);
        for (const std::string& p : paths)
            nextRun.AppendPath(p);
        ASSERT_TRUE(nextRun.StartRun());
        nextRun.WaitForEnd();
        EXPECT_GE(CountOf(next.Log(), "...OK (verified "), nDone);
        // Those not done in the first run are new to the ledger.
        const std::string last = LogLines(next.Log()).back();
        const std::string head = "60 files, 0 errors; 0 missing, 0 moved, ";
        ASSERT_EQ(last.compare(0, head.size(), head), 0) << last;
        EXPECT_LE(std::stoul(last.substr(head.size())), 60 - nDone) << last;
        EXPECT_EQ(ReadJson(options.reportPath)["files_total"].number, 60);
    }
}

// A report that cannot be written refuses the run, which checks nothing.
TEST(RunWithRecords, AReportThatCannotBeWrittenChecksNothing)
{
    TempFolder folder("run-refused");
    const std::string file = folder.Write("a.flac", SmallFile());
    RecordOptions options;
    options.reportPath = folder.Join("no such folder/r.json");
    CRunRecords records(options);
    std::string error;
    EXPECT_FALSE(records.Open(error));
    EXPECT_EQ(error.rfind("report " + options.reportPath + ": ", 0), 0u) << error;
    CRecordingView view;
    CVerifyRun run(view);
    run.SetRecords(&records);
    run.AppendPath(file);
    EXPECT_FALSE(run.StartRun());
    EXPECT_FALSE(run.IsBusy());
    EXPECT_EQ(view.Refusal().rfind("report " + options.reportPath + ": ", 0), 0u) << view.Refusal();
    EXPECT_EQ(view.Log(), "");
}

// A file without a stored signature is guarded from its first check on:
// its computed MD5 is kept, a change of its audio that keeps every frame
// valid and the file's size and time fails with a word of its own, and a
// modified file (new time) is checked as usual and its new MD5 kept. A
// file with a signature is judged by the signature as before.
TEST(RunWithRecords, AFileWithoutASignatureIsGuardedByTheMd5OfItsFirstCheck)
{
    TempFolder folder("run-unsigned");
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.staircase = true;
    recipe.totalSamples = 4096 * 8;
    const FlacImage signedImage = EncodeFlac(recipe);
    std::array<std::uint8_t, 16> stored;
    std::copy(signedImage.bytes.begin() + 26, signedImage.bytes.begin() + 42, stored.begin());
    FlacImage unsignedImage = signedImage;
    ZeroMd5(unsignedImage);
    FlacImage altered = unsignedImage;
    AlterConstantFrameKeepCrc(altered, 5);
    ASSERT_EQ(altered.bytes.size(), unsignedImage.bytes.size());
    FlacImage signedAltered = signedImage;
    AlterConstantFrameKeepCrc(signedAltered, 5);

    const std::string file = folder.Write("unsigned.flac", unsignedImage);
    const std::string withSignature = folder.Write("signed.flac", signedAltered);
    RecordOptions options;
    options.ledgerPath = folder.Join("l.db");
    options.reportPath = folder.Join("r.json");
    options.recheckDays = 0; // every run checks every file
    CRunRecords records(options);
    std::string error;
    ASSERT_TRUE(records.Open(error)) << error;
    const auto verdicts = [&] {
        const ViewRun run = RunThrough(records, options.reportPath, {file, withSignature}, 1, false);
        std::vector<std::string> out;
        for (const JsonValue& f : run.report["files"].items)
            out.push_back(f["message"].text + "|" + (f["audio_md5"].IsNull() ? "null" : f["audio_md5"].text));
        return out;
    };

    const std::string first = Md5Hex(stored);
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"OK|" + first, "ERROR_MD5_CHECK|" + first}));

    // The audio changes, the frames stay valid, the time is put back.
    FileStamp before;
    ASSERT_TRUE(ReadFileStamp(file, before));
    folder.Write("unsigned.flac", altered);
    ASSERT_TRUE(SetFileModified(file, before.modified));
    FileStamp after;
    ASSERT_TRUE(ReadFileStamp(file, after));
    ASSERT_EQ(after.modified, before.modified);
    ASSERT_EQ(after.size, before.size);
    std::vector<std::string> got = verdicts();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("ERROR_AUDIO_CHANGED since 20", 0), 0u) << got[0];
    EXPECT_EQ(got[0].substr(got[0].find('|')), "|" + first) << "the reference stays";
    // And so on every later check that reaches it.
    EXPECT_EQ(verdicts()[0], got[0]);

    // Re-tagged or replaced: a new time, checked as usual, its MD5 kept.
    ASSERT_TRUE(SetFileModified(file, before.modified + std::int64_t(10) * 1000000000));
    got = verdicts();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("OK|", 0), 0u) << got[0];
    EXPECT_NE(got[0], "OK|" + first);
    EXPECT_EQ(verdicts()[0], got[0]);
}

namespace {

// One run with a budget over the paths, on one worker; `pauseAfter`
// checked files (not passed from the ledger) the worker sleeps past the
// budget of one second, so that the budget ends the run there.
ViewRun RunWithBudget(const std::vector<std::string>& paths, const std::string& ledger, const std::string& report,
                      std::int64_t now, std::int64_t budgetSeconds, int sleepAfter)
{
    RecordOptions options;
    options.ledgerPath = ledger;
    options.reportPath = report;
    options.budgetSeconds = budgetSeconds;
    options.clock = [now] { return now; };
    CRunRecords records(options);
    std::string error;
    EXPECT_TRUE(records.Open(error)) << error;
    CRecordingView view;
    view.bWholeLines = true;
    bool bSlept = false;
    view.hook = [&](const ViewEvent& e) {
        // The event's text is the whole log so far.
        if (e.kind != ViewEvent::Log || bSlept || sleepAfter == 0)
            return;
        int checked = 0;
        for (std::size_t at = e.text.find("...OK"); at != std::string::npos; at = e.text.find("...OK", at + 1))
            checked += e.text.compare(at, 15, "...OK (verified") != 0 ? 1 : 0;
        if (checked >= sleepAfter) {
            bSlept = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        }
    };
    CVerifyRun run(view, 1);
    run.SetRecords(&records);
    for (const std::string& p : paths)
        run.AppendPath(p);
    EXPECT_TRUE(run.StartRun());
    run.WaitForEnd();
    return {view.Log(), view.Totals(), ReadJson(report)};
}

std::vector<std::string> CheckedNames(const ViewRun& run)
{
    std::vector<std::string> names;
    for (const JsonValue& f : run.report["files"].items)
        if (f["checked"].boolean)
            names.push_back(std::filesystem::u8path(f["path"].text).filename().u8string());
    return names;
}

} // namespace

// Nightly slices: the never-checked files first, then the oldest checks; a
// spent budget begins no file, says how many are still due and how old
// the oldest check is; the next run carries on where it stopped.
TEST(RunWithRecords, BudgetEndsMidLibraryAndTheNextRunCarriesOn)
{
    TempFolder folder("run-budget");
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(folder.Write("f" + std::to_string(i) + ".flac", SmallFile(2 + unsigned(i))));
    const std::string ledger = folder.Join("l.db");
    const std::string report = folder.Join("r.json");
    const std::int64_t day = 86400, start = NowUnixSeconds();
    // f2 checked five days before the start, f0 three, f3 and f1 one;
    // f4 to f7 never.
    RunWithBudget({paths[2]}, ledger, report, start - 5 * day, 0, 0);
    RunWithBudget({paths[0]}, ledger, report, start - 3 * day, 0, 0);
    RunWithBudget({paths[3], paths[1]}, ledger, report, start - day, 0, 0);
    // A month on, every file is due.
    const std::int64_t now = start + 30 * day;
    // f4 to f7 are never checked until a run reaches them: meanwhile the
    // oldest check says nothing of them (there is none), and they are new
    // only in the run that checks them; the files left for later count as
    // skipped.
    struct Slice {
        int sleepAfter;
        std::vector<std::string> checked;
        std::size_t stillDue, neverChecked;
        std::int64_t oldest; // 0: none given (files never checked)
        std::size_t nNew;
    };
    const Slice slices[] = {
        {1, {"f4.flac"}, 7, 3, 0, 1},
        {3, {"f5.flac", "f6.flac", "f7.flac"}, 4, 0, start - 5 * day, 3},
        {2, {"f2.flac", "f0.flac"}, 2, 0, start - day, 0},
        {0, {"f1.flac", "f3.flac"}, 0, 0, now, 0}, // checked alike: list order; the budget is not reached
    };
    for (const Slice& slice : slices) {
        SCOPED_TRACE(slice.checked[0]);
        const ViewRun run = RunWithBudget(paths, ledger, report, now, 1, slice.sleepAfter);
        EXPECT_EQ(CheckedNames(run), slice.checked) << run.log;
        EXPECT_FALSE(run.totals.bStopped);
        EXPECT_EQ(run.report["still_due"].number, double(slice.stillDue));
        EXPECT_EQ(run.report["never_checked"].number, double(slice.neverChecked));
        if (slice.oldest)
            EXPECT_EQ(run.report["oldest_check"].text, FormatUtcTime(slice.oldest));
        else
            EXPECT_EQ(run.report["oldest_check"].kind, JsonValue::Kind::Null);
        EXPECT_EQ(run.report["skipped"].number, double(slice.stillDue + (8 - slice.stillDue - slice.checked.size())));
        EXPECT_EQ(run.report["files_total"].number + double(slice.stillDue), 8.0);
        EXPECT_FALSE(run.report["interrupted"].boolean);
        // The files done this run and before pass first, in list order; the
        // summary says how many are still due and since when.
        const std::vector<std::string> lines = LogLines(run.log);
        ASSERT_FALSE(lines.empty());
        const std::string tail = "; 0 missing, 0 moved, " + std::to_string(slice.nNew) + " new; " +
                                 std::to_string(slice.stillDue) + " still due, " +
                                 (slice.oldest ? "oldest check " + LocalDateText(slice.oldest)
                                               : std::to_string(slice.neverChecked) + " never checked");
        EXPECT_EQ(lines.back().substr(lines.back().size() - std::min(lines.back().size(), tail.size())), tail)
            << lines.back();
    }
}

// A pause holds a run whose files pass from the ledger without a step.
TEST(RunWithRecords, PauseHoldsARunThatSkips)
{
    TempFolder folder("run-pause-skips");
    std::vector<std::string> paths;
    for (int i = 0; i < 200; ++i)
        paths.push_back(folder.Write("s" + std::to_string(1000 + i) + ".flac", SmallFile(1)));
    RecordOptions options;
    options.ledgerPath = folder.Join("l.db");
    CRunRecords records(options);
    std::string error;
    ASSERT_TRUE(records.Open(error)) << error;
    {
        CRecordingView first;
        CVerifyRun run(first, 2);
        run.SetRecords(&records);
        for (const std::string& p : paths)
            run.AppendPath(p);
        ASSERT_TRUE(run.StartRun());
        run.WaitForEnd();
    }
    CRecordingView view;
    CVerifyRun run(view, 2);
    run.SetRecords(&records);
    // Set on a worker, read here.
    std::atomic<bool> bPaused{false};
    view.hook = [&](const ViewEvent& e) {
        if (!bPaused && e.kind == ViewEvent::Log && e.text.find("(verified ") != std::string::npos) {
            bPaused = true;
            run.PauseOrContinue();
        }
    };
    for (const std::string& p : paths)
        run.AppendPath(p);
    ASSERT_TRUE(run.StartRun());
    for (int i = 0; i < 5000 && !(bPaused && run.PausedWaiters() == run.RunningWorkers()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(bPaused);
    EXPECT_EQ(run.PausedWaiters(), 2);
    const std::size_t shown = view.Log().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(view.Log().size(), shown) << "the log grew while paused";
    EXPECT_TRUE(run.IsBusy());
    run.PauseOrContinue();
    run.WaitForEnd();
    EXPECT_EQ(CountOf(view.Log(), "...OK (verified "), paths.size());
}

// A sub-folder that could not be read while collecting (no access, a drive
// gone mid-scan) hides none of its files as missing: the run says it was
// not read and reports nothing missing under it, while a file gone from a
// folder beside it whose name begins alike is still missing.
TEST(RunWithRecords, AnUnreadableSubFolderIsNotTakenAsMissing)
{
    TempFolder folder("run-unreadable");
    const std::string lib = folder.Join("lib");
    const std::vector<std::string> all = {
        folder.Write("lib/a.flac", SmallFile(2)), folder.Write("lib/sub/b.flac", SmallFile(3)),
        folder.Write("lib/sub/deeper/c.flac", SmallFile(4)), folder.Write("lib/sub2/d.flac", SmallFile(5))};
    RecordOptions options;
    options.ledgerPath = folder.Join("l.db");
    options.reportPath = folder.Join("r.json");
    {
        CRunRecords records(options);
        std::string error;
        ASSERT_TRUE(records.Open(error)) << error;
        const ViewRun first = RunThrough(records, options.reportPath, all, 2, true);
        ASSERT_EQ(first.totals.nErrors, 0) << first.log;
    }
    // lib/sub could not be read; lib/sub2/d.flac is gone.
    std::filesystem::remove(std::filesystem::u8path(all[3]));
    CollectionScope scope;
    scope.folders = {lib};
    const std::string sub = folder.Join("lib/sub");
    scope.unreadable = {sub};
    CRunRecords records(options);
    std::string error;
    ASSERT_TRUE(records.Open(error)) << error;
    CRecordingView view;
    view.bWholeLines = true;
    CVerifyRun run(view, 2);
    run.SetRecords(&records);
    run.AppendPath(all[0]);
    run.SetScope(scope);
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    const std::vector<std::string> lines = view.Lines();
    ASSERT_EQ(lines.size(), 4u) << view.Log();
    EXPECT_EQ(lines[1], "cannot be read: " + sub);
    EXPECT_EQ(lines[2].rfind("missing: " + all[3] + " (", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].substr(lines[3].find(';')), "; 1 missing, 0 moved, 0 new; 1 folders not read");
    EXPECT_EQ(view.Totals().nMissing, 1u);
    EXPECT_EQ(view.Totals().nUnreadable, 1u);
    const JsonValue report = ReadJson(options.reportPath);
    ASSERT_EQ(report["missing"].items.size(), 1u);
    EXPECT_EQ(report["missing"].items[0]["path"].text, all[3]);
    ASSERT_EQ(report["unreadable"].items.size(), 1u);
    EXPECT_EQ(report["unreadable"].items[0].text, sub);
}

// With a ledger and no report the run keeps a few bytes a file, not the
// files' entries: moves, new files and what is still due come out alike.
TEST(RunWithRecords, WithoutAReportMovesAndNewFilesAreFoundAlike)
{
    TempFolder folder("run-no-report");
    const std::string lib = folder.Join("lib");
    const std::string a = folder.Write("lib/a.flac", SmallFile(2));
    const std::string b = folder.Write("lib/b.flac", SmallFile(3));
    RecordOptions options;
    options.ledgerPath = folder.Join("l.db");
    const auto runOver = [&](const std::vector<std::string>& paths) {
        CRunRecords records(options);
        std::string error;
        EXPECT_TRUE(records.Open(error)) << error;
        CRecordingView view;
        view.bWholeLines = true;
        CVerifyRun run(view, 2);
        run.SetRecords(&records);
        for (const std::string& p : paths)
            run.AppendPath(p);
        CollectionScope scope;
        scope.folders = {lib};
        run.SetScope(scope);
        EXPECT_TRUE(run.StartRun());
        run.WaitForEnd();
        return view.Lines();
    };
    std::vector<std::string> lines = runOver({a, b});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "2 files, 0 errors; 0 missing, 0 moved, 2 new");
    const std::string moved = folder.Join("lib/moved b.flac");
    std::filesystem::rename(std::filesystem::u8path(b), std::filesystem::u8path(moved));
    const std::string added = folder.Write("lib/new.flac", SmallFile(5));
    lines = runOver({a, moved, added});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(lines[0].find("...")).rfind("...OK (verified ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[3], "moved: " + b + " -> " + moved);
    EXPECT_EQ(lines.back(), "3 files, 0 errors; 0 missing, 1 moved, 1 new");
}

namespace {

// A value as comparable text, members in name order, leaving out the named ones.
std::string Canonical(const JsonValue& value, const std::vector<std::string>& leaveOut = {})
{
    switch (value.kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Bool:
        return value.boolean ? "true" : "false";
    case JsonValue::Kind::Number:
        return value.text;
    case JsonValue::Kind::String:
        return "\"" + value.text + "\"";
    case JsonValue::Kind::Array: {
        std::string out = "[";
        for (const JsonValue& item : value.items)
            out += Canonical(item) + ",";
        return out + "]";
    }
    case JsonValue::Kind::Object: {
        std::string out = "{";
        for (const auto& member : value.members)
            if (std::find(leaveOut.begin(), leaveOut.end(), member.first) == leaveOut.end())
                out += member.first + ":" + Canonical(member.second) + ",";
        return out + "}";
    }
    }
    return "";
}

} // namespace

// A file passed from the ledger is not held for the report: its entry is
// made again when the report is written. It must say what the check that
// passed it said (signature, length, audio MD5, date, findings), beside the
// lists of what went missing, moved or is new, for either view.
TEST(RunWithRecords, AReportOfFilesPassedFromTheLedgerKeepsWhatTheirCheckSaid)
{
    TempFolder folder("run-report-again");
    const std::string lib = folder.Join("lib");
    FlacImage noSignature = SmallFile(3);
    ZeroMd5(noSignature);
    FlacImage noLength = SmallFile(2);
    ZeroTotalSamples(noLength);
    FlacImage bad = SmallFile(4);
    FlipFrameCrc16(bad, 1);
    struct Case {
        const char* name;
        FlacImage image;
    };
    const Case cases[] = {
        {"plain.flac", SmallFile(5)},
        {u8"无签名.flac", noSignature},
        {"id3 tag.flac", WithId3Tag(SmallFile(3))},
        {"no length.flac", noLength},
        {"bad.flac", bad},
        {"to move.flac", SmallFile(6)},
        {"to delete.flac", SmallFile(7)},
    };
    for (bool bLines : {false, true}) {
        SCOPED_TRACE(bLines);
        const std::string tag = bLines ? "lines" : "text";
        std::vector<std::string> paths;
        for (const Case& c : cases)
            paths.push_back(folder.Write("lib/" + tag + "/" + c.name, c.image));
        RecordOptions options;
        options.ledgerPath = folder.Join(tag + ".db");
        options.reportPath = folder.Join(tag + ".json");
        const auto runOver = [&](const std::vector<std::string>& list) {
            CRunRecords records(options);
            std::string error;
            EXPECT_TRUE(records.Open(error)) << error;
            CRecordingView view;
            view.bWholeLines = bLines;
            CVerifyRun run(view, 2);
            run.SetRecords(&records);
            for (const std::string& p : list)
                run.AppendPath(p);
            CollectionScope scope;
            scope.folders = {folder.Join("lib/" + tag)};
            run.SetScope(scope);
            EXPECT_TRUE(run.StartRun());
            run.WaitForEnd();
            return ReadJson(options.reportPath);
        };
        const JsonValue first = runOver(paths);
        ASSERT_EQ(first["files"].items.size(), paths.size());
        EXPECT_EQ(first["skipped"].number, 0);

        const std::string moved = folder.Join("lib/" + tag + "/moved.flac");
        std::filesystem::rename(std::filesystem::u8path(paths[5]), std::filesystem::u8path(moved));
        std::filesystem::remove(std::filesystem::u8path(paths[6]));
        const std::string added = folder.Write("lib/" + tag + "/added.flac", SmallFile(8));
        const std::vector<std::string> now = {paths[0], paths[1], paths[2], paths[3], paths[4], moved, added};
        const JsonValue second = runOver(now);
        const std::vector<JsonValue>& files = second["files"].items;
        ASSERT_EQ(files.size(), now.size());
        // Passed from the ledger: the four good files known where they are.
        EXPECT_EQ(second["skipped"].number, 4);
        EXPECT_EQ(second["errors"].number, 1);
        EXPECT_EQ(second["files_with_findings"].number, first["files_with_findings"].number);
        EXPECT_GE(second["files_with_findings"].number, 1);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(now[i]);
            const JsonValue& before = first["files"].items[i];
            EXPECT_EQ(files[i]["path"].text, now[i]);
            EXPECT_FALSE(files[i]["checked"].boolean);
            EXPECT_EQ(files[i]["message"].text, "OK (verified " + LocalDateText(NowUnixSeconds()) + ")");
            EXPECT_EQ(files[i]["check_seconds"].number, 0);
            EXPECT_EQ(Canonical(files[i], {"checked", "message", "check_seconds"}),
                      Canonical(before, {"checked", "message", "check_seconds"}));
        }
        EXPECT_TRUE(files[4]["checked"].boolean);
        EXPECT_FALSE(files[4]["ok"].boolean);
        EXPECT_EQ(Canonical(files[4], {"check_seconds", "verified_at"}),
                  Canonical(first["files"].items[4], {"check_seconds", "verified_at"}));
        ASSERT_EQ(second["moved"].items.size(), 1u);
        EXPECT_EQ(second["moved"].items[0]["from"].text, paths[5]);
        EXPECT_EQ(second["moved"].items[0]["to"].text, moved);
        ASSERT_EQ(second["missing"].items.size(), 1u);
        EXPECT_EQ(second["missing"].items[0]["path"].text, paths[6]);
        ASSERT_EQ(second["new"].items.size(), 1u);
        EXPECT_EQ(second["new"].items[0].text, added);
    }
}
