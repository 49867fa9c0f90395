// The shell's real folder browser under Wine, answered from a second thread.
#include "sonorell/dialogs/folder_browser_win32.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

#include "dialog_driver_win32.h"

namespace sonorell {
namespace {

using testing::WhileAnswering;

const std::wstring kPrompt = L"选择输出文件夹";  // choose the output folder

struct Seen {
    HWND dialog = nullptr;
    bool promptShown = false;
};

BOOL CALLBACK FindPrompt(HWND child, LPARAM param) {
    if (testing::WindowText(child) != kPrompt) return TRUE;
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
}

// Waits for the browser, notes whether it shows the prompt, then lets `act`
// answer it.
std::function<void(DWORD)> Answerer(Seen& seen, std::function<void(HWND)> act) {
    return [&seen, act](DWORD windowThread) {
        seen.dialog = testing::WaitForDialog(windowThread);
        if (seen.dialog == nullptr) return;
        EnumChildWindows(seen.dialog, FindPrompt, reinterpret_cast<LPARAM>(&seen.promptShown));
        act(seen.dialog);
    };
}

void ChooseFolder(HWND browser, const std::wstring& folder) {
    EXPECT_TRUE(testing::SelectFolderInBrowser(browser, folder));
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
}

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override { owner_ = testing::CreateOwnerWindow(50, 50, 640, 480); }
    void TearDown() override { DestroyWindow(owner_); }
    HWND owner_ = nullptr;
};

TEST_F(FolderBrowser, ChosenFolderEndsWithABackslash) {
    // Wine's browser cannot select a folder under the temporary folder (it
    // lies in the user's profile): the folder lies on C:, in this run's own
    // prefix.
    CreateDirectoryW(L"C:\\sonorell-dialogs", nullptr);
    const std::wstring folder = L"C:\\sonorell-dialogs\\音乐";
    CreateDirectoryW(folder.c_str(), nullptr);
    const struct {
        std::wstring chosen;
        std::wstring expected;
    } cases[] = {
        {folder, folder + L"\\"},
        {L"C:\\", L"C:\\"},  // a drive root gets no second backslash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen.begin(), c.chosen.end()));
        Seen seen;
        const std::wstring result = WhileAnswering(Answerer(seen, [&](HWND d) { ChooseFolder(d, c.chosen); }),
                                                   [&] { return BrowseForFolder(owner_, kPrompt); });
        ASSERT_NE(seen.dialog, nullptr) << "no folder browser appeared";
        EXPECT_TRUE(seen.promptShown);
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(FolderBrowser, CancelGivesAnEmptyText) {
    Seen seen;
    const std::wstring result =
        WhileAnswering(Answerer(seen, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                       [&] { return BrowseForFolder(owner_, kPrompt); });
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(result, L"");
}

TEST_F(FolderBrowser, ItemOutsideTheFileSystemGivesAnEmptyText) {
    // "My Computer" has no file-system path; confirm it anyway.
    Seen seen;
    const std::wstring result = WhileAnswering(Answerer(seen,
                                                        [](HWND d) {
                                                            LPITEMIDLIST computer = nullptr;
                                                            SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
                                                            SendMessageW(d, BFFM_SETSELECTIONW, FALSE,
                                                                         reinterpret_cast<LPARAM>(computer));
                                                            CoTaskMemFree(computer);
                                                            PostMessageW(d, WM_COMMAND, IDOK, 0);
                                                        }),
                                               [&] { return BrowseForFolder(owner_, kPrompt); });
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(result, L"");
}

}  // namespace
}  // namespace sonorell
