// Every job acts on exactly the listed files, wherever they lie and
// whatever the user's cmd and environment hold: one-call jobs over several
// folders, files gone since they were listed, delayed expansion turned on
// for every cmd, cmd's line limit, a program folder on a network path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "sonorell/jobs/batch_text.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/line_limit.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/job_fakes.h"
#include "tests/sonorell/jobs/script_scenarios.h"

namespace sonorell {
namespace {

using namespace testing;

struct Scene {
    FakeServices fake;
    JobEnvironment env{L"C:\\tools", kWin7, L"C:\\TEMP\\"};
    JobSettings settings;
    Scene() {
        fake.files.plainFiles = {L"C:\\tools\\flac.exe", L"C:\\tools\\metaflac.exe"};
        fake.ui.saveAnswer = {L"E:\\lists\\", {L"sums"}};
    }
    // The lines with the tools' full paths as bare names (see WithBareTools).
    std::vector<std::wstring> Lines() const { return WithBareTools(RawLines(), env.programFolder); }
    std::vector<std::wstring> RawLines() const { return ScriptLines(fake.scripts.written.at(0).text); }
};

// The line that runs flac in a one-call script.
std::wstring FlacLine(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines) {
        if (line.rfind(L"flac ", 0) == 0) return line;
    }
    return {};
}

bool HasLineStartingWith(const std::vector<std::wstring>& lines, const std::wstring& start) {
    for (const auto& line : lines) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

TEST(OneCallJobs, FilesFromSeveralFoldersGoToFlacAsFullPathsAndEachOutputLandsAsWithOneFolder) {
    const std::vector<FileListEntry> oneFolder{{L"01 Intro.wav", L"D:\\CD1\\"}, {L"02 Song.wav", L"D:\\CD1\\"}};
    const std::vector<FileListEntry> twoFolders{{L"01 Intro.wav", L"D:\\A\\"}, {L"02 Song.wav", L"D:\\B\\"}};
    const std::vector<FileListEntry> threeFolders{
        {L"01.wav", L"D:\\CD1\\"}, {L"01.wav", L"E:\\CD2\\"}, {L"x.wav", L"F:\\R&D (1)\\"}};
    // A folder that differs only in capitals is another text: full paths are
    // right for it too, so no case folding is needed.
    const std::vector<FileListEntry> capitals{{L"a.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\CD\\"}};
    const std::vector<FileListEntry> network{{L"a.wav", L"\\\\nas\\music\\cd\\"}, {L"b.wav", L"\\\\nas\\music\\cd\\"}};
    const struct {
        const char* name;
        std::function<void(JobSettings&)> set;
    } modes[] = {
        {"sector alignment", [](JobSettings& s) { s.sectorAlign = true; }},
        {"album gain", [](JobSettings& s) { s.replayGain = s.sameAlbum = true; }},
    };
    const struct {
        const char* name;
        std::vector<FileListEntry> entries;
        bool bare;
    } lists[] = {
        {"one folder", oneFolder, true}, {"two folders", twoFolders, false}, {"three folders", threeFolders, false},
        {"capitals", capitals, false},   {"network folder", network, false},
    };
    for (const auto& mode : modes) {
        for (const auto& list : lists) {
            for (const wchar_t* output : {L"", L"E:\\out\\"}) {
                SCOPED_TRACE(std::string(mode.name) + ", " + list.name + (*output ? ", output folder" : ""));
                Scene s;
                mode.set(s.settings);
                s.settings.deleteInput = true;
                s.settings.tagFiles = true;
                s.settings.outputFolder = output;
                ASSERT_TRUE(RunEncodeJob(list.entries, s.settings, s.env, s.fake.services).started());
                const auto lines = s.Lines();
                const std::wstring flac = FlacLine(lines);
                const FileListEntry& last = list.entries.back();
                EXPECT_EQ(HasLineStartingWith(lines, L"cd "), list.bare);
                EXPECT_EQ(std::count(lines.begin(), lines.end(), last.Drive()), list.bare ? 1 : 0);
                std::wstring names;
                for (const FileListEntry& e : list.entries) {
                    names += L"\"" + BatchQuotedText(list.bare ? e.name : e.FullPath()) + L"\" ";
                }
                EXPECT_EQ(flac.substr(flac.size() - names.size()), names);
                // The tag lines name the file flac writes for each entry:
                // beside its own input, or in the output folder by its name.
                for (const FileListEntry& e : list.entries) {
                    const std::wstring base = e.name.substr(0, e.name.size() - 4);
                    const std::wstring target = (*output ? std::wstring(output) : e.folder) + base + L".flac";
                    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Tag.exe --auto \"" + target + L"\""), lines.end())
                        << std::string(target.begin(), target.end());
                }
            }
        }
    }
}

TEST(OneCallJobs, ACueSheetOnANetworkFolderGoesToFlacAsAFullPath) {
    Scene s;
    s.settings.useCuesheet = true;
    s.settings.cuesheetFile = L"\\\\nas\\music\\cd.cue";
    ASSERT_TRUE(RunEncodeJob({{L"cd.wav", L"\\\\nas\\music\\"}}, s.settings, s.env, s.fake.services).started());
    const auto lines = s.Lines();
    EXPECT_FALSE(HasLineStartingWith(lines, L"cd "));
    EXPECT_EQ(FlacLine(lines), L"flac --cuesheet=\"\\\\nas\\music\\cd.cue\" -5 \"\\\\nas\\music\\cd.wav\" ");
}

TEST(ListedFiles, AFileGoneSinceItWasListedIsRefusedByNameBeforeAnythingInEveryJob) {
    const std::vector<FileListEntry> wavs{{L"a.wav", L"D:\\cd\\"}, {L"Hey!Ho.wav", L"D:\\cd\\"}};
    const std::vector<FileListEntry> flacs{{L"a.flac", L"D:\\cd\\"}, {L"Hey!Ho.flac", L"D:\\cd\\"}};
    const struct {
        const char* name;
        const std::vector<FileListEntry>* entries;
        std::function<JobOutcome(Scene&, const std::vector<FileListEntry>&)> run;
    } jobs[] = {
        {"encode per file", &wavs,
         [](Scene& s, const auto& e) { return RunEncodeJob(e, s.settings, s.env, s.fake.services); }},
        {"encode album gain", &wavs,
         [](Scene& s, const auto& e) {
             s.settings.replayGain = s.settings.sameAlbum = true;
             return RunEncodeJob(e, s.settings, s.env, s.fake.services);
         }},
        {"decode", &flacs, [](Scene& s, const auto& e) { return RunDecodeJob(e, s.settings, s.env, s.fake.services); }},
        {"test", &flacs, [](Scene& s, const auto& e) { return RunTestJob(e, s.env, s.fake.services); }},
        {"fingerprint", &flacs, [](Scene& s, const auto& e) { return RunFingerprintJob(e, s.env, s.fake.services); }},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        Scene s;
        s.settings.outputFolder = L"E:\\out\\";
        const std::wstring gone = job.entries->back().FullPath();
        s.fake.files.missingFiles = {gone};
        const JobOutcome outcome = job.run(s, *job.entries);
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(outcome.message, ListedFileMissingMessage(gone));
        EXPECT_NE(outcome.message.find(gone), std::wstring::npos);
        EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{outcome.message});
        EXPECT_TRUE(s.fake.scripts.written.empty());
        EXPECT_TRUE(s.fake.scripts.started.empty());
        EXPECT_TRUE(s.fake.files.createdFolders.empty());  // refused before the output folder step
        EXPECT_TRUE(s.fake.ui.saveRequests.empty());       // and before the save dialog
        EXPECT_TRUE(s.fake.files.reads.empty());           // and before any header is read

        // A folder of the name counts as gone too; all there, the job runs.
        Scene folder;
        folder.fake.files.directories = {gone};
        EXPECT_EQ(job.run(folder, *job.entries).message, ListedFileMissingMessage(gone));
        Scene there;
        EXPECT_TRUE(job.run(there, *job.entries).started());
    }
}

// Every script that every job writes, on every version whose cmd knows
// delayed expansion, turns it off in its second line, before any line that
// holds a name, a folder or a value; older systems get no such line.
TEST(DelayedExpansion, EveryScriptTurnsItOffBeforeAnyLineWithANameOrValue) {
    for (const VersionRecord& v : {kWin2000, kWinXP, kWinXP64, kVista, kWin7, kWin10}) {
        for (const auto& [name, text] : ScriptsOfEveryJob(v)) {
            SCOPED_TRACE(name);
            const auto lines = ScriptLines(text);
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[0], L"@echo off");
            EXPECT_EQ(lines[1], L"setlocal DisableDelayedExpansion");
            EXPECT_EQ(std::count(lines.begin(), lines.end(), L"setlocal DisableDelayedExpansion"), 1);
        }
    }
    for (const VersionRecord& v : {kWin95, kWin98, kWinME, kNT4}) {
        for (const auto& [name, text] : ScriptsOfEveryJob(v)) {
            SCOPED_TRACE(name);
            EXPECT_EQ(text.find(L"setlocal"), std::wstring::npos);
        }
    }
}

TEST(DelayedExpansion, TheJobCheckAndTheWorkersOfAScriptInPartsComeAfterTheLine) {
    Scene s;
    s.fake.files.plainFiles.insert(L"C:\\tools\\runparts.exe");
    s.fake.scripts.missingFromCodePage = L"\x4E2D";
    s.settings.jobs = 2;
    ASSERT_TRUE(RunEncodeJob({{L"Hey!Ho! \x4E2D.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\cd\\"}}, s.settings, s.env,
                             s.fake.services)
                    .started());
    const auto lines = s.Lines();
    const auto off = std::find(lines.begin(), lines.end(), L"setlocal DisableDelayedExpansion");
    ASSERT_NE(off, lines.end());
    // Only the job check (no name in it) may stand between "@echo off" and
    // the line; the workers' dispatch and every part come after it.
    for (auto it = lines.begin(); it != off; ++it) {
        EXPECT_EQ(it->find(L"Hey"), std::wstring::npos);
        EXPECT_EQ(it->find(L"SONORELL_T"), std::wstring::npos);
        EXPECT_EQ(it->find(L"D:\\"), std::wstring::npos);
    }
    const auto dispatch =
        std::find(lines.begin(), lines.end(), L"if \"%~1\"==\"sonorell-worker\" goto sonorell_worker");
    ASSERT_NE(dispatch, lines.end());
    EXPECT_LT(off, dispatch);
}

TEST(SearchPath, OneCallAndFingerprintScriptsRunTheProgramsOwnToolsByTheirFullPaths) {
    // Their current folder is the music's: a bare "flac" would run a
    // flac.exe lying there or one on the user's search path. No line adds
    // to the search path any more, and every tool line starts with the
    // tool's full path, a folder with & and % too, or a variable for one
    // the code pages lose.
    const struct {
        const char* name;
        std::wstring folder;
        std::wstring quoted;  // the folder as the lines write it, "" for a variable
    } cases[] = {
        {"plain", L"C:\\tools", L"C:\\tools"},
        {"percent and &", L"C:\\R&D 100%", L"C:\\R&D 100%%"},
        {"through a variable", L"C:\\\x00E9t\x00E9", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const VersionRecord& v : {kWin98, kNT4, kWin2000, kWinXP, kWin7, kWin10}) {
            for (bool fingerprint : {false, true}) {
                Scene s;
                s.env = {c.folder, v, L"C:\\TEMP\\"};
                s.fake.files.plainFiles = {c.folder + L"\\flac.exe", c.folder + L"\\metaflac.exe"};
                s.fake.scripts.missingFromCodePage = L"\x00E9";
                if (fingerprint) {
                    RunFingerprintJob({{L"a.flac", L"D:\\cd\\"}}, s.env, s.fake.services);
                } else {
                    s.settings.useCuesheet = s.settings.tagFiles = true;
                    s.settings.cuesheetFile = L"D:\\cd\\a.cue";
                    RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s.settings, s.env, s.fake.services);
                }
                const auto lines = s.RawLines();
                std::vector<std::wstring> tools;
                for (const auto& line : lines) {
                    EXPECT_EQ(line.rfind(L"path", 0), std::wstring::npos) << common::WideToUtf8(line);
                    EXPECT_EQ(line.rfind(L"set \"PATH", 0), std::wstring::npos) << common::WideToUtf8(line);
                    for (const wchar_t* tool : {L"flac", L"Tag", L"metaflac", L"win2dos"}) {
                        if (line.rfind(std::wstring(tool) + L" ", 0) == 0 ||
                            line.rfind(std::wstring(tool) + L".exe ", 0) == 0)
                            ADD_FAILURE() << "a bare tool: " << common::WideToUtf8(line);
                    }
                    if (line.rfind(L"\"", 0) == 0) tools.push_back(line.substr(0, line.find(L'"', 1) + 1));
                }
                const std::vector<std::wstring> expected =
                    fingerprint ? std::vector<std::wstring>{L"win2dos.exe", L"metaflac.exe"}
                                : std::vector<std::wstring>{L"win2dos.exe", L"flac.exe", L"Tag.exe"};
                ASSERT_EQ(tools.size(), expected.size());
                for (std::size_t i = 0; i < tools.size(); ++i) {
                    if (c.quoted.empty()) {
                        EXPECT_EQ(tools[i].rfind(L"\"%SONORELL_T", 0), 0u) << common::WideToUtf8(tools[i]);
                    } else {
                        EXPECT_EQ(tools[i], L"\"" + c.quoted + L"\\" + expected[i] + L"\"");
                    }
                }
            }
        }
    }
}

TEST(NetworkFolders, AProgramFolderOnANetworkPathIsEnteredWithPushd) {
    const JobEnvironment network{L"\\\\server\\share\\Sonorell", kWin7, L"C:\\TEMP\\"};
    EXPECT_EQ(HeadOf(network), (std::vector<std::wstring>{L"@echo off", L"setlocal DisableDelayedExpansion",
                                                          L"pushd \"\\\\server\\share\\Sonorell\""}));
    // On a drive, the drive and a cd, as always.
    EXPECT_EQ(
        HeadOf({L"D:\\Sonorell", kWin7, {}}),
        (std::vector<std::wstring>{L"@echo off", L"setlocal DisableDelayedExpansion", L"D:", L"cd \"D:\\Sonorell\""}));
    // The 95 family has no pushd; its lines stay.
    EXPECT_EQ(HeadOf({L"\\\\server\\share\\Sonorell", kWin98, {}}),
              (std::vector<std::wstring>{L"@echo off", L"\\\\", L"cd \"\\\\server\\share\\Sonorell\""}));

    // Every job that enters the program folder does it so.
    Scene s;
    s.env = network;
    s.fake.files.plainFiles = {L"\\\\server\\share\\Sonorell\\flac.exe"};
    ASSERT_TRUE(RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s.settings, s.env, s.fake.services).started());
    ASSERT_TRUE(RunTestJob({{L"a.flac", L"D:\\cd\\"}}, s.env, s.fake.services).started());
    ASSERT_TRUE(RunHelpJob(s.env, s.fake.services).started());
    ASSERT_EQ(s.fake.scripts.written.size(), 3u);
    for (const auto& written : s.fake.scripts.written) {
        const auto lines = ScriptLines(written.text);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], L"pushd \"\\\\server\\share\\Sonorell\"");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), L"\\\\"), 0);
        EXPECT_FALSE(HasLineStartingWith(lines, L"cd "));
    }
}

TEST(NetworkFolders, TheFingerprintListEntersAnEntrysNetworkFolderWithPushdAndLeavesIt) {
    Scene s;
    ASSERT_TRUE(
        RunFingerprintJob({{L"a.flac", L"\\\\nas\\m\\"}, {L"b.flac", L"D:\\cd\\"}}, s.env, s.fake.services).started());
    const auto lines = s.Lines();
    const std::vector<std::wstring> body(lines.begin() + 4, lines.begin() + 11);
    EXPECT_EQ(body, (std::vector<std::wstring>{
                        L"pushd \"\\\\nas\\m\\\"",
                        L"metaflac --with-filename --show-md5sum \"a.flac\" >> \"E:\\lists\\sums.txt\"",
                        L"popd",
                        L"D:",
                        L"cd \"D:\\cd\\\"",
                        L"metaflac --with-filename --show-md5sum \"b.flac\" >> \"E:\\lists\\sums.txt\"",
                        L"echo Finished",
                    }));
}

// The one-call line's length around cmd's limit. The line is
// "\"C:\tools\flac.exe\" --sector-align -5 " (38 characters) and one piece
// per file: a quoted full path and a space.
constexpr std::size_t kAllButLast = static_cast<std::size_t>(-1);

TEST(LineLimit, AOneCallLineLongerThanCmdTakesIsRefusedSayingHowManyFilesFit) {
    const std::wstring head = L"\"C:\\tools\\flac.exe\" --sector-align -5 ";
    const struct {
        const char* name;
        std::size_t length;  // of the whole line
        bool fits;
        std::size_t fit;  // files that fit; kAllButLast: all but the last
    } cases[] = {
        {"well below", 4000, true, 0},
        {"one short of the limit", kCmdLineLimit - 1, true, 0},
        {"at the limit", kCmdLineLimit, true, 0},
        {"one past", kCmdLineLimit + 1, false, kAllButLast},
        {"far past", 30000, false, 40},  // 38 + 40 * 203 = 8158; one more is 8361
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of 200-character paths in two folders (so full paths), the
        // last one's name taking up the rest.
        std::vector<FileListEntry> entries;
        std::size_t length = head.size();
        const std::wstring folders[] = {L"D:\\" + std::wstring(100, L'a') + L"\\",
                                        L"E:\\" + std::wstring(100, L'b') + L"\\"};
        auto piece = [](const FileListEntry& e) { return e.FullPath().size() + 3; };  // quotes and a space
        while (true) {
            FileListEntry e{std::wstring(200 - 104 - 4, L'n') + L".wav", folders[entries.size() % 2]};
            if (length + piece(e) + 200 > c.length) break;
            length += piece(e);
            entries.push_back(e);
        }
        const std::size_t filler = c.length - length - 3 - folders[entries.size() % 2].size() - 4;
        entries.push_back({std::wstring(filler, L'z') + L".wav", folders[entries.size() % 2]});
        for (const std::wstring& language : {std::wstring(L"en"), std::wstring(L"zh")}) {
            SCOPED_TRACE(std::string(language.begin(), language.end()));
            common::SetCurrentLanguage(common::LanguageByCode(language));
            Scene s;
            s.settings.sectorAlign = true;
            const JobOutcome outcome = RunEncodeJob(entries, s.settings, s.env, s.fake.services);
            if (c.fits) {
                ASSERT_TRUE(outcome.started());
                const auto raw = s.RawLines();
                const auto flac =
                    std::find_if(raw.begin(), raw.end(), [&](const std::wstring& l) { return l.rfind(head, 0) == 0; });
                ASSERT_NE(flac, raw.end());
                EXPECT_EQ(flac->size(), c.length);
                continue;
            }
            EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
            EXPECT_TRUE(s.fake.scripts.written.empty());
            const std::size_t fit = c.fit == kAllButLast ? entries.size() - 1 : c.fit;
            EXPECT_EQ(outcome.message, common::FormatText(common::Text(common::TextId::kCommandLineTooLong),
                                                          {std::to_wstring(c.length), L"8191", std::to_wstring(fit),
                                                           std::to_wstring(entries.size())}));
            EXPECT_NE(outcome.message.find(std::to_wstring(fit)), std::wstring::npos);
        }
        common::SetCurrentLanguage(common::LanguageByCode(L"zh"));
    }
}

TEST(LineLimit, NamesThroughVariablesCountAsCmdExpandsThem) {
    // A name the code pages lose goes into the line as a short reference;
    // cmd expands it before it takes the line, so its value's length counts.
    Scene s;
    s.fake.scripts.missingFromCodePage = L"\x4E2D";
    s.settings.replayGain = s.settings.sameAlbum = true;
    std::vector<FileListEntry> entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back({std::to_wstring(i) + std::wstring(200, L'\x4E2D') + L".wav", L"D:\\cd\\"});
    }
    const JobOutcome outcome = RunEncodeJob(entries, s.settings, s.env, s.fake.services);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    // The pieces expand to 208 characters (names 0 to 9) and 209: after the
    // 22 characters of "flac --replay-gain -5 ", 10 + 29 files take 8163.
    EXPECT_NE(outcome.message.find(L" 39 "), std::wstring::npos)
        << std::string(outcome.message.begin(), outcome.message.end());

    ScriptHost& host = s.fake.scripts;
    ScriptValues values(host);
    const std::wstring piece = values.Quoted(L"100% \x4E2D.wav") + L" ";
    EXPECT_EQ(piece, L"\"%SONORELL_T1%%%%SONORELL_T2%\" ");
    EXPECT_EQ(values.ExpandedLength(piece), std::wstring(L"\"100% \x4E2D.wav\" ").size());
    EXPECT_EQ(values.ExpandedLength(L"\"R&B %%x%%.wav\" "), std::wstring(L"\"R&B %x%.wav\" ").size());
}

}  // namespace
}  // namespace sonorell
