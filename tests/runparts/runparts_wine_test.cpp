// runparts.exe under Wine, with Wine's cmd running real scripts shaped as
// Sonorell writes them for per-file jobs, slowpoke.exe as a tool that
// takes its time and the cross-built flac.exe: parts that write slowly and
// at the same time still come out whole and apart, failures fail alone and
// are named at the end, the exit codes, a script whose path is not ASCII,
// and stops (Ctrl+C, Ctrl+Break, runparts killed) that leave no process of
// any part running.
#include <windows.h>
#include <tlhelp32.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "common/text_convert.h"
#include "runparts/process_tree_win32.h"
#include "runparts/run_parts.h"
#include "runparts/worker_launcher_win32.h"
#include "tests/sonorell/jobs/script_console_win32.h"
#include "tests/sonorell/jobs/win32_test_support.h"
#include "tests/common/start_process_win32.h"

namespace runparts {
namespace {

using sonorell::testing::CopyTo;
using sonorell::testing::EnvPath;
using sonorell::testing::FreshDir;
using sonorell::testing::MakeWav;
using sonorell::testing::Processes;
using sonorell::testing::ReadBytes;
using sonorell::testing::RunningCount;
using sonorell::testing::WaitUntil;
using sonorell::testing::WriteBytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::wstring kSeparator(79, L'-');

struct Part {
    std::wstring nameLine;            // what follows "rem sonorell-file ", or nothing
    std::vector<std::wstring> tools;  // the part's tool lines
};

// The script for parts run by runparts, as Sonorell writes it. After each
// tool line, the part ends with 1 when the tool failed. (Wine's cmd, as of
// Wine 8, runs what follows "||" whatever the exit code was, so these
// scripts test the code with "if errorlevel", which both cmds read alike;
// "not errorlevel 0" catches the negative codes of a crash.)
// `self` is how the script names itself to runparts. runparts' workers
// come in through the first line and loop in :sonorell_worker.
const wchar_t kWorkerLoop[] =
    L":sonorell_worker\r\n"
    L"set SONORELL_PART=\r\n"
    L"set /p SONORELL_PART=\r\n"
    L"if not defined SONORELL_PART exit /b 0\r\n"
    L"call :sonorell_part_%SONORELL_PART%\r\n"
    L"echo %~2 %errorlevel%\r\n"
    L"goto sonorell_worker\r\n";

std::wstring Script(int jobs, const std::vector<Part>& parts, const std::wstring& self = L"\"%~f0\"") {
    std::wstring s =
        L"@echo off\r\n"
        L"if \"%~1\"==\"sonorell-worker\" goto sonorell_worker\r\n"
        L"runparts --jobs " +
        std::to_wstring(jobs) + L" --parts " + std::to_wstring(parts.size()) + L" " + self +
        L"\r\n"
        L"exit /b %errorlevel%\r\n" +
        kWorkerLoop;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        s += L":sonorell_part_" + std::to_wstring(k + 1) + L"\r\n";
        if (!parts[k].nameLine.empty()) s += L"rem sonorell-file " + parts[k].nameLine + L"\r\n";
        for (const auto& tool : parts[k].tools)
            s += tool + L"\r\nif errorlevel 1 exit /b 1\r\nif not errorlevel 0 exit /b 1\r\n";
        s += L"exit /b 0\r\n";
    }
    return s;
}

// Text in the console's (OEM) code page, as win2dos leaves a script.
std::string Oem(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::vector<std::wstring> Lines(const std::string& utf8) {
    std::vector<std::wstring> lines;
    std::wstring text = common::Utf8ToWide(utf8);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The command interpreters that `parent` started and that still run.
int ChildInterpreters(DWORD parent) {
    int n = 0;
    for (const auto& p : Processes()) n += p.th32ParentProcessID == parent && lstrcmpiW(p.szExeFile, L"cmd.exe") == 0;
    return n;
}

// A console to share with runparts. Started from a Unix shell without a
// terminal, Wine gives the test none that takes control events.
bool EnsureConsole() {
    if (GetConsoleWindow() != nullptr) return true;
    FreeConsole();
    return AllocConsole() != FALSE;
}

struct Started {
    HANDLE process = nullptr;
    DWORD id = 0;
};

class RunPartsUnderWine : public ::testing::Test {
protected:
    std::wstring dir, output;

    void SetUp() override {
        const std::wstring base = EnvPath("RUNPARTS_E2E_DIR");
        if (base.empty()) GTEST_FAIL() << "set RUNPARTS_E2E_DIR, RUNPARTS_EXE, SLOWPOKE_EXE and FLAC_EXE";
        CreateDirectoryW(base.c_str(), nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::wstring name = common::Utf8ToWide(info->name());
        for (auto& c : name)
            if (c == L'/') c = L'_';
        UsePlace(base + L"\\" + name);
    }

    // Makes `folder` the scene: runparts.exe, slowpoke.exe and flac.exe in it.
    void UsePlace(const std::wstring& folder) {
        dir = FreshDir(folder);
        output = dir + L"\\output.txt";
        ASSERT_TRUE(CopyTo(EnvPath("RUNPARTS_EXE"), dir + L"\\runparts.exe"));
        ASSERT_TRUE(CopyTo(EnvPath("SLOWPOKE_EXE"), dir + L"\\slowpoke.exe"));
        ASSERT_TRUE(CopyTo(EnvPath("FLAC_EXE"), dir + L"\\flac.exe"));
        ASSERT_TRUE(CopyTo(EnvPath("HOLDPIPE_EXE"), dir + L"\\holdpipe.exe"));
    }

    void WriteScript(const std::wstring& name, int jobs, const std::vector<Part>& parts,
                     const std::wstring& self = L"\"%~f0\"") {
        ASSERT_TRUE(WriteBytes(dir + L"\\" + name, Oem(Script(jobs, parts, self))));
    }

    // Starts a command line in the scene's folder, output and errors into
    // the output file, no input; the console is this process's own.
    // With `toConsole`, its output goes to this process's console instead.
    Started Start(const std::wstring& commandLine, DWORD flags = 0, bool toConsole = false) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        HANDLE in =
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        HANDLE out = toConsole ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr)
                               : CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        std::wstring line = commandLine;
        PROCESS_INFORMATION process{};
        const BOOL ok = common::testing::StartProcess(line.data(), TRUE, flags, dir.c_str(), &startup, &process);
        CloseHandle(in);
        CloseHandle(out);
        EXPECT_TRUE(ok) << "cannot start " << common::WideToUtf8(commandLine);
        if (!ok) return {};
        CloseHandle(process.hThread);
        return {process.hProcess, process.dwProcessId};
    }

    DWORD Wait(Started started, DWORD milliseconds = 120000) {
        if (started.process == nullptr) return 0xFFFFFFFF;
        const bool ended = WaitForSingleObject(started.process, milliseconds) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "still running after " << milliseconds << " ms";
        if (!ended) TerminateProcess(started.process, 99);
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(started.process, &code);
        CloseHandle(started.process);
        return code;
    }

    DWORD Run(const std::wstring& commandLine) { return Wait(Start(commandLine)); }

    std::vector<std::wstring> Output() { return Lines(ReadBytes(output)); }

    // The output cut into the parts' blocks (each ended by a separator
    // line) and what follows the last one.
    std::vector<std::vector<std::wstring>> Blocks() {
        std::vector<std::vector<std::wstring>> blocks(1);
        for (const auto& line : Output()) {
            if (line == kSeparator)
                blocks.emplace_back();
            else
                blocks.back().push_back(line);
        }
        return blocks;
    }
};

std::vector<std::wstring> SlowpokeLines(const std::wstring& label, int lines) {
    std::vector<std::wstring> expected;
    for (int i = 1; i <= lines; ++i) expected.push_back(label + L" line " + std::to_wstring(i));
    expected.push_back(label + L" Caf\xE9 \x6668\x66F2");
    expected.push_back(label + L" to stderr");
    return expected;
}

// Four parts, two at a time, each pair made to meet (so they certainly run
// at the same time) and writing a line every 40 ms with progress redrawn in
// between: every part's output stands whole between separators, in its own
// order, as the console would have shown it. Two fail, one by its first
// tool and one by its second: the others run on, and the end names both,
// one written inline with "%%", "&" and "\"\"", one through variables with
// characters that no code page of the script holds.
TEST_F(RunPartsUnderWine, PartsAtTheSameTimeComeOutWholeAndFailuresAreNamed) {
    SetEnvironmentVariableW(L"SONORELL_T1", L"Caf\xE9 \x6668\x66F2 \x0416\x00F8");
    SetEnvironmentVariableW(L"SONORELL_T2", L"& 100%.wav");
    SetEnvironmentVariableW(L"SONORELL_T5", L"B");  // the parts see runparts' environment
    WriteScript(L"go.bat", 2,
                {{L"\"D:\\cd\\a.wav\"", {L"slowpoke A 6 40 0 A.here B.here", L"echo A done by cmd"}},
                 {L"", {L"slowpoke %SONORELL_T5% 6 40 0 B.here A.here"}},
                 {L"\"D:\\\x66F2 100%% & \"\"x\"\".wav\"", {L"slowpoke C 5 40 5 C.here D.here", L"echo never"}},
                 {L"\"%SONORELL_T1%%%%SONORELL_T2%\"", {L"slowpoke D 5 40 0 D.here C.here", L"slowpoke E 1 0 7"}}});
    EXPECT_EQ(Run(L"cmd /d /c go.bat"), 1u);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 5u) << common::WideToUtf8(ReadBytes(output).empty() ? L"(no output)" : L"");
    std::vector<std::wstring> withA = SlowpokeLines(L"A", 6);
    withA.push_back(L"A done by cmd");
    std::vector<std::wstring> withD = SlowpokeLines(L"D", 5);
    for (const auto& line : SlowpokeLines(L"E", 1)) withD.push_back(line);
    const std::vector<std::vector<std::wstring>> expected = {withA, SlowpokeLines(L"B", 6), SlowpokeLines(L"C", 5),
                                                             withD};
    // In the order they ended, which the test does not fix: find each.
    for (const auto& want : expected) {
        int found = 0;
        for (std::size_t b = 0; b + 1 < blocks.size(); ++b) found += blocks[b] == want;
        EXPECT_EQ(found, 1) << "the block of " << common::WideToUtf8(want.front());
    }
    EXPECT_THAT(blocks.back(), ElementsAre(L"", L"2 of 4 files failed:", L"D:\\\x66F2 100% & \"x\".wav",
                                           L"Caf\xE9 \x6668\x66F2 \x0416\x00F8%& 100%.wav"));
}

// Every part succeeds: exit code 0, nothing after the last separator;
// the cmd of each part has ended with it.
TEST_F(RunPartsUnderWine, AllSucceed) {
    WriteScript(L"go.bat", 3,
                {{L"\"a.wav\"", {L"slowpoke A 2 10 0"}},
                 {L"\"b.wav\"", {L"slowpoke B 1 10 0", L"echo.", L"slowpoke C 1 10 0"}},
                 {L"\"c.wav\"", {L"slowpoke D 3 0 0"}},
                 {L"\"d.wav\"", {L"slowpoke E 1 10 0"}},
                 {L"\"e.wav\"", {L"slowpoke F 1 30 0"}}});
    EXPECT_EQ(Run(L"\"" + dir + L"\\runparts.exe\" --jobs 3 --parts 5 go.bat"), 0u);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_TRUE(blocks.back().empty());
    std::vector<std::wstring> b = SlowpokeLines(L"B", 1);
    b.push_back(L"");
    for (const auto& line : SlowpokeLines(L"C", 1)) b.push_back(line);
    int found = 0;
    for (const auto& block : blocks) found += block == b;
    EXPECT_EQ(found, 1) << "part 2's block, with the empty line of echo.";
    EXPECT_EQ(RunningCount(L"slowpoke.exe"), 0);
}

// The real flac.exe redraws its progress with backspaces and writes its
// verdict over it: each part shows flac's closing line alone.
TEST_F(RunPartsUnderWine, RealFlacShowsItsClosingLine) {
    ASSERT_TRUE(WriteBytes(dir + L"\\a.wav", MakeWav(44100 * 20, 1)));
    ASSERT_TRUE(WriteBytes(dir + L"\\b.wav", MakeWav(44100 * 20, 2)));
    WriteScript(L"go.bat", 2, {{L"\"a.wav\"", {L"flac -f -V -8 a.wav"}}, {L"\"b.wav\"", {L"flac -f -V -8 b.wav"}}});
    EXPECT_EQ(Run(L"cmd /d /c go.bat"), 0u);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    for (const wchar_t* name : {L"a.wav", L"b.wav"}) {
        int verdicts = 0;
        for (std::size_t b = 0; b < 2; ++b) {
            for (const auto& line : blocks[b]) {
                EXPECT_EQ(line.find(L"% complete"), std::wstring::npos) << common::WideToUtf8(line);
                const std::wstring start = std::wstring(name) + L": Verify OK, wrote ";
                if (line.compare(0, start.size(), start) == 0 && line.find(L" bytes, ratio=0.") != std::wstring::npos)
                    ++verdicts;
            }
        }
        EXPECT_EQ(verdicts, 1) << common::WideToUtf8(name);
    }
}

// Bad command lines get the usage line and 2; a part whose label is
// missing fails as cmd fails it and is named "part K"; a crashed tool
// (a negative exit code) fails its part.
TEST_F(RunPartsUnderWine, ExitCodes) {
    WriteBytes(dir + L"\\bad&name.bat", "@echo off\r\n");
    const struct {
        std::wstring arguments;
        DWORD code;
    } cases[] = {
        {L"", 2},
        {L"--jobs 2 --parts 3", 2},
        {L"--jobs 0 --parts 3 \"" + dir + L"\\go.bat\"", 2},
        {L"--jobs 2 --parts 3 \"" + dir + L"\\bad&name.bat\"", 2},
        {L"--jobs 2 --parts 3 --quiet \"" + dir + L"\\go.bat\"", 2},
        {L"--jobs 2 --parts 3 \"" + dir + L"\\no such script.bat\"", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(L"\"" + dir + L"\\runparts.exe\" " + c.arguments), c.code) << common::WideToUtf8(c.arguments);
        const auto lines = Output();
        EXPECT_THAT(lines, ::testing::Contains(L"usage: runparts --jobs N --parts K SCRIPT"));
    }
    // Part 2 has no name line and ends with 2; part 3's tool ends as a
    // crash would. (A missing label would not do for a failure here: Wine's
    // cmd, as of Wine 8, ends such a goto with 0.)
    ASSERT_TRUE(WriteBytes(dir + L"\\go.bat",
                           "@echo off\r\nif \"%~1\"==\"sonorell-worker\" goto sonorell_worker\r\nexit /b\r\n"
                           ":sonorell_worker\r\nset SONORELL_PART=\r\nset /p SONORELL_PART=\r\n"
                           "if not defined SONORELL_PART exit /b 0\r\ncall :sonorell_part_%SONORELL_PART%\r\n"
                           "echo %~2 %errorlevel%\r\ngoto sonorell_worker\r\n"
                           ":sonorell_part_1\r\nexit /b 0\r\n:sonorell_part_2\r\nexit /b 2\r\n"
                           ":sonorell_part_3\r\nrem sonorell-file \"crash.wav\"\r\n"
                           "cmd /c exit -1073741819\r\nif errorlevel 1 exit /b 1\r\nif not errorlevel 0 exit /b 1\r\n"
                           "exit /b 0\r\n"));
    EXPECT_EQ(Run(L"\"" + dir + L"\\runparts.exe\" --jobs 2 --parts 3 \"" + dir + L"\\go.bat\""), 1u);
    EXPECT_THAT(Blocks().back(), ElementsAre(L"", L"2 of 3 files failed:", L"part 2", L"crash.wav"));
}

// A script in a folder and with a name that are not ASCII, started as
// Sonorell starts it: named to runparts by its full path ("%~f0") or, in a
// folder with a "%" (which Wine's cmd, as of Wine 8, drops from "%~f0"),
// by its name alone from its own folder. Its parts run from there.
TEST_F(RunPartsUnderWine, ScriptPathBeyondAscii) {
    const std::wstring base = dir;
    for (const auto& [folder, self] : {std::pair<std::wstring, std::wstring>{L" \x97F3\x4E50 & (x)", L"\"%~f0\""},
                                       {L" \x97F3\x4E50 & 100%", L"\x6668\x66F2.bat"}}) {
        UsePlace(base + folder);
        WriteScript(
            L"\x6668\x66F2.bat", 2,
            {{L"\"\x6668\x66F2 1.wav\"", {L"slowpoke A 1 0 0"}},
             {L"\"\x6668\x66F2 2.wav\"", {L"slowpoke B 1 0 3"}},
             {L"\"\x6668\x66F2 3.wav\"", {L"if exist \"\x6668\x66F2.bat\" (slowpoke C 1 0 0) else (exit /b 4)"}}},
            self);
        EXPECT_EQ(Run(L"cmd /d /c \x6668\x66F2.bat"), 1u) << common::WideToUtf8(folder);
        const auto blocks = Blocks();
        ASSERT_EQ(blocks.size(), 4u) << common::WideToUtf8(folder);
        EXPECT_THAT(blocks.back(), ElementsAre(L"", L"1 of 3 files failed:", L"\x6668\x66F2 2.wav"));
        int found = 0;
        for (const auto& block : blocks) found += block == SlowpokeLines(L"C", 1);
        EXPECT_EQ(found, 1) << "part 3 ran in the script's folder";
    }
}

// (Ctrl+Break takes the same way through runparts; Wine, as of Wine 8,
// cannot send it: GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT) fails there.)
// To a console runparts writes wide text (WriteConsoleW), so names that the
// console's code page cannot hold still show as they are.
TEST_F(RunPartsUnderWine, WritesWideTextToAConsole) {
    ASSERT_TRUE(EnsureConsole());
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', cells, {0, 0}, &done);
    SetConsoleCursorPosition(screen, {0, 0});
    SetEnvironmentVariableW(L"SONORELL_T1", L"Caf\xE9 \x0416\x00F8 \x0151.wav");
    WriteScript(L"go.bat", 2, {{L"\"%SONORELL_T1%\"", {L"slowpoke A 1 0 6"}}, {L"\"b.wav\"", {L"slowpoke B 1 0 0"}}});
    EXPECT_EQ(Wait(Start(L"\"" + dir + L"\\runparts.exe\" --jobs 2 --parts 2 go.bat", 0, true)), 1u);
    std::wstring text(cells, L' ');
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, text.data(), cells, {0, 0}, &done));
    CloseHandle(screen);
    std::vector<std::wstring> rows;
    for (DWORD at = 0; at + info.dwSize.X <= done; at += info.dwSize.X) {
        std::wstring row = text.substr(at, info.dwSize.X);
        row.erase(row.find_last_not_of(L' ') + 1);
        if (!row.empty()) rows.push_back(row);
    }
    EXPECT_THAT(rows, ::testing::Contains(L"A line 1"));
    EXPECT_THAT(rows, ::testing::Contains(::testing::StartsWith(L"A Caf\xE9 ")));
    EXPECT_THAT(rows, ::testing::Contains(kSeparator));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], L"1 of 2 files failed:");
    EXPECT_EQ(rows.back(), L"Caf\xE9 \x0416\x00F8 \x0151.wav");
}

// A part whose worker cmd itself ends in the middle of it (a bare "exit",
// not "exit /b"): that part is named as failed, with runparts' note, the
// others finish on a new worker, and nothing of the run keeps running.
TEST_F(RunPartsUnderWine, AWorkerThatDiesFailsItsPartAlone) {
    WriteScript(L"go.bat", 2,
                {{L"\"a.wav\"", {L"slowpoke A 2 20 0"}},
                 {L"\"dies.wav\"", {L"slowpoke B 1 0 0", L"exit 5"}},
                 {L"\"c.wav\"", {L"slowpoke C 2 20 0"}},
                 {L"\"d.wav\"", {L"slowpoke D 1 20 0"}}});
    const Started run = Start(L"\"" + dir + L"\\runparts.exe\" --jobs 2 --parts 4 go.bat");
    EXPECT_EQ(Wait(run), 1u);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<std::wstring> died = SlowpokeLines(L"B", 1);
    died.push_back(L"runparts: the part's command interpreter ended early");
    for (const auto& want : {SlowpokeLines(L"A", 2), died, SlowpokeLines(L"C", 2), SlowpokeLines(L"D", 1)}) {
        int found = 0;
        for (std::size_t b = 0; b + 1 < blocks.size(); ++b) found += blocks[b] == want;
        EXPECT_EQ(found, 1) << "the block of " << common::WideToUtf8(want.front());
    }
    EXPECT_THAT(blocks.back(), ElementsAre(L"", L"1 of 4 files failed:", L"dies.wav"));
    EXPECT_EQ(ChildInterpreters(run.id), 0);
    EXPECT_EQ(RunningCount(L"slowpoke.exe"), 0);
}

// The launcher in this process, on a script of `parts` parts.
class Launcher : public RunPartsUnderWine {
protected:
    RunSummary RunIn(int jobs, int parts, HANDLE stop) {
        Win32WorkerLauncher launcher(CommandInterpreter(), dir, L"go.bat", stop);
        return RunParts(jobs, parts, launcher, [&](const PartEnd& end) { ended.push_back(end.part); });
    }
    std::vector<int> ended;
};

// A wait that fails (here on a stop handle that is no handle) is no stop:
// the parts run to their end.
TEST_F(Launcher, AFailedWaitIsNoStop) {
    WriteScript(L"go.bat", 2,
                {{L"\"a.wav\"", {L"slowpoke A 2 20 0"}},
                 {L"\"b.wav\"", {L"slowpoke B 2 20 3"}},
                 {L"\"c.wav\"", {L"slowpoke C 1 0 0"}}});
    const HANDLE noHandle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0xBADC));
    ASSERT_EQ(WaitForSingleObject(noHandle, 0), WAIT_FAILED);
    const RunSummary summary = RunIn(2, 3, noHandle);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.done, 3);
    EXPECT_THAT(summary.failed, ElementsAre(2));
}

// Three workers whose output pipes a process outside their reach keeps
// open (holdpipe gives this process a copy of each): a stop ends them all
// well inside the time a console's close handler is given (4 s), though
// no pipe ends; and once the launcher is gone, none of their pipes is left
// open in this process.
TEST_F(Launcher, WorkersWhosePipeIsHeldStopAtOnceAndLeaveNothing) {
    std::vector<Part> parts;
    for (int k = 1; k <= 3; ++k) {
        parts.push_back(
            {L"\"held " + std::to_wstring(k) + L".wav\"",
             {L"holdpipe " + std::to_wstring(GetCurrentProcessId()) + L" held" + std::to_wstring(k) + L".txt",
              L"slowpoke S 0 50 0"}});
    }
    WriteScript(L"go.bat", 3, parts);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(stop, nullptr);
    RunSummary summary;
    std::thread runner([&] { summary = RunIn(3, 3, stop); });
    std::vector<HANDLE> held;
    const bool running = WaitUntil(
        [&] {
            if (RunningCount(L"slowpoke.exe") != 3) return false;
            for (int k = 1; k <= 3; ++k)
                if (ReadBytes(dir + L"\\held" + std::to_wstring(k) + L".txt").empty()) return false;
            return true;
        },
        30000);
    for (int k = 1; k <= 3; ++k) {
        const std::string value = ReadBytes(dir + L"\\held" + std::to_wstring(k) + L".txt");
        if (!value.empty()) held.push_back(reinterpret_cast<HANDLE>(std::stoull(value)));
    }
    EXPECT_TRUE(running) << "slowpoke " << RunningCount(L"slowpoke.exe") << ", held " << held.size();
    const ULONGLONG stopped = GetTickCount64();
    SetEvent(stop);
    runner.join();
    const ULONGLONG took = GetTickCount64() - stopped;
    EXPECT_LT(took, 4000u) << "the stop took " << took << " ms";
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(WaitUntil([] { return RunningCount(L"slowpoke.exe") == 0; }, 10000));
    // The launcher is gone: no read end of a worker's pipe is left open in
    // this process, so a write into a held copy finds the pipe broken.
    for (HANDLE h : held) {
        DWORD written = 0;
        EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr)) << "a worker's pipe is still open";
        CloseHandle(h);
    }
    CloseHandle(stop);
}

// Where no job can hold a part (Windows 7, in a job that forbids breaking
// away), runparts ends a part's processes through their tree: everything
// the part's cmd started, and what that started, and nothing else.
TEST_F(RunPartsUnderWine, EndsAProcessTree) {
    Started other = Start(L"\"" + dir + L"\\slowpoke.exe\" other 0 50 0");
    Started tree = Start(L"cmd /d /c cmd /d /c \"\"" + dir + L"\\slowpoke.exe\" deep 0 50 0\"");
    ASSERT_TRUE(WaitUntil([] { return RunningCount(L"slowpoke.exe") == 2; }, 20000));
    EndProcessTree(tree.id);
    EXPECT_NE(Wait(tree, 5000), 0u);
    EXPECT_TRUE(WaitUntil([] { return RunningCount(L"slowpoke.exe") == 1; }, 5000)) << RunningCount(L"slowpoke.exe");
    EXPECT_EQ(WaitForSingleObject(other.process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "an unrelated process ended";
    TerminateProcess(other.process, 0);
    Wait(other, 5000);
}

// Ctrl+C to runparts alone, to the script that started it (cmd in the same
// console gets it too), or runparts killed.
enum class Stop { CtrlC, CtrlCThroughScript, Kill };

struct StopCase {
    Stop how;
    bool inOuterJob;  // runparts started inside a job that forbids breaking away
};

class RunPartsStopped : public RunPartsUnderWine, public ::testing::WithParamInterface<StopCase> {
protected:
    Started runparts;
    HANDLE outer = nullptr;

    // A failed test leaves nothing behind for the next one.
    void TearDown() override {
        SetConsoleCtrlHandler(nullptr, FALSE);
        if (runparts.process != nullptr && WaitForSingleObject(runparts.process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(runparts.process, 99);
            WaitForSingleObject(runparts.process, 5000);
        }
        if (outer != nullptr) {
            TerminateJobObject(outer, 99);
            CloseHandle(outer);
        }
        for (const auto& p : Processes()) {
            if (lstrcmpiW(p.szExeFile, L"slowpoke.exe") != 0 && lstrcmpiW(p.szExeFile, L"flac.exe") != 0) continue;
            HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, p.th32ProcessID);
            if (h != nullptr) {
                TerminateProcess(h, 99);
                CloseHandle(h);
            }
        }
    }
};

// Part 1 ends at once, then flac.exe encodes a long WAV with the slowest
// settings while slowpoke writes without end in two more parts. The stop
// lands while they run: nothing of any part runs afterwards; stopped by
// Ctrl+C, runparts has written part 1 and the stop line and ended with 3.
TEST_P(RunPartsStopped, LeavesNothingRunning) {
    const StopCase c = GetParam();
    ASSERT_TRUE(EnsureConsole());
    ASSERT_TRUE(WriteBytes(dir + L"\\long.wav", MakeWav(44100 * 60, 1)));
    WriteScript(L"go.bat", 3,
                {{L"\"quick.wav\"", {L"slowpoke Q 1 0 0"}},
                 {L"\"long.wav\"", {L"flac -f -8 -e -p -V long.wav"}},
                 {L"\"forever 1.wav\"", {L"slowpoke F 0 50 0"}},
                 {L"\"forever 2.wav\"", {L"slowpoke G 0 50 0"}}});
    const bool throughScript = c.how == Stop::CtrlCThroughScript;
    runparts = Start(throughScript ? L"cmd /d /c go.bat"
                                   : L"\"" + dir + L"\\runparts.exe\" --jobs 3 --parts 4 \"" + dir + L"\\go.bat\"",
                     c.inOuterJob ? CREATE_SUSPENDED : 0);
    ASSERT_NE(runparts.process, nullptr);
    DWORD partsParent = runparts.id;  // runparts' own id
    HANDLE partsProcess = nullptr;    // runparts, when the script started it
    if (throughScript) {
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const auto& p : Processes())
                    if (p.th32ParentProcessID == runparts.id && lstrcmpiW(p.szExeFile, L"runparts.exe") == 0)
                        partsParent = p.th32ProcessID;
                return partsParent != runparts.id;
            },
            20000));
        partsProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, partsParent);
        ASSERT_NE(partsProcess, nullptr);
    }
    if (c.inOuterJob) {
        outer = CreateJobObjectW(nullptr, nullptr);
        ASSERT_TRUE(AssignProcessToJobObject(outer, runparts.process));
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, [&] {
            HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
            THREADENTRY32 t{};
            t.dwSize = sizeof(t);
            DWORD id = 0;
            for (BOOL more = Thread32First(snapshot, &t); more && id == 0; more = Thread32Next(snapshot, &t))
                if (t.th32OwnerProcessID == runparts.id) id = t.th32ThreadID;
            CloseHandle(snapshot);
            return id;
        }());
        ASSERT_NE(thread, nullptr);
        ResumeThread(thread);
        CloseHandle(thread);
    }
    const bool running = WaitUntil(
        [&] {
            return RunningCount(L"flac.exe") == 1 && RunningCount(L"slowpoke.exe") == 2 &&
                   ChildInterpreters(partsParent) == 3 && ReadBytes(output).find("Q line 1") != std::string::npos;
        },
        30000);
    ASSERT_TRUE(running) << "flac " << RunningCount(L"flac.exe") << ", slowpoke " << RunningCount(L"slowpoke.exe")
                         << ", cmd " << ChildInterpreters(partsParent);

    DWORD code = 0;
    if (c.how == Stop::Kill) {
        ASSERT_TRUE(TerminateProcess(runparts.process, 42));
        code = Wait(runparts, 10000);
        runparts.process = nullptr;
        EXPECT_EQ(code, 42u);
    } else {
        // This process keeps running: it ignores the event it sends.
        SetConsoleCtrlHandler(nullptr, TRUE);
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        code = Wait(runparts, 20000);
        runparts.process = nullptr;
        SetConsoleCtrlHandler(nullptr, FALSE);
        // What the script's own cmd does on Ctrl+C is cmd's affair (Wine's
        // ends at once, Windows' asks whether to end the script); runparts
        // ends its own way.
        if (throughScript) {
            EXPECT_EQ(WaitForSingleObject(partsProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
            GetExitCodeProcess(partsProcess, &code);
            CloseHandle(partsProcess);
        }
        EXPECT_EQ(code, 3u);
        const auto blocks = Blocks();
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0], SlowpokeLines(L"Q", 1));
        EXPECT_THAT(blocks[1], ElementsAre(L"", L"Stopped: 1 of 4 files were done."));
    }
    EXPECT_TRUE(WaitUntil([] { return RunningCount(L"flac.exe") == 0 && RunningCount(L"slowpoke.exe") == 0; }, 10000))
        << "left running: flac " << RunningCount(L"flac.exe") << ", slowpoke " << RunningCount(L"slowpoke.exe");
    EXPECT_EQ(ChildInterpreters(partsParent), 0);
}

std::string StopName(const ::testing::TestParamInfo<StopCase>& info) {
    static const char* const kHow[] = {"CtrlC", "CtrlCThroughScript", "Kill"};
    return std::string(kHow[static_cast<int>(info.param.how)]) + (info.param.inOuterJob ? "InOuterJob" : "");
}

INSTANTIATE_TEST_SUITE_P(Ways, RunPartsStopped,
                         ::testing::Values(StopCase{Stop::CtrlC, false}, StopCase{Stop::CtrlCThroughScript, false},
                                           StopCase{Stop::Kill, false}, StopCase{Stop::CtrlC, true}),
                         StopName);

}  // namespace
}  // namespace runparts
