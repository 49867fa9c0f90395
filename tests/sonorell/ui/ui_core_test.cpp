/*
 * Tests the window-free UI logic by calling plain functions: layout arithmetic in twips and
 * twip-to-pixel conversion, the job-count choices and the parsing of a stored count, the genre
 * list, the version line, the progress title and taskbar states, and the rules for the job marks
 * folder. File list operations run against FakeList, an in-memory FileListControl, and the
 * FakeFileSystem from the job fakes, so duplicate detection, drops and removals can be checked
 * without a list view or a disk. Cases are tables traced through one call each, and the failure
 * message carries the case's input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <vector>

#include "tests/sonorell/jobs/job_fakes.h"
#include "sonorell/ui/about_info.h"
#include "sonorell/ui/file_list.h"
#include "sonorell/ui/genres.h"
#include "sonorell/ui/job_count.h"
#include "sonorell/ui/job_progress.h"
#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "sonorell/ui/layouts.h"
#include "sonorell/ui/marks_sweep.h"
#include "sonorell/ui/twips.h"

namespace sonorell::ui {
namespace {

// All values are in twips; the buttons' left edge is 5040 at the minimum size.
TEST(Layouts, MainWindowAtItsMinimumSize) {
    const MainLayout l = ComputeMainLayout(kMainMinWidth, kMainMinHeight);
    EXPECT_EQ(l.listWidth, 4900);
    EXPECT_EQ(l.listHeight, 2050);
    EXPECT_EQ(l.frame2Width, 3015);
    EXPECT_EQ(l.pathWidth, 2375);
    EXPECT_EQ(l.browseLeft, 2535);
    EXPECT_EQ(l.buttonLeft, 5040);  // where the design puts the buttons
    EXPECT_EQ(l.frame1Top, 2180);
    EXPECT_EQ(l.frame4Top, 3480);  // below Frame3, which holds cmbJobs too
    EXPECT_EQ(l.frame2Top, 4190);
}

TEST(Layouts, TagDialogKeepsItsButtonsCentred) {
    const TagLayout l = ComputeTagLayout(kTagMinWidth);
    EXPECT_EQ(l.frameWidth, 4600);
    EXPECT_EQ(l.fieldWidth, 3615);
    EXPECT_DOUBLE_EQ(l.okLeft, 1022.5);
    EXPECT_DOUBLE_EQ(l.cancelLeft, 2482.5);
    const TagLayout wide = ComputeTagLayout(9000);
    // At 9000 twips the midpoint is 4500: OK's left stands 1400 twips before it and Cancel's left
    // 60 after it; the minimum-width values sit the same way around 2422.5.
    EXPECT_EQ(wide.okLeft + 1400, 9000 / 2);
    EXPECT_EQ(wide.cancelLeft - 60, 9000 / 2);
}

TEST(Twips, FifteenToAPixelAt96Dpi) {
    // At 96 DPI a pixel is 15 twips: 6015 / 15 = 401 and 4965 / 15 = 331.
    EXPECT_EQ(TwipsToPixels(6015, 96), 401);
    EXPECT_EQ(TwipsToPixels(4965, 96), 331);
    // 1440 twips make an inch, so at 120 DPI they are 120 pixels.
    EXPECT_EQ(TwipsToPixels(1440, 120), 120);
    EXPECT_DOUBLE_EQ(PixelsToTwips(401, 96), 6015);
}

// Choices run from "1" up to the processor count, one string each.
TEST(JobCount, OneUpToTheProcessorsAndAtLeastOne) {
    EXPECT_EQ(JobCountChoices(4), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(JobCountChoices(1), std::vector<std::wstring>{L"1"});
    // A system that reports no processors still gets the one-after-another choice.
    EXPECT_EQ(JobCountChoices(0), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(JobCountChoices(-3), std::vector<std::wstring>{L"1"});
    const auto many = JobCountChoices(64);
    ASSERT_EQ(many.size(), 64u);
    EXPECT_EQ(many.back(), L"64");
}

TEST(JobCount, AStoredChoiceIsBroughtIntoRangeAndOtherTextIsPassedOver) {
    const struct {
        const wchar_t* stored;
        int processors;
        std::optional<int> restored;
    } cases[] = {
        {L"3", 8, 3},
        {L"8", 8, 8},
        {L"1", 8, 1},
        {L" 5 ", 8, 5},
        {L"+2", 8, 2},
        {L"12", 8, 8},  // stored on a machine with more processors
        {L"99999999999999999999999", 8, 8},
        {L"0", 8, 1},
        {L"-4", 8, 1},
        {L"-99999999999999999999999", 8, 1},
        {L"3", 1, 1},
        {L"3", 0, 1},
        {L"", 8, std::nullopt},
        {L"  ", 8, std::nullopt},
        {L"-", 8, std::nullopt},
        {L"four", 8, std::nullopt},
        {L"2.5", 8, std::nullopt},
        {L"3x", 8, std::nullopt},
        {L"1 2", 8, std::nullopt},
        {L"\uFF13", 8, std::nullopt},  // a full-width digit is not a number here
    };
    for (const auto& c : cases) {
        // The stored text is narrowed to a std::string only for the failure message.
        EXPECT_EQ(StoredJobCount(c.stored, c.processors), c.restored)
            << std::string(c.stored, c.stored + wcslen(c.stored)) << " with " << c.processors;
    }
}

TEST(Genres, TheListInItsOrder) {
    const auto& g = GenreNames();
    ASSERT_EQ(g.size(), 148u);
    EXPECT_EQ(g.front(), L"A capella");
    EXPECT_EQ(g.back(), L"Vocal");
    EXPECT_NE(std::find(g.begin(), g.end(), L"Christian Gangsta"), g.end());
    EXPECT_NE(std::find(g.begin(), g.end(), L"Contemporary C"), g.end());
    // Sorted without regard to capitals (the list is shown as it stands).
    auto lower = [](std::wstring s) {
        for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
        return s;
    };
    // Each neighbouring pair is compared on lower-cased copies, so the check ignores capitals but
    // still needs the stored order to be ascending.
    for (std::size_t i = 1; i < g.size(); ++i) EXPECT_LE(lower(g[i - 1]), lower(g[i])) << i;
}

TEST(About, VersionLine) {
    EXPECT_EQ(VersionLine(1, 7, 1), L"version 1.7.1 Vantor edition");
    EXPECT_EQ(VersionLine(2, 0, 10), L"version 2.0.10 Vantor edition");
}

// A list control in memory.
class FakeList : public FileListControl {
public:
    // R is a row: the entry and its selection flag.
    struct R {
        FileListEntry e;
        bool selected = false;
    };
    std::vector<R> rows;
    int current = -1;
    int fits = 0;
    int RowCount() const override { return static_cast<int>(rows.size()); }
    FileListEntry Row(int i) const override { return rows.at(i).e; }
    void AppendRow(const FileListEntry& e) override { rows.push_back({e, false}); }
    // After removing, a current row that is now past the end moves back to the last row, or to -1
    // when the list is empty.
    void RemoveRow(int i) override {
        rows.erase(rows.begin() + i);
        if (current >= RowCount()) current = RowCount() - 1;
    }
    // Clearing the list also leaves no current row.
    void RemoveAllRows() override {
        rows.clear();
        current = -1;
    }
    bool IsSelected(int i) const override { return rows.at(i).selected; }
    void SetSelected(int i, bool s) override { rows.at(i).selected = s; }
    int CurrentRow() const override { return current; }
    void FitColumn() override { ++fits; }
    // Names lists the rows' file names in order, for comparing the list after removals.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> n;
        for (auto& r : rows) n.push_back(r.e.name);
        return n;
    }
};

TEST(FileList, FilterHasFivePairs) {
    const std::wstring f = AddFilesFilter();
    // Five description and pattern pairs make ten strings, joined by nine nulls; no null follows
    // the last pattern inside the string.
    EXPECT_EQ(std::count(f.begin(), f.end(), L'\0'), 9);
    // The first description names all four supported extensions.
    EXPECT_EQ(f.substr(0, f.find(L'\0')), L"支持文件 (*.wav, *.flac, *.ogg, *.oga)");
    // The Ogg patterns take ".oga" too, the name flac gives Ogg-FLAC files.
    EXPECT_NE(f.find(std::wstring(L"*.wav;*.flac;*.ogg;*.oga") + L'\0'), std::wstring::npos);
    EXPECT_NE(f.find(std::wstring(L"Ogg 文件 (*.ogg, *.oga)") + L'\0' + L"*.ogg;*.oga" + L'\0'), std::wstring::npos);
    EXPECT_EQ(f.substr(f.rfind(L'\0') + 1), L"*.*");
}

TEST(FileList, AddingChosenFiles) {
    testing::FakeFileSystem fs;
    FakeList list;
    AddChosenFiles(list, fs, L"C:\\Music", {L"a.wav", L"b.wav"});
    AddChosenFiles(list, fs, L"D:\\", {L"c.flac"});
    AddChosenFiles(list, fs, L"D:\\", {});  // a cancelled dialog
    const auto e = Entries(list);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].FullPath(), L"C:\\Music\\a.wav");
    // The folder is stored with a trailing backslash: "C:\Music" becomes "C:\Music\", while "D:\"
    // already has one and is kept as is.
    EXPECT_EQ(e[1].folder, L"C:\\Music\\");
    EXPECT_EQ(e[2].folder, L"D:\\");
    // Three fits for three calls: the column is fitted even when the chosen list is empty.
    EXPECT_EQ(list.fits, 3);
}

TEST(FileList, AddingChosenFilesClearsTheCurrentRowsSelection) {
    testing::FakeFileSystem fs;
    FakeList list;
    AddChosenFiles(list, fs, L"C:\\", {L"a.wav"});
    list.rows[0].selected = true;
    list.current = 0;
    // Adding files clears the selection of the row that was current before the add.
    AddChosenFiles(list, fs, L"C:\\", {L"b.wav"});
    EXPECT_FALSE(list.rows[0].selected);
}

// Dropping adds files named directly and the audio files in dropped folders, and fits the column
// once per drop.
TEST(FileList, DroppingFoldersAndFiles) {
    testing::FakeFileSystem fs;
    fs.directories = {L"C:\\CD", L"D:\\"};
    fs.searches[L"C:\\CD\\*"] = {{L".", true}};
    fs.searches[L"C:\\CD\\*.flac"] = {{L"z.flac", false}, {L"sub.flac", true}};
    fs.searches[L"C:\\CD\\*.wav"] = {{L"y.wav", false}};
    fs.searches[L"C:\\CD\\*.ogg"] = {{L"x.ogg", false}};
    fs.searches[L"C:\\CD\\*.oga"] = {{L"w.oga", false}};
    fs.searches[L"D:\\*"] = {{L"r.wav", false}};
    fs.searches[L"D:\\*.wav"] = {{L"r.wav", false}};
    FakeList list;
    // The folder C:\CD is expanded by per-extension searches in flac, wav, ogg, oga order;
    // sub.flac is a directory and is skipped; a dropped file is added as given whatever its type,
    // and its repeat in the same drop is not.
    AddDroppedPaths(list, fs, {L"C:\\CD", L"C:\\Docs\\readme.txt", L"D:\\", L"C:\\Docs\\readme.txt"});
    const auto e = Entries(list);
    std::vector<std::wstring> paths;
    for (auto& x : e) paths.push_back(x.folder + L"|" + x.name);
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\CD\\|z.flac", L"C:\\CD\\|y.wav", L"C:\\CD\\|x.ogg",
                                                L"C:\\CD\\|w.oga", L"C:\\Docs\\|readme.txt", L"D:\\\\|r.wav"}));
    EXPECT_EQ(list.fits, 1);
}

// Duplicates are judged by Windows' name rules: capitals are ignored and short names are resolved
// to long ones before comparing.
TEST(FileList, OneRowPerFileAsWindowsComparesNames) {
    testing::FakeFileSystem fs;
    // The fake maps short 8.3 names to long ones, so the same file under its short name can be
    // recognised as a row already in the list.
    fs.longNames[L"C:\\MUSIC~1\\CAFMLL~1.WAV"] = L"C:\\Music Lib\\Caf\u00e9 M\u00fcller.wav";
    fs.longNames[L"C:\\MUSIC~1\\"] = L"C:\\Music Lib\\";
    fs.directories = {L"C:\\MUSIC~1"};
    fs.searches[L"C:\\MUSIC~1\\*"] = {{L"x", false}};
    fs.searches[L"C:\\MUSIC~1\\*.wav"] = {{L"CAFMLL~1.WAV", false}, {L"b.wav", false}};
    FakeList list;
    AddChosenFiles(list, fs, L"C:\\Music Lib", {L"Caf\u00e9 M\u00fcller.wav", L"a.wav"});
    // The same files again: by other capitals, by the short name, through
    // a dropped folder, twice in one drop; only b.wav is new.
    AddChosenFiles(list, fs, L"c:\\music lib\\", {L"A.WAV", L"CAF\u00c9 M\u00fcller.wav"});
    // The short file name, the short folder (whose search finds the same file plus b.wav) and a
    // repeat of b.wav in one drop add only b.wav, kept in the short-folder spelling it was found
    // by.
    AddDroppedPaths(list, fs, {L"C:\\MUSIC~1\\CAFMLL~1.WAV", L"C:\\MUSIC~1", L"C:\\Music Lib\\b.wav"});
    std::vector<std::wstring> paths;
    for (const auto& e : Entries(list)) paths.push_back(e.FullPath());
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\Music Lib\\Caf\u00e9 M\u00fcller.wav", L"C:\\Music Lib\\a.wav",
                                                L"C:\\MUSIC~1\\b.wav"}));
    // A name that differs in more than capitals is another file.
    AddChosenFiles(list, fs, L"C:\\Music Lib", {L"a .wav", L"a.wav.wav"});
    EXPECT_EQ(list.RowCount(), 5);
    // Removing a row lets its file come back.
    ClearList(list);
    AddChosenFiles(list, fs, L"C:\\Music Lib", {L"a.wav"});
    EXPECT_EQ(list.RowCount(), 1);
}

TEST(FileList, RemovingSelectedRowsKeepsTheOrder) {
    testing::FakeFileSystem fs;
    FakeList list;
    AddChosenFiles(list, fs, L"C:\\", {L"1", L"2", L"3", L"4", L"5"});
    list.rows[1].selected = list.rows[3].selected = true;
    // Rows 1 and 3 ("2" and "4") go; whatever the removal order, FakeList pulls current from 3 to
    // 2 once three rows remain, so the row selected afterwards is "5".
    list.current = 3;
    RemoveSelectedRows(list);
    EXPECT_EQ(list.Names(), (std::vector<std::wstring>{L"1", L"3", L"5"}));
    // The current row is selected afterwards.
    EXPECT_TRUE(list.rows[2].selected);
}

TEST(FileList, DeleteKeyAndOtherKeys) {
    testing::FakeFileSystem fs;
    FakeList list;
    AddChosenFiles(list, fs, L"C:\\", {L"1", L"2"});
    // 46 is the Delete key; with no row selected it removes nothing.
    ListKeyUp(list, 46);  // nothing selected: nothing removed
    EXPECT_EQ(list.RowCount(), 2);
    list.rows[0].selected = true;
    // 45 is another key (Insert), which removes nothing even with a row selected.
    ListKeyUp(list, 45);
    EXPECT_EQ(list.RowCount(), 2);
    // Now row 0 is selected, so the Delete key removes it and "2" remains.
    ListKeyUp(list, 46);
    EXPECT_EQ(list.Names(), std::vector<std::wstring>{L"2"});
    ClearList(list);
    EXPECT_EQ(list.RowCount(), 0);
    ListKeyUp(list, 46);  // on an empty list: nothing
    EXPECT_EQ(list.RowCount(), 0);
}

TEST(JobProgressTitle, CountsWhatIsDoneAndAtTheEndWhatIsNot) {
    const int language = common::CurrentLanguage();
    // The fallback language is set so the titles come out in the English wording compared below;
    // the caller's language is put back at the end.
    common::SetCurrentLanguage(common::FallbackLanguage());
    // Builds a progress record of per-file ok and failed marks; total is the file count.
    auto progress = [](std::vector<bool> ok, std::vector<bool> failed) {
        JobProgress p;
        p.total = ok.size();
        p.ok = ok;
        p.failed = failed;
        return p;
    };
    // The taskbar button: files done of all while the job runs; at its
    // end cleared when all are done, else red until the next job.
    using State = TaskbarView::State;
    // cleared is the default view; failed is the Error state at 1 of 1, a full red bar, used at
    // the end whenever any file is not done.
    const TaskbarView cleared{}, failed{State::Error, 1, 1};
    const struct {
        JobProgress p;
        bool complete;
        const wchar_t* running;
        const wchar_t* ended;
        TaskbarView runningBar, endedBar;
    } cases[] = {
        {progress({false, false, false}, {false, false, false}),
         false,
         L"Sonorell - 0 of 3 files done",
         L"Sonorell - 0 of 3 files done, 3 not finished",
         {State::Normal, 0, 3},
         failed},
        {progress({true, false, true}, {false, true, false}),
         true,
         L"Sonorell - 2 of 3 files done",
         L"Sonorell - 2 of 3 files done, 1 failed",
         {State::Normal, 2, 3},
         failed},
        {progress({true, true}, {false, false}),
         true,
         L"Sonorell - 2 of 2 files done",
         L"Sonorell - 2 of 2 files done",
         {State::Normal, 2, 2},
         cleared},
        // A script run twice may leave both marks: the later success counts.
        {progress({true, false, false}, {true, true, false}),
         false,
         L"Sonorell - 1 of 3 files done",
         L"Sonorell - 1 of 3 files done, 1 failed, 1 not finished",
         {State::Normal, 1, 3},
         failed},
    };
    // Each case checks the completeness flag, both title forms and both taskbar views against one
    // progress record.
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.Complete(), c.complete);
        EXPECT_EQ(RunningTitle(L"Sonorell", c.p), c.running);
        EXPECT_EQ(EndedTitle(L"Sonorell", c.p), c.ended);
        EXPECT_TRUE(RunningTaskbar(c.p) == c.runningBar) << common::WideToUtf8(c.running);
        EXPECT_TRUE(EndedTaskbar(c.p) == c.endedBar) << common::WideToUtf8(c.ended);
    }
    common::SetCurrentLanguage(language);
}

TEST(MarksSweep, TheNoteNamesTheWindowAndTheScriptByIdAndStart) {
    // Each line records whether it is for the script (true) or the window (false), a process id
    // and a start time; the two concatenated lines parse back to both owners.
    const std::string note =
        MarksOwnerLine(false, 4242, 133000000000000001ULL) + MarksOwnerLine(true, 17, 133000000000000999ULL);
    const MarksOwner owner = ParseMarksOwner(note);
    EXPECT_TRUE(owner.window.named);
    EXPECT_EQ(owner.window.id, 4242u);
    EXPECT_EQ(owner.window.started, 133000000000000001ULL);
    EXPECT_TRUE(owner.script.named);
    EXPECT_EQ(owner.script.id, 17u);
    EXPECT_EQ(owner.script.started, 133000000000000999ULL);
    // A note cut short while it was written, or a stranger's lines, name nobody.
    for (const std::string bad : {"", "script 17", "script 17 x\r\n", "script 17 5 6\r\n", "other 1 2\r\n"}) {
        const MarksOwner o = ParseMarksOwner(bad);
        EXPECT_FALSE(o.window.named || o.script.named) << bad;
    }
    // A note holding only the window's line leaves the script unnamed, which the left-over rules
    // below treat differently from a named script.
    EXPECT_FALSE(ParseMarksOwner(MarksOwnerLine(false, 1, 2)).script.named);
}

TEST(MarksSweep, OnlyMarksAndTheNoteAreRemoved) {
    // The marks folder may hold only "<number>.ok", "<number>.failed" and the note "owner.txt";
    // only these may be removed by the sweep.
    for (const std::wstring name : {L"1.ok", L"12.failed", L"owner.txt"}) EXPECT_TRUE(IsMarksFolderFile(name));
    // Rejected names show that the part before the suffix must be digits only (no sign, no empty
    // stem, no letters) and that the suffix must end the name.
    for (const std::wstring name : {L".ok", L"x.ok", L"1.ok.txt", L"1.failed2", L"music.flac", L"-1.ok", L"owner"})
        EXPECT_FALSE(IsMarksFolderFile(name)) << std::string(name.begin(), name.end());
}

// An empty MarksOwner stands for a missing or unreadable note; it is treated like a note whose job
// never started.
TEST(MarksSweep, AFolderIsLeftOverOnceNoWindowAndNoScriptUsesIt) {
    MarksOwner both;
    both.window.named = both.script.named = true;
    MarksOwner windowOnly;
    windowOnly.window.named = true;
    // The cases reduce to this: a running window or script keeps the folder; with both named and
    // neither running it is left over at any age; with the script not named it is left over only
    // once older than a day.
    const struct {
        const char* name;
        MarksOwner owner;
        bool windowRuns, scriptRuns, old, leftOver;
    } cases[] = {
        {"the window follows its job", both, true, true, false, false},
        {"the window still runs, its job ended", both, true, false, true, false},
        {"the window was closed mid-job, the job runs on", both, false, true, false, false},
        {"the job runs on for days (its closing pause)", both, false, true, true, false},
        {"the window was closed mid-job, the job has ended", both, false, false, false, true},
        {"the job did not start, a young folder", windowOnly, false, false, false, false},
        {"the job did not start, older than a day", windowOnly, false, false, true, true},
        {"no note at all, young", MarksOwner{}, false, false, false, false},
        {"no note at all, older than a day", MarksOwner{}, false, false, true, true},
    };
    // Each case must say the folder is left over only when no window and no script runs it and,
    // when either is not named in the note, the folder is older than a day.
    for (const auto& c : cases) {
        MarksFolderFacts facts;
        facts.owner = c.owner;
        facts.windowRunning = c.windowRuns;
        facts.scriptRunning = c.scriptRuns;
        facts.olderThanADay = c.old;
        EXPECT_EQ(MarksFolderLeftOver(facts), c.leftOver) << c.name;
    }
}

}  // namespace
}  // namespace sonorell::ui
