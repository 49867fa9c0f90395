// A state file that cannot be written: the store goes on as before (every
// key is tried, nothing crashes, the old file stays whole), and its owner
// is told once, so the user does not lose settings without knowing.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/sonorell/state/backends.h"
#include "tests/sonorell/state/file_blockers.h"
#include "sonorell/state/form_state.h"
#include "tests/sonorell/state/test_model.h"
#include "tests/sonorell/state/test_support.h"
#include "tests/may_skip.h"

namespace sonorell::state::testing {
namespace {

class StateFileWriteFailure : public ::testing::TestWithParam<Backend> {
public:
    StateFileWriteFailure()
        : profile(GetParam().makeProfile()),
          codePage(GetParam().makeCodePage()),
          environment(folder.Wide(), L"Sonorell"),
          ini(*profile, *codePage, environment) {
        ini.OnFirstWriteFailure([this](const std::wstring& file) { told.push_back(file); });
    }
    std::filesystem::path StateFile() const { return folder.path() / "Sonorell.ini"; }
    std::string FileText() const {
        std::ifstream in(StateFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& text) const { std::ofstream(StateFile(), std::ios::binary) << text; }
    // Saves the main window with a changed setting.
    void SaveMainWindow() {
        auto main = MakeMainWindowModel();
        (*main)[L"chkOgg"].properties.SetProperty(L"Value", std::int32_t{1});
        SaveFormState(ini, *main, L"", true);
    }

    TempFolder folder;
    std::unique_ptr<PrivateProfile> profile;
    std::unique_ptr<CodePage> codePage;
    FixedStateEnvironment environment;
    IniAccess ini;
    std::vector<std::wstring> told;
};

const std::string kEarlier = "[Control Data]\r\nfrmMain.Slider1.Value=2\r\n";

TEST_P(StateFileWriteFailure, AWritableFileTellsNothing) {
    SaveMainWindow();
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(ini.WriteFailed());
    EXPECT_EQ(ini.ReadIniValue(kControlDataSection, L"frmMain.chkOgg.Value", L""), L"1");
}

TEST_P(StateFileWriteFailure, AFolderWhereTheFileShouldBeIsToldOnce) {
    std::filesystem::create_directory(StateFile());
    SaveMainWindow();
    EXPECT_EQ(told, std::vector<std::wstring>{ini.StateFilePath()});
    EXPECT_TRUE(ini.WriteFailed());
    // Still told only once when the tag dialog saves later on.
    auto tag = MakeTagDialogModel();
    SaveFormState(ini, *tag, L"", true);
    EXPECT_EQ(told.size(), 1u);
}

TEST_P(StateFileWriteFailure, AMissingProgramFolderIsToldOnce) {
    FixedStateEnvironment gone((folder.path() / "no such folder").wstring(), L"Sonorell");
    IniAccess elsewhere(*profile, *codePage, gone);
    int count = 0;
    elsewhere.OnFirstWriteFailure([&](const std::wstring&) { ++count; });
    auto main = MakeMainWindowModel();
    SaveFormState(elsewhere, *main, L"", true);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));
}

// Whether a blocked save went through is the system's affair (Wine running
// as root writes read-only files in place, Windows refuses): either the
// settings reached the file and nothing is said, or the file keeps its old
// text and the user is told once.
void ExpectSavedOrToldOnce(StateFileWriteFailure& t, const std::string& before) {
    const bool saved = t.ini.ReadIniValue(kControlDataSection, L"frmMain.chkOgg.Value", L"") == L"1";
    std::printf("%s\n", saved ? "the system let the save through" : "the save was refused");
    if (saved) {
        EXPECT_TRUE(t.told.empty());
    } else {
        EXPECT_EQ(t.told, std::vector<std::wstring>{t.ini.StateFilePath()});
        EXPECT_EQ(t.FileText(), before);
    }
}

TEST_P(StateFileWriteFailure, AReadOnlyFileIsSavedOrKeepsItsTextAndIsToldOnce) {
    WriteFile(kEarlier);
    auto block = MakeReadOnly(StateFile());
    if (!block) SKIP_BECAUSE("no read-only attribute here");
    SaveMainWindow();
    SaveMainWindow();
    block.reset();
    ExpectSavedOrToldOnce(*this, kEarlier);
    // Writable again: the next save goes through and tells nothing more.
    const std::size_t toldBefore = told.size();
    SaveMainWindow();
    EXPECT_EQ(told.size(), toldBefore);
    EXPECT_EQ(ini.ReadIniValue(kControlDataSection, L"frmMain.chkOgg.Value", L""), L"1");
    EXPECT_EQ(ini.ReadIniValue(kControlDataSection, L"frmMain.Slider1.Value", L""), L"5");
}

TEST_P(StateFileWriteFailure, ALockedFileIsSavedOrKeepsItsTextAndIsToldOnce) {
    WriteFile(kEarlier);
    auto block = LockWithoutSharing(StateFile());
    if (!block) SKIP_BECAUSE("files cannot be locked against other programs here");
    // Reading a locked file gives the design, as a missing one does.
    auto main = MakeMainWindowModel();
    RestoreFormState(ini, *main, L"", false);
    EXPECT_EQ((*main)[L"Slider1"].properties.Number(L"Value"), 5);
    SaveMainWindow();
    SaveMainWindow();
    block.reset();
    ExpectSavedOrToldOnce(*this, kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Backends, StateFileWriteFailure, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sonorell::state::testing
