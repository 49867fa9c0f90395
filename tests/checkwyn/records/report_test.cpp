// The JSON report's text, read back with an independent reader, and the
// atomic replacement of a file.
#include "checkwyn/records/atomic_file.h"
#include "checkwyn/records/report.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; binary mode keeps line breaks as they are, and a file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    // The path is UTF-8, so u8path lets the Chinese and emoji names of the atomic-file test open
    // correctly on Windows too.
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ReportJson, TextsSurviveTheRoundTrip)
{
    struct Case {
        std::string text;
        std::string readBack; // what a JSON reader gets
    };
    // Valid UTF-8 and control bytes read back unchanged. The NUL case gives its length, 5, so the
    // NUL and the "x" after it stay in the string. Ill-formed bytes read back as one U+FFFD per
    // byte of the table's sequence; for example, the two-byte overlong form gives two.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\"b\\c", "a\"b\\c"},
        {"tab\tline\nret\r", "tab\tline\nret\r"},
        {std::string("nul\0x", 5), std::string("nul\0x", 5)},
        {"\x01\x1f\x7f", "\x01\x1f\x7f"},
        {u8"歌曲 한 🎵.flac", u8"歌曲 한 🎵.flac"},
        {"C:\\Music\\a.flac", "C:\\Music\\a.flac"},
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong
        // form, a surrogate, a value above U+10FFFF.
        {"a\x80z", u8"a\uFFFDz"},
        {"a\xe6\xad", u8"a\uFFFD\uFFFD"},
        {"\xc0\xaf", u8"\uFFFD\uFFFD"},
        {"\xed\xa0\x80", u8"\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", u8"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        // A file's path and verdict, a finding's word, and a moved file's
        // two names: every text the report carries.
        RunReport report;
        // Every string field of the report gets the same text, so an escaping gap in any one
        // writer shows up as a mismatch.
        ReportEntry entry;
        entry.path = c.text;
        entry.message = c.text;
        entry.findings.push_back(Finding::AtByte(c.text, 42));
        report.files.push_back(entry);
        report.changes.moved.push_back({c.text, c.text});
        const std::string json = FormatReportJson(report);
        JsonValue doc;
        std::string error;
        // If parsing fails, the test stops here and prints the JSON and the reader's error. The
        // at(0) calls below then never meet an empty array.
        ASSERT_TRUE(ParseJson(json, doc, error)) << json << ": " << error;
        const JsonValue& file = doc["files"].items.at(0);
        EXPECT_EQ(file["path"].text, c.readBack) << json;
        EXPECT_EQ(file["message"].text, c.readBack) << json;
        EXPECT_EQ(file["findings"].items.at(0)["word"].text, c.readBack) << json;
        EXPECT_EQ(doc["moved"].items.at(0)["from"].text, c.readBack) << json;
        EXPECT_EQ(doc["moved"].items.at(0)["to"].text, c.readBack) << json;
    }
}

// The cases cover the epoch, the leap day of 2000 (divisible by 400), the last second of February
// 2100 (not a leap year), and -1. The -1 case shows a negative time falls back into 1969.
TEST(ReportJson, UtcTimes)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},          {951782400, "2000-02-29T00:00:00Z"}, {1796114096, "2026-12-01T08:34:56Z"},
        {4107542399, "2100-02-28T23:59:59Z"}, {-1, "1969-12-31T23:59:59Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtcTime(c.first), c.second) << c.first;
}

// The counts come from different sources. files_total is the length of files (3), and skipped
// counts the one entry whose bChecked is false. errors and files_found are copied from nErrors and
// nFound, so files_found can exceed files_total.
TEST(ReportJson, DocumentReadsBack)
{
    RunReport report;
    report.nFound = 4;
    report.nErrors = 1;
    report.bInterrupted = true;
    ReportEntry ok;
    ok.path = u8"/音乐/a \"b\".flac";
    ok.bOk = true;
    ok.message = "OK";
    ok.md5Signature = false;
    ok.totalSamples = 88200;
    ok.sampleRate = 44100;
    ok.checkSeconds = 0.25;
    ok.verifiedAt = 1796114096;
    // The skipped entry starts as a copy of ok, so it shares ok's samples, rate and time.
    ReportEntry skipped = ok;
    skipped.path = "/m/skipped.flac";
    skipped.bChecked = false;
    skipped.md5Signature = true;
    skipped.message = "OK (verified 2026-12-01)";
    // A default-built entry whose fields are never set.
    ReportEntry unopened;
    unopened.path = "/m/junk.flac";
    unopened.message = "ERROR_LOST_SYNC";
    report.files = {ok, skipped, unopened};

    JsonValue doc;
    std::string error;
    ASSERT_TRUE(ParseJson(FormatReportJson(report), doc, error)) << error;
    EXPECT_EQ(doc["files_total"].number, 3);
    EXPECT_EQ(doc["errors"].number, 1);
    EXPECT_EQ(doc["skipped"].number, 1);
    EXPECT_EQ(doc["files_found"].number, 4);
    EXPECT_TRUE(doc["interrupted"].boolean);
    const std::vector<JsonValue>& files = doc["files"].items;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]["path"].text, ok.path);
    EXPECT_TRUE(files[0]["ok"].boolean);
    // Checking the kind makes sure a false md5_signature is written as the boolean false, not as
    // null.
    EXPECT_EQ(files[0]["md5_signature"].kind, JsonValue::Kind::Bool);
    EXPECT_FALSE(files[0]["md5_signature"].boolean);
    EXPECT_TRUE(files[0]["checked"].boolean);
    EXPECT_EQ(files[0]["samples"].number, 88200);
    EXPECT_EQ(files[0]["sample_rate"].number, 44100);
    // seconds is derived from the samples and the rate: 88200 / 44100 = 2.
    EXPECT_EQ(files[0]["seconds"].number, 2);
    EXPECT_EQ(files[0]["check_seconds"].number, 0.25);
    EXPECT_EQ(files[0]["verified_at"].text, "2026-12-01T08:34:56Z");
    EXPECT_FALSE(files[1]["checked"].boolean);
    EXPECT_EQ(files[1]["message"].text, skipped.message);
    EXPECT_FALSE(files[2]["ok"].boolean);
    // For the unopened entry, the unknown fields are still written, as null, rather than left out.
    for (const char* unknown : {"md5_signature", "samples", "sample_rate", "seconds", "verified_at"})
        EXPECT_TRUE(files[2].Has(unknown) && files[2][unknown].IsNull()) << unknown;

    // With no entries, files is still written, as an empty array.
    report.files.clear();
    ASSERT_TRUE(ParseJson(FormatReportJson(report), doc, error)) << error;
    EXPECT_TRUE(doc["files"].items.empty());
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll)
{
    TempFolder folder(u8"原子");
    const std::string target = folder.Join(u8"报告 🎵.json");
    std::string error;
    // A target that does not exist yet, in an existing folder, can be replaced, and the check does
    // not create it.
    ASSERT_TRUE(CanReplaceFile(target, error)) << error;
    EXPECT_FALSE(fs::exists(fs::u8path(target)));
    ASSERT_TRUE(ReplaceFileContents(target, "first", error)) << error;
    EXPECT_EQ(ReadText(target), "first");
    // The 3 MiB (3 << 20 bytes) text replaces the 5-byte file that is already there.
    const std::string big(3 << 20, 'x');
    ASSERT_TRUE(ReplaceFileContents(target, big, error)) << error;
    EXPECT_EQ(ReadText(target), big);
    // Only the file itself is left: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::u8path(folder.Path())), fs::directory_iterator()), 1);

    // A folder that does not exist, and a name that is a folder.
    const std::string nowhere = folder.Join("missing/report.json");
    // The parent folder does not exist, so both calls fail, and the error names the file.
    EXPECT_FALSE(CanReplaceFile(nowhere, error));
    EXPECT_FALSE(ReplaceFileContents(nowhere, "x", error));
    EXPECT_NE(error.find("report.json"), std::string::npos) << error;
    const std::string aFolder = folder.MakeFolder("sub");
    error.clear();
    // A target that is a folder is refused. The folder survives, the earlier file keeps its 3 MiB,
    // and the folder holds just those two entries.
    EXPECT_FALSE(CanReplaceFile(aFolder, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReplaceFileContents(aFolder, "x", error));
    EXPECT_TRUE(fs::is_directory(fs::u8path(aFolder)));
    EXPECT_EQ(ReadText(target), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::u8path(folder.Path())), fs::directory_iterator()), 2);
}

#ifndef _WIN32
#include <unistd.h>

// A link planted where the temporary file goes is passed over, not written
// through.
TEST(AtomicFile, DoesNotWriteThroughALinkInItsPlace)
{
    TempFolder folder("atomic-link");
    const std::string victim = folder.Write("victim.txt", std::vector<std::uint8_t>{'k', 'e', 'e', 'p'});
    // The loop below plants 256 links to the victim, at the names target.tmp-<pid>-<n>.
    const std::string target = folder.Join("report.json");
    // The temporary names count up from 0 in a process; this test's come
    // early in it.
    for (int n = 0; n < 256; ++n)
        fs::create_symlink(fs::u8path(victim),
                           fs::u8path(target + ".tmp-" + std::to_string(long(getpid())) + "-" + std::to_string(n)));
    std::string error;
    // The write still succeeds. The target becomes a regular file holding "new", and the victim
    // keeps "keep".
    ASSERT_TRUE(ReplaceFileContents(target, "new", error)) << error;
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(fs::u8path(target)));
}
#endif
