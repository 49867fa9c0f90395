// End to end with names and values that the system's code pages lose:
// curly quotes, dashes and ellipses (in 1252, not in the console's 850),
// Polish, Korean and "ö" (outside 936), each beside the look-alike file
// that a "?" or a best-fit character would have named. The scripts run in
// Wine's cmd with the real flac.exe, metaflac.exe, Tag.exe and win2dos.exe,
// started as the program starts them; the native tools check the results
// (jobs_e2e.sh). Run under de_DE (1252/850) and zh_CN (936/936).
#include <gtest/gtest.h>

#include <map>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"
#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

// Listed names (without extension) and the unlisted look-alike of each.
const struct {
    std::wstring listed, lookAlike;
} kNames[] = {
    {L"Don\u2019t Stop \u2013 Live\u2026", L"Don't Stop - Live."},
    {L"\u0141\u00f3d\u017a", L"L\u00f3dz"},
    {L"\ud55c\uad6d\uc5b4", L"abc"},
    {L"Mot\u00f6rhead", L"Motorhead"},
    {L"Caf\u00e9 & 100%", L"Cafe & 100%"},
    // Through a variable, the characters cmd would act on.
    {L"\ud55c & ^ %PATH% !x! (1)", L"X & ^ %PATH% !x! (1)"},
};

class EveryNameEndToEnd : public JobsEndToEnd {
protected:
    void SetUp() override {
        JobsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The real tools in place of the recording stand-ins: what matters
        // here is what they make of the names.
        UseRealTools(false);
    }

    // The listed inputs and their look-alikes in `folder`; the look-alikes'
    // bytes, to compare with afterwards.
    std::vector<FileListEntry> WithLookAlikes(const std::wstring& folder, const wchar_t* extension,
                                              std::map<std::wstring, std::string>& lookAlikes) {
        std::vector<std::wstring> names;
        for (const auto& n : kNames) names.push_back(n.listed + extension);
        auto entries = MakeInputs(folder, names);
        for (const auto& n : kNames) {
            const std::wstring path = folder + L"\\" + n.lookAlike + extension;
            const std::string bytes = "look-alike " + common::WideToUtf8(n.lookAlike);
            EXPECT_TRUE(WriteBytes(path, bytes));
            lookAlikes[path] = bytes;
        }
        return entries;
    }

    void ExpectUntouched(const std::map<std::wstring, std::string>& lookAlikes) {
        for (const auto& [path, bytes] : lookAlikes) {
            EXPECT_EQ(ReadBytes(path), bytes) << common::WideToUtf8(path);
            const std::wstring base = path.substr(0, path.rfind(L'.'));
            EXPECT_FALSE(Exists(base + L".flac")) << common::WideToUtf8(base);
        }
    }

    void Run(const JobOutcome& outcome) {
        ASSERT_TRUE(outcome.started()) << (ui.messages.empty() ? "" : common::WideToUtf8(ui.messages[0]));
        ASSERT_TRUE(FinishScript().ended) << "script did not end";
    }
};

TEST_F(EveryNameEndToEnd, PerFileEncodeTagsAndDeletesOnlyTheListedFiles) {
    const std::wstring in = root + L"\\in \u2019 \ud55c";
    std::map<std::wstring, std::string> lookAlikes;
    const auto entries = WithLookAlikes(in, L".wav", lookAlikes);
    const std::wstring copies = FreshDir(root + L"\\copies");
    for (std::size_t i = 0; i < entries.size(); ++i)
        ASSERT_TRUE(CopyTo(entries[i].FullPath(), copies + L"\\" + std::to_wstring(i) + L".wav"));

    JobSettings s;
    s.deleteInput = true;
    s.tagFiles = true;
    s.tagAlbum = L"\u0141\u00f3d\u017a \u2013 \ud55c\uad6d \u2019\u2026";
    // A hostile value too: quotes, & and %, and a backslash at its end.
    s.tagComment = L"\ucf54\uba58\ud2b8 \"q\" & | < > ^ %PATH% !x! 100%\\";
    Run(RunEncodeJob(entries, s, Env(), services));

    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(common::WideToUtf8(entries[i].name));
        EXPECT_FALSE(Exists(entries[i].FullPath()));
        const std::wstring flac = in + L"\\" + kNames[i].listed + L".flac";
        Expect(flac, copies + L"\\" + std::to_wstring(i) + L".wav");
        manifest += "tag\t" + common::WideToUtf8(flac) + "\tALBUM\t" + common::WideToUtf8(s.tagAlbum) + "\n";
        manifest += "tag\t" + common::WideToUtf8(flac) + "\tCOMMENT\t" + common::WideToUtf8(s.tagComment) + "\n";
    }
    ExpectUntouched(lookAlikes);
    WriteManifest(L"every-name-per-file.manifest");
}

TEST_F(EveryNameEndToEnd, SectorAlignedEncodeDecodeTestAndFingerprint) {
    const std::wstring in = root + L"\\\uc785\ub825 \u2019";
    std::map<std::wstring, std::string> lookAlikes;
    const auto wavs = WithLookAlikes(in, L".wav", lookAlikes);
    ASSERT_TRUE(CopyTo(wavs[0].FullPath(), root + L"\\copy0.wav"));
    JobSettings s;
    s.sectorAlign = true;
    s.outputFolder = root + L"\\\ucd9c\ub825 \u2013 \u0141\u00f3d\u017a";
    Run(RunEncodeJob(wavs, s, Env(), services));
    std::vector<FileListEntry> flacs;
    for (const auto& n : kNames) {
        flacs.push_back({n.listed + L".flac", s.outputFolder});
        EXPECT_TRUE(Exists(s.outputFolder + n.listed + L".flac")) << common::WideToUtf8(n.listed);
    }
    ExpectUntouched(lookAlikes);

    // Decode into a third folder outside the code pages.
    JobSettings d;
    d.outputFolder = root + L"\\\ub514\ucf54\ub4dc \u2026";
    Run(RunDecodeJob(flacs, d, Env(), services));
    for (const auto& n : kNames)
        EXPECT_TRUE(Exists(d.outputFolder + n.listed + L".wav")) << common::WideToUtf8(n.listed);
    // Sector alignment moves each file's last partial sector into the next
    // file: only the first file starts with its own audio.
    const std::string first = ReadBytes(d.outputFolder + kNames[0].listed + L".wav");
    ASSERT_GT(first.size(), 1044u);
    EXPECT_EQ(first.substr(44, 1000), ReadBytes(root + L"\\copy0.wav").substr(44, 1000));

    // The test job tests each file under its own name.
    Run(RunTestJob(flacs, Env(), services));
    const std::wstring log = root + L"\\test.log";
    // Started again by hand, without its variables: it says why and runs
    // no tool (flac would print its banner and "ok" lines).
    RunAndWait(L"\"" + JobScriptPath(Env()) + L"\"", log);
    const std::string byHand = ReadBytes(log);
    EXPECT_NE(byHand.find("start the job again in Sonorell"), std::string::npos) << byHand;
    EXPECT_EQ(byHand.find("ok"), std::string::npos) << byHand;

    // Fingerprints: each listed file's name and MD5, in UTF-8.
    ui.saveAnswer = {FreshDir(root + L"\\\ubaa9\ub85d \u2019") + L"\\", {L"sums"}};
    Run(RunFingerprintJob(flacs, Env(), services));
    for (const auto& f : flacs)
        manifest += "md5\t" + common::WideToUtf8(f.FullPath()) + "\t" +
                    common::WideToUtf8(ui.saveAnswer.folder + L"sums.txt") + "\t1\n";
    WriteManifest(L"every-name-single-call.manifest");
}

class EveryNameInItsProgramFolderEndToEnd : public EveryNameEndToEnd {
protected:
    EveryNameInItsProgramFolderEndToEnd() { programName = L"\ud504\ub85c\uadf8\ub7a8 \u2019 \u0141\u00f3d\u017a"; }
};

TEST_F(EveryNameInItsProgramFolderEndToEnd, ProgramFolderWithoutShortNamesOutsideTheCodePages) {
    const std::wstring in = root + L"\\plain";
    const auto wavs = MakeInputs(in, {L"a.wav", L"\ud55c.wav"});
    const std::wstring copy = root + L"\\a copy.wav";
    ASSERT_TRUE(CopyTo(wavs[1].FullPath(), copy));
    JobEnvironment env = Env();
    env.programFolderShort.clear();  // as on a volume that keeps no short names
    env.tempFolderShort.clear();
    JobSettings s;
    s.tagFiles = true;
    s.tagArtist = L"\u00d6 \ud55c";
    Run(RunEncodeJob(wavs, s, env, services));
    Expect(in + L"\\\ud55c.flac", copy);
    manifest +=
        "tag\t" + common::WideToUtf8(in + L"\\\ud55c.flac") + "\tARTIST\t" + common::WideToUtf8(s.tagArtist) + "\n";
    // The single-call script finds the tools through its search path line.
    JobSettings album;
    album.replayGain = album.sameAlbum = true;
    album.outputFolder = root + L"\\album";
    Run(RunEncodeJob(wavs, album, env, services));
    Expect(album.outputFolder + L"\ud55c.flac", copy);
    WriteManifest(L"every-name-program.manifest");
}

}  // namespace
}  // namespace sonorell
