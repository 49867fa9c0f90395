// End to end on the Windows versions after XP (run with Wine set to Windows
// 7 and to Windows 10): the scripts that change to the files' folder still
// find the tools in the program folder, every console waits at its end with
// the work done, quotes in tag texts reach the tagger inside their argument,
// and Ogg-FLAC tag lines point at the files flac really writes.
#include <gtest/gtest.h>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/e2e_fixture.h"
#include "tests/may_skip.h"

namespace sonorell {
namespace {

using namespace testing;

// Whole CD sectors (588 frames each), so that sector alignment moves no
// audio from one file to the next.
constexpr int kSectorFrames = 588 * 40;

class NewerWindowsEndToEnd : public JobsEndToEnd {
protected:
    void ExpectWaitedAtTheEnd(const Finished& finished) {
        EXPECT_TRUE(finished.ended) << "script did not end";
        EXPECT_TRUE(finished.pausedAtEnd) << "the console did not wait at its end";
    }
    static std::wstring Base(const FileListEntry& e) { return e.name.substr(0, e.name.rfind(L'.')); }
};

TEST_F(NewerWindowsEndToEnd, SectorAlignedEncodeFindsFlacTagsWithQuotesAndWaits) {
    const std::wstring in = root + L"\\sector & co";
    const auto entries = MakeInputs(in, {L"01 a.wav", L"02 b.wav"}, kSectorFrames);
    JobSettings s;
    s.sectorAlign = true;
    s.outputFolder = root + L"\\aligned 100%";
    s.tagFiles = true;
    s.tagComment = L"Vinyl 12\" & echo X>file & rem";
    s.tagYear = L"1999\"";
    s.tagArtist = L"C:\\";  // a backslash before the closing quote
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
    const Finished finished = FinishScript();
    ExpectWaitedAtTheEnd(finished);

    const auto tags = ReadRecord(program + L"\\Tag.args.txt");
    ASSERT_EQ(tags.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring target = s.outputFolder + Base(entries[i]) + L".flac";
        EXPECT_EQ(tags[i], (std::vector<std::wstring>{L"--auto", L"--artist", L"C:\\", L"--year", L"1999\"",
                                                      L"--comment", L"Vinyl 12\" & echo X>file & rem", target}));
        Expect(target, entries[i].FullPath());
    }
    // The command after the quote never ran: no file named "file" anywhere
    // the script worked.
    for (const std::wstring& folder : {in, program, s.outputFolder, root}) EXPECT_FALSE(Exists(folder + L"\\file"));
    WriteManifest(L"sector.manifest");
}

TEST_F(NewerWindowsEndToEnd, QuotedTagTextsReachOurTagExeWhole) {
    // Our own Tag.exe (not the recording stand-in) reads the "" and the
    // doubled backslashes back by the usual rules; the native metaflac then
    // reads the tags it wrote (see jobs_e2e.sh).
    const std::wstring tagExe = EnvPath("SONORELL_TAG_EXE");
    if (tagExe.empty()) SKIP_BECAUSE("run through jobs_e2e.sh with SONORELL_TAG_EXE");
    ASSERT_TRUE(CopyTo(tagExe, program + L"\\Tag.exe"));
    const std::wstring in = root + L"\\our tag";
    const auto entries = MakeInputs(in, {L"01 a.wav"}, kSectorFrames);
    JobSettings s;
    s.sectorAlign = true;  // single call: the tag lines run from the files' folder
    s.tagFiles = true;
    s.tagComment = L"Vinyl 12\" & echo X>file & rem";
    s.tagAlbum = L"\"Live\" 100% C:\\";
    s.tagYear = L"1999\"";
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
    ExpectWaitedAtTheEnd(FinishScript());
    const std::wstring flac = in + L"\\01 a.flac";
    Expect(flac, entries[0].FullPath());
    for (const auto& [field, value] :
         {std::pair<std::string, std::wstring>{"COMMENT", s.tagComment}, {"ALBUM", s.tagAlbum}, {"DATE", s.tagYear}}) {
        manifest += "tag\t" + common::WideToUtf8(flac) + "\t" + field + "\t" + common::WideToUtf8(value) + "\n";
    }
    for (const std::wstring& folder : {in, program, root}) EXPECT_FALSE(Exists(folder + L"\\file"));
    WriteManifest(L"our-tag.manifest");
}

TEST_F(NewerWindowsEndToEnd, AlbumGainEncodeFindsFlacAndWaits) {
    const std::wstring in = root + L"\\album (1)";
    const auto entries = MakeInputs(in, {L"01 intro.wav", L"02 x%y%.wav"});
    JobSettings s;
    s.replayGain = s.sameAlbum = true;
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
    ExpectWaitedAtTheEnd(FinishScript());
    for (const auto& e : entries) Expect(in + L"\\" + Base(e) + L".flac", e.FullPath());
    WriteManifest(L"album.manifest");
}

TEST_F(NewerWindowsEndToEnd, OggFlacTagLinesNameTheFilesFlacWrites) {
    const std::wstring in = root + L"\\ogg in";
    const auto entries = MakeInputs(in, {L"a b.wav", L"c&d.wav"}, kSectorFrames);
    const std::wstring out = root + L"\\ogg out";
    // Ogg-FLAC needs a flac.exe built with libogg.
    const std::wstring probe = root + L"\\probe.oga";
    RunAndWait(L"\"" + program + L"\\flac.exe\" -s --ogg -o \"" + probe + L"\" \"" + entries[0].FullPath() + L"\"");
    ASSERT_TRUE(Exists(probe)) << "this flac.exe was built without Ogg support";
    struct Case {
        const char* name;
        bool singleCall;
        std::wstring outputFolder;
    };
    for (const Case& c :
         {Case{"per file beside the input", false, L""}, Case{"per file into a folder", false, out},
          Case{"single call into a folder", true, out + L" 2"}, Case{"single call beside the input", true, L""}}) {
        SCOPED_TRACE(c.name);
        DeleteFileW((program + L"\\Tag.args.txt").c_str());
        // Each case beside the input writes there afresh: flac writes no
        // file over an earlier case's, and a failed flac tags nothing.
        for (const auto& e : entries) DeleteFileW((in + L"\\" + Base(e) + L".oga").c_str());
        JobSettings s;
        s.ogg = s.tagFiles = true;
        s.sectorAlign = c.singleCall;
        s.outputFolder = c.outputFolder;
        ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started());
        ExpectWaitedAtTheEnd(FinishScript());
        const auto tags = ReadRecord(program + L"\\Tag.args.txt");
        ASSERT_EQ(tags.size(), entries.size());
        for (const auto& call : tags) {
            ASSERT_EQ(call.size(), 2u);
            EXPECT_TRUE(Exists(call[1])) << common::WideToUtf8(call[1]) << " was not written by flac";
        }
    }
}

TEST_F(NewerWindowsEndToEnd, FingerprintFindsMetaflacFromTheFilesFolder) {
    const std::wstring wavs = root + L"\\fp originals", flacs = root + L"\\fp & 50%";
    auto entries = MakeInputs(wavs, {L"a.wav", L"b c.wav"});
    FreshDir(flacs);
    for (auto& e : entries) {
        const std::wstring flac = flacs + L"\\" + Base(e) + L".flac";
        ASSERT_EQ(RunAndWait(L"\"" + program + L"\\flac.exe\" -s -o \"" + flac + L"\" \"" + e.FullPath() + L"\""), 0u);
        e = {Base(e) + L".flac", flacs + L"\\"};
    }
    const std::wstring lists = FreshDir(root + L"\\lists");
    ui.saveAnswer = {lists + L"\\", {L"sums"}};
    ASSERT_TRUE(RunFingerprintJob(entries, Env(), services).started());
    const Finished finished = FinishScript();
    EXPECT_TRUE(finished.ended);
    const std::wstring list = lists + L"\\sums.txt";
    ASSERT_TRUE(Exists(list));
    for (const auto& e : entries)
        manifest += "md5\t" + common::WideToUtf8(e.FullPath()) + "\t" + common::WideToUtf8(list) + "\t1\n";
    WriteManifest(L"fingerprint.manifest");
}

TEST_F(NewerWindowsEndToEnd, DecodeTestAndHelpConsolesWaitAtTheEnd) {
    const std::wstring in = root + L"\\dt";
    const auto wavs = MakeInputs(in, {L"x.wav"});
    const std::wstring flac = in + L"\\x.flac";
    ASSERT_EQ(RunAndWait(L"\"" + program + L"\\flac.exe\" -s -o \"" + flac + L"\" \"" + wavs[0].FullPath() + L"\""),
              0u);
    const std::vector<FileListEntry> entries{{L"x.flac", in + L"\\"}};

    JobSettings s;
    s.outputFolder = root + L"\\decoded";
    ASSERT_TRUE(RunDecodeJob(entries, s, Env(), services).started());
    ExpectWaitedAtTheEnd(FinishScript());
    EXPECT_EQ(ReadBytes(s.outputFolder + L"x.wav"), ReadBytes(wavs[0].FullPath()));

    ASSERT_TRUE(RunTestJob(entries, Env(), services).started());
    const Finished tested = FinishScript();
    ExpectWaitedAtTheEnd(tested);
    EXPECT_NE(tested.screen.find(L": ok"), std::wstring::npos) << common::WideToUtf8(tested.screen);

    ASSERT_TRUE(RunHelpJob(Env(), services).started());
    ExpectWaitedAtTheEnd(FinishScript());
}

}  // namespace
}  // namespace sonorell
