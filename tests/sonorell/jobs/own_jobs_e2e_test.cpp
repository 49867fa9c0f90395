// End to end, with the real flac.exe in Wine's cmd: every job runs the tools
// it ships with, whatever the music folder and the user's search path hold;
// two jobs at once (a window's and sonorell-encode's, or two
// sonorell-encode's) keep to their own scripts; a decode through errors
// with "delete input" keeps a damaged input and counts it as failed; and
// sonorell-encode never waits for a key.
#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/common/start_process_win32.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

// A process of its own, its output and errors into a file (errors to
// nowhere when asked), its input the read end of a pipe that no one
// writes to or closes: a program that waits for a key waits for ever.
struct Started {
    PROCESS_INFORMATION process{};
    HANDLE keepOpen = nullptr;  // the pipe's write end
    bool ok = false;
};

Started StartWithSilentInput(const std::wstring& commandLine, const std::wstring& output, bool errorsToo = true) {
    Started s;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    if (!CreatePipe(&readEnd, &s.keepOpen, &inherit, 0)) return s;
    SetHandleInformation(s.keepOpen, HANDLE_FLAG_INHERIT, 0);
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE none =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = out;
    startup.hStdError = errorsToo ? out : none;
    std::wstring line = commandLine;
    s.ok = common::testing::StartProcess(line.data(), TRUE, 0, nullptr, &startup, &s.process);
    CloseHandle(readEnd);
    CloseHandle(out);
    CloseHandle(none);
    return s;
}

// Waits for it; one that has not ended by then is ended. The exit status,
// or 0xFFFFFFFF for one that had to be ended.
DWORD Finish(Started& s, DWORD milliseconds) {
    if (!s.ok) return 0xFFFFFFFE;
    DWORD status = 0xFFFFFFFF;
    if (WaitForSingleObject(s.process.hProcess, milliseconds) == WAIT_OBJECT_0) {
        GetExitCodeProcess(s.process.hProcess, &status);
    } else {
        TerminateProcess(s.process.hProcess, 0xFFFFFFFF);
        WaitForSingleObject(s.process.hProcess, 10000);
    }
    CloseHandle(s.process.hThread);
    CloseHandle(s.process.hProcess);
    CloseHandle(s.keepOpen);
    s.ok = false;
    return status;
}

class OwnJobsEndToEnd : public JobsEndToEnd {
protected:
    std::wstring encodeExe;

    void SetUp() override {
        JobsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::wstring built = EnvPath("SONORELL_ENCODE_EXE");
        ASSERT_FALSE(built.empty()) << "SONORELL_ENCODE_EXE must be set";
        encodeExe = program + L"\\sonorell-encode.exe";
        ASSERT_TRUE(CopyTo(built, encodeExe));
    }

    // sonorell-encode on these files, with these options first.
    std::wstring EncodeCommand(const std::wstring& options, const std::vector<FileListEntry>& files) {
        std::wstring line = L"\"" + encodeExe + L"\" " + options;
        for (const auto& f : files) line += L" \"" + f.FullPath() + L"\"";
        return line;
    }

    // Stand-ins (recorders that end with 0 and write nothing else) named
    // as every tool the jobs run, in `folder`.
    void PlantStandIns(const std::wstring& folder) {
        const std::wstring recorder = EnvPath("SONORELL_STANDIN_DIR") + L"\\Tag.exe";
        for (const wchar_t* tool : {L"flac.exe", L"Tag.exe", L"win2dos.exe", L"metaflac.exe", L"runparts.exe"})
            ASSERT_TRUE(CopyTo(recorder, folder + L"\\" + tool));
    }

    static std::vector<std::wstring> RecordsIn(const std::wstring& folder) {
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((folder + L"\\*.args.txt").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return found;
        do {
            found.push_back(data.cFileName);
        } while (FindNextFileW(h, &data));
        FindClose(h);
        return found;
    }
};

// Sets the process's search path for as long as it lives (the scripts
// inherit it), then puts the old one back.
class SearchPathFirst {
public:
    explicit SearchPathFirst(const std::wstring& folder) {
        wchar_t buffer[32768];
        const DWORD n = GetEnvironmentVariableW(L"PATH", buffer, 32768);
        old_.assign(buffer, n < 32768 ? n : 0);
        SetEnvironmentVariableW(L"PATH", (folder + L";" + old_).c_str());
    }
    ~SearchPathFirst() { SetEnvironmentVariableW(L"PATH", old_.c_str()); }

private:
    std::wstring old_;
};

TEST_F(OwnJobsEndToEnd, StandInsOnTheSearchPathAndInTheMusicFolderAreNeverRun) {
    const std::wstring decoys = FreshDir(root + L"\\decoys on the path");
    PlantStandIns(decoys);
    SearchPathFirst path(decoys);
    const std::wstring copies = FreshDir(root + L"\\copies");
    const struct Case {
        const char* what;
        void (*set)(JobSettings&);
    } cases[] = {
        {"album gain, tagged, inputs deleted",
         [](JobSettings& s) { s.replayGain = s.sameAlbum = s.tagFiles = s.deleteInput = true; }},
        {"sector alignment, tagged", [](JobSettings& s) { s.sectorAlign = s.tagFiles = true; }},
        {"per file, tagged, inputs deleted", [](JobSettings& s) { s.tagFiles = s.deleteInput = true; }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring music = root + L"\\music " + std::to_wstring(++round);
        // Whole CD sectors (588 frames each): sector alignment then moves
        // no audio from one file to the next.
        const auto wavs = MakeInputs(music, {L"01.wav", L"02.wav", L"03.wav"}, 588 * 40);
        PlantStandIns(music);
        for (const auto& w : wavs)
            ASSERT_TRUE(CopyTo(w.FullPath(), copies + L"\\" + std::to_wstring(round) + L" " + w.name));
        DeleteFileW((program + L"\\Tag.args.txt").c_str());
        JobSettings s;
        c.set(s);
        ASSERT_TRUE(RunEncodeJob(wavs, s, Env(), services).started());
        ASSERT_TRUE(FinishScript().ended);
        EXPECT_EQ(RecordsIn(decoys), std::vector<std::wstring>{});
        EXPECT_EQ(RecordsIn(music), std::vector<std::wstring>{});
        // The program's own Tag.exe (a recorder too) tagged each file.
        EXPECT_EQ(ReadRecord(program + L"\\Tag.args.txt").size(), wavs.size());
        for (const auto& w : wavs) {
            const std::wstring flac = music + L"\\" + w.name.substr(0, 2) + L".flac";
            Expect(flac, copies + L"\\" + std::to_wstring(round) + L" " + w.name);
            EXPECT_EQ(Exists(w.FullPath()), !s.deleteInput);
        }
    }
    // The fingerprint job, which changes into each file's folder.
    std::vector<FileListEntry> flacs{{L"01.flac", root + L"\\music 1\\"}, {L"02.flac", root + L"\\music 2\\"}};
    const std::wstring lists = FreshDir(root + L"\\lists");
    ui.saveAnswer = {lists + L"\\", {L"sums"}};
    ASSERT_TRUE(RunFingerprintJob(flacs, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    EXPECT_EQ(RecordsIn(decoys), std::vector<std::wstring>{});
    for (const auto& f : flacs) {
        EXPECT_EQ(RecordsIn(f.folder.substr(0, f.folder.size() - 1)), std::vector<std::wstring>{});
        manifest +=
            "md5\t" + common::WideToUtf8(f.FullPath()) + "\t" + common::WideToUtf8(lists + L"\\sums.txt") + "\t1\n";
    }
    WriteManifest(L"own-tools.manifest");
}

TEST_F(OwnJobsEndToEnd, TwoJobsAtOnceKeepToThemselves) {
    UseRealTools(true);
    const std::wstring copies = FreshDir(root + L"\\two jobs copies");
    auto keep = [&](const std::vector<FileListEntry>& wavs, const wchar_t* tag) {
        for (const auto& w : wavs) ASSERT_TRUE(CopyTo(w.FullPath(), copies + L"\\" + tag + w.name));
    };
    // A window's job: four files, two at once, tagged.
    const auto window = MakeInputs(root + L"\\window", {L"01.wav", L"02.wav", L"03.wav", L"04.wav"}, 44100 * 20);
    keep(window, L"w");
    JobSettings s;
    s.jobs = 2;
    s.verify = s.tagFiles = true;
    s.tagAlbum = L"Window";
    JobEnvironment env = Env();
    env.scriptFolder.clear();  // as the window writes it: beside the program
    ASSERT_TRUE(RunEncodeJob(window, s, env, services).started());
    ASSERT_TRUE(WaitUntil([] { return RunningCount(L"flac.exe") > 0; }, 30000));
    // sonorell-encode on five other files, two at once, and a second one
    // on two more, one at a time.
    const auto console = MakeInputs(root + L"\\console", {L"a.wav", L"b.wav", L"c.wav", L"d.wav", L"e.wav"}, 44100 * 8);
    keep(console, L"c");
    const auto other = MakeInputs(root + L"\\other console", {L"x.wav", L"y.wav"}, 44100 * 8);
    keep(other, L"o");
    Started first = StartWithSilentInput(EncodeCommand(L"--jobs 2 --verify", console), root + L"\\console.log");
    Started second = StartWithSilentInput(EncodeCommand(L"--verify", other), root + L"\\other.log");
    EXPECT_EQ(Finish(first, 180000), 0u) << ReadBytes(root + L"\\console.log");
    EXPECT_EQ(Finish(second, 180000), 0u) << ReadBytes(root + L"\\other.log");
    const Finished end = FinishScript();
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.screen.find(L"failed"), std::wstring::npos) << common::WideToUtf8(end.screen);
    EXPECT_NE(ReadBytes(root + L"\\console.log").find("5 of 5 files encoded"), std::string::npos);
    EXPECT_EQ(ReadBytes(root + L"\\console.log").find("failed"), std::string::npos)
        << ReadBytes(root + L"\\console.log");
    EXPECT_NE(ReadBytes(root + L"\\other.log").find("2 of 2 files encoded"), std::string::npos);
    for (const auto& [wavs, tag] : {std::pair{&window, L"w"}, std::pair{&console, L"c"}, std::pair{&other, L"o"}}) {
        for (const auto& w : *wavs) {
            const std::wstring flac = w.folder + w.name.substr(0, w.name.size() - 4) + L".flac";
            Expect(flac, copies + L"\\" + tag + w.name);
            if (wavs == &window) manifest += "tag\t" + common::WideToUtf8(flac) + "\tALBUM\tWindow\n";
        }
    }
    WriteManifest(L"two-jobs.manifest");
}

TEST_F(OwnJobsEndToEnd, DecodeThroughErrorsKeepsADamagedInputAndCountsItFailed) {
    UseRealTools(true);
    for (int jobs : {1, 2}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const std::wstring n = std::to_wstring(jobs);
        const std::wstring flacs = FreshDir(root + L"\\decode " + n);
        const auto wavs = MakeInputs(root + L"\\decode originals " + n, {L"good.wav", L"bad.wav"});
        std::vector<FileListEntry> entries;
        for (const auto& w : wavs) {
            const std::wstring base = w.name.substr(0, w.name.size() - 4);
            ASSERT_EQ(RunAndWait(L"\"" + program + L"\\flac.exe\" -s -o \"" + flacs + L"\\" + base + L".flac\" \"" +
                                 w.FullPath() + L"\""),
                      0u);
            entries.push_back({base + L".flac", flacs + L"\\"});
        }
        std::string bytes = ReadBytes(entries[1].FullPath());
        ASSERT_GT(bytes.size(), 20000u);
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        ASSERT_TRUE(WriteBytes(entries[1].FullPath(), bytes));

        JobSettings s;
        s.jobs = jobs;
        s.deleteInput = s.decodeThroughErrors = true;
        JobEnvironment env = Env();
        env.marksFolder = FreshDir(root + L"\\marks " + n) + L"\\";
        ASSERT_TRUE(RunDecodeJob(entries, s, env, services).started());
        const Finished end = FinishScript();
        ASSERT_TRUE(end.ended);
        // The sound file decoded and went; the damaged one stays, decoded
        // through its errors as asked, and counts as failed.
        EXPECT_FALSE(Exists(entries[0].FullPath()));
        EXPECT_EQ(ReadBytes(flacs + L"\\good.wav"), ReadBytes(wavs[0].FullPath()));
        EXPECT_EQ(ReadBytes(entries[1].FullPath()), bytes);
        EXPECT_TRUE(Exists(flacs + L"\\bad.wav"));
        EXPECT_TRUE(Exists(env.marksFolder + L"1.ok"));
        EXPECT_FALSE(Exists(env.marksFolder + L"2.ok"));
        EXPECT_TRUE(Exists(env.marksFolder + L"2.failed"));
        if (jobs == 2) {
            EXPECT_NE(end.screen.find(L"1 of 2 files failed"), std::wstring::npos) << common::WideToUtf8(end.screen);
        }
    }
}

TEST_F(OwnJobsEndToEnd, SonorellEncodeWaitsForNoKeyAndWritesOneStream) {
    for (int jobs : {1, 2}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const std::wstring n = std::to_wstring(jobs);
        const auto wavs = MakeInputs(root + L"\\piped " + n, {L"a.wav", L"b.wav"});
        const std::wstring log = root + L"\\piped " + n + L".log";
        // Standard output alone: flac's lines must be there at one file at
        // once as at two; its input a pipe that never gives a key.
        Started run = StartWithSilentInput(EncodeCommand(L"--jobs " + n, wavs), log, false);
        EXPECT_EQ(Finish(run, 60000), 0u) << "still waiting, or failed:\n" << ReadBytes(log);
        const std::string out = ReadBytes(log);
        // flac's lines (its progress may stand between name and result).
        for (const char* said : {"a.wav: ", "b.wav: ", "wrote "})
            EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
        EXPECT_NE(out.find("\nsonorell-encode: 2 of 2 files encoded"), std::string::npos) << out;
    }
}

TEST_F(OwnJobsEndToEnd, SonorellEncodeInAConsoleSwitchedToUtf8KeepsEveryName) {
    // The caller's console reads the script in UTF-8 after "chcp 65001":
    // an "\u00e9" written as it is would reach flac as "?". The name goes
    // through a variable there, as in any code page that lacks it.
    UseRealTools(false);
    const auto wavs = MakeInputs(root + L"\\utf-8 console", {L"Caf\u00e9 & 100%.wav"});
    const std::wstring copy = root + L"\\utf-8 copy.wav";
    ASSERT_TRUE(CopyTo(wavs[0].FullPath(), copy));
    std::wstring line = L"cmd.exe /d /s /c \"chcp 65001 >nul & " + EncodeCommand(L"--verify", wavs) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION p{};
    ASSERT_TRUE(common::testing::StartProcess(line.data(), FALSE, CREATE_NEW_CONSOLE, nullptr, &startup, &p));
    Started run;
    run.process = p;
    run.ok = true;
    EXPECT_EQ(Finish(run, 60000), 0u);
    Expect(wavs[0].folder + L"Caf\u00e9 & 100%.flac", copy);
    WriteManifest(L"utf-8-console.manifest");
}

}  // namespace
}  // namespace sonorell
