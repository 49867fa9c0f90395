// End to end: the decode, test and fingerprint jobs write their scripts
// with the real Win32 seams and start them; Wine's cmd runs them with the
// cross-built flac.exe and metaflac.exe.
#include <gtest/gtest.h>

#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/e2e_fixture.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/may_skip.h"

namespace sonorell {
namespace {

using namespace testing;

class OtherJobsEndToEnd : public JobsEndToEnd {
protected:
    // WAV originals in `wavs`, and FLAC files made from them by flac.exe
    // in `flacs`; returns the FLAC entries.
    std::vector<FileListEntry> MakeFlacs(const std::wstring& wavs, const std::wstring& flacs,
                                         const std::vector<std::wstring>& bases) {
        std::vector<std::wstring> wavNames;
        for (const auto& b : bases) wavNames.push_back(b + L".wav");
        MakeInputs(wavs, wavNames);
        FreshDir(flacs);
        std::vector<FileListEntry> entries;
        for (const auto& b : bases) {
            const std::wstring flac = flacs + L"\\" + b + L".flac";
            EXPECT_EQ(
                RunAndWait(L"\"" + program + L"\\flac.exe\" -s -o \"" + flac + L"\" \"" + wavs + L"\\" + b + L".wav\""),
                0u);
            entries.push_back({b + L".flac", flacs + L"\\"});
        }
        return entries;
    }
};

const std::vector<std::wstring> kBases = {L"a b", L"50%", L"x%PATH%y", L"R&B (1)"};

TEST_F(OtherJobsEndToEnd, DecodeRestoresTheOriginalAudioBesideTheInputAndIntoAnOutputFolder) {
    const std::wstring wavs = root + L"\\originals", flacs = root + L"\\flac 100%";
    auto entries = MakeFlacs(wavs, flacs, kBases);

    JobSettings beside;
    ASSERT_TRUE(RunDecodeJob(entries, beside, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    for (const auto& b : kBases) {
        EXPECT_EQ(ReadBytes(flacs + L"\\" + b + L".wav"), ReadBytes(wavs + L"\\" + b + L".wav")) << b.size();
    }

    JobSettings into;
    into.outputFolder = root + L"\\decoded & 50%";
    ASSERT_TRUE(RunDecodeJob(entries, into, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    for (const auto& b : kBases) {
        EXPECT_EQ(ReadBytes(into.outputFolder + b + L".wav"), ReadBytes(wavs + L"\\" + b + L".wav")) << b.size();
        Expect(flacs + L"\\" + b + L".flac", wavs + L"\\" + b + L".wav");
    }
    // The inputs stay: deletion was not asked for.
    for (const auto& e : entries) EXPECT_TRUE(Exists(e.FullPath()));
    WriteManifest(L"decode.manifest");
}

TEST_F(OtherJobsEndToEnd, TestScriptRunsFlacTestOnEveryFile) {
    const std::wstring flacs = root + L"\\to test";
    auto entries = MakeFlacs(root + L"\\test originals", flacs, {L"good one", L"bad %x%"});
    // Damage the second file's audio (well past its headers).
    std::string bytes = ReadBytes(entries[1].FullPath());
    ASSERT_GT(bytes.size(), 20000u);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    ASSERT_TRUE(WriteBytes(entries[1].FullPath(), bytes));

    ASSERT_TRUE(RunTestJob(entries, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    // The started script's console is not ours to read; run the script it
    // wrote once more with its output captured.
    const std::wstring log = root + L"\\test.log";
    RunAndWait(L"\"" + JobScriptPath(Env()) + L"\"", log);
    const std::string out = WithoutProgress(ReadBytes(log));
    EXPECT_NE(out.find("good one.flac: ok"), std::string::npos) << out;
    EXPECT_EQ(out.find("bad %x%.flac: ok"), std::string::npos) << out;
    EXPECT_NE(out.find("bad %x%.flac"), std::string::npos) << out;
}

TEST_F(OtherJobsEndToEnd, FingerprintAppendsOneLinePerFileOnEveryRun) {
    const std::wstring flacs = root + L"\\fp 50% & co";
    std::vector<std::wstring> bases = kBases;
    bases.push_back(L"--help");  // a name that looks like an option
    auto entries = MakeFlacs(root + L"\\fp originals", flacs, bases);
    const std::wstring lists = FreshDir(root + L"\\lists (md5)");
    ui.saveAnswer = {lists + L"\\", {L"sums"}};
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(RunFingerprintJob(entries, Env(), services).started()) << run;
        ASSERT_TRUE(FinishScript().ended);
    }
    const std::wstring list = lists + L"\\sums.txt";
    ASSERT_TRUE(Exists(list));
    for (const auto& e : entries)
        manifest += "md5\t" + common::WideToUtf8(e.FullPath()) + "\t" + common::WideToUtf8(list) + "\t2\n";
    WriteManifest(L"fingerprint.manifest");
}

TEST_F(OtherJobsEndToEnd, FingerprintOfOggFlacFilesIsThatOfTheSameAudioAsFlac) {
    // metaflac reads no Ogg-FLAC; the script runs our Tag.exe for those,
    // whose line must be the one the native metaflac gives the same audio
    // encoded as FLAC (see jobs_e2e.sh, "md5as").
    const std::wstring tagExe = EnvPath("SONORELL_TAG_EXE");
    if (tagExe.empty()) SKIP_BECAUSE("run through jobs_e2e.sh with SONORELL_TAG_EXE");
    ASSERT_TRUE(CopyTo(tagExe, program + L"\\Tag.exe"));
    const std::wstring wavs = root + L"\\ogg originals", flacs = root + L"\\ogg fp & 50%";
    // The last name is in no code page: its line is UTF-8 like every line.
    const std::vector<std::wstring> bases = {L"a b", L"R&B (1)", L"-x", L"Café – 한"};
    auto twins = MakeFlacs(wavs, flacs, bases);
    std::vector<FileListEntry> entries;
    const wchar_t* extensions[] = {L".oga", L".ogg", L".OGA", L".oga"};
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const std::wstring name = bases[i] + extensions[i];
        EXPECT_EQ(RunAndWait(L"\"" + program + L"\\flac.exe\" -s --ogg -o \"" + flacs + L"\\" + name + L"\" \"" + wavs +
                             L"\\" + bases[i] + L".wav\""),
                  0u);
        entries.push_back({name, flacs + L"\\"});
    }
    entries.push_back(twins[0]);  // a FLAC file in the same list still goes to metaflac
    const std::wstring lists = FreshDir(root + L"\\ogg lists");
    ui.saveAnswer = {lists + L"\\", {L"ogg sums"}};
    ASSERT_TRUE(RunFingerprintJob(entries, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    const std::wstring list = lists + L"\\ogg sums.txt";
    ASSERT_TRUE(Exists(list));
    for (std::size_t i = 0; i < bases.size(); ++i) {
        manifest += "md5as\t" + common::WideToUtf8(twins[i].FullPath()) + "\t" + common::WideToUtf8(list) + "\t" +
                    common::WideToUtf8(entries[i].name) + "\t1\n";
    }
    manifest += "md5\t" + common::WideToUtf8(twins[0].FullPath()) + "\t" + common::WideToUtf8(list) + "\t1\n";
    WriteManifest(L"ogg-fingerprint.manifest");
}

}  // namespace
}  // namespace sonorell
