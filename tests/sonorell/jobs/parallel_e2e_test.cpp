// End to end with several files at once: the scripts run in Wine's cmd,
// started as the program starts them, with the real flac.exe, metaflac.exe,
// Tag.exe, win2dos.exe and runparts.exe. Two or three files at once must
// leave exactly the files that one at a time leaves; a file that fails
// fails alone and is named at the end; a stopped job leaves no tool
// running.
#include <gtest/gtest.h>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

// Inputs whose names touch the script's escapes; the Korean one reaches
// cmd through a variable on every system.
const std::wstring kNames[] = {L"a", L"R&B %x% (1)", L"Caf\u00e9 & 100%", L"\ud55c\uad6d\uc5b4 ^ !x!", L"e (5)"};

// The screen's text with the rows joined, so that a name the console
// wrapped reads whole.
std::wstring Unwrapped(const std::wstring& screen) {
    std::wstring text;
    for (wchar_t c : screen) {
        if (c != L'\n') text += c;
    }
    return text;
}

class ParallelEndToEnd : public JobsEndToEnd {
protected:
    void SetUp() override {
        JobsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseRealTools(true);
    }

    std::vector<std::wstring> Names(const wchar_t* extension) {
        std::vector<std::wstring> names;
        for (const auto& n : kNames) names.push_back(n + extension);
        return names;
    }

    // Runs the job's script to its end; its console must wait at its
    // closing pause. Gives the console's text.
    std::wstring Run(const JobOutcome& outcome) {
        EXPECT_TRUE(outcome.started()) << (ui.messages.empty() ? "" : common::WideToUtf8(ui.messages[0]));
        if (!outcome.started()) return {};
        const Finished end = FinishScript();
        EXPECT_TRUE(end.ended) << "script did not end";
        EXPECT_TRUE(end.pausedAtEnd) << "the console did not wait at its end";
        return end.screen;
    }
};

TEST_F(ParallelEndToEnd, TwoOrThreeAtOnceLeaveWhatOneAtATimeLeaves) {
    const std::wstring copies = FreshDir(root + L"\\copies");
    for (int jobs : {1, 2, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const std::wstring n = std::to_wstring(jobs);
        // The same inputs each round (MakeInputs seeds by position).
        const auto wavs = MakeInputs(root + L"\\in " + n, Names(L".wav"), 44100);
        if (jobs == 1) {
            for (std::size_t i = 0; i < wavs.size(); ++i)
                ASSERT_TRUE(CopyTo(wavs[i].FullPath(), copies + L"\\" + std::to_wstring(i) + L".wav"));
        }
        JobSettings s;
        s.jobs = jobs;
        s.verify = s.deleteInput = s.tagFiles = true;
        s.tagAlbum = L"\u0141\u00f3d\u017a & 100% \"live\"";
        s.outputFolder = root + L"\\out " + n;
        const std::wstring encodeScreen = Run(RunEncodeJob(wavs, s, Env(), services));
        std::vector<FileListEntry> flacs;
        for (const auto& e : wavs) {
            EXPECT_FALSE(Exists(e.FullPath())) << "input not deleted";
            flacs.push_back({e.name.substr(0, e.name.size() - 4) + L".flac", s.outputFolder});
        }
        JobSettings d;
        d.jobs = jobs;
        d.outputFolder = root + L"\\wav " + n;
        Run(RunDecodeJob(flacs, d, Env(), services));
        const std::wstring testScreen = Run(RunTestJob(flacs, Env(), services, jobs));
        // Each file's closing line stands on a line of its own: no other
        // file's output cut into it.
        for (const wchar_t* line : {L"a.flac: ok", L"e (5).flac: ok"})
            EXPECT_NE(testScreen.find(std::wstring(L"\n") + line + L"\n"), std::wstring::npos)
                << common::WideToUtf8(testScreen);
        EXPECT_EQ(Unwrapped(encodeScreen).find(L"failed"), std::wstring::npos) << common::WideToUtf8(encodeScreen);

        for (std::size_t i = 0; i < flacs.size(); ++i) {
            SCOPED_TRACE(common::WideToUtf8(flacs[i].name));
            const std::wstring wav = d.outputFolder + kNames[i] + L".wav";
            if (jobs == 1) {
                Expect(flacs[i].FullPath(), copies + L"\\" + std::to_wstring(i) + L".wav");
                manifest += "tag\t" + common::WideToUtf8(flacs[i].FullPath()) + "\tALBUM\t" +
                            common::WideToUtf8(s.tagAlbum) + "\n";
                EXPECT_EQ(ReadBytes(wav), ReadBytes(copies + L"\\" + std::to_wstring(i) + L".wav"));
                continue;
            }
            // Byte for byte what one at a time wrote: audio, tags and all.
            const std::wstring one = root + L"\\out 1\\" + flacs[i].name;
            EXPECT_EQ(ReadBytes(flacs[i].FullPath()), ReadBytes(one));
            EXPECT_EQ(ReadBytes(wav), ReadBytes(root + L"\\wav 1\\" + kNames[i] + L".wav"));
        }
    }
    WriteManifest(L"parallel.manifest");
}

TEST_F(ParallelEndToEnd, ADamagedInputFailsAloneAndIsNamedAtTheEnd) {
    auto wavs = MakeInputs(root + L"\\damaged", Names(L".wav"));
    ASSERT_TRUE(WriteBytes(wavs[3].FullPath(), "RIFF\x10\0\0\0WAVEnot audio at all"));
    const std::wstring copy = root + L"\\a copy.wav";
    ASSERT_TRUE(CopyTo(wavs[0].FullPath(), copy));
    JobSettings s;
    s.jobs = 2;
    s.tagFiles = true;
    s.tagArtist = L"A";
    const std::wstring screen = Unwrapped(Run(RunEncodeJob(wavs, s, Env(), services)));
    for (std::size_t i = 0; i < wavs.size(); ++i) {
        const std::wstring flac = wavs[i].folder + kNames[i] + L".flac";
        EXPECT_EQ(Exists(flac), i != 3) << common::WideToUtf8(flac);
    }
    Expect(wavs[0].folder + L"a.flac", copy);
    const std::size_t failed = screen.find(L"1 of 5 files failed:");
    ASSERT_NE(failed, std::wstring::npos) << common::WideToUtf8(screen);
    EXPECT_NE(screen.find(wavs[3].name, failed), std::wstring::npos) << common::WideToUtf8(screen);
    for (std::size_t i : {0u, 1u, 2u, 4u}) EXPECT_EQ(screen.find(wavs[i].name, failed), std::wstring::npos);
    WriteManifest(L"parallel-damaged.manifest");
}

class ParallelStopEndToEnd : public ParallelEndToEnd {
protected:
    // Starts an encode of files long enough to be stopped midway, and waits
    // until two flac.exe run; gives the script's interpreter.
    DWORD StartLongEncode() {
        const auto wavs = MakeInputs(root + L"\\long", Names(L".wav"), 44100 * 120);
        JobSettings s;
        s.jobs = 2;
        s.verify = true;
        s.level = L"8";
        s.tagFiles = true;
        EXPECT_TRUE(RunEncodeJob(wavs, s, Env(), services).started());
        EXPECT_TRUE(WaitUntil([] { return RunningCount(L"flac.exe") == 2; }, 60000)) << RunningCount(L"flac.exe");
        const auto interpreters = RunningChildInterpreters();
        return interpreters.empty() ? 0 : interpreters.front();
    }

    // Ends the stopped script's console.
    void EndScript(DWORD interpreter) {
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, interpreter)) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
        host.WaitForScripts(10000);
    }
};

TEST_F(ParallelStopEndToEnd, CtrlCStopsEveryTool) {
    const DWORD interpreter = StartLongEncode();
    ASSERT_NE(interpreter, 0u);
    // Ctrl+C in the script's console, as the user presses it there.
    ASSERT_TRUE(WithConsoleOf(interpreter, [](HANDLE, HANDLE) {
        SetConsoleCtrlHandler(nullptr, TRUE);  // not this test itself
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(500);
        SetConsoleCtrlHandler(nullptr, FALSE);
    }));
    EXPECT_TRUE(WaitUntil([] { return RunningCount(L"flac.exe") == 0 && RunningCount(L"Tag.exe") == 0; }, 15000))
        << RunningCount(L"flac.exe") << " flac.exe still running";
    EndScript(interpreter);
}

TEST_F(ParallelStopEndToEnd, AnEndedRunpartsTakesEveryToolWithIt) {
    // Closing the console ends the processes in it, at the latest after a
    // few seconds; runparts' children must go with it even when it gets no
    // chance to stop them.
    const DWORD interpreter = StartLongEncode();
    ASSERT_NE(interpreter, 0u);
    const auto runners = RunningChildren(interpreter, false);
    ASSERT_EQ(runners.size(), 1u);
    HANDLE runner = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, runners.front());
    ASSERT_NE(runner, nullptr);
    TerminateProcess(runner, 1);
    CloseHandle(runner);
    EXPECT_TRUE(WaitUntil([] { return RunningCount(L"flac.exe") == 0 && RunningCount(L"Tag.exe") == 0; }, 15000))
        << RunningCount(L"flac.exe") << " flac.exe still running";
    EndScript(interpreter);
}

}  // namespace
}  // namespace sonorell
