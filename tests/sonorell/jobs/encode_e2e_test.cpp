// End to end: the encode job writes go.bat with the real Win32 seams and
// starts it; Wine's cmd runs it with the cross-built flac.exe and stand-ins
// for Tag.exe and win2dos that record what they receive. The wrapper script
// then checks the FLAC files with the native flac (see jobs_e2e.sh).
#include <gtest/gtest.h>

#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/e2e_fixture.h"
#include "sonorell/jobs/encode_job.h"
#include "tests/may_skip.h"

namespace sonorell {
namespace {

using namespace testing;

using EncodeEndToEnd = JobsEndToEnd;

const std::vector<std::wstring> kHostileNames = {
    L"a b.wav", L"x%foo%.wav", L"R&B.wav", L"c^d.wav", L"e!f.wav", L"g(1).wav", L"%PATH%.wav", L"歌 曲.wav",
};

TEST_F(EncodeEndToEnd, PerFileModeEncodesAndTagsEveryFileBesideItsInput) {
    const std::wstring in = root + L"\\in & out 50%";
    auto entries = MakeInputs(in, kHostileNames);
    JobSettings s;
    s.verify = true;
    s.level = L"5";
    s.tagFiles = true;
    s.tagAlbum = L"R&B 100% (live) ^ !x!";
    s.tagCapsFirst = true;
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started()) << (ui.messages.empty() ? "" : "message");
    ASSERT_TRUE(FinishScript().ended) << "script did not end";

    const auto tags = ReadRecord(program + L"\\Tag.args.txt");
    ASSERT_EQ(tags.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring base = entries[i].name.substr(0, entries[i].name.size() - 4);
        const std::wstring target = in + L"\\" + base + L".flac";
        EXPECT_EQ(tags[i], (std::vector<std::wstring>{L"--auto", L"--album", s.tagAlbum, L"--Caps", target}));
        Expect(target, entries[i].FullPath());
    }
    EXPECT_EQ(ReadRecord(program + L"\\win2dos.args.txt"),
              (std::vector<std::vector<std::wstring>>{{JobScriptPath(Env())}}));
    // Every input is still there: nothing asked for their deletion.
    for (const auto& e : entries) EXPECT_TRUE(Exists(e.FullPath()));
    WriteManifest(L"per-file.manifest");
}

TEST_F(EncodeEndToEnd, SingleCallModeWritesIntoTheOutputFolder) {
    // Run under a Windows version whose scripts add the program folder to
    // the search path (single-call scripts run from the files' folder).
    const std::wstring in = root + L"\\album (1) & co";
    auto entries = MakeInputs(in, {L"01 intro.wav", L"02 x%y%.wav", L"03 R&B.wav", L"-V -0.wav"});
    JobSettings s;
    s.replayGain = true;
    s.sameAlbum = true;
    s.outputFolder = L"  " + root + L"\\out 50%\\new  ";
    s.tagFiles = true;
    s.tagAuto = false;
    s.tagScheme = L"N - T";
    s.tagArtist = L"A&B";
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
    EXPECT_EQ(s.outputFolder, root + L"\\out 50%\\new\\");
    ASSERT_TRUE(FinishScript().ended) << "script did not end";

    const auto tags = ReadRecord(program + L"\\Tag.args.txt");
    ASSERT_EQ(tags.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring base = entries[i].name.substr(0, entries[i].name.size() - 4);
        const std::wstring target = s.outputFolder + base + L".flac";
        EXPECT_EQ(tags[i], (std::vector<std::wstring>{L"--auto", L"--scheme", L"N - T", L"--artist", L"A&B", target}));
        Expect(target, entries[i].FullPath());
    }
    EXPECT_EQ(ReadRecord(program + L"\\win2dos.args.txt"),
              (std::vector<std::vector<std::wstring>>{{JobScriptPath(Env())}}));
    WriteManifest(L"single-call.manifest");
}

TEST_F(EncodeEndToEnd, DeleteInputRemovesOnlyTheEncodedFiles) {
    const std::wstring in = root + L"\\delete %x%";
    auto entries = MakeInputs(in, {L"%x%.wav", L"keep&.wav"});
    // Files whose names a mis-expanded %x% or a split & would point at.
    ASSERT_TRUE(WriteBytes(in + L"\\.wav", "bystander"));
    ASSERT_TRUE(WriteBytes(in + L"\\keep", "bystander"));
    JobSettings s;
    s.deleteInput = true;
    s.verify = true;
    std::vector<FileListEntry> first{entries[0]};
    ASSERT_TRUE(RunEncodeJob(first, s, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    EXPECT_FALSE(Exists(entries[0].FullPath()));
    EXPECT_TRUE(Exists(in + L"\\%x%.flac"));
    EXPECT_TRUE(Exists(entries[1].FullPath()));
    EXPECT_EQ(ReadBytes(in + L"\\.wav"), "bystander");
    EXPECT_EQ(ReadBytes(in + L"\\keep"), "bystander");
}

TEST_F(EncodeEndToEnd, RunAgainByHandEncodesTheSameFiles) {
    // Under de_DE (ANSI 1252, OEM 850) with the real win2dos.exe: the first
    // run converts go.bat to code page 850; a user who starts it again must
    // get the same files encoded, not "Caf?.wav", which flac would expand
    // to the unlisted look-alike Cafe.wav beside it.
    const std::wstring win2dos = EnvPath("SONORELL_WIN2DOS_EXE");
    if (win2dos.empty()) SKIP_BECAUSE("run through jobs_e2e.sh with SONORELL_WIN2DOS_EXE");
    ASSERT_TRUE(CopyTo(win2dos, program + L"\\win2dos.exe"));
    const std::wstring in = root + L"\\Musik & 100%";
    MakeInputs(in, {L"Cafe.wav", L"Muller.wav"});  // not listed
    const std::string lookAlike = ReadBytes(in + L"\\Cafe.wav");
    std::vector<FileListEntry> entries;
    int seed = 7;
    for (const wchar_t* name : {L"Caf\u00e9.wav", L"M\u00fcller.wav"}) {
        ASSERT_TRUE(WriteBytes(in + L"\\" + name, MakeWav(22050, seed++)));
        entries.push_back({name, in + L"\\"});
    }
    JobSettings s;
    s.verify = true;
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
    const std::wstring script = JobScriptPath(Env());
    std::string afterFirst;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "run again");
        if (run == 1) {
            // flac does not overwrite; the user removed the first results.
            for (const auto& e : entries)
                ASSERT_TRUE(DeleteFileW((in + L"\\" + e.name.substr(0, e.name.size() - 4) + L".flac").c_str()));
            ASSERT_TRUE(host.StartScript(script, ShowState::Normal, {}));  // no variables: as by hand
        }
        ASSERT_TRUE(FinishScript().ended) << "script did not end";
        for (const auto& e : entries) EXPECT_TRUE(Exists(in + L"\\" + e.name.substr(0, e.name.size() - 4) + L".flac"));
        EXPECT_FALSE(Exists(in + L"\\Cafe.flac"));
        EXPECT_FALSE(Exists(in + L"\\Muller.flac"));
        if (run == 0) afterFirst = ReadBytes(script);
    }
    // Run again, the script stays as the first run left it: converted once.
    EXPECT_EQ(ReadBytes(script), afterFirst);
    EXPECT_EQ(ReadBytes(in + L"\\Cafe.wav"), lookAlike);
    for (const auto& e : entries) Expect(in + L"\\" + e.name.substr(0, e.name.size() - 4) + L".flac", e.FullPath());
    WriteManifest(L"run-again.manifest");
}

}  // namespace
}  // namespace sonorell
