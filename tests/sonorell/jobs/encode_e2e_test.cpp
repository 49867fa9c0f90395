// End to end: the encode job writes go.bat with the real Win32 seams and
// starts it; Wine's cmd runs it with the cross-built flac.exe and stand-ins
// for Tag.exe and win2dos that record what they receive. The wrapper script
// then checks the FLAC files with the native flac (see jobs_e2e.sh).
#include <gtest/gtest.h>

#include "tests/sonorell/jobs/e2e_fixture.h"
#include "sonorell/jobs/encode_job.h"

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
    EXPECT_EQ(ReadRecord(program + L"\\win2dos.args.txt"), (std::vector<std::vector<std::wstring>>{{L"go.bat"}}));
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
              (std::vector<std::vector<std::wstring>>{{program + L"\\go.bat"}}));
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

}  // namespace
}  // namespace sonorell
