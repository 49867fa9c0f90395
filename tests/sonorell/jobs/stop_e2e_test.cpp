// End to end under Wine with the real tools: an encode that deletes its
// inputs and tags its outputs, stopped at several moments, one file at a
// time and two at once. Whatever the moment, every input that is gone must
// have left a FLAC that is complete: it passes flac -t, holds the input's
// audio and carries its tags (jobs_e2e.sh checks them natively). A failed
// encode leaves no partial output beside its input, and a one-call encode
// that fails says so, tags nothing and deletes nothing.
#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "common/ui_texts.h"
#include "sonorell/jobs/encode_checks.h"
#include "sonorell/jobs/encode_job.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

const std::wstring kAlbum = L"Stop & 100% \"now\"";

class RealToolsEndToEnd : public JobsEndToEnd {
protected:
    void SetUp() override {
        JobsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseRealTools(true);
    }

    // Copies of the inputs, to compare the audio of their FLAC files with.
    std::vector<std::wstring> KeepCopies(const std::vector<FileListEntry>& wavs, const std::wstring& folder) {
        FreshDir(folder);
        std::vector<std::wstring> copies;
        for (std::size_t i = 0; i < wavs.size(); ++i) {
            copies.push_back(folder + L"\\" + std::to_wstring(i) + L".wav");
            EXPECT_TRUE(CopyTo(wavs[i].FullPath(), copies.back()));
        }
        return copies;
    }

    // Every input that is gone: its FLAC must be complete.
    int ExpectGoneInputsFinished(const std::vector<FileListEntry>& wavs, const std::vector<std::wstring>& copies,
                                 const std::wstring& outputFolder) {
        int gone = 0;
        for (std::size_t i = 0; i < wavs.size(); ++i) {
            if (Exists(wavs[i].FullPath())) continue;
            ++gone;
            const std::wstring flac = outputFolder + wavs[i].name.substr(0, wavs[i].name.size() - 4) + L".flac";
            Expect(flac, copies[i]);
            manifest += "tag\t" + common::WideToUtf8(flac) + "\tALBUM\t" + common::WideToUtf8(kAlbum) + "\n";
        }
        return gone;
    }
};

// Every process that `root` started, and theirs, with `root` first.
std::vector<DWORD> ProcessTree(DWORD root) {
    std::vector<DWORD> tree{root};
    const auto all = Processes();
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& p : all) {
            if (p.th32ParentProcessID == tree[i] && p.th32ProcessID != root) tree.push_back(p.th32ProcessID);
        }
    }
    return tree;
}

// A power cut, as near as one process can make it: every process of the
// script ends at once, the interpreter first, so that no line of the
// script runs after the stop.
void CutPower(DWORD interpreter) {
    std::vector<HANDLE> handles;
    for (DWORD id : ProcessTree(interpreter)) {
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, id)) handles.push_back(h);
    }
    for (HANDLE h : handles) {
        TerminateProcess(h, 1);
        CloseHandle(h);
    }
}

// The console window closed by the user: Windows tells every process in
// the console (CTRL_CLOSE_EVENT) and ends them.
bool CloseConsole(DWORD interpreter) {
    HWND window = nullptr;
    WithConsoleOf(interpreter, [&](HANDLE, HANDLE) { window = GetConsoleWindow(); });
    return window && PostMessageW(window, WM_CLOSE, 0, 0);
}

class StopEndToEnd : public RealToolsEndToEnd {};

TEST_F(StopEndToEnd, AStopAtAnyMomentLeavesNoInputWithoutItsFinishedFlac) {
    enum class When { FirstOutputAppears, FirstInputGone, SecondInputGone };
    enum class How { PowerCut, ConsoleClosed };
    const struct Moment {
        const char* what;
        When when;
        How how;
    } moments[] = {
        {"power cut while the first file encodes", When::FirstOutputAppears, How::PowerCut},
        {"power cut as soon as an input is gone", When::FirstInputGone, How::PowerCut},
        {"console closed as soon as an input is gone", When::FirstInputGone, How::ConsoleClosed},
        {"power cut as soon as a second input is gone", When::SecondInputGone, How::PowerCut},
    };
    const std::vector<std::wstring> names{L"a.wav", L"R&B %x%.wav", L"Caf\u00e9.wav", L"d (4).wav"};
    int round = 0;
    for (int jobs : {1, 2}) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(m.what) + ", " + std::to_string(jobs) + " at once");
            const std::wstring n = std::to_wstring(++round);
            const auto wavs = MakeInputs(root + L"\\stop " + n, names, 44100 * 6);
            const auto copies = KeepCopies(wavs, root + L"\\stop copies " + n);
            JobSettings s;
            s.jobs = jobs;
            s.verify = s.deleteInput = s.tagFiles = true;
            s.level = L"8";
            s.tagAlbum = kAlbum;
            s.outputFolder = root + L"\\stop out " + n;
            ASSERT_TRUE(RunEncodeJob(wavs, s, Env(), services).started());
            const std::wstring out = s.outputFolder;
            auto gone = [&] {
                int count = 0;
                for (const auto& e : wavs) count += !Exists(e.FullPath());
                return count;
            };
            auto outputs = [&] {
                int count = 0;
                for (const auto& e : wavs) count += Exists(out + e.name.substr(0, e.name.size() - 4) + L".flac");
                return count;
            };
            const bool reached = WaitUntil(
                [&] {
                    switch (m.when) {
                        case When::FirstOutputAppears:
                            return outputs() > 0;
                        case When::FirstInputGone:
                            return gone() > 0;
                        case When::SecondInputGone:
                            return gone() > 1;
                    }
                    return false;
                },
                120000);
            const auto interpreters = RunningChildInterpreters();
            ASSERT_FALSE(interpreters.empty()) << "the script ended before the stop";
            EXPECT_TRUE(reached);
            if (m.how == How::PowerCut) {
                CutPower(interpreters.front());
            } else {
                EXPECT_TRUE(CloseConsole(interpreters.front())) << "no console window to close";
            }
            EXPECT_TRUE(WaitUntil(
                [] {
                    return RunningCount(L"flac.exe") == 0 && RunningCount(L"Tag.exe") == 0 &&
                           RunningChildInterpreters().empty();
                },
                20000))
                << RunningCount(L"flac.exe") << " flac.exe still running";
            // Whatever the console still runs goes with it.
            for (DWORD left : RunningChildInterpreters()) CutPower(left);
            host.WaitForScripts(10000);
            const int deleted = ExpectGoneInputsFinished(wavs, copies, out + L"\\");
            if (m.when != When::FirstOutputAppears) {
                EXPECT_GE(deleted, m.when == When::SecondInputGone ? 2 : 1);
            }
            EXPECT_LT(deleted, static_cast<int>(wavs.size())) << "the stop came after the job's end";
        }
    }
    WriteManifest(L"stop.manifest");
}

TEST_F(StopEndToEnd, AWavCutShortFailsAloneAndLeavesNoPartialOutput) {
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(std::to_string(jobs) + " at once");
        const std::wstring n = std::to_wstring(jobs);
        auto wavs = MakeInputs(root + L"\\cut " + n, {L"a.wav", L"cut short.wav", L"c.wav"}, 44100 * 2);
        const auto copies = KeepCopies(wavs, root + L"\\cut copies " + n);
        // Half its audio gone, and an odd byte: flac fails on it at its end.
        const std::string whole = ReadBytes(wavs[1].FullPath());
        ASSERT_TRUE(WriteBytes(wavs[1].FullPath(), whole.substr(0, whole.size() / 2 + 1)));
        // An output that was there before the job is not the job's to
        // remove, even though flac fails on it (it refuses to overwrite).
        const std::wstring out = FreshDir(root + L"\\cut out " + n) + L"\\";
        ASSERT_TRUE(WriteBytes(out + L"c.flac", "an earlier file"));
        JobSettings s;
        s.jobs = jobs;
        s.deleteInput = s.tagFiles = true;
        s.tagAlbum = kAlbum;
        s.outputFolder = out;
        // The marks the window follows: done for the good file, failed for
        // the others, in either form of the script.
        JobEnvironment env = Env();
        env.marksFolder = FreshDir(root + L"\\cut marks " + n) + L"\\";
        ASSERT_TRUE(RunEncodeJob(wavs, s, env, services).started());
        const Finished end = FinishScript();
        EXPECT_TRUE(end.ended);
        for (std::size_t i = 0; i < wavs.size(); ++i) {
            EXPECT_EQ(Exists(env.marksFolder + std::to_wstring(i + 1) + L".ok"), i == 0) << i;
            EXPECT_EQ(Exists(env.marksFolder + std::to_wstring(i + 1) + L".failed"), i != 0) << i;
        }
        // flac's banner once, at the top, not in every file's block (one
        // after another through our flac.exe's FLAC_NO_BANNER, at once by
        // runparts); its progress and its verdict on each file stay.
        std::size_t banners = 0;
        for (std::size_t at = end.screen.find(L"Copyright (C)"); at != std::wstring::npos;
             at = end.screen.find(L"Copyright (C)", at + 1))
            ++banners;
        EXPECT_EQ(banners, 1u) << common::WideToUtf8(end.screen);
        EXPECT_NE(end.screen.find(L"a.wav: wrote "), std::wstring::npos) << common::WideToUtf8(end.screen);
        EXPECT_NE(end.screen.find(L"cut short.wav: "), std::wstring::npos) << common::WideToUtf8(end.screen);
        EXPECT_FALSE(Exists(out + L"cut short.flac")) << "partial output left";
        EXPECT_TRUE(Exists(wavs[1].FullPath()));
        EXPECT_EQ(ReadBytes(out + L"c.flac"), "an earlier file");
        EXPECT_TRUE(Exists(wavs[2].FullPath())) << "input deleted though its encode failed";
        EXPECT_FALSE(Exists(wavs[0].FullPath()));
        EXPECT_EQ(ExpectGoneInputsFinished(wavs, copies, out), 1);
    }
    WriteManifest(L"cut.manifest");
}

TEST_F(StopEndToEnd, AOneCallEncodeThatFailsTagsAndDeletesNothingAndSaysSo) {
    // The window speaks Chinese, which this Western system's code pages
    // cannot carry: the script says its closing words in English, never
    // as a row of "?".
    const int language = common::CurrentLanguage();
    common::SetCurrentLanguage(common::LanguageByCode(L"zh"));
    // The job refuses a WAV cut short by name, before anything runs.
    auto wavs = MakeInputs(root + L"\\album", {L"1.wav", L"2.wav", L"3.wav"}, 44100 * 2);
    const std::string whole = ReadBytes(wavs[1].FullPath());
    ASSERT_TRUE(WriteBytes(wavs[1].FullPath(), whole.substr(0, whole.size() - 3)));
    for (bool album : {true, false}) {
        JobSettings s;
        s.deleteInput = s.tagFiles = true;
        s.replayGain = s.sameAlbum = album;
        s.sectorAlign = !album;
        ui.messages.clear();
        EXPECT_FALSE(RunEncodeJob(wavs, s, Env(), services).started());
        EXPECT_EQ(ui.messages, std::vector<std::wstring>{WavDataShortMessage(wavs[1].FullPath())});
    }
    // flac fails part way for a reason no check can see in advance (here an
    // earlier output it will not overwrite): the run's other outputs go,
    // the earlier one stays, every input stays, nothing is tagged, and the
    // console ends by saying so.
    ASSERT_TRUE(WriteBytes(wavs[1].FullPath(), whole));
    const std::wstring out = FreshDir(root + L"\\album out") + L"\\";
    ASSERT_TRUE(WriteBytes(out + L"2.flac", "an earlier file"));
    JobSettings s;
    s.deleteInput = s.tagFiles = true;
    s.replayGain = s.sameAlbum = true;
    s.tagAlbum = kAlbum;
    s.outputFolder = out;
    JobEnvironment env = Env();
    env.marksFolder = FreshDir(root + L"\\album marks") + L"\\";
    ASSERT_TRUE(RunEncodeJob(wavs, s, env, services).started());
    const Finished end = FinishScript();
    EXPECT_TRUE(end.ended);
    for (std::size_t i = 1; i <= wavs.size(); ++i) {
        EXPECT_TRUE(Exists(env.marksFolder + std::to_wstring(i) + L".failed")) << i;
        EXPECT_FALSE(Exists(env.marksFolder + std::to_wstring(i) + L".ok")) << i;
    }
    for (const auto& e : wavs) EXPECT_TRUE(Exists(e.FullPath())) << common::WideToUtf8(e.name);
    EXPECT_FALSE(Exists(out + L"1.flac"));
    EXPECT_FALSE(Exists(out + L"3.flac"));
    EXPECT_EQ(ReadBytes(out + L"2.flac"), "an earlier file");
    // Rows joined without their blanks, so that a wrapped line reads whole.
    auto joined = [](const std::wstring& text) {
        std::wstring out;
        for (wchar_t c : text) {
            if (c != L'\n' && c != L' ') out += c;
        }
        return out;
    };
    const int en = common::FallbackLanguage();
    for (auto id : {common::TextId::kOneCallFailed, common::TextId::kAlbumGainNotWritten})
        EXPECT_NE(joined(end.screen).find(joined(common::TextIn(en, id))), std::wstring::npos)
            << common::WideToUtf8(end.screen);
    EXPECT_EQ(end.screen.find(L"???"), std::wstring::npos) << common::WideToUtf8(end.screen);
    common::SetCurrentLanguage(language);
}

}  // namespace
}  // namespace sonorell
