/*
 * Unit tests for the decode, test, fingerprint and help jobs, run against fake services that
 * record each script's text, where it is written, how it is started, the messages shown and the
 * save dialog requests. Each test builds a fresh Fixture, calls one Run…Job entry point and
 * compares the recorded script text, whole or split into lines by BodyLines or ScriptLines. The
 * checks cover refusals and their order, Windows-version differences, option handling, file-type
 * rules, list-file naming, and which folder names reach cmd before win2dos converts the script.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sonorell/jobs/job_fakes.h"
#include "common/text_convert.h"
#include "sonorell/jobs/other_jobs.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/run_script.h"

namespace sonorell {
namespace {

using namespace testing;

// The separator each per-file block echoes after its tool line: "echo " followed by 79 dashes.
const std::wstring kSep = L"echo " + std::wstring(79, L'-');
// The second line of every script from Windows 2000 on.
const std::wstring kOff = L"setlocal DisableDelayedExpansion";

struct Fixture {
    FakeServices fake;
    // Program folder, Windows version and temporary folder (with its trailing backslash); other
    // tests give two more values, the short forms of the first and third.
    JobEnvironment env{L"C:\\tools", kWinXP, L"C:\\TEMP\\"};
    // Only these paths count as existing files in the fake, so the tools are found; the refusal
    // cases clear the set to take them away.
    Fixture() { fake.files.plainFiles = {L"C:\\tools\\flac.exe", L"C:\\tools\\metaflac.exe"}; }
    // The text of the last script written, or an empty string when no job got as far as writing
    // one.
    std::wstring Text() const { return fake.scripts.written.empty() ? L"" : fake.scripts.written.back().text; }
};

// Windows 2000 adds the setlocal line. With no output folder there is no "-o", and the ogg and
// decode-through-errors settings become "--ogg -F" in that order. The script is go.bat in the
// program folder, started in a normal window, and the window is focused once.
TEST(DecodeJob, WorkedExampleToTheByte) {
    Fixture f;
    f.env.version = kWin2000;
    JobSettings s;
    s.ogg = true;
    s.decodeThroughErrors = true;
    ASSERT_TRUE(RunDecodeJob({{L"x.flac", L"D:\\cd\\"}}, s, f.env, f.fake.services).started());
    EXPECT_EQ(f.Text(),
              L"@echo off\r\nsetlocal DisableDelayedExpansion\r\nC:\r\ncd \"C:\\tools\"\r\nwin2dos go.bat\r\n"
              L"flac -d --ogg -F \"D:\\cd\\x.flac\"\r\necho.\r\n" +
                  kSep + L"\r\necho.\r\npause");
    EXPECT_EQ(f.fake.scripts.started.at(0), std::make_pair(std::wstring(L"C:\\tools\\go.bat"), ShowState::Normal));
    EXPECT_EQ(f.fake.ui.focusCount, 1);
}

TEST(DecodeJob, OutputFolderOptionsAndTypeTest) {
    Fixture f;
    JobSettings s;
    // The spaces around the folder are trimmed and a backslash is added; the job writes the result
    // back into the settings it was given.
    s.outputFolder = L" E:\\wav ";
    s.deleteInput = s.decodeThroughErrors = s.ogg = true;
    ASSERT_TRUE(
        RunDecodeJob({{L"song.ogg", L"D:\\a\\"}, {L"song.FLAC", L"D:\\b\\"}}, s, f.env, f.fake.services).started());
    EXPECT_EQ(s.outputFolder, L"E:\\wav\\");
    // The cleaned folder is created exactly once, even though two inputs share it.
    EXPECT_EQ(f.fake.files.createdFolders, std::vector<std::wstring>{L"E:\\wav\\"});
    const auto lines = BodyLines(f.Text());
    // Same base name from two folders: the same output name. With -F flac
    // deletes a damaged input: a decode that stops at an error deletes it
    // only after none; after one, the file is decoded again through its
    // errors and kept.
    const std::vector<std::wstring> first{
        L"flac -d -o \"E:\\wav\\song.wav\" --delete-input-file --ogg \"D:\\a\\song.ogg\"",
        L"if errorlevel 1 goto undo1",
        L"if not errorlevel 0 goto undo1",
        L"echo.",
        L"goto next1",
        L":undo1",
        L"flac -d -o \"E:\\wav\\song.wav\" --ogg -F \"D:\\a\\song.ogg\"",
        L":next1"};
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 4, lines.begin() + 12), first);
    // The second file gets the same output name; "song.FLAC" in capitals is accepted as FLAC.
    EXPECT_EQ(lines[14], L"flac -d -o \"E:\\wav\\song.wav\" --delete-input-file --ogg \"D:\\b\\song.FLAC\"");

    Fixture g;
    JobSettings t;
    t.outputFolder = L"E:\\wav";
    // "x.Flac" has mixed capitals, so it is refused. The message names the full path of the first
    // file that fails, and nothing is written.
    const auto outcome = RunDecodeJob({{L"a.flac", L"D:\\"}, {L"x.Flac", L"D:\\"}}, t, g.env, g.fake.services);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(g.fake.ui.messages, std::vector<std::wstring>{L"只能够解码 FLAC and Ogg-FLAC 文件!\r\nD:\\x.Flac"});
    EXPECT_TRUE(g.fake.scripts.written.empty());
    // Cleaning and creating the output folder happen before the type check, so a refused job still
    // leaves the folder cleaned and created.
    EXPECT_EQ(t.outputFolder, L"E:\\wav\\");  // already cleaned and created
    EXPECT_EQ(g.fake.files.createdFolders.size(), 1u);
}

TEST(DecodeJob, UnusableOutputFolderIsRefusedBeforeAnyScript) {
    Fixture f;
    // The fake cannot create this folder, so the job must refuse before writing any script.
    f.fake.files.uncreatable.insert(L"Q:\\wav\\");
    JobSettings s;
    s.outputFolder = L"Q:\\wav";
    const auto outcome = RunDecodeJob({{L"a.flac", L"D:\\"}}, s, f.env, f.fake.services);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(f.fake.ui.messages, std::vector<std::wstring>{OutputFolderUnusableMessage(L"Q:\\wav\\")});
    EXPECT_TRUE(f.fake.scripts.written.empty());

    Fixture g;
    // Here the folder is reported as created but is then missing; that also counts as unusable and
    // is refused.
    g.fake.files.createdButMissing.insert(L"Q:\\wav\\");
    EXPECT_EQ(RunDecodeJob({{L"a.flac", L"D:\\"}}, s, g.env, g.fake.services).kind, JobOutcome::Kind::Refused);
    EXPECT_TRUE(g.fake.scripts.written.empty());
}

TEST(Jobs, OgaIsAcceptedWhereverOggIs) {
    const std::vector<FileListEntry> entries{{L"a.oga", L"D:\\"}, {L"b.OGA", L"D:\\"}};
    Fixture f;
    JobSettings s;
    ASSERT_TRUE(RunDecodeJob(entries, s, f.env, f.fake.services).started());
    auto lines = BodyLines(f.Text());
    // Each file takes four body lines, so the second file's flac line is at index 8. Without
    // settings the decode line is just "flac -d" and the quoted path.
    EXPECT_EQ(lines[4], L"flac -d \"D:\\a.oga\"");
    EXPECT_EQ(lines[8], L"flac -d \"D:\\b.OGA\"");
    Fixture g;
    ASSERT_TRUE(RunTestJob(entries, g.env, g.fake.services).started());
    lines = BodyLines(g.Text());
    EXPECT_EQ(lines[4], L"flac -t \"D:\\a.oga\"");
    EXPECT_EQ(lines[8], L"flac -t \"D:\\b.OGA\"");
    // Mixed capitals are refused, as ".Ogg" is.
    Fixture h;
    // Only all-small or all-capital extensions are accepted; "a.Oga" is refused like "a.Ogg".
    EXPECT_EQ(RunTestJob({{L"a.Oga", L"D:\\"}}, h.env, h.fake.services).kind, JobOutcome::Kind::Refused);
}

TEST(TestJob, LinesAndClosingByVersion) {
    const struct {
        const char* name;
        VersionRecord v;
        std::wstring tail;
        // True for Windows 2000 and later, as the XP and 7 rows show; NT4, 98 and an unknown
        // version get no setlocal line.
        bool off;  // delayed expansion turned off in the second line
    } cases[] = {
        {"XP", kWinXP, L"\r\necho.\r\npause", true},
        {"NT4", kNT4, L"\r\necho.\r\npause", false},
        {"98", kWin98, L"", false},
        {"7", kWin7, L"\r\necho.\r\npause", true},
        {"failed version call", VersionRecord{}, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.env.version = c.v;
        ASSERT_TRUE(RunTestJob({{L"a.flac", L"D:\\cd\\"}, {L"b.OGG", L"E:\\x y\\"}}, f.env, f.fake.services).started());
        // Every file after the first is tested with FLAC_NO_BANNER set, and the variable is
        // cleared after the last file, before the closing lines.
        EXPECT_EQ(f.Text(),
                  std::wstring(c.off ? L"@echo off\r\nsetlocal DisableDelayedExpansion\r\n" : L"@echo off\r\n") +
                      L"C:\r\ncd \"C:\\tools\"\r\nwin2dos go.bat\r\n"
                      L"flac -t \"D:\\cd\\a.flac\"\r\necho.\r\n" +
                      kSep +
                      L"\r\n"
                      L"set FLAC_NO_BANNER=1\r\n"
                      L"flac -t \"E:\\x y\\b.OGG\"\r\necho.\r\n" +
                      kSep + L"\r\nset FLAC_NO_BANNER=\r\n" + c.tail);
    }
}

// Each row proves one check runs before another. An empty list is refused even when flac.exe is
// missing, and a missing tool is reported before a wrong file type.
TEST(Jobs, RefusalsInTheirOrder) {
    const std::vector<FileListEntry> wav{{L"a.wav", L"D:\\"}};
    const struct {
        const char* name;
        bool flac, metaflac;
        std::vector<FileListEntry> entries;
        int job;  // 0 test, 1 fingerprint, 2 help, 3 decode
        std::wstring message;
    } cases[] = {
        {"test empty", false, true, {}, 0, L"   无动作!"},
        {"test no flac", false, true, wav, 0, L"找不到flac.exe !"},
        {"test wav", true, true, wav, 0, L"只能够测试 FLAC 和 Ogg-FLAC 文件!\r\nD:\\a.wav"},
        {"fingerprint empty", true, false, {}, 1, L"   无动作!"},
        {"fingerprint no metaflac", true, false, wav, 1, L"找不到 metaflac.exe!"},
        {"help no flac", false, true, {}, 2, L"找不到flac.exe !"},
        {"decode empty", false, true, {}, 3, L"   无动作!"},
        {"decode no flac", false, true, wav, 3, L"找不到flac.exe !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.fake.files.plainFiles.clear();
        if (c.flac) f.fake.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        if (c.metaflac) f.fake.files.plainFiles.insert(L"C:\\tools\\metaflac.exe");
        JobSettings s;
        JobOutcome o;
        switch (c.job) {
            case 0:
                o = RunTestJob(c.entries, f.env, f.fake.services);
                break;
            case 1:
                o = RunFingerprintJob(c.entries, f.env, f.fake.services);
                break;
            case 2:
                o = RunHelpJob(f.env, f.fake.services);
                break;
            default:
                o = RunDecodeJob(c.entries, s, f.env, f.fake.services);
                break;
        }
        EXPECT_EQ(o.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(f.fake.ui.messages, std::vector<std::wstring>{c.message});
        EXPECT_TRUE(f.fake.scripts.written.empty());
        // A refusal comes before the save dialog: no job here asks for a list file.
        EXPECT_TRUE(f.fake.ui.saveRequests.empty());
    }
}

// The list file is the first chosen name in the chosen folder, with a backslash added when the
// folder lacks one. ".txt" is appended unless the name already ends in lower-case ".txt", so
// "MD5.TXT" becomes "MD5.TXT.txt". No chosen name gives an empty path.
TEST(FingerprintJob, ListFileRule) {
    const struct {
        ChosenFiles chosen;
        std::wstring path;
    } cases[] = {
        {{L"D:\\lists\\", {L"md5"}}, L"D:\\lists\\md5.txt"},
        {{L"D:\\lists", {L"md5.txt"}}, L"D:\\lists\\md5.txt"},
        {{L"D:\\lists\\", {L"MD5.TXT"}}, L"D:\\lists\\MD5.TXT.txt"},
        {{L"C:\\", {L"a.log", L"b"}}, L"C:\\a.log.txt"},
        {{L"D:\\lists\\", {}}, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(FingerprintListFile(c.chosen), c.path);
}

TEST(FingerprintJob, ScriptForEntriesFromSeveralFolders) {
    Fixture f;
    f.env.version = kWinME;
    f.fake.ui.saveAnswer = {L"E:\\lists 100%\\", {L"sums"}};
    ASSERT_TRUE(
        RunFingerprintJob({{L"a.flac", L"D:\\cd 1\\"}, {L"b.wav", L"F:\\x\\"}}, f.env, f.fake.services).started());
    ASSERT_EQ(f.fake.ui.saveRequests.size(), 1u);
    const SaveFileRequest& r = f.fake.ui.saveRequests[0];
    EXPECT_EQ(r.title, L"另存为");
    // The filter holds an embedded NUL, so its length, 18 characters, is given explicitly.
    EXPECT_EQ(r.filter, std::wstring(L"文本文档 (*.txt)\0*.txt", 18));
    EXPECT_TRUE(r.multiSelect);
    EXPECT_TRUE(r.centreOnOwner);
    // Inside the batch file a "%" in the list path is doubled to "%%", so cmd writes to the
    // folder's real name, "lists 100%".
    const std::wstring list = L"\"E:\\lists 100%%\\sums.txt\"";
    // Windows ME gets no setlocal line. For each entry the script switches drive, changes into the
    // entry's folder and runs metaflac on the bare name, appending to the list. The script is
    // ffp.bat in the temporary folder.
    EXPECT_EQ(f.Text(),
              L"@echo off\r\n"
              L"\"C:\\tools\\win2dos.exe\" \"C:\\TEMP\\ffp.bat\"\r\necho Writing FLAC Fingerprint...\r\n"
              L"D:\r\ncd \"D:\\cd 1\\\"\r\n\"C:\\tools\\metaflac.exe\" --with-filename --show-md5sum \"a.flac\" >> " +
                  list +
                  L"\r\n"
                  L"F:\r\ncd \"F:\\x\\\"\r\n\"C:\\tools\\metaflac.exe\" --with-filename --show-md5sum \"b.wav\" >> " +
                  list +
                  L"\r\n"
                  L"echo Finished\r\n");
    // The fingerprint script runs minimized, unlike go.bat (normal) and help.bat (maximized).
    EXPECT_EQ(f.fake.scripts.started.at(0), std::make_pair(std::wstring(L"C:\\TEMP\\ffp.bat"), ShowState::Minimized));
}

TEST(FingerprintJob, NamesThatLookLikeOptionsEndMetaflacsOptions) {
    Fixture f;
    f.fake.ui.saveAnswer = {L"E:\\", {L"sums.txt"}};
    ASSERT_TRUE(RunFingerprintJob({{L"-a.flac", L"D:\\"}, {L"b.flac", L"D:\\"}}, f.env, f.fake.services).started());
    const auto lines = WithBareTools(BodyLines(f.Text()));
    // A name that begins with "-" is preceded by "--", so metaflac does not take it for an option;
    // names without a leading dash get no "--". Each file takes three body lines.
    EXPECT_EQ(lines[5], L"metaflac --with-filename --show-md5sum -- \"-a.flac\" >> \"E:\\sums.txt\"");
    EXPECT_EQ(lines[8], L"metaflac --with-filename --show-md5sum \"b.flac\" >> \"E:\\sums.txt\"");
}

TEST(FingerprintJob, OggFlacFilesGetTheirFingerprintFromTagExe) {
    // metaflac cannot read Ogg-FLAC; Tag.exe prints the same "NAME:MD5"
    // line from the Ogg-FLAC file's STREAMINFO. ".ogg"/".oga" in small
    // letters or capitals, as everywhere else.
    Fixture f;
    f.fake.ui.saveAnswer = {L"E:\\", {L"sums.txt"}};
    ASSERT_TRUE(
        RunFingerprintJob({{L"a.flac", L"D:\\"}, {L"b.oga", L"D:\\"}, {L"-c.OGG", L"D:\\"}, {L"d.Ogg", L"D:\\"}}, f.env,
                          f.fake.services)
            .started());
    const auto lines = WithBareTools(BodyLines(f.Text()));
    EXPECT_EQ(lines[5], L"metaflac --with-filename --show-md5sum \"a.flac\" >> \"E:\\sums.txt\"");
    // ".oga" and ".OGG" go to Tag.exe, which gets the same options and the same "--" rule as
    // metaflac.
    EXPECT_EQ(lines[8], L"Tag.exe --with-filename --show-md5sum \"b.oga\" >> \"E:\\sums.txt\"");
    EXPECT_EQ(lines[11], L"Tag.exe --with-filename --show-md5sum -- \"-c.OGG\" >> \"E:\\sums.txt\"");
    // "d.Ogg", in mixed capitals, is not treated as Ogg-FLAC and stays with metaflac.
    EXPECT_EQ(lines[14], L"metaflac --with-filename --show-md5sum \"d.Ogg\" >> \"E:\\sums.txt\"");
}

TEST(FingerprintJob, CancelledDialogAbandonsSilently) {
    Fixture f;
    // The fake's save answer is left empty, which the job takes as a cancelled dialog.
    const auto o = RunFingerprintJob({{L"a.flac", L"D:\\"}}, f.env, f.fake.services);
    EXPECT_EQ(o.kind, JobOutcome::Kind::Abandoned);
    EXPECT_TRUE(f.fake.ui.messages.empty());
    EXPECT_TRUE(f.fake.scripts.written.empty());
    // Abandoning shows no message, writes no script and does not focus the window.
    EXPECT_EQ(f.fake.ui.focusCount, 0);
}

TEST(HelpJob, HelpLineByVersion) {
    const std::wstring head = L"C:\r\ncd \"C:\\tools\"\r\n";
    const struct {
        const char* name;
        VersionRecord v;
        std::wstring line;
        bool off;  // delayed expansion turned off in the second line
    } cases[] = {
        {"95", kWin95, L"flac.exe -H | more", false},
        {"98", kWin98, L"flac.exe -H | more", false},
        {"ME", kWinME, L"flac.exe -H | more | more", false},
        {"NT4", kNT4, L"flac.exe -H | more\r\npause", false},
        {"2000", kWin2000, L"flac.exe -H\r\npause", true},
        {"XP", kWinXP, L"flac.exe -H\r\npause", true},
        {"7", kWin7, L"flac.exe -H\r\npause", true},
        {"10", kWin10, L"flac.exe -H\r\npause", true},
        {"failed version call", VersionRecord{}, L"flac.exe -H", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.env.version = c.v;
        ASSERT_TRUE(RunHelpJob(f.env, f.fake.services).started());
        EXPECT_EQ(
            f.Text(),
            (c.off ? L"@echo off\r\nsetlocal DisableDelayedExpansion\r\n" + head : L"@echo off\r\n" + head) + c.line);
        // The help script goes to the temporary folder and opens maximized, for every version.
        EXPECT_EQ(f.fake.scripts.started.at(0),
                  std::make_pair(std::wstring(L"C:\\TEMP\\help.bat"), ShowState::Maximized));
    }
}

TEST(Jobs, StillRunningOrUnwritableScriptsAreReportedByEveryJob) {
    Fixture f;
    // The fake reports these scripts as still running, so any job that would reuse one of them is
    // refused.
    f.fake.scripts.running = {L"C:\\tools\\go.bat", L"C:\\TEMP\\ffp.bat"};
    f.fake.ui.saveAnswer = {L"D:\\", {L"l"}};
    JobSettings s;
    EXPECT_EQ(RunDecodeJob({{L"a.flac", L"D:\\"}}, s, f.env, f.fake.services).kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(RunTestJob({{L"a.flac", L"D:\\"}}, f.env, f.fake.services).kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(RunFingerprintJob({{L"a.flac", L"D:\\"}}, f.env, f.fake.services).kind, JobOutcome::Kind::Refused);
    // Decode and test share go.bat, so both name it in their message; fingerprint names ffp.bat.
    EXPECT_EQ(f.fake.ui.messages, (std::vector<std::wstring>{ScriptStillRunningMessage(L"C:\\tools\\go.bat"),
                                                             ScriptStillRunningMessage(L"C:\\tools\\go.bat"),
                                                             ScriptStillRunningMessage(L"C:\\TEMP\\ffp.bat")}));
    f.fake.scripts.failWrite = true;
    // Help's script is not running, so it gets as far as writing, and the forced write failure is
    // reported with the script's path.
    EXPECT_EQ(RunHelpJob(f.env, f.fake.services).message, ScriptNotWrittenMessage(L"C:\\TEMP\\help.bat"));
}

// cmd reads the lines before win2dos in the console's code page, so they
// name the program and temporary folders by their short names when their
// long names have letters outside ASCII. The scripts themselves are still
// written and started under their long names.
TEST(Jobs, LinesBeforeTheConversionNameFoldersByTheirShortNames) {
    const std::wstring program = L"C:\\Users\\Jos\u00e9\\Sonorell", temp = L"C:\\Users\\Jos\u00e9\\Temp\\";
    // True only when every character is at most 0x7E, that is, printable ASCII or below.
    const auto ascii = [](const std::wstring& line) {
        for (wchar_t c : line) {
            if (c > 0x7E) return false;
        }
        return true;
    };
    const struct {
        const char* name;
        std::function<JobOutcome(Fixture&)> run;
        std::wstring script;
        std::vector<std::wstring> expectedHead;  // up to and including win2dos, or the whole help script
    } cases[] = {
        {"per-file encode",
         [](Fixture& f) {
             JobSettings s;
             return RunEncodeJob({{L"a.wav", L"D:\\"}}, s, f.env, f.fake.services);
         },
         program + L"\\go.bat",
         {L"@echo off", kOff, L"C:", L"cd \"C:\\Users\\JOSE~1\\Sonorell\"", L"win2dos go.bat"}},
        {"single-call encode",
         [](Fixture& f) {
             JobSettings s;
             s.sectorAlign = true;
             return RunEncodeJob({{L"a.wav", L"D:\\"}}, s, f.env, f.fake.services);
         },
         program + L"\\go.bat",
         {L"@echo off", kOff, L"\"C:\\Users\\JOSE~1\\Sonorell\\win2dos.exe\" \"C:\\Users\\JOSE~1\\Sonorell\\go.bat\""}},
        {"decode",
         [](Fixture& f) {
             JobSettings s;
             return RunDecodeJob({{L"a.flac", L"D:\\"}}, s, f.env, f.fake.services);
         },
         program + L"\\go.bat",
         {L"@echo off", kOff, L"C:", L"cd \"C:\\Users\\JOSE~1\\Sonorell\"", L"win2dos go.bat"}},
        {"fingerprint",
         [](Fixture& f) {
             f.fake.ui.saveAnswer = {L"E:\\", {L"sums.txt"}};
             return RunFingerprintJob({{L"a.flac", L"D:\\"}}, f.env, f.fake.services);
         },
         temp + L"ffp.bat",
         {L"@echo off", kOff, L"\"C:\\Users\\JOSE~1\\Sonorell\\win2dos.exe\" \"C:\\Users\\JOSE~1\\Temp\\ffp.bat\""}},
        {"help",
         [](Fixture& f) { return RunHelpJob(f.env, f.fake.services); },
         temp + L"help.bat",
         {L"@echo off", kOff, L"C:", L"cd \"C:\\Users\\JOSE~1\\Sonorell\"", L"flac.exe -H", L"pause"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The last two values are the short names of the program and temporary folders. The jobs
        // use them in every line that cmd reads before win2dos, while the long names still locate
        // the scripts.
        f.env = {program, kWin7, temp, L"C:\\Users\\JOSE~1\\Sonorell", L"C:\\Users\\JOSE~1\\Temp\\"};
        f.fake.files.plainFiles = {program + L"\\flac.exe", program + L"\\metaflac.exe"};
        ASSERT_TRUE(c.run(f).started()) << (f.fake.ui.messages.empty() ? "" : "refused");
        const std::vector<std::wstring> lines = ScriptLines(f.Text());
        // expectedHead must match the script's first lines exactly, and each of those lines must
        // be ASCII.
        ASSERT_GE(lines.size(), c.expectedHead.size());
        EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + c.expectedHead.size()), c.expectedHead);
        for (const auto& line : c.expectedHead) EXPECT_TRUE(ascii(line));
        // The script is still started by its long name, even though its lines name it by the short
        // one.
        EXPECT_EQ(f.fake.scripts.started.at(0).first, c.script);
    }
    // Without short names the folder reaches cmd through a variable (in
    // the script file, cmd would read "JosÚ" there).
    Fixture f;
    // Only three values: no short names are known here.
    f.env = {program, kWin7, temp};
    f.fake.files.plainFiles = {program + L"\\flac.exe"};
    ASSERT_TRUE(RunHelpJob(f.env, f.fake.services).started());
    const auto lines = ScriptLines(f.Text());
    // The program folder then reaches cmd through the SONORELL_T1 variable instead, and every line
    // of the script stays ASCII.
    EXPECT_EQ(lines.at(9), L"cd \"%SONORELL_T1%\"");
    for (const auto& line : lines) EXPECT_TRUE(ascii(line));
    // The script is started with two variables set, the first holding the program folder by its
    // long name.
    ASSERT_EQ(f.fake.scripts.startedWith.at(0).size(), 2u);
    EXPECT_EQ(f.fake.scripts.startedWith.at(0)[0].value, program);
}

TEST(Jobs, EveryJobWritesItsScriptIntoTheProgramsOwnScriptFolder) {
    // Two programs (two windows, a window and sonorell-encode) have two
    // script folders: neither runs the other's script or parts. The per-
    // file head still enters the program folder, so the script names
    // itself by its full path: to win2dos by the folder's short name, to
    // runparts as written.
    const std::wstring own = L"C:\\Users\\Jos\x00E9\\Temp\\sonorell-scripts-7\\";
    const std::wstring ownShort = L"C:\\Users\\JOSE~1\\Temp\\sonorell-scripts-7\\";
    const struct {
        const char* name;
        std::function<JobOutcome(Fixture&)> run;
        std::wstring script;
        std::wstring line;  // the line that names the script
    } cases[] = {
        {"per-file encode",
         [](Fixture& f) {
             JobSettings s;
             return RunEncodeJob({{L"a.wav", L"D:\\"}}, s, f.env, f.fake.services);
         },
         own + L"go.bat", L"win2dos \"" + ownShort + L"go.bat\""},
        {"test in parts",
         [](Fixture& f) {
             f.fake.files.plainFiles.insert(L"C:\\tools\\runparts.exe");
             // With runparts.exe present and two jobs asked for, the test script is run in parts
             // by runparts, which gets the script's long path as written.
             return RunTestJob({{L"a.flac", L"D:\\"}, {L"b.flac", L"D:\\"}}, f.env, f.fake.services, 2);
         },
         own + L"go.bat", L"runparts --jobs 2 --parts 2 \"" + own + L"go.bat\""},
        {"single-call encode",
         [](Fixture& f) {
             JobSettings s;
             s.sectorAlign = true;
             return RunEncodeJob({{L"a.wav", L"D:\\"}}, s, f.env, f.fake.services);
         },
         own + L"go.bat", L"\"C:\\tools\\win2dos.exe\" \"" + ownShort + L"go.bat\""},
        {"fingerprint",
         [](Fixture& f) {
             f.fake.ui.saveAnswer = {L"E:\\", {L"sums.txt"}};
             return RunFingerprintJob({{L"a.flac", L"D:\\"}}, f.env, f.fake.services);
         },
         own + L"ffp.bat", L"\"C:\\tools\\win2dos.exe\" \"" + ownShort + L"ffp.bat\""},
        {"help", [](Fixture& f) { return RunHelpJob(f.env, f.fake.services); }, own + L"help.bat", L"flac.exe -H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Setting scriptFolder moves every script there, including ffp.bat and help.bat, which
        // otherwise go to the temporary folder.
        f.env.scriptFolder = own;
        f.env.scriptFolderShort = ownShort;
        ASSERT_TRUE(c.run(f).started()) << (f.fake.ui.messages.empty() ? "" : "refused");
        // The script is written and started at the same full path inside the script folder.
        EXPECT_EQ(f.fake.scripts.written.at(0).path, c.script);
        EXPECT_EQ(f.fake.scripts.started.at(0).first, c.script);
        const auto lines = ScriptLines(f.Text());
        // Somewhere in the script a line names the script by its full path: win2dos gets the short
        // form and runparts the long one. Help's check only looks for its flac line.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << common::WideToUtf8(f.Text());
    }
}

}  // namespace
}  // namespace sonorell
