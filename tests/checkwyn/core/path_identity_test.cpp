// One identity per file whatever the spelling, the named paths each taken
// once, and the summary's list of failed files kept short.
#include "checkwyn/core/collection.h"
#include "checkwyn/core/path_identity.h"
#include "checkwyn/core/run_log.h"
#include "tests/checkwyn/fixtures/fake_file_system.h"

#include <gtest/gtest.h>

// Each row pairs a spelling with its normal form. Slashes become backslashes, "\\?\" and
// "\\?\UNC\" prefixes are dropped, and "." and ".." resolve but stop at the drive or share root. A
// trailing separator is removed unless the path is a bare root, and case and non-ASCII text are
// kept.
TEST(PathIdentity, WindowsSpellingsOfOnePath)
{
    const std::pair<const char*, const char*> table[] = {
        {"C:\\Music\\a.flac", "C:\\Music\\a.flac"},
        {"C:/Music/a.flac", "C:\\Music\\a.flac"},
        {"C:\\Music\\\\sub\\..\\.\\a.flac", "C:\\Music\\a.flac"},
        {"\\\\?\\C:\\Music\\a.flac", "C:\\Music\\a.flac"},
        {"\\\\?\\UNC\\nas\\share\\Music\\a.flac", "\\\\nas\\share\\Music\\a.flac"},
        {"//nas/share/Music/./a.flac", "\\\\nas\\share\\Music\\a.flac"},
        {"\\\\nas\\share\\..\\..\\x", "\\\\nas\\share\\x"}, // never above the share
        {"C:\\..\\..\\a.flac", "C:\\a.flac"},               // never above the drive
        {"C:\\Music\\", "C:\\Music"},
        {"C:\\", "C:\\"},
        {u8"C:\\音乐\\歌.flac", u8"C:\\音乐\\歌.flac"},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(NormalWindowsPath(path), expected) << path;
}

// The POSIX form treats only forward slashes as separators. A backslash stays part of a name, so
// "/music\\x/a.flac" is not inside "/music" in the next test.
TEST(PathIdentity, PosixSpellingsOfOnePath)
{
    const std::pair<const char*, const char*> table[] = {
        {"/music/a.flac", "/music/a.flac"},
        {"/music//sub/../a.flac", "/music/a.flac"},
        {"/music/./A.flac", "/music/A.flac"}, // case is kept
        {"/../music/", "/music"},
        {"/music/a\\b.flac", "/music/a\\b.flac"}, // a backslash is part of the name
        {"/", "/"},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(NormalPosixPath(path), expected) << path;
}

// A path counts as inside only at a separator boundary, so "C:\\MUSIC2\\A.FLAC" is outside
// "C:\\MUSIC". The Windows inputs are given already uppercased.
TEST(PathIdentity, InsideAndRanges)
{
    struct Case {
        const char* inner;
        const char* outer;
        bool bInside;
    };
    const Case cases[] = {
        {"C:\\MUSIC\\A.FLAC", "C:\\MUSIC", true},   {"C:\\MUSIC", "C:\\MUSIC", true},
        {"C:\\MUSIC2\\A.FLAC", "C:\\MUSIC", false}, {"C:\\MUSIC\\A.FLAC", "C:\\", true},
        {"/music/a.flac", "/music", true},          {"/music2/a.flac", "/music", false},
        {"/music\\x/a.flac", "/music", false},      {"/music/a.flac", "/", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameOrInside(c.inner, c.outer), c.bInside) << c.inner << " in " << c.outer;
        // The range scan finds exactly the files inside.
        const std::string inner = c.inner;
        // The half-open range from FolderPrefix to FolderEnd holds descendants in string order but
        // not the folder itself. So "C:\\MUSIC" is inside "C:\\MUSIC" yet out of range, which is
        // why the expectation excludes inner == outer.
        const bool bInRange = inner >= FolderPrefix(c.outer) && inner < FolderEnd(c.outer);
        EXPECT_EQ(bInRange, c.bInside && inner != c.outer) << c.inner << " in " << c.outer;
    }
}

// Identities come from the fake file system, so spellings that differ in case or form collapse to
// the first one given. A name under another named folder is dropped whichever comes first, as with
// "C:\\Music\\B\\b.flac" before "C:\\Music".
TEST(PathIdentity, NamedPathsAreTakenOnce)
{
    CFakeFileSystem fs;
    const auto identity = [&](const std::string& p) { return fs.IdentityOf(p); };
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {{"C:\\Music\\a.flac", "c:/music/A.FLAC"}, {"C:\\Music\\a.flac"}},
        {{"C:\\Music\\B\\b.flac", "C:\\Music"}, {"C:\\Music"}},
        {{"C:\\Music", "\\\\?\\C:\\Music\\", "C:\\Music\\x\\.."}, {"C:\\Music"}},
        {{"C:\\Music", "C:\\Music2"}, {"C:\\Music", "C:\\Music2"}},
        {{"C:\\Music\\B", "C:\\Music\\B\\..\\B\\c.flac", "D:\\x.flac"}, {"C:\\Music\\B", "D:\\x.flac"}},
        // A folder's search passes Ogg-FLAC files over: named, they stay.
        {{"C:\\Music", "C:\\Music\\a.oga", "C:\\Music\\b.OGG", "C:\\Music\\c.flac"},
         {"C:\\Music", "C:\\Music\\a.oga", "C:\\Music\\b.OGG"}},
        {{"C:\\Music\\a.oga", "c:/music/A.OGA"}, {"C:\\Music\\a.oga"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistinctNames(c.names, identity), c.kept) << c.names[0];
}

// Failed indexes accumulate as comma-separated text. The summary shows the first 20 and counts the
// rest: 5000 failures give "and 4980 more", 21 give "and 1 more", and exactly 20 give no tail.
TEST(RunSummary, LongFailedListIsCut)
{
    std::string failed;
    for (int i = 1; i <= 5000; ++i)
        AppendFailedIndex(failed, i);
    const std::string summary = FormatRunSummary(5000, 5000, failed);
    EXPECT_EQ(summary, "5000 files, 5000 errors [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20 and 4980 more]");
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        AppendFailedIndex(twenty, i * 3);
    EXPECT_EQ(FormatRunSummary(60, 20, twenty),
              "60 files, 20 errors [3,6,9,12,15,18,21,24,27,30,33,36,39,42,45,48,51,54,57,60]");
    std::string twentyOne = twenty;
    AppendFailedIndex(twentyOne, 61);
    EXPECT_EQ(FormatRunSummary(61, 21, twentyOne),
              "61 files, 21 errors [3,6,9,12,15,18,21,24,27,30,33,36,39,42,45,48,51,54,57,60 and 1 more]");
    // A lone index with no comma is shown as is, and "files" and "errors" stay plural for a count
    // of one.
    EXPECT_EQ(FormatRunSummary(1, 1, "1"), "1 files, 1 errors [1]");
}
