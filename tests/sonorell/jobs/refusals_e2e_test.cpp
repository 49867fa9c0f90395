// End to end, input that must stop a job before it writes anything: with
// the real Win32 seams, no script is written or started and every file the
// user has stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "sonorell/jobs/encode_checks.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/other_jobs.h"
#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

class RefusalsEndToEnd : public JobsEndToEnd {
protected:
    void ExpectNothingWritten() {
        EXPECT_FALSE(Exists(JobScriptPath(Env())));
        EXPECT_TRUE(RunningChildInterpreters().empty());
        EXPECT_FALSE(Exists(program + L"\\win2dos.args.txt"));
    }
};

TEST_F(RefusalsEndToEnd, UnusableOutputFolderIsNamedAndNothingIsWritten) {
    const std::wstring in = root + L"\\in";
    const auto entries = MakeInputs(in, {L"a.wav"});
    ASSERT_TRUE(WriteBytes(in + L"\\a.flac", "listed for the decode job"));
    ASSERT_TRUE(WriteBytes(root + L"\\a file", "not a folder"));
    const std::wstring unusable[] = {
        root + L"\\a file",         // an existing file
        root + L"\\a file\\below",  // a file in the way
        L"Q:\\no such drive\\out",  // a drive that does not exist
    };
    for (const std::wstring& folder : unusable) {
        SCOPED_TRACE(common::WideToUtf8(folder));
        for (int job = 0; job < 2; ++job) {
            ui.messages.clear();
            JobSettings s;
            s.outputFolder = folder;
            s.deleteInput = true;
            const JobOutcome outcome = job == 0 ? RunEncodeJob(entries, s, Env(), services)
                                                : RunDecodeJob({{L"a.flac", in + L"\\"}}, s, Env(), services);
            EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
            EXPECT_EQ(ui.messages, std::vector<std::wstring>{OutputFolderUnusableMessage(folder + L"\\")});
            ExpectNothingWritten();
        }
    }
    EXPECT_EQ(ReadBytes(root + L"\\a file"), "not a folder");
    EXPECT_TRUE(Exists(entries[0].FullPath()));
    EXPECT_FALSE(Exists(L"Q:\\no such drive"));
}

TEST_F(RefusalsEndToEnd, AListedFileDeletedOrRenamedSinceIsRefusedByNameInEveryJob) {
    // Beside it an unlisted file that a one-call job's bare names, or a
    // tool's own search, could have reached instead.
    const std::wstring in = root + L"\\gone & 100%";
    auto entries = MakeInputs(in, {L"01 Intro.wav", L"02 Song.wav", L"01 Intro.flac"});
    ASSERT_TRUE(MoveFileW(entries[1].FullPath().c_str(), (in + L"\\02 Song (old).wav").c_str()));
    ASSERT_TRUE(DeleteFileW(entries[2].FullPath().c_str()));
    // A hidden file is there all the same.
    ASSERT_TRUE(SetFileAttributesW(entries[0].FullPath().c_str(), FILE_ATTRIBUTE_HIDDEN));
    ui.saveAnswer = {root + L"\\", {L"sums.txt"}};
    JobSettings s;
    s.deleteInput = true;
    const std::vector<FileListEntry> wavs{entries[0], entries[1]}, flacs{entries[2]};
    const struct {
        const char* name;
        std::function<JobOutcome()> run;
        std::wstring gone;
    } jobs[] = {
        {"encode per file", [&] { return RunEncodeJob(wavs, s, Env(), services); }, entries[1].FullPath()},
        {"encode album gain",
         [&] {
             JobSettings album = s;
             album.replayGain = album.sameAlbum = true;
             return RunEncodeJob(wavs, album, Env(), services);
         },
         entries[1].FullPath()},
        {"decode", [&] { return RunDecodeJob(flacs, s, Env(), services); }, entries[2].FullPath()},
        {"test", [&] { return RunTestJob(flacs, Env(), services); }, entries[2].FullPath()},
        {"fingerprint", [&] { return RunFingerprintJob(flacs, Env(), services); }, entries[2].FullPath()},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        ui.messages.clear();
        EXPECT_EQ(job.run().kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(ui.messages, std::vector<std::wstring>{ListedFileMissingMessage(job.gone)});
        ExpectNothingWritten();
    }
    EXPECT_TRUE(Exists(entries[0].FullPath()));
    EXPECT_TRUE(Exists(in + L"\\02 Song (old).wav"));
}

TEST_F(RefusalsEndToEnd, WildcardNameIsRefusedAndTouchesNothing) {
    // "a?c.wav" is no file name Windows allows, but a listed text can hold
    // it: flac would expand it to abc.wav beside it, and with "delete
    // input" delete that file.
    const std::wstring in = root + L"\\wild";
    const auto entries = MakeInputs(in, {L"abc.wav"});
    const std::string abc = ReadBytes(entries[0].FullPath());
    JobSettings s;
    s.deleteInput = true;
    for (bool singleCall : {false, true}) {
        SCOPED_TRACE(singleCall ? "single call" : "per file");
        ui.messages.clear();
        s.sectorAlign = singleCall;
        EXPECT_EQ(RunEncodeJob({{L"a?c.wav", in + L"\\"}}, s, Env(), services).kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(ui.messages, std::vector<std::wstring>{WildcardInNameMessage(in + L"\\a?c.wav")});
        ExpectNothingWritten();
    }
    EXPECT_EQ(ReadBytes(entries[0].FullPath()), abc);
    EXPECT_FALSE(Exists(in + L"\\abc.flac"));
}

TEST_F(RefusalsEndToEnd, WhatFlacWouldFailOnPartWayIsRefusedAndTouchesNothing) {
    // Two CD-format WAV files and a 48 kHz mono one: flac, given all three
    // in one call, would encode and delete the first two, then fail.
    const std::wstring in = root + L"\\album";
    auto entries = MakeInputs(in, {L"01 a.wav", L"02 b.wav"});
    std::string mono = MakeWav(22050, 5);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) mono[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(22, 1, 2);          // channels
    put(24, 48000, 4);      // sample rate
    put(28, 48000 * 2, 4);  // bytes per second
    put(32, 2, 2);          // block align
    ASSERT_TRUE(WriteBytes(in + L"\\03 mono.wav", mono));
    entries.push_back({L"03 mono.wav", in + L"\\"});
    ASSERT_TRUE(WriteBytes(in + L"\\04 text.wav", "not a WAV file at all"));
    std::vector<std::string> before;
    for (const auto& e : entries) before.push_back(ReadBytes(e.FullPath()));

    enum { Align = 1, Album = 2, Ogg = 4 };
    const struct {
        int options;
        std::vector<FileListEntry> listed;
        std::wstring message;
    } cases[] = {
        {Align | Album, entries, NotSectorAlignableMessage(entries[2].FullPath(), {48000, 1, 16})},
        {Album, entries, NotOneAlbumMessage(entries[2].FullPath())},
        {Align, {entries[0], {L"04 text.wav", in + L"\\"}}, UnreadableWavMessage(in + L"\\04 text.wav")},
        {Ogg, {entries[0]}, kOggReplayGainMessage},
    };
    const std::wstring out = root + L"\\out new";
    for (const auto& c : cases) {
        SCOPED_TRACE(common::WideToUtf8(c.message));
        ui.messages.clear();
        JobSettings s;
        s.deleteInput = true;
        s.outputFolder = out;
        s.sectorAlign = c.options & Align;
        s.replayGain = (c.options & (Album | Ogg)) != 0;
        s.sameAlbum = c.options & Album;
        s.ogg = c.options & Ogg;
        EXPECT_EQ(RunEncodeJob(c.listed, s, Env(), services).kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(ui.messages, std::vector<std::wstring>{c.message});
        ExpectNothingWritten();
        EXPECT_FALSE(Exists(out));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(ReadBytes(entries[i].FullPath()), before[i]);
    EXPECT_FALSE(Exists(in + L"\\01 a.flac"));
}

}  // namespace
}  // namespace sonorell
