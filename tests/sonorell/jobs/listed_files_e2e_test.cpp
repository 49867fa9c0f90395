// End to end: the one-call encodes (album replay gain, sector alignment)
// with "delete input" over files from two and three folders, each folder
// holding unlisted namesakes of the files listed from the others (a
// two-disc album: CD1\01.wav and CD2\01.wav). Wine's cmd runs the scripts
// with the real flac.exe, Tag.exe and win2dos.exe; the namesakes must stay
// as they were, every listed file must be encoded to where it would go if
// its folder were the only one, tagged and deleted. The same again while
// the user's search path holds & ( ) ^ and a quoted folder. jobs_e2e.sh
// checks each output's audio against its own input, the tags and the
// album gain natively.
#include <gtest/gtest.h>

#include <map>

#include "sonorell/jobs/encode_job.h"
#include "tests/sonorell/jobs/e2e_fixture.h"

namespace sonorell {
namespace {

using namespace testing;

// A whole number of CD sectors (588 frames each): sector alignment then
// moves no samples between files, so each output holds its own input.
constexpr int kFrames = 588 * 40;

struct Case {
    const char* name;
    bool albumGain;  // else sector alignment
    int folders;
    bool outputFolder;
};

class ListedFilesEndToEnd : public JobsEndToEnd {
protected:
    void SetUp() override {
        JobsEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseRealTools(false);
    }

    void RunCase(const Case& c) {
        SCOPED_TRACE(c.name);
        const std::wstring name = common::Utf8ToWide(c.name);
        const std::wstring base = FreshDir(root + L"\\" + name);
        const std::wstring originals = FreshDir(base + L"\\originals");
        const wchar_t* folderNames[] = {L"CD 1 & (A)", L"CD2 ^ 100%", L"CD3"};
        std::vector<std::wstring> folders;
        std::vector<FileListEntry> entries;
        for (int i = 0; i < c.folders; ++i) {
            folders.push_back(FreshDir(base + L"\\" + folderNames[i]));
            entries.push_back({L"0" + std::to_wstring(i + 1) + L" Song.wav", folders.back() + L"\\"});
        }
        // Every folder holds the names listed from the others, unlisted.
        std::map<std::wstring, std::string> namesakes;
        int seed = 0;
        for (int i = 0; i < c.folders; ++i) {
            for (int j = 0; j < c.folders; ++j) {
                const std::string wav = MakeWav(kFrames, seed++);
                const std::wstring path = folders[i] + L"\\" + entries[j].name;
                ASSERT_TRUE(WriteBytes(path, wav));
                if (i == j) {
                    ASSERT_TRUE(WriteBytes(originals + L"\\" + std::to_wstring(j) + L".wav", wav));
                } else {
                    namesakes[path] = wav;
                }
            }
        }
        JobSettings s;
        if (c.albumGain) {
            s.replayGain = s.sameAlbum = true;
        } else {
            s.sectorAlign = true;
        }
        s.deleteInput = true;
        s.tagFiles = true;
        s.tagAlbum = L"Two Discs & (Live) 100%";
        if (c.outputFolder) s.outputFolder = base + L"\\out & (1)";
        ASSERT_TRUE(RunEncodeJob(entries, s, Env(), services).started())
            << (ui.messages.empty() ? "" : common::WideToUtf8(ui.messages[0]));
        ASSERT_TRUE(FinishScript().ended) << "script did not end";

        for (const auto& [path, bytes] : namesakes) {
            EXPECT_EQ(ReadBytes(path), bytes) << "unlisted " << common::WideToUtf8(path);
            if (!c.outputFolder) {
                const std::wstring output = path.substr(0, path.size() - 4) + L".flac";
                EXPECT_FALSE(Exists(output)) << "made from an unlisted file: " << common::WideToUtf8(output);
            }
        }
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const FileListEntry& e = entries[j];
            EXPECT_FALSE(Exists(e.FullPath())) << "listed input not deleted: " << common::WideToUtf8(e.FullPath());
            const std::wstring output =
                (c.outputFolder ? s.outputFolder : e.folder) + e.name.substr(0, e.name.size() - 4) + L".flac";
            Expect(output, originals + L"\\" + std::to_wstring(j) + L".wav");
            const std::string flac = common::WideToUtf8(output);
            manifest += "tag\t" + flac + "\tALBUM\t" + common::WideToUtf8(s.tagAlbum) + "\n";
            // One album: every output has the same album gain, which only one
            // flac call over all files gives.
            if (c.albumGain) manifest += "album\t" + flac + "\t" + c.name + "\n";
        }
        WriteManifest(name + L".manifest");
        manifest.clear();
    }
};

TEST_F(ListedFilesEndToEnd, OneCallEncodesOverSeveralFoldersTouchOnlyTheListedFiles) {
    const Case cases[] = {
        {"album-two-folders", true, 2, false},
        {"album-three-folders-into-a-folder", true, 3, true},
        {"aligned-three-folders", false, 3, false},
        {"aligned-two-folders-into-a-folder", false, 2, true},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST_F(ListedFilesEndToEnd, TheToolsAreFoundWhateverTheUsersSearchPathHolds) {
    // A folder of the user's own tools such as "C:\R&D Tools" is enough to
    // split a search path line at its &.
    wchar_t old[32767];
    const DWORD n = GetEnvironmentVariableW(L"PATH", old, 32767);
    ASSERT_GT(n, 0u);
    const std::wstring hostile =
        std::wstring(old, n) + L";C:\\R&D Tools (x86)\\^bin;\"C:\\quoted & (dir)\";C:\\a)b&c^^d";
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", hostile.c_str()));
    const Case cases[] = {
        {"path-album-two-folders", true, 2, false},
        {"path-aligned-three-folders-into-a-folder", false, 3, true},
    };
    for (const Case& c : cases) RunCase(c);
    SetEnvironmentVariableW(L"PATH", old);
}

}  // namespace
}  // namespace sonorell
