// checkwyn-cli with --report and --ledger, started as a scheduled task
// starts it: the report read back and compared with the log, the ledger
// across runs, runs that are stopped, killed or run side by side, and
// ledgers that are refused.
#include "checkwyn/records/file_identity.h"
#include "checkwyn/records/ledger.h"
#include "tests/checkwyn/cli/cli_under_test.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"
#include "tests/checkwyn/fixtures/tree_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Splits the program's stdout at each kLineEnd, whatever its length, and drops the terminators.
// Empty output gives no lines. Text after the last terminator is not returned, and it fails the
// test through the expectation below.
std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each search starts just past the previous terminator. When the loop ends, start is the
    // offset of the first unterminated character, or out.size() when the output ended cleanly.
    for (std::size_t end; (end = out.find(kLineEnd, start)) != std::string::npos; start = end + strlen(kLineEnd))
        lines.push_back(out.substr(start, end - start));
    EXPECT_EQ(start, out.size()) << "output ends in the middle of a line";
    return lines;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    // u8path lets the non-ASCII names used throughout these tests open as UTF-8. A file that
    // cannot be opened yields an empty vector, because both iterators are then at end.
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A parse failure is recorded as a non-fatal test failure and the test goes on. The caller then
// gets whatever ParseJson left in doc.
JsonValue ReadReport(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    JsonValue doc;
    std::string error;
    EXPECT_TRUE(ParseJson(std::string(bytes.begin(), bytes.end()), doc, error)) << path << ": " << error;
    return doc;
}

int CountErrors(const std::string& summary)
{
    // "n files, e errors ..."
    const std::size_t comma = summary.find(", ");
    // atoi reads the digits just after the first ", " and stops at the next space. For "11 files,
    // 6 errors; 0 missing..." this gives 6. A summary without ", " gives -1, which no report count
    // can equal.
    return comma == std::string::npos ? -1 : std::atoi(summary.c_str() + comma + 2);
}

// The summary without what the ledger adds ("; 0 missing, ...").
std::string SummaryHead(const std::string& summary)
{
    // Cuts at the first "; ", or keeps the whole string when there is none. For "3 files, 0
    // errors; 2 with findings; 0 missing, 0 moved, 3 new" this gives "3 files, 0 errors".
    return summary.substr(0, summary.find("; "));
}

// The findings of a report entry as the log line shows them after the verdict.
std::string FindingsText(const JsonValue& entry)
{
    // Builds one "; WORD" piece per finding, followed by " (n bytes)" when a size is given. A
    // finding with a time ends in " @ time", and any other ends in " @ byte offset", for example
    // "; TRAILING_BYTES (5 bytes) @ byte 812". No findings gives an empty string.
    std::string text;
    for (const JsonValue& f : entry["findings"].items) {
        text += "; " + f["word"].text;
        if (f.Has("bytes"))
            text += " (" + f["bytes"].text + " bytes)";
        text += f.Has("time") ? " @ " + f["time"].text : " @ byte " + f["offset"].text;
    }
    return text;
}

// The report says what the log says: one entry per file line, in order,
// with the line's path and verdict, and the summary's counts. Lines after
// the files' (missing, moved, stopped...) are left out here.
void ExpectReportIsTheLog(const JsonValue& doc, std::vector<std::string> lines)
{
    // ASSERT in a void helper returns from the helper only. The calling test carries on with its
    // own checks.
    ASSERT_FALSE(lines.empty());
    // Removes every line between the last "[" file line and the summary, working backwards from
    // the summary. For example "[1/2]...", "[2/2]...", "ledger note", "2 files, ..." keeps three
    // lines.
    while (lines.size() >= 2 && lines[lines.size() - 2].compare(0, 1, "[") != 0)
        lines.erase(lines.end() - 2);
    const std::vector<JsonValue>& files = doc["files"].items;
    // After the trim, each report entry has exactly one file line, plus the summary line at the
    // end.
    ASSERT_EQ(files.size() + 1, lines.size());
    EXPECT_EQ(doc["files_total"].number, double(files.size()));
    EXPECT_EQ(doc["errors"].number, CountErrors(lines.back()));
    // The 7 is the length of " files,". With 11 entries, the first 9 characters must read "11
    // files,".
    EXPECT_EQ(
        lines.back().compare(0, std::to_string(files.size()).size() + 7, std::to_string(files.size()) + " files,"), 0)
        << lines.back();
    int nErrors = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const JsonValue& f = files[i];
        // The denominator is files_found, not the number of entries. An interrupted run reports
        // fewer entries than it found, for example "[3/400]\t" when only a few of 400 files were
        // done.
        const std::string header =
            "[" + std::to_string(i + 1) + "/" + std::to_string(std::size_t(doc["files_found"].number)) + "]\t";
        EXPECT_EQ(lines[i], header + f["path"].text + "..." + f["message"].text + FindingsText(f));
        // A passed entry is one whose message starts with "OK", which includes "OK (verified ..."
        // from the ledger. Strict runs break this rule, so they are not checked with this helper.
        const bool bOk = f["message"].text.compare(0, 2, "OK") == 0;
        EXPECT_EQ(f["ok"].boolean, bOk) << lines[i];
        nErrors += bOk ? 0 : 1;
    }
    // The report's error count must equal both the summary's number and the number of lines not
    // starting with OK.
    EXPECT_EQ(doc["errors"].number, nErrors);
}

// Counts lines, not occurrences. A line containing part twice still adds one.
std::size_t CountWith(const std::vector<std::string>& lines, const std::string& part)
{
    std::size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// 8000 samples per second at 8000 Hz. Three seconds gives the 24000 samples and 3 seconds that
// ExpectEntriesAsMade requires of every file with stream info.
FlacImage Recording(unsigned seconds)
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 8000ull * seconds;
    return EncodeFlac(recipe);
}

// What the report must say of one library file. md5 is the expected md5_signature flag, and
// nullopt means the entry carries null there and no length is checked. messageStart is a prefix of
// the message.
struct Expected {
    bool bOk;
    std::optional<bool> md5;
    std::string messageStart;
};

class CliRecords : public ::testing::Test {
protected:
    // The fixture folder has a non-ASCII name, so every path handed to the program contains such
    // characters. The library is eleven files: five pass (good, no MD5, the two odd names, piped)
    // and six fail.
    CliRecords() : root(u8"记录")
    {
        const FlacImage good = Recording(3);
        // Writes the file under lib/ and records its expectation by file name. An empty prefix is
        // turned into "OK" here.
        const auto add = [&](const std::string& name, const FlacImage& image, Expected expected) {
            root.Write("lib/" + name, image);
            expected.messageStart = expected.messageStart.empty() ? "OK" : expected.messageStart;
            expectations[name] = expected;
        };
        add("01 good.flac", good, {true, true, ""});
        FlacImage crc = good;
        FlipFrameCrc16(crc, 2);
        add("02 crc.flac", crc, {false, true, "ERROR_FRAME_CRC_MISMATCH @ 0m "});
        FlacImage header = good;
        FlipFrameHeaderCrc8(header, 1);
        // Only the "ERROR_" prefix is fixed for the broken header. Any error word is accepted.
        add("03 header.flac", header, {false, true, "ERROR_"});
        FlacImage garbage = good;
        InsertGarbage(garbage, 3, 40);
        add("04 sync.flac", garbage, {false, true, "ERROR_LOST_SYNC @ 0m "});
        FlacImage md5 = good;
        FlipMd5(md5);
        add("05 md5.flac", md5, {false, true, "ERROR_MD5_CHECK"});
        FlacImage cut = good;
        // The file is cut at good.frames[2] + 10 bytes. The test only requires that it fails, and
        // its stream info still gives the full 24000 samples.
        Truncate(cut, good.frames[2] + 10);
        add("06 cut.flac", cut, {false, true, ""});
        FlacImage noMd5 = good;
        ZeroMd5(noMd5);
        // With the MD5 zeroed, the file still passes, but md5_signature must be false rather than
        // null.
        add("07 no md5.flac", noMd5, {true, false, ""});
        // 500 bytes of 0x55 are not a FLAC stream. The report must carry null for md5_signature
        // and the file must fail.
        root.Write("lib/08 junk.flac", std::vector<std::uint8_t>(500, 0x55));
        expectations["08 junk.flac"] = {false, std::nullopt, ""};
        // Han, Hangul and emoji characters in names must pass unchanged through the log line and
        // the report's path. The next file adds quotes, an ampersand and percent signs.
        add(u8"09 歌曲 한 🎵.flac", good, {true, true, ""});
        add(u8"10 emoji 😀 'q' &%x%.flac", good, {true, true, ""});
        // As a piped encoder leaves it: the report gives the length decoded.
        FlacImage piped = good;
        // Zero total samples and no MD5 still expect samples 24000 and a passing verdict, because
        // the length comes from decoding.
        ZeroTotalSamples(piped);
        ZeroMd5(piped);
        add("11 piped.flac", piped, {true, false, ""});
        // add turned these empty prefixes into "OK", which would contradict a failing verdict.
        // Resetting them to "" accepts any message, since a zero-length compare always matches;
        // the not-"OK" check still applies.
        expectations["06 cut.flac"].messageStart = "";
        expectations["08 junk.flac"].messageStart = "";
        // nPassing is 5 for this library, the number of rows the ledger can skip on a later run.
        for (const auto& e : expectations)
            if (e.second.bOk)
                ++nPassing;
    }

    // Runs the program; its stdout lines.
    ProcessResult Run(std::vector<std::string> args)
    {
        // The library folder always comes last, after every option the test passes.
        args.push_back(root.Join("lib"));
        return RunProcess(CliPath(), args);
    }

    // Entries are matched to expectations by file name, so their order does not matter here.
    // bAfterLedger means an earlier run has recorded passes in the ledger.
    void ExpectEntriesAsMade(const JsonValue& doc, bool bAfterLedger)
    {
        ASSERT_EQ(doc["files"].items.size(), expectations.size());
        for (const JsonValue& f : doc["files"].items) {
            // Takes the last path component as UTF-8, so it compares equal to the non-ASCII keys
            // of expectations.
            const std::string name = fs::u8path(f["path"].text).filename().u8string();
            ASSERT_TRUE(expectations.count(name)) << f["path"].text;
            const Expected& e = expectations[name];
            EXPECT_EQ(f["ok"].boolean, e.bOk) << name;
            EXPECT_EQ(f["message"].text.compare(0, e.messageStart.size(), e.messageStart), 0)
                << name << ": " << f["message"].text;
            if (!e.bOk) {
                EXPECT_NE(f["message"].text.substr(0, 2), "OK") << name;
            }
            if (e.md5) {
                EXPECT_EQ(f["md5_signature"].kind, JsonValue::Kind::Bool) << name;
                EXPECT_EQ(f["md5_signature"].boolean, *e.md5) << name;
                // Every expectation with an MD5 flag comes from the 3-second recording. Even the
                // cut and piped files must report 24000 samples, 8000 Hz and 3 seconds.
                EXPECT_EQ(f["samples"].number, 24000) << name;
                EXPECT_EQ(f["sample_rate"].number, 8000) << name;
                EXPECT_EQ(f["seconds"].number, 3) << name;
            } else {
                EXPECT_TRUE(f["md5_signature"].IsNull()) << name;
            }
            // Skipped exactly when it passed before.
            EXPECT_EQ(f["checked"].boolean, !(bAfterLedger && e.bOk)) << name;
            // verified_at is a string on every entry, whether the file was checked or skipped.
            EXPECT_EQ(f["verified_at"].kind, JsonValue::Kind::String) << name;
        }
    }

    TempFolder root;
    std::map<std::string, Expected> expectations;
    int nPassing = 0;
};

} // namespace

TEST_F(CliRecords, ReportIsTheLogForOneAndManyJobs)
{
    // One job and three jobs must give the same log-to-report agreement. Files found is 11 in both
    // cases.
    for (const char* jobs : {"1", "3"}) {
        const std::string report = root.Join(std::string(u8"报告 ") + jobs + ".json");
        const ProcessResult result = Run({"--jobs", jobs, "--report", report});
        // Status 1 means the run had failing files, and this library always has six.
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.err, "");
        const JsonValue doc = ReadReport(report);
        ExpectReportIsTheLog(doc, Lines(result.out));
        ExpectEntriesAsMade(doc, false);
        EXPECT_EQ(doc["files_found"].number, double(expectations.size()));
        EXPECT_FALSE(doc["interrupted"].boolean);
        EXPECT_EQ(doc["skipped"].number, 0);
        // The report replaced any older one, and nothing was left beside it.
        EXPECT_FALSE(fs::exists(fs::u8path(report + ".tmp")));
    }
    // Only the two reports are regular files in the root, because lib is a folder. No temporary or
    // partial file survives either run.
    std::size_t nFiles = 0;
    for (const auto& entry : fs::directory_iterator(fs::u8path(root.Path())))
        nFiles += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(nFiles, 2u);
}

TEST_F(CliRecords, SecondRunSkipsExactlyThePassedFiles)
{
    const std::string ledger = root.Join(u8"账本.db");
    const std::string report = root.Join("r.json");
    // The first run fills the ledger. Nothing is skipped yet, so every entry must be checked.
    const ProcessResult first = Run({"--ledger", ledger, "--report", report});
    EXPECT_EQ(first.status, 1) << first.err;
    ExpectEntriesAsMade(ReadReport(report), false);

    // The second run uses two jobs, while the first used the default. The lines are still compared
    // one to one below, so the file order must not depend on the job count.
    const ProcessResult second = Run({"--ledger", ledger, "--report", report, "--jobs", "2"});
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_EQ(second.err, "");
    const JsonValue doc = ReadReport(report);
    const std::vector<std::string> lines = Lines(second.out);
    ExpectReportIsTheLog(doc, lines);
    ExpectEntriesAsMade(doc, true);
    EXPECT_EQ(doc["skipped"].number, nPassing);
    // Skipped files are those whose verdict reads "OK (verified " followed by a 2. Exactly the
    // five passes must show it.
    EXPECT_EQ(CountWith(lines, "...OK (verified 2"), std::size_t(nPassing));
    // The failures read as before.
    const std::vector<std::string> firstLines = Lines(first.out);
    ASSERT_EQ(firstLines.size(), lines.size());
    // The summary line is excluded here because its ledger tail differs between the runs.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("(verified ") == std::string::npos) {
            EXPECT_EQ(lines[i], firstLines[i]);
        }
    // Every file was new to the ledger the first time, none the second.
    EXPECT_EQ(firstLines.back(), SummaryHead(lines.back()) + "; 0 missing, 0 moved, 11 new");
    EXPECT_EQ(lines.back(), SummaryHead(lines.back()) + "; 0 missing, 0 moved, 0 new");

    // A passed file whose bytes change (same size) is checked and fails.
    FlacImage changed = Recording(3);
    FlipFrameCrc16(changed, 2);
    // The short pause separates the rewrite from the first write in time. The new bytes have the
    // same size, so size alone cannot tell the ledger that the file changed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    root.Write("lib/01 good.flac", changed);
    const ProcessResult third = Run({"--ledger", ledger, "--report", report});
    const JsonValue after = ReadReport(report);
    ExpectReportIsTheLog(after, Lines(third.out));
    // Four of the five passes are still skipped. The rewritten file is checked again and now fails
    // on its frame CRC.
    EXPECT_EQ(after["skipped"].number, nPassing - 1);
    bool bSeen = false;
    for (const JsonValue& f : after["files"].items)
        if (fs::u8path(f["path"].text).filename().u8string() == "01 good.flac") {
            bSeen = true;
            EXPECT_TRUE(f["checked"].boolean);
            EXPECT_FALSE(f["ok"].boolean);
            EXPECT_EQ(f["message"].text.compare(0, 24, "ERROR_FRAME_CRC_MISMATCH"), 0) << f["message"].text;
        }
    EXPECT_TRUE(bSeen);
    // And stays failed (checked again) on the next run.
    const ProcessResult fourth = Run({"--ledger", ledger});
    EXPECT_EQ(CountWith(Lines(fourth.out), "01 good.flac...ERROR_FRAME_CRC_MISMATCH"), 1u);
}

TEST_F(CliRecords, DueFilesAndRecheckAfter)
{
    const std::string ledgerPath = root.Join("l.db");
    const std::string report = root.Join("r.json");
    // The first run records all eleven files so there is a row to age.
    EXPECT_EQ(Run({"--ledger", ledgerPath}).status, 1);
    const std::string good = root.Join("lib/01 good.flac");
    // Taken before any later run. Every row rewritten afterwards must have checkedAt at or above
    // it.
    const std::int64_t start = NowUnixSeconds();
    {
        // Its pass is made 31 days old.
        CLedger ledger;
        std::string error;
        ASSERT_TRUE(ledger.Open(ledgerPath, error)) << error;
        LedgerRecord record;
        ASSERT_TRUE(ledger.Find(FullPath(good), record));
        // 31 × 86400 = 2678400 seconds, which places the recorded pass just past the default
        // 30-day period.
        record.checkedAt -= 31 * 86400;
        ledger.Record(record);
    }
    struct Case {
        std::vector<std::string> extra;
        bool bGoodChecked;
        double skipped;
    };
    // By this point the default run has refreshed the good file. A 40-day period then skips all
    // five passes, while the "=0" form makes every row due and skips none.
    const Case cases[] = {
        {{"--recheck-after", "40"}, false, double(nPassing)},
        {{"--recheck-after=0"}, true, 0},
    };
    // The default period (30 days) finds it due; it is then checked and the
    // pass is fresh again.
    ASSERT_EQ(Run({"--ledger", ledgerPath, "--report", report}).status, 1);
    JsonValue doc = ReadReport(report);
    EXPECT_EQ(doc["skipped"].number, nPassing - 1);
    for (const JsonValue& f : doc["files"].items)
        if (f["path"].text == good) {
            EXPECT_TRUE(f["checked"].boolean);
        }
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--ledger", ledgerPath, "--report", report};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.status, 1) << result.err;
        doc = ReadReport(report);
        ExpectReportIsTheLog(doc, Lines(result.out));
        EXPECT_EQ(doc["skipped"].number, c.skipped) << c.extra[0];
        for (const JsonValue& f : doc["files"].items)
            if (f["path"].text == good) {
                EXPECT_EQ(f["checked"].boolean, c.bGoodChecked) << c.extra[0];
            }
    }
    // --recheck-after 0 refreshed every row.
    CLedger ledger;
    std::string error;
    ASSERT_TRUE(ledger.Open(ledgerPath, error)) << error;
    for (const JsonValue& f : doc["files"].items) {
        LedgerRecord record;
        // Rows are looked up by FullPath of the report's path, the same key the earlier lookup
        // used.
        ASSERT_TRUE(ledger.Find(FullPath(f["path"].text), record)) << f["path"].text;
        EXPECT_GE(record.checkedAt, start);
        EXPECT_EQ(record.bPassed, f["ok"].boolean);
        EXPECT_EQ(record.message, f["message"].text);
    }
}

TEST_F(CliRecords, RefusedLedgersAreLeftAsTheyWere)
{
    const std::string good = root.Join("l.db");
    // The real ledger provides the bytes for the truncated copy below.
    EXPECT_EQ(Run({"--ledger", good}).status, 1);
    const std::vector<std::uint8_t> goodBytes = ReadBytes(good);
    // Three refused kinds of file are tried: 5000 bytes of text, half of a real ledger, and a
    // valid SQLite database holding an unrelated table.
    std::vector<std::string> bad = {
        root.Write("text.db", std::vector<std::uint8_t>(5000, 'a')),
        root.Write("cut.db", std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2)),
    };
    const std::string foreign = root.Join("foreign.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    bad.push_back(foreign);
    for (const std::string& ledger : bad) {
        const std::vector<std::uint8_t> before = ReadBytes(ledger);
        const std::string report = root.Join("never.json");
        const ProcessResult result = Run({"--ledger", ledger, "--report", report});
        // Status 2, distinct from the 1 of failing files, with empty stdout: no file is checked.
        // The 21 is the length of "checkwyn-cli: ledger ", so stderr must start with that text
        // followed by the ledger's path.
        EXPECT_EQ(result.status, 2) << ledger;
        EXPECT_EQ(result.out, "") << ledger;
        EXPECT_EQ(result.err.compare(0, 21 + ledger.size(), "checkwyn-cli: ledger " + ledger), 0) << result.err;
        // The error is exactly one line, so the only newline is the last character.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        // The refused file keeps every byte, and the report is never created.
        EXPECT_EQ(ReadBytes(ledger), before) << ledger;
        EXPECT_FALSE(fs::exists(fs::u8path(report)));
    }
}

TEST_F(CliRecords, UsageAndUnwritableReport)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    // Usage errors cover: an option missing its file name, including the empty "=" form;
    // --recheck-after without --ledger, or with a non-number or a negative number; the same file
    // as report and ledger; and a report path whose folder is missing or which is itself a folder.
    // Each exits 2 with nothing on stdout.
    const Case cases[] = {
        {{"--report"}, 2, "checkwyn-cli: --report needs a file name"},
        {{"--report="}, 2, "checkwyn-cli: --report needs a file name"},
        {{"--ledger"}, 2, "checkwyn-cli: --ledger needs a file name"},
        {{"--recheck-after", "3", root.Join("lib")}, 2, "checkwyn-cli: --recheck-after needs --ledger"},
        {{"--ledger", root.Join("l.db"), "--recheck-after", "x", root.Join("lib")},
         2,
         "checkwyn-cli: bad number of days: x"},
        {{"--ledger", root.Join("l.db"), "--recheck-after", "-1", root.Join("lib")},
         2,
         "checkwyn-cli: bad number of days: -1"},
        {{"--ledger", root.Join("same"), "--report", root.Join("same"), root.Join("lib")},
         2,
         "checkwyn-cli: the report and the ledger must be different files"},
        {{"--report", root.Join("no/such/folder.json"), root.Join("lib")},
         2,
         "checkwyn-cli: report " + root.Join("no/such/folder.json") + ": "},
        {{"--report", root.Join("lib"), root.Join("lib")}, 2, "checkwyn-cli: report " + root.Join("lib") + ": "},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunProcess(CliPath(), c.args);
        // args[0] labels a failure with the case's first argument.
        EXPECT_EQ(result.status, c.status) << c.args[0];
        EXPECT_EQ(result.out, "") << c.args[0];
        EXPECT_EQ(result.err.compare(0, c.errStart.size(), c.errStart), 0) << result.err;
    }
    // The help text must mention each of the four options with its argument name.
    const ProcessResult help = RunProcess(CliPath(), {"--help"});
    for (const char* option : {"--jobs N", "--ledger FILE", "--recheck-after DAYS", "--report FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Many files of some length, so that a run is still going when it is
// stopped or killed.
class CliLongRun : public ::testing::Test {
protected:
    // 400 copies of one 40-second recording, named 1000 to 1399 so every name has the same length.
    // Checking them takes long enough to stop or kill the run partway.
    CliLongRun() : root("cli-long")
    {
        const FlacImage image = Recording(40);
        for (int i = 0; i < kFiles; ++i)
            root.Write("lib/" + std::to_string(1000 + i) + ".flac", image);
    }
    static constexpr int kFiles = 400;
    TempFolder root;
};

#ifndef _WIN32
// Ctrl+C mid-run: the report holds what was done, and the ledger keeps it.
TEST_F(CliLongRun, InterruptWritesTheReportOfWhatWasDone)
{
    const std::string report = root.Join("r.json");
    const std::string ledger = root.Join("l.db");
    CStartedProcess process(CliPath(), {"--jobs", "2", "--report", report, "--ledger", ledger, root.Join("lib")});
    ASSERT_TRUE(process.Started());
    // Returns only after five file lines have appeared, so some work is done before the interrupt.
    ASSERT_TRUE(process.WaitForLines(5, 120));
    process.Interrupt();
    const ProcessResult result = process.Wait();
    // 130 is 128 plus SIGINT's number 2, the conventional status for a run ended by Ctrl+C.
    EXPECT_EQ(result.status, 130);
    EXPECT_NE(result.err.find("checkwyn-cli: stopped: "), std::string::npos) << result.err;
    const JsonValue doc = ReadReport(report);
    const std::vector<std::string> lines = Lines(result.out);
    // The log check still holds because each line's denominator is files_found, which is 400 here
    // although fewer entries were written.
    ExpectReportIsTheLog(doc, lines);
    EXPECT_TRUE(doc["interrupted"].boolean);
    const std::size_t nDone = doc["files"].items.size();
    // At least the five lines that were waited for, and fewer than all 400 files, or the interrupt
    // came too late.
    EXPECT_GE(nDone, 5u);
    EXPECT_LT(nDone, std::size_t(kFiles));
    // The next run passes over every file that was done.
    const ProcessResult next = RunProcess(CliPath(), {"--ledger", ledger, root.Join("lib")});
    EXPECT_EQ(next.status, 0) << next.err;
    // Each file the stopped run finished was recorded, so at least that many are skipped. All 400
    // pass and the status is 0.
    EXPECT_GE(CountWith(Lines(next.out), "...OK (verified "), nDone);
    EXPECT_EQ(SummaryHead(Lines(next.out).back()), std::to_string(kFiles) + " files, 0 errors");
}
#endif

// Killed outright: what the ledger committed is used by the next run.
TEST_F(CliLongRun, KilledRunLeavesAUsableLedger)
{
    const std::string ledger = root.Join("l.db");
    CStartedProcess process(CliPath(), {"--jobs", "1", "--ledger", ledger, root.Join("lib")});
    ASSERT_TRUE(process.Started());
    // Past a full batch.
    ASSERT_TRUE(process.WaitForLines(CLedger::kBatchSize + 20, 240));
    process.Kill();
    const ProcessResult killed = process.Wait();
    const std::vector<std::string> killedLines = Lines(killed.out);
    // If every file was already logged, the kill proved nothing, so the test stops here.
    ASSERT_LT(killedLines.size(), std::size_t(kFiles)) << "the run ended before it was killed";
    const ProcessResult next = RunProcess(CliPath(), {"--ledger", ledger, root.Join("lib")});
    EXPECT_EQ(next.status, 0) << next.err;
    const std::vector<std::string> lines = Lines(next.out);
    EXPECT_EQ(SummaryHead(lines.back()), std::to_string(kFiles) + " files, 0 errors");
    // Every verdict shown before the kill but the last batch's.
    EXPECT_GE(CountWith(lines, "...OK (verified "), killedLines.size() - CLedger::kBatchSize);
    const ProcessResult third = RunProcess(CliPath(), {"--ledger", ledger, root.Join("lib")});
    // The second run recorded every file, so the third run skips all 400.
    EXPECT_EQ(CountWith(Lines(third.out), "...OK (verified "), std::size_t(kFiles));
}

// Two runs over the same files and ledger at once both finish.
TEST_F(CliLongRun, TwoRunsAtOnceOnOneLedger)
{
    const std::string ledger = root.Join(u8"共用.db");
    // Both processes are started before either is waited for, so they share the ledger while both
    // are running.
    CStartedProcess a(CliPath(),
                      {"--jobs", "1", "--ledger", ledger, "--report", root.Join("a.json"), root.Join("lib")});
    CStartedProcess b(CliPath(),
                      {"--jobs", "1", "--ledger", ledger, "--report", root.Join("b.json"), root.Join("lib")});
    for (CStartedProcess* p : {&a, &b}) {
        const ProcessResult result = p->Wait();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(SummaryHead(lines.back()), std::to_string(kFiles) + " files, 0 errors");
    }
    for (const char* name : {"a.json", "b.json"}) {
        const JsonValue doc = ReadReport(root.Join(name));
        // Each report covers all 400 files, whichever run recorded a row first.
        EXPECT_EQ(doc["files_total"].number, kFiles) << name;
    }
    const ProcessResult third = RunProcess(CliPath(), {"--ledger", ledger, root.Join("lib")});
    // After both runs, every file has a pass in the ledger.
    EXPECT_EQ(CountWith(Lines(third.out), "...OK (verified "), std::size_t(kFiles));
}

// Findings beside the verdicts, through the whole program: the log line,
// the summary, the report, the ledger that skips such a file as a pass,
// and --strict, for which such a file fails.
TEST(CliFindings, LogReportLedgerAndStrict)
{
    TempFolder root(u8"发现");
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.totalSamples = 8000 * 3;
    const FlacImage good = EncodeFlac(recipe);
    root.Write("lib/1 good.flac", good);
    FlacImage twoTables = good;
    // Block type 3 is a FLAC SEEKTABLE, and adding it twice makes a repeated table. The finding
    // must name the offset that the second AppendMetadataBlock call returns.
    AppendMetadataBlock(twoTables, 3, SeekTableOf(twoTables, 4096, 2));
    const std::size_t header = AppendMetadataBlock(twoTables, 3, SeekTableOf(twoTables, 4096, 2));
    root.Write("lib/2 seek & 100%.flac", twoTables);
    FlacImage tagged = good;
    // Five 0x20 bytes after the stream, so the finding is at the old file length,
    // good.bytes.size().
    AppendBytes(tagged, 5, 0x20);
    root.Write("lib/3 trailing.flac", tagged);
    const std::string ledger = root.Join("ledger.db"), report = root.Join("report.json");
    const std::vector<std::string> args = {"--jobs", "2", "--ledger", ledger, "--report", report, root.Join("lib")};

    // Round 0 checks all three files. Round 1 finds them as passes in the ledger, yet must still
    // show the same findings.
    for (int round = 0; round < 2; ++round) {
        const ProcessResult result = RunProcess(CliPath(), args);
        EXPECT_EQ(result.status, 0) << result.err; // findings alone fail nothing
        const std::vector<std::string> lines = Lines(result.out);
        // Three file lines and the summary, and no other line.
        ASSERT_EQ(lines.size(), 4u) << result.out;
        // The folder's order is the file system's: each line found by its name.
        const auto lineOf = [&](const std::string& name) {
            for (const std::string& line : lines)
                if (line.find(name + "...") != std::string::npos)
                    return line.substr(line.find(name + "...") + name.size() + 3);
            return std::string("(no line)");
        };
        // Skipped passes read "OK (verified " followed by more text, so only that prefix is
        // compared.
        const std::string verdict = round == 0 ? "OK" : std::string("OK (verified ");
        // The good file carries no findings, so its line has no ';'.
        EXPECT_EQ(lineOf("1 good.flac").find(';'), std::string::npos) << lineOf("1 good.flac");
        for (const std::string& name : {"1 good.flac", "2 seek & 100%.flac", "3 trailing.flac"})
            EXPECT_EQ(lineOf(name).compare(0, verdict.size(), verdict), 0) << lineOf(name);
        const std::string seek = lineOf("2 seek & 100%.flac");
        EXPECT_EQ(seek.substr(seek.find(';')), "; SEEKTABLE_REPEATED @ byte " + std::to_string(header));
        const std::string trailing = lineOf("3 trailing.flac");
        EXPECT_EQ(trailing.substr(trailing.find(';')),
                  "; TRAILING_BYTES (5 bytes) @ byte " + std::to_string(good.bytes.size()));
        // The files' own findings first, then what the ledger knows of the folder.
        EXPECT_EQ(lines[3], std::string("3 files, 0 errors; 2 with findings; 0 missing, 0 moved, ") +
                                (round == 0 ? "3" : "0") + " new");
        const JsonValue doc = ReadReport(report);
        ExpectReportIsTheLog(doc, lines);
        EXPECT_EQ(doc["files_with_findings"].number, 2);
        for (const JsonValue& f : doc["files"].items) {
            EXPECT_EQ(f["findings"].kind, JsonValue::Kind::Array);
            // Only round 0 checks the files. Round 1 skips every one of them.
            EXPECT_EQ(f["checked"].boolean, round == 0);
            if (f["path"].text.find("seek") != std::string::npos) {
                ASSERT_EQ(f["findings"].items.size(), 1u);
                EXPECT_EQ(f["findings"].items[0]["word"].text, "SEEKTABLE_REPEATED");
                EXPECT_EQ(f["findings"].items[0]["offset"].number, double(header));
            }
        }
    }

    // Strict, with the report (from the ledger's passes and fresh checks
    // alike): the report agrees with the log and the exit status, and says
    // that the run was strict; the verdict itself stays in the message.
    for (const bool bFromLedger : {true, false}) {
        SCOPED_TRACE(bFromLedger ? "passed from the ledger" : "checked");
        std::vector<std::string> strictArgs = {"--strict", "--jobs", "1", "--report", report};
        // The strict run is tried once with the ledger, where all three are recorded passes, and
        // once without it.
        if (bFromLedger)
            strictArgs.insert(strictArgs.end(), {"--ledger", ledger});
        strictArgs.push_back(root.Join("lib"));
        const ProcessResult strict = RunProcess(CliPath(), strictArgs);
        EXPECT_EQ(strict.status, 1);
        const std::vector<std::string> lines = Lines(strict.out);
        ASSERT_FALSE(lines.empty());
        // Strict mode makes the two files with findings count as errors, with bracketed text after
        // the count.
        EXPECT_EQ(lines.back().rfind("3 files, 2 errors [", 0), 0u) << lines.back();
        // The summary head must end exactly at the bracket's close, with nothing between it and
        // any "; " tail.
        EXPECT_EQ(SummaryHead(lines.back()).substr(lines.back().find(']')), "]");
        const JsonValue doc = ReadReport(report);
        EXPECT_TRUE(doc["strict"].boolean);
        EXPECT_EQ(doc["errors"].number, 2);
        int nNotOk = 0;
        for (const JsonValue& f : doc["files"].items) {
            // Under strict mode, ok is false exactly when findings exist, while the message still
            // starts with OK. This is why ExpectReportIsTheLog is not used here.
            EXPECT_EQ(f["ok"].boolean, f["findings"].items.empty()) << f["path"].text;
            EXPECT_EQ(f["message"].text.compare(0, 2, "OK"), 0) << f["path"].text;
            nNotOk += f["ok"].boolean ? 0 : 1;
        }
        EXPECT_EQ(nNotOk, 2);
    }
    // Without --strict or a ledger, the same files pass. The rewritten report says not strict and
    // has no errors.
    const ProcessResult lenient = RunProcess(CliPath(), {"--report", report, root.Join("lib")});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_FALSE(ReadReport(report)["strict"].boolean);
    EXPECT_EQ(ReadReport(report)["errors"].number, 0);
}
