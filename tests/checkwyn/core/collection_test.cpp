// Collection rules over a fake file system whose listing order is fixed, so
// the order of the results is exact.
#include "checkwyn/core/collection.h"
#include "tests/checkwyn/fixtures/recording_view.h"
#include "checkwyn/run/run_collection.h"
#include "tests/checkwyn/fixtures/fake_file_system.h"

#include <gtest/gtest.h>

#include <map>

namespace {

CFakeFileSystem MusicTree()
{
    CFakeFileSystem fs;
    fs.folders["C:\\Music"] = {"z.flac", "B\\", "a.FLAC", ".hidden\\", "notes.txt", "A\\", "c.Fla"};
    fs.folders["C:\\Music\\B"] = {"b2.flac", "b1.flac"};
    fs.folders["C:\\Music\\.hidden"] = {"h.flac"};
    fs.folders["C:\\Music\\A"] = {"deep\\", "a1.flac.bak", "a2.flac2", "noext"};
    fs.folders["C:\\Music\\A\\deep"] = {"d.flac"};
    fs.folders["C:\\My Music"] = {"song.flac"};
    fs.folders["C:\\v1.0"] = {"noext", "x.flac"};
    fs.folders["C:\\Empty"] = {"notes.txt", "sub\\"};
    fs.folders["C:\\Empty\\sub"] = {};
    return fs;
}

std::vector<std::string> Scan(const IFileSystem& fs, const std::string& folder)
{
    std::vector<std::string> found;
    ScanFolder(fs, folder, [&](const std::string& p, const FileStamp&) { found.push_back(p); });
    return found;
}

} // namespace

TEST(IsFlacFile, ExtensionRules)
{
    const std::pair<const char*, bool> table[] = {
        {"a.flac", true},
        {"a.FLAC", true},
        {"a.Fla", true},
        {"a.fLa", true},
        {"a.flac.bak", false},
        {"a.flac2", false},
        {"a.fl", false},
        {"a.wav", false},
        {"noext", false},
        {"C:\\v1.0\\noext", false},
        {"C:\\x.flac\\noext", false},
        {u8"C:\\音乐\\测试.flac", true},
        {u8"音乐.FLA", true},
        {"", false},
        {"a.", false},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(IsFlacFile(path), expected) << path;
}

TEST(ScanFolder, DepthFirstInListingOrderSkippingDotFolders)
{
    const CFakeFileSystem fs = MusicTree();
    const std::vector<std::string> expected = {"C:\\Music\\z.flac",          "C:\\Music\\B\\b2.flac",
                                               "C:\\Music\\B\\b1.flac",      "C:\\Music\\a.FLAC",
                                               "C:\\Music\\A\\deep\\d.flac", "C:\\Music\\c.Fla"};
    EXPECT_EQ(Scan(fs, "C:\\Music"), expected);
    EXPECT_EQ(Scan(fs, "C:\\Music\\"), expected); // trailing separator alike
    EXPECT_EQ(Scan(fs, "C:\\v1.0"), std::vector<std::string>{"C:\\v1.0\\x.flac"});
    EXPECT_TRUE(Scan(fs, "").empty());
    EXPECT_TRUE(Scan(fs, "C:\\Nowhere").empty());
}

// Ogg-FLAC is checked when its file is named or dropped itself; a folder's
// .ogg files (Ogg Vorbis as often as not) stay out of a run.
TEST(CollectPath, AnOggFileNamedItselfIsTaken)
{
    CFakeFileSystem fs;
    fs.folders["C:\\Ogg"] = {"a.oga", "b.OGG", "c.flac"};
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"C:\\Ogg\\a.oga", {"C:\\Ogg\\a.oga"}},
        {"C:\\Ogg\\b.OGG", {"C:\\Ogg\\b.OGG"}},
        {"C:\\Ogg", {"C:\\Ogg\\c.flac"}},
    };
    for (const auto& [path, expected] : cases) {
        std::vector<std::string> found;
        CollectPath(fs, path, [&](const std::string& p, const FileStamp&) { found.push_back(p); });
        EXPECT_EQ(found, expected) << path;
        EXPECT_EQ(NothingToCheckText(fs, path), "") << path;
        // A run collects what it is given as CollectPath does.
        std::vector<std::string> named;
        CollectionScope scope;
        CollectNamed(
            fs, path, [&](const std::string& p, const FileStamp&) { named.push_back(p); }, scope);
        EXPECT_EQ(named, expected) << path;
    }
}

TEST(RunCollection, PathsNamedTwiceAreCheckedOnceInOneRun)
{
    const CFakeFileSystem fs = MusicTree();
    CRecordingView view;
    CVerifyRun run(view);
    // A file named twice, and inside a folder also named: once, in the
    // folder's order. The paths do not exist on disk; the run reports
    // them unopenable.
    EXPECT_TRUE(CollectDrop(
        fs, {"C:\\Music\\B\\b1.flac", "C:\\Music\\B", "C:\\Music\\B\\b1.flac", "C:\\Music\\notes.txt"}, run));
    run.WaitForEnd();
    const std::string log = view.Log();
    EXPECT_NE(log.find("[1/2]\tC:\\Music\\B\\b2.flac..."), std::string::npos) << log;
    EXPECT_NE(log.find("[2/2]\tC:\\Music\\B\\b1.flac..."), std::string::npos) << log;
    EXPECT_EQ(log.find("[3/"), std::string::npos) << log;

    // An idle drop that finds nothing empties the list, starts nothing and
    // leaves the log alone.
    EXPECT_FALSE(CollectDrop(fs, {"C:\\Music\\notes.txt"}, run));
    EXPECT_EQ(run.PathCount(), 0u);
    EXPECT_EQ(view.Log(), log);
}

TEST(RunCollection, StartButtonAndCommandLine)
{
    const CFakeFileSystem fs = MusicTree();
    CRecordingView view;
    CVerifyRun run(view);
    EXPECT_FALSE(CollectForStart(fs, "", run));
    EXPECT_TRUE(view.Events().empty());
    // A folder without FLAC files still starts a run, which says so; one
    // that is not there is named, and the summary does not read as clean.
    EXPECT_TRUE(CollectForStart(fs, "C:\\Empty", run));
    run.WaitForEnd();
    EXPECT_EQ(view.Log(), "no FLAC file in: C:\\Empty\r\n0 files, 0 errors");
    EXPECT_TRUE(CollectForStart(fs, "C:\\Nowhere", run));
    run.WaitForEnd();
    EXPECT_EQ(view.Log(), "cannot be read: C:\\Nowhere\r\n0 files, 0 errors; 1 folders not read");
    // Command-line names that give nothing to check are said, and give a
    // run nothing to do.
    const std::pair<const char*, const char*> refused[] = {
        {"C:\\Music\\gone.flac", "not found: C:\\Music\\gone.flac"},
        {"C:\\Nowhere", "not found: C:\\Nowhere"},
        {"C:\\Music\\notes.txt", "not a FLAC file: C:\\Music\\notes.txt"},
    };
    std::vector<std::string> complaints;
    for (const auto& [path, expected] : refused) {
        EXPECT_FALSE(CollectCommandLine(fs, {path}, run, complaints));
        EXPECT_EQ(complaints, std::vector<std::string>{expected});
        EXPECT_FALSE(run.IsBusy());
    }
    EXPECT_EQ(view.Log(), "cannot be read: C:\\Nowhere\r\n0 files, 0 errors; 1 folders not read");
    EXPECT_TRUE(CollectCommandLine(fs, {"C:\\My Music"}, run, complaints));
    EXPECT_TRUE(complaints.empty());
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(run.PathCount(), 1u);
    EXPECT_NE(view.Log().find("[1/1]\tC:\\My Music\\song.flac..."), std::string::npos);

    // Several names: each one that gives nothing is said, the others are
    // checked in one run, in the order named.
    EXPECT_TRUE(CollectCommandLine(fs, {"Z:\\nothere", "C:\\Music\\notes.txt", "C:\\Music\\B", "C:\\Music\\z.flac"},
                                   run, complaints));
    EXPECT_EQ(complaints,
              (std::vector<std::string>{"not found: Z:\\nothere", "not a FLAC file: C:\\Music\\notes.txt"}));
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(run.PathCount(), 3u);
    EXPECT_NE(view.Log().find("[3/3]\tC:\\Music\\z.flac..."), std::string::npos) << view.Log();

    // A folder without FLAC files gives a run something to do: it says so.
    EXPECT_TRUE(CollectCommandLine(fs, {"C:\\Empty"}, run, complaints));
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(run.PathCount(), 0u);
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    EXPECT_EQ(view.Log(), "no FLAC file in: C:\\Empty\r\n0 files, 0 errors");
}

TEST(RunCollection, DropDuringARunJoinsTheListWithoutASecondRun)
{
    const CFakeFileSystem fs = MusicTree();
    CRecordingView view;
    CVerifyRun run(view);
    bool dropped = false;
    view.hook = [&](const ViewEvent& e) {
        if (!dropped && e.kind == ViewEvent::Buttons && e.text == "Pause|Cancel") {
            dropped = true;
            EXPECT_FALSE(CollectDrop(fs, {"C:\\Music\\B"}, run)); // busy: no new run
        }
    };
    run.AppendPath("C:\\first.flac");
    run.AppendPath("C:\\second.flac");
    ASSERT_TRUE(run.StartRun());
    run.WaitForEnd();
    const std::string log = view.Log();
    EXPECT_NE(log.find("[1/4]\tC:\\first.flac..."), std::string::npos) << log;
    EXPECT_NE(log.find("[4/4]\tC:\\Music\\B\\b1.flac..."), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n4 files, 4 errors [1,2,3,4]"), std::string::npos) << log;
    EXPECT_EQ(view.EventsOf(ViewEvent::Log).front().flag, true);
    EXPECT_EQ(view.EventsOf(ViewEvent::Log).size(), 2u); // only start and summary: nothing opened
}
