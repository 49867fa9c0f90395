/*
 * Tests the small helpers that the jobs build their scripts from: trimming text, splitting paths,
 * escaping text for batch files, and looking up files and folders. Each test runs a table of
 * inputs against the expected outputs, so a new case is one more row. The file lookups run against
 * a FakeFileSystem. Its `searches` map answers only the exact search patterns it holds, so each
 * case shows which patterns the helpers ask for.
 */
#include <gtest/gtest.h>

#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/file_tests.h"
#include "tests/sonorell/jobs/job_fakes.h"
#include "sonorell/jobs/text_helpers.h"

namespace sonorell {
namespace {

using testing::FakeFileSystem;

TEST(CleanText, RemovesSpacesAndLineControlsAtBothEnds) {
    // The count constructor is needed because a NUL literal passed as a pointer would give an
    // empty string.
    const std::wstring nul(1, L'\0');
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"  D:\\out  ", L"D:\\out"},
        {L"\r\nabc\r\n", L"abc"},
        {L"abc" + nul + L"    ", L"abc"},
        {L"  \r\n" + nul + L"\n  ", L""},
        {L"\r \rletters", L"\rletters"},  // the first pass stops at the space
        {L"\tkeep\t", L"\tkeep\t"},
        {L"a  b", L"a  b"},
        {L"", L""},
    };
    // Streams the input length so a failing case can be told apart even when its text holds NUL or
    // line controls that print unreadably.
    for (const auto& c : cases) EXPECT_EQ(CleanText(c.in), c.out) << c.in.size();
}

TEST(PathHelpers, BackslashFolderAndNameParts) {
    EXPECT_EQ(AddBackslash(L""), L"\\");
    EXPECT_EQ(AddBackslash(L"C:\\a"), L"C:\\a\\");
    EXPECT_EQ(AddBackslash(L"C:\\a\\"), L"C:\\a\\");

    // FolderOfPath keeps the trailing separator and accepts either slash; a bare name has no
    // folder and gives an empty string.
    EXPECT_EQ(FolderOfPath(L"C:\\Music\\a.wav"), L"C:\\Music\\");
    EXPECT_EQ(FolderOfPath(L"C:/Music/a.wav"), L"C:/Music/");
    EXPECT_EQ(FolderOfPath(L"a.wav"), L"");

    const struct {
        std::wstring path, name, base;
    } cases[] = {
        {L"C:\\cd\\a.b.wav", L"a.b.wav", L"a.b"},    {L"track", L"track", L"track"}, {L".hidden", L".hidden", L""},
        {L"C:\\x.y\\track", L"track", L"track"},  // a dot in the folder is not the name's
        {L"D:/m/01 歌.wav", L"01 歌.wav", L"01 歌"},
    };
    // Name is the text after the last separator. BaseName cuts that name at its last dot, so
    // "a.b.wav" keeps "a.b" and ".hidden" gives an empty base.
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(c.path, NameForm::Name), c.name);
        EXPECT_EQ(FileNamePart(c.path, NameForm::BaseName), c.base);
    }
}

TEST(BatchText, DoublesPercentAndEscapesOperatorsOutsideQuotes) {
    // Quoted text only doubles %, leaving &, ^, parentheses and ! as they are.
    EXPECT_EQ(BatchQuotedText(L"C:\\a b\\x%foo%.wav"), L"C:\\a b\\x%%foo%%.wav");
    EXPECT_EQ(BatchQuotedText(L"R&B ^ (live) !"), L"R&B ^ (live) !");
    // Bare text also puts a caret before each of & | < > ^.
    EXPECT_EQ(BatchBareText(L"C:\\a&b|c<d>e^f%g"), L"C:\\a^&b^|c^<d^>e^^f%%g");
    EXPECT_EQ(BatchBareText(L"C:\\tools"), L"C:\\tools");
}

// Argument text also doubles each run of backslashes that ends at a quote or at the end. So "C:\"
// ends with two backslashes, and the two before the quote in the sixth case become four.
TEST(BatchText, QuotesInsideQuotedTextAreDoubled) {
    const struct {
        std::wstring in, quoted, argument;
    } cases[] = {
        {L"Vinyl 12\" & echo X>file & rem", L"Vinyl 12\"\" & echo X>file & rem", L"Vinyl 12\"\" & echo X>file & rem"},
        {L"1999\"", L"1999\"\"", L"1999\"\""},
        {L"\"", L"\"\"", L"\"\""},
        {L"\"100%\"", L"\"\"100%%\"\"", L"\"\"100%%\"\""},
        // Backslashes before a quote: the program's rules read 2n as n.
        {L"C:\\", L"C:\\", L"C:\\\\"},
        {L"a\\\\\"b", L"a\\\\\"\"b", L"a\\\\\\\\\"\"b"},
        {L"a\\b\\c", L"a\\b\\c", L"a\\b\\c"},
        {L"plain", L"plain", L"plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatchQuotedText(c.in), c.quoted);
        EXPECT_EQ(BatchArgumentText(c.in), c.argument);
    }
}

TEST(FileTests, FileAndFolderForms) {
    FakeFileSystem fs;
    fs.plainFiles = {L"C:\\t\\flac.exe"};
    // `directories` stays empty, so FolderExists can only succeed through this one pattern. Both
    // spellings of the folder must therefore lead to "C:\t\*".
    fs.searches[L"C:\\t\\*"] = {{L".", true}, {L"..", true}, {L"flac.exe", false}};
    EXPECT_TRUE(FileExists(fs, L"C:\\t\\flac.exe"));
    EXPECT_FALSE(FileExists(fs, L"C:\\t\\metaflac.exe"));
    EXPECT_FALSE(FileExists(fs, L""));
    EXPECT_TRUE(FolderExists(fs, L"C:\\t"));
    EXPECT_TRUE(FolderExists(fs, L"C:\\t\\"));
    EXPECT_FALSE(FolderExists(fs, L"C:\\none"));
    EXPECT_FALSE(FolderExists(fs, L""));
}

TEST(FileTests, ListFolderFilesGroupsByPatternAndSkipsFoldersAndRecycled) {
    FakeFileSystem fs;
    fs.searches[L"D:\\cd\\*"] = {{L".", true}};
    fs.searches[L"D:\\cd\\*.flac"] = {{L"b.flac", false}, {L"a.flac", false}, {L"RECYCLED", false}};
    fs.searches[L"D:\\cd\\*.wav"] = {{L"x.wav", true}, {L" lead.wav", false}, {L"c.wav", false}};
    fs.searches[L"D:\\cd\\*.ogg"] = {{L".", true}, {L"..", true}};
    // Results follow the pattern order and then the order found, unsorted. Entries flagged as
    // folders are dropped, and so is "RECYCLED". A leading space in a name is kept.
    EXPECT_EQ(ListFolderFiles(fs, L"D:\\cd", L"*.flac;*.wav;*.ogg"),
              (std::vector<std::wstring>{L"b.flac", L"a.flac", L" lead.wav", L"c.wav"}));
    // A folder with no stored searches gives an empty list.
    EXPECT_TRUE(ListFolderFiles(fs, L"D:\\missing", L"*.flac;*.wav;*.ogg").empty());
}

}  // namespace
}  // namespace sonorell
