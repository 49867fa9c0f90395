// The scene of the end-to-end job tests: a program folder holding the
// cross-built flac.exe and metaflac.exe and the stand-in tools, WAV
// fixtures, and a manifest of results for jobs_e2e.sh to check natively.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/text_convert.h"
#include "sonorell/jobs/file_system_win32.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/job_environment_win32.h"
#include "sonorell/jobs/script_host_win32.h"
#include "tests/sonorell/jobs/script_console_win32.h"
#include "tests/sonorell/jobs/win32_test_support.h"
#include "tests/common/start_process_win32.h"

namespace sonorell::testing {

struct Recorder : JobUi {
    std::vector<std::wstring> messages;
    ChosenFiles saveAnswer;
    void ShowMessage(const std::wstring& t) override { messages.push_back(t); }
    void FocusFileList() override {}
    ChosenFiles AskSaveFile(const SaveFileRequest&) override { return saveAnswer; }
};

class JobsEndToEnd : public ::testing::Test {
protected:
    std::wstring root, program;
    // The program folder's name: a space, a parenthesis and a %, unless a
    // test asks for a harder one.
    std::wstring programName = L"prog (x86) 100%";
    Win32FileSystem fs;
    Win32ScriptHost host;
    Recorder ui;
    JobServices services{fs, host, ui};
    std::string manifest;
    std::wstring lastScreen;  // the last script's console, when it was seen waiting

    void SetUp() override {
        const std::wstring base = EnvPath("E2E_DIR");
        if (base.empty()) GTEST_FAIL() << "E2E_DIR is not set: run through jobs_e2e.sh";
        const std::wstring flac = EnvPath("SONORELL_FLAC_EXE");
        const std::wstring standins = EnvPath("SONORELL_STANDIN_DIR");
        root = base;
        CreateDirectoryW(root.c_str(), nullptr);
        program = FreshDir(root + L"\\" + programName);
        ASSERT_TRUE(CopyTo(flac, program + L"\\flac.exe"));
        ASSERT_TRUE(CopyTo(EnvPath("SONORELL_METAFLAC_EXE"), program + L"\\metaflac.exe"));
        ASSERT_TRUE(CopyTo(standins + L"\\Tag.exe", program + L"\\Tag.exe"));
        ASSERT_TRUE(CopyTo(standins + L"\\win2dos.exe", program + L"\\win2dos.exe"));
        SystemPausePrompt();
    }

    // The real Tag.exe and win2dos (and runparts, where asked) in place of
    // the recording stand-ins.
    void UseRealTools(bool withRunparts) {
        const std::wstring tag = EnvPath("SONORELL_TAG_EXE"), win2dos = EnvPath("SONORELL_WIN2DOS_EXE");
        ASSERT_FALSE(tag.empty() || win2dos.empty()) << "SONORELL_TAG_EXE and SONORELL_WIN2DOS_EXE must be set";
        ASSERT_TRUE(CopyTo(tag, program + L"\\Tag.exe"));
        ASSERT_TRUE(CopyTo(win2dos, program + L"\\win2dos.exe"));
        if (!withRunparts) return;
        const std::wstring runparts = EnvPath("SONORELL_RUNPARTS_EXE");
        ASSERT_FALSE(runparts.empty()) << "SONORELL_RUNPARTS_EXE must be set";
        ASSERT_TRUE(CopyTo(runparts, program + L"\\runparts.exe"));
    }

    // Writes WAV fixtures of `frames` frames into `folder` and returns their
    // entries.
    std::vector<FileListEntry> MakeInputs(const std::wstring& folder, const std::vector<std::wstring>& names,
                                          int frames = 22050) {
        FreshDir(folder);
        std::vector<FileListEntry> entries;
        int seed = 0;
        for (const auto& name : names) {
            EXPECT_TRUE(WriteBytes(folder + L"\\" + name, MakeWav(frames, seed++)));
            entries.push_back({name, folder + L"\\"});
        }
        return entries;
    }

    void Expect(const std::wstring& flacPath, const std::wstring& wavPath) {
        EXPECT_TRUE(Exists(flacPath)) << "missing output";
        manifest += common::WideToUtf8(flacPath) + "\t" + common::WideToUtf8(wavPath) + "\n";
    }

    void WriteManifest(const std::wstring& name) { ASSERT_TRUE(WriteBytes(root + L"\\" + name, manifest)); }

    // Lets the started script run to its end. A script that stops at its
    // closing pause gets the key it waits for (as the user would press it).
    struct Finished {
        bool ended = false;
        bool pausedAtEnd = false;
        std::wstring screen;  // its console when it was seen waiting
    };
    Finished FinishScript() {
        const ScriptEnd end = WaitAtScriptEnd();
        lastScreen = end.screen;
        return {host.WaitForScripts(end.pausedAtEnd ? 60000 : 10000), end.pausedAtEnd, end.screen};
    }

    // A failed test shows the console of its last script, where the tools'
    // own errors are.
    void TearDown() override {
        if (HasFailure() && !lastScreen.empty())
            std::printf("console of the last script:\n%s\n", common::WideToUtf8(lastScreen).c_str());
    }

    JobEnvironment Env() {
        JobEnvironment env = CurrentJobEnvironment();
        env.programFolder = program;
        return env;
    }
};

// flac's output without its progress: on a slow run it prints
// "NAME: testing, 19% complete", backspaces over it (more figures may
// follow, each backspaced over) and then "ok".
inline std::string WithoutProgress(std::string out) {
    for (std::size_t at = out.find(": testing, "); at != std::string::npos; at = out.find(": testing, ", at + 1)) {
        const std::size_t lineEnd = std::min(out.find('\n', at), out.size());
        const std::size_t lastBackspace = out.rfind('\b', lineEnd);
        if (lastBackspace == std::string::npos || lastBackspace < at) continue;
        out.erase(at + 2, lastBackspace + 1 - (at + 2));
    }
    return out;
}

// Runs a command line to its end, its output and errors into `output`.
inline DWORD RunAndWait(const std::wstring& commandLine, const std::wstring& output = L"") {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE out = INVALID_HANDLE_VALUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // No input: a script's closing pause ends at once.
    HANDLE in =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    if (!output.empty()) {
        out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
    }
    std::wstring line = commandLine;
    PROCESS_INFORMATION process{};
    if (!common::testing::StartProcess(line.data(), TRUE, 0, nullptr, &startup, &process)) {
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        CloseHandle(in);
        return 0xFFFFFFFF;
    }
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    CloseHandle(in);
    return code;
}

}  // namespace sonorell::testing
