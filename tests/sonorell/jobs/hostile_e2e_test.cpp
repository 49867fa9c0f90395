// End to end with the hardest names at once: a program folder and an output
// folder holding &, ^, !, %, parentheses and spaces, and inputs named with
// those, %name% pairs, leading dashes and Chinese, through encode (with the
// inputs deleted), decode and test. Each tool must get exactly the files
// the user listed, and deleting the inputs must leave every other file in
// their folder as it was, byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "sonorell/jobs/script_blocks.h"
#include "tests/sonorell/jobs/e2e_fixture.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"

namespace sonorell {
namespace {

using namespace testing;

const std::vector<std::wstring> kBases = {
    L"a b", L"x%foo%", L"R&B", L"c^d", L"e!f!", L"g(1)", L"%PATH%", L"歌 曲", L"-V", L"--help", L"-o out",
};

class HostileNamesEndToEnd : public JobsEndToEnd {
protected:
    HostileNamesEndToEnd() { programName = L"prog & co ^ 1! (x86) 100%"; }

    static std::vector<std::wstring> WithExtension(const wchar_t* extension) {
        std::vector<std::wstring> names;
        for (const auto& b : kBases) names.push_back(b + extension);
        return names;
    }

    // Every file of a folder with its bytes.
    static std::map<std::wstring, std::string> Contents(const std::wstring& folder) {
        std::map<std::wstring, std::string> files;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return files;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files[data.cFileName] = ReadBytes(folder + L"\\" + data.cFileName);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return files;
    }
};

TEST_F(HostileNamesEndToEnd, EncodeWithDeletionRemovesOnlyTheListedInputs) {
    const std::wstring in = root + L"\\in ^ & ! (x) 100%";
    auto entries = MakeInputs(in, WithExtension(L".wav"));
    // Bystanders: what a split at & or ^, a swallowed ^, an expanded %x% or
    // !x!, or a name taken as an option would point at; and the listed
    // names with other endings.
    const std::vector<std::wstring> bystanders = {
        L".wav",        L"R",       L"B.wav",       L"cd.wav",       L"c",
        L"d.wav",       L"ef.wav",  L"e.wav",       L"x.wav",        L"foo",
        L"g",           L"1",       L"PATH",        L"歌",           L"曲.wav",
        L"out.wav",     L"o",       L"help",        L"V.wav",        L"unlisted.wav",
        L"R&B.wav.bak", L"a b.txt", L"-V.flac.txt", L"%PATH%.flac2",
    };
    for (std::size_t i = 0; i < bystanders.size(); ++i)
        ASSERT_TRUE(WriteBytes(in + L"\\" + bystanders[i], "bystander " + std::to_string(i) + std::string(i, '\0')));
    // Copies of the inputs, to compare the audio with once they are gone.
    const std::wstring copies = FreshDir(root + L"\\copies");
    for (std::size_t i = 0; i < entries.size(); ++i)
        ASSERT_TRUE(CopyTo(entries[i].FullPath(), copies + L"\\" + std::to_wstring(i) + L".wav"));
    std::map<std::wstring, std::string> before = Contents(in);
    for (const auto& e : entries) before.erase(e.name);
    ASSERT_EQ(before.size(), bystanders.size());

    JobSettings s;
    s.verify = true;
    s.deleteInput = true;
    s.outputFolder = root + L"\\out ^ & ! %x% (1)";
    ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started()) << (ui.messages.empty() ? "" : "message");
    ASSERT_TRUE(FinishScript().ended) << "script did not end";

    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_FALSE(Exists(entries[i].FullPath())) << i;
        Expect(s.outputFolder + kBases[i] + L".flac", copies + L"\\" + std::to_wstring(i) + L".wav");
    }
    EXPECT_EQ(Contents(in), before);
    // Nothing else landed in the output folder.
    EXPECT_EQ(Contents(s.outputFolder).size(), entries.size());
    WriteManifest(L"hostile-encode.manifest");
}

TEST_F(HostileNamesEndToEnd, DecodeAndTestGetExactlyTheListedFiles) {
    const std::wstring wavs = root + L"\\originals";
    const std::wstring flacs = root + L"\\flac ^ & ! (x) 100%";
    MakeInputs(wavs, WithExtension(L".wav"));
    FreshDir(flacs);
    std::vector<FileListEntry> entries;
    for (const auto& b : kBases) {
        const std::wstring flac = flacs + L"\\" + b + L".flac";
        // "--" so the tool does not take the dashed names as options.
        ASSERT_EQ(
            RunAndWait(L"\"" + program + L"\\flac.exe\" -s -o \"" + flac + L"\" -- \"" + wavs + L"\\" + b + L".wav\""),
            0u)
            << b.size();
        entries.push_back({b + L".flac", flacs + L"\\"});
    }
    const std::map<std::wstring, std::string> flacsBefore = Contents(flacs);

    JobSettings into;
    into.outputFolder = root + L"\\decoded ^ & ! %x% (1)";
    ASSERT_TRUE(RunDecodeJob(entries, into, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    for (const auto& b : kBases)
        EXPECT_EQ(ReadBytes(into.outputFolder + b + L".wav"), ReadBytes(wavs + L"\\" + b + L".wav")) << b.size();
    EXPECT_EQ(Contents(into.outputFolder).size(), kBases.size());
    EXPECT_EQ(Contents(flacs), flacsBefore);

    // The test job: every listed file is tested, each under its own name.
    ASSERT_TRUE(RunTestJob(entries, Env(), services).started());
    ASSERT_TRUE(FinishScript().ended);
    const std::wstring log = root + L"\\test.log";
    RunAndWait(L"\"" + JobScriptPath(Env()) + L"\"", log);
    const std::string out = WithoutProgress(ReadBytes(log));
    for (const auto& e : entries) {
        // Our flac writes redirected output in UTF-8.
        const std::wstring line = e.name + L": ok";
        EXPECT_NE(out.find(common::WideToUtf8(line)), std::string::npos) << common::WideToUtf8(line) << "\n" << out;
    }
    EXPECT_EQ(Contents(flacs), flacsBefore);
}

}  // namespace
}  // namespace sonorell
