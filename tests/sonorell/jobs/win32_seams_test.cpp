// The jobs' Win32 seams against the real system calls (run under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "common/text_convert.h"
#include "sonorell/jobs/file_system_win32.h"
#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/job_environment_win32.h"
#include "sonorell/jobs/run_script.h"
#include "sonorell/jobs/script_host_win32.h"
#include "sonorell/jobs/script_values.h"
#include "tests/sonorell/jobs/win32_test_support.h"
#include "tests/may_skip.h"

namespace sonorell {
namespace {

using namespace testing;

// Run once per Windows version; EXPECT_VERSION is "platform.major.minor"
// and EXPECT_TESTS the six version tests that must hold, as 0/1 digits in
// the order 95, 98-or-later, ME, NT4, 2000, XP, NT after XP.
TEST(SystemVersion, ReportsTheVersionWineWasSetTo) {
    const char* expected = std::getenv("EXPECT_VERSION");
    const char* tests = std::getenv("EXPECT_TESTS");
    if (!expected || !tests) SKIP_BECAUSE("run by the per-version test entries");
    const VersionRecord v = ReadSystemVersion();
    ASSERT_TRUE(v.valid);
    EXPECT_EQ(std::to_string(v.platformId) + "." + std::to_string(v.major) + "." + std::to_string(v.minor), expected);
    const std::string got = std::string(IsWin95(v) ? "1" : "0") + (IsWin98OrLater(v) ? "1" : "0") +
                            (IsWinME(v) ? "1" : "0") + (IsWinNT4(v) ? "1" : "0") + (IsWin2000(v) ? "1" : "0") +
                            (IsWinXP(v) ? "1" : "0") + (IsWinNTAfterXP(v) ? "1" : "0");
    EXPECT_EQ(got, tests);
}

class Win32Seams : public ::testing::Test {
protected:
    std::wstring dir;
    void SetUp() override { dir = FreshDir(TempDir() + L"seams 测试"); }
    void TearDown() override { RemoveTree(dir); }
};

TEST_F(Win32Seams, FileExistsCountsOnlyPlainVisibleFiles) {
    Win32FileSystem fs;
    ASSERT_TRUE(WriteBytes(dir + L"\\plain.wav", "x"));
    ASSERT_TRUE(WriteBytes(dir + L"\\hidden.wav", "x"));
    ASSERT_TRUE(WriteBytes(dir + L"\\system.wav", "x"));
    ASSERT_TRUE(WriteBytes(dir + L"\\只读.wav", "x"));
    SetFileAttributesW((dir + L"\\hidden.wav").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((dir + L"\\system.wav").c_str(), FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesW((dir + L"\\只读.wav").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryW((dir + L"\\folder.wav").c_str(), nullptr);

    EXPECT_TRUE(FileExists(fs, dir + L"\\plain.wav"));
    EXPECT_TRUE(FileExists(fs, dir + L"\\只读.wav"));  // a Chinese name
    EXPECT_FALSE(FileExists(fs, dir + L"\\hidden.wav"));
    EXPECT_FALSE(FileExists(fs, dir + L"\\system.wav"));
    EXPECT_FALSE(FileExists(fs, dir + L"\\folder.wav"));
    EXPECT_FALSE(FileExists(fs, dir + L"\\missing.wav"));
    EXPECT_FALSE(FileExists(fs, dir + L"\\*.wav"));
    EXPECT_TRUE(FolderExists(fs, dir));
    EXPECT_FALSE(FolderExists(fs, dir + L"\\nothing here"));
    // A listed file is there with any attributes; a folder, a missing name
    // or a wildcard is not.
    for (const wchar_t* there : {L"plain.wav", L"hidden.wav", L"system.wav", L"只读.wav"})
        EXPECT_TRUE(fs.FileIsThere(dir + L"\\" + there)) << common::WideToUtf8(there);
    for (const wchar_t* gone : {L"folder.wav", L"missing.wav", L"*.wav", L"plai?.wav"})
        EXPECT_FALSE(fs.FileIsThere(dir + L"\\" + gone)) << common::WideToUtf8(gone);

    // Folder listing: plain files pattern by pattern, no folders.
    ASSERT_TRUE(WriteBytes(dir + L"\\b.flac", "x"));
    ASSERT_TRUE(WriteBytes(dir + L"\\c.ogg", "x"));
    const auto names = ListFolderFiles(fs, dir, L"*.flac;*.wav;*.ogg");
    std::vector<std::wstring> wavs(names.begin() + 1, names.end() - 1);
    std::sort(wavs.begin(), wavs.end());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), L"b.flac");
    EXPECT_EQ(names.back(), L"c.ogg");
    EXPECT_EQ(wavs, (std::vector<std::wstring>{L"hidden.wav", L"plain.wav", L"system.wav", L"只读.wav"}));
}

TEST_F(Win32Seams, NamesOutsideTheCodePageAreFoundAndListedAsTheyAre) {
    // Code page 936 has no Hangul: through the ANSI calls these names
    // would come back as "???.wav" and match other files.
    Win32FileSystem fs;
    const std::wstring korean = L"한국어.wav";
    ASSERT_TRUE(WriteBytes(dir + L"\\" + korean, "x"));
    ASSERT_TRUE(WriteBytes(dir + L"\\abc.wav", "x"));
    EXPECT_TRUE(FileExists(fs, dir + L"\\" + korean));
    EXPECT_FALSE(FileExists(fs, dir + L"\\???.wav"));
    auto names = ListFolderFiles(fs, dir, L"*.wav");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"abc.wav", korean}));
    const std::wstring folder = dir + L"\\한국\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(fs.IsDirectory(folder));
    // Folders are created under their own names, also outside the code page.
    EXPECT_TRUE(fs.MakeSureDirectoryPathExists(dir + L"\\새\\폴더\\"));
    EXPECT_TRUE(fs.IsDirectory(dir + L"\\새\\폴더\\"));
    EXPECT_FALSE(Exists(dir + L"\\?"));
}

TEST_F(Win32Seams, ScriptHostTellsWhatItsCodePagesCarryExactly) {
    // This system's pair (936/936 under zh_CN, 1252/850 under de_DE).
    Win32ScriptHost host;
    const bool chinese = GetACP() == 936;
    const struct {
        std::wstring text;
        bool carried;
    } cases[] = {
        {L"D:\\music\\a b & 100%.wav", true},
        {L"D:\\音乐\\歌 曲.wav", chinese},
        {L"D:\\Don\u2019t.wav", chinese},  // in 1252, but not in 850
        {L"D:\\Mot\u00f6rhead.wav", !chinese},
        {L"D:\\한국어.wav", false},
        {L"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(host.CarriesExactly(c.text), c.carried) << c.text.size();
}

TEST_F(Win32Seams, CreatesEveryMissingFolderOfAPath) {
    Win32FileSystem fs;
    const std::wstring deep = dir + L"\\out 1\\二\\three\\";
    EXPECT_TRUE(fs.MakeSureDirectoryPathExists(deep));
    EXPECT_TRUE(Exists(deep));
    EXPECT_TRUE(fs.MakeSureDirectoryPathExists(deep));  // already there
}

TEST_F(Win32Seams, TempFolderEndsWithABackslashAndExists) {
    const std::wstring temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(Exists(temp));
    EXPECT_EQ(temp.find(L' ', temp.size() - 1), std::wstring::npos);
}

TEST_F(Win32Seams, ProgramFolderHasNoTrailingBackslash) {
    const std::wstring folder = ProgramFolder();
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), L'\\');
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(std::wstring(self).rfind(folder + L"\\", 0), 0u);
}

TEST_F(Win32Seams, ScriptIsWrittenInTheAnsiCodePageWithCrLf) {
    Win32ScriptHost host;
    const std::wstring path = dir + L"\\go.bat";
    ASSERT_TRUE(host.WriteTextFile(L"echo 歌\r\npause", path, false));
    // 歌 in code page 936 is B8 E8.
    EXPECT_EQ(ReadBytes(path), std::string("echo \xB8\xE8\r\npause"));
    ASSERT_TRUE(host.WriteTextFile(L"x\r\n", path, false));
    EXPECT_EQ(ReadBytes(path), "x\r\n");  // replaced, not appended
    ASSERT_TRUE(host.WriteTextFile(L"y\r\n", path, true));
    EXPECT_EQ(ReadBytes(path), "x\r\ny\r\n");
    EXPECT_FALSE(host.WriteTextFile(L"z", dir + L"\\no such folder\\go.bat", false));
}

TEST_F(Win32Seams, StartedScriptRunsAndAStillRunningOneIsNotRewritten) {
    Win32ScriptHost host;
    Win32FileSystem fs;
    struct NoUi : JobUi {
        std::vector<std::wstring> messages;
        void ShowMessage(const std::wstring& t) override { messages.push_back(t); }
        void FocusFileList() override {}
        ChosenFiles AskSaveFile(const SaveFileRequest&) override { return {}; }
    } ui;
    JobServices services{fs, host, ui};
    const std::wstring path = dir + L"\\go.bat";
    // Waits for a flag file, then leaves a marker.
    const std::wstring script =
        L"@echo off\r\ncd /d \"" + dir + L"\"\r\n:wait\r\nif not exist flag.txt goto wait\r\necho done> marker.txt\r\n";
    ASSERT_TRUE(RunScript(script, path, ShowState::Minimized, services).started());
    EXPECT_TRUE(host.IsScriptRunning(path));

    const auto second = RunScript(L"@echo off\r\necho second> second.txt\r\n", path, ShowState::Normal, services);
    EXPECT_EQ(second.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::wstring>{ScriptStillRunningMessage(path)});
    EXPECT_EQ(ReadBytes(path), common::WideToAnsi(script));

    ASSERT_TRUE(WriteBytes(dir + L"\\flag.txt", "go"));
    ASSERT_TRUE(host.WaitForScripts(60000));
    EXPECT_FALSE(host.IsScriptRunning(path));
    EXPECT_TRUE(Exists(dir + L"\\marker.txt"));
    EXPECT_FALSE(Exists(dir + L"\\second.txt"));

    // Once it has ended the next job may write and start it again.
    ASSERT_TRUE(
        RunScript(L"@echo off\r\necho second> \"" + dir + L"\\second.txt\"\r\n", path, ShowState::Normal, services)
            .started());
    ASSERT_TRUE(host.WaitForScripts(60000));
    EXPECT_TRUE(Exists(dir + L"\\second.txt"));
}

TEST_F(Win32Seams, AScriptGetsAThousandLongNamesThroughItsEnvironment) {
    // Names of 220 characters, outside this system's code page: each goes
    // into a variable of its own (one holds at most 32,767 characters;
    // together they are far more), and cmd finds each file by its name.
    Win32ScriptHost host;
    ScriptValues values(host);
    std::wstring checks;
    std::vector<std::wstring> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back(L"\ud55c\uad6d\uc5b4 " + std::to_wstring(i) + L" " + std::wstring(200, L'n') + L".flac");
        const std::wstring ref = values.Quoted(dir + L"\\" + names.back());
        checks += L"if not exist " + ref + L" echo missing " + std::to_wstring(i) + L".>> result.txt\r\n";
    }
    for (int i : {0, 499, 999}) ASSERT_TRUE(WriteBytes(dir + L"\\" + names[static_cast<std::size_t>(i)], "x"));
    ASSERT_EQ(values.Variables().size(), 1000u);
    const std::wstring script = L"@echo off\r\ncd /d \"" + dir + L"\"\r\necho start> result.txt\r\n" + checks;
    const std::wstring path = dir + L"\\go.bat";
    ASSERT_TRUE(host.WriteTextFile(script, path, false));
    ASSERT_TRUE(host.StartScript(path, ShowState::Minimized, values.Variables()));
    ASSERT_TRUE(host.WaitForScripts(120000));
    // Every name but the three that exist is missing, and no other.
    std::string expected = "start\r\n";
    for (int i = 0; i < 1000; ++i) {
        if (i != 0 && i != 499 && i != 999) expected += "missing " + std::to_string(i) + ".\r\n";
    }
    EXPECT_EQ(ReadBytes(dir + L"\\result.txt"), expected);
}

TEST_F(Win32Seams, AScriptThatCannotBeStartedIsReported) {
    Win32ScriptHost host;
    EXPECT_FALSE(host.StartScript(dir + L"\\missing.bat", ShowState::Normal, {}));
}

}  // namespace
}  // namespace sonorell
