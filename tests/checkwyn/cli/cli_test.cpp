// checkwyn-cli started as a user starts it: its output against the window
// run's log for the same paths, and its exit statuses.
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/cli/cli_under_test.h"
#include "tests/checkwyn/fixtures/process.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "checkwyn/run/run_collection.h"
#include "tests/checkwyn/fixtures/tree_fixtures.h"
#include "checkwyn/run/verify_run.h"

#include <gtest/gtest.h>

namespace {

// The window run's log for the same names, as the console prints it.
std::string RunLogAsPrinted(const std::vector<std::string>& names)
{
    // A run with a recording view, fed by the same collection call, gives the log that the CLI's
    // standard output must match byte for byte; it is read after WaitForEnd returns.
    CRecordingView view;
    CVerifyRun run(view);
    CollectDrop(PlatformFileSystem(), names, run);
    run.WaitForEnd();
    std::string log = view.Log();
    std::string printed;
    // The view's log ends lines with CR LF; each pair becomes kLineEnd and ++i skips the LF, so on
    // Linux "a CR LF b" prints as "a LF b" and on Windows it is unchanged.
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log.compare(i, 2, "\r\n") == 0) {
            printed += kLineEnd;
            ++i;
        } else {
            printed += log[i];
        }
    }
    // The CLI's output carries one more line end than the log, after its last line.
    return printed + kLineEnd;
}

class CliTest : public ::testing::Test {
protected:
    CliTest() : root("cli")
    {
        FlacRecipe recipe;
        recipe.sampleRate = 8000;
        recipe.totalSamples = 4096 * 6;
        good = EncodeFlac(recipe);
        root.Write("album/01.flac", good);
        // 02 has a bad CRC-16 in frame 3 and 05 a bad MD5; 04's upper-case .FLA and the Unicode
        // name are good; readme.txt holds good FLAC bytes under a name that is not counted as
        // FLAC.
        FlacImage bad = good;
        FlipFrameCrc16(bad, 3);
        root.Write("album/02.flac", bad);
        root.Write(u8"album/歌曲 한 🎵.flac", good);
        root.Write("album/sub/04.FLA", good);
        FlacImage md5 = good;
        FlipMd5(md5);
        root.Write("album/sub/05.flac", md5);
        root.Write("album/readme.txt", good.bytes);
        goodOnly = root.Write(u8"好/one.flac", good);
    }
    TempFolder root;
    FlacImage good;
    std::string goodOnly;
};

} // namespace

TEST_F(CliTest, OutputIsTheRunLogForOneAndManyJobs)
{
    // Album gives 01, 02, the Unicode name, sub/04 and sub/05, plus goodOnly once, making 6 files;
    // 02 and 05 are the 2 errors and readme.txt is left out.
    const std::vector<std::string> names = {root.Join("album"), goodOnly, goodOnly};
    const std::string expected = RunLogAsPrinted(names);
    // goodOnly named twice is checked once.
    ASSERT_NE(expected.find("6 files, 2 errors ["), std::string::npos) << expected;
    // One job and three jobs must print the same bytes, so output order does not depend on how
    // many files are checked at once; any error makes the status 1.
    for (const char* jobs : {"1", "3"}) {
        std::vector<std::string> args = {"--jobs", jobs};
        args.insert(args.end(), names.begin(), names.end());
        const ProcessResult result = RunProcess(CliPath(), args);
        EXPECT_EQ(result.out, expected) << "jobs " << jobs;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliTest, ExitStatuses)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart;
        std::string errStart;
    };
    // Status 0 means all passed, 1 that a file failed, was missing or was not FLAC, and 2 a bad
    // command line; -j0 and --jobs 0 are accepted.
    const Case cases[] = {
        {{goodOnly}, 0, "[1/1]\t" + goodOnly + "...OK", ""},
        {{"--jobs=2", goodOnly, root.Join("album")}, 1, "[1/6]\t" + goodOnly + "...OK", ""},
        {{"-j2", goodOnly, root.Join("album")}, 1, "[1/6]\t" + goodOnly + "...OK", ""},
        {{"-j0", goodOnly}, 0, "[1/1]\t" + goodOnly + "...OK", ""},
        {{"-jx", goodOnly}, 2, "", "checkwyn-cli: bad number of jobs: x"},
        // A named file that is not FLAC is said and is no success.
        {{root.Join("album/readme.txt")},
         1,
         std::string("0 files, 0 errors") + kLineEnd,
         "checkwyn-cli: not a FLAC file: " + root.Join("album/readme.txt")},
        {{goodOnly, root.Join("album/readme.txt")},
         1,
         "[1/1]\t" + goodOnly + "...OK",
         "checkwyn-cli: not a FLAC file: " + root.Join("album/readme.txt")},
        {{goodOnly, root.Join("gone.flac")}, 1, "[1/1]\t", "checkwyn-cli: not found: " + root.Join("gone.flac")},
        {{}, 2, "", "checkwyn-cli: no file or folder given (try --help)"},
        {{"--jobs", "0", goodOnly}, 0, "[1/1]\t" + goodOnly + "...OK", ""},
        {{"--jobs", "x1", goodOnly}, 2, "", "checkwyn-cli: bad number of jobs: x1"},
        {{"--jobs", "-1", goodOnly}, 2, "", "checkwyn-cli: bad number of jobs: -1"},
        {{"--jobs"}, 2, "", "checkwyn-cli: --jobs needs a number"},
        {{"--frobnicate", goodOnly}, 2, "", "checkwyn-cli: unknown option: --frobnicate"},
        {{"--help"}, 0, "Usage: checkwyn-cli [--jobs N] PATH...", ""},
        {{"--version"}, 0, "checkwyn-cli ", ""},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunProcess(CliPath(), c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(result.status, c.status) << what;
        // Only the start of each stream is compared; a stream shorter than the expected start
        // fails because substr then returns all of it.
        EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart) << what;
        EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart) << what;
        // For status 2 nothing may reach standard output, and the first '\n' in the error text
        // must be its last character.
        if (c.status == 2) {
            EXPECT_EQ(result.out, "") << what;
            // One line.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << what;
        }
    }
}

// --version prints the version set once in checkwyn/CMakeLists.txt.
TEST_F(CliTest, VersionIsTheOneSetInTheBuild)
{
    const ProcessResult result = RunProcess(CliPath(), {"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("checkwyn-cli " CHECKWYN_VERSION) + kLineEnd);
}

// Loops through folder links end, and files deeper than 260 characters are
// verified, as the window's run verifies them.
TEST(CliTree, FolderLoopsAndLongPaths)
{
    TempFolder tree("cli-tree");
    const LoopTree loops = MakeLoopTree(tree);
    const std::vector<std::string> deep = MakeLongPathTree(tree, 400);
    const std::string expected = RunLogAsPrinted({tree.Path()});
    // Each file of the loop tree and of the deep tree must be counted once.
    const std::string summary = std::to_string(loops.files.size() + deep.size()) + " files, 0 errors";
    EXPECT_NE(expected.find(summary), std::string::npos) << expected;
    const ProcessResult result = RunProcess(CliPath(), {tree.Path()});
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
    // The test still passes when no link could be made; the reason is printed so a run without
    // loops shows.
    if (loops.linksMade == 0)
        std::printf("no folder link could be made here: %s\n", loops.refused.c_str());
}
