// The shell's real folder browser under Wine, answered from a second thread.
#include "sonorell/dialogs/folder_browser_win32.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "common/window_text_win32.h"
#include "tests/sonorell/dialogs/dialog_driver_win32.h"

namespace sonorell {
namespace {

using testing::WhileAnswering;

const std::wstring kPrompt = L"选择输出文件夹";  // choose the output folder

struct Seen {
    HWND dialog = nullptr;
    bool promptShown = false;
};

BOOL CALLBACK FindPrompt(HWND child, LPARAM param) {
    if (common::WindowText(child) != kPrompt) return TRUE;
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

std::wstring SelectedTreeItem(HWND browser) {
    HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    wchar_t text[MAX_PATH] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (item.hItem == nullptr || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

// Selects the folder in the tree, as a user clicking it would, and confirms.
// The browser fills its tree while it starts, so the selection is repeated
// until the tree shows it.
void ChooseFolder(HWND browser, const std::wstring& folder) {
    SHFILEINFOW info{};
    SHGetFileInfoW(folder.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
    for (int attempt = 0; attempt < 50; ++attempt) {
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        if (SelectedTreeItem(browser) == info.szDisplayName) break;
        Sleep(100);
    }
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
}

void ChooseMyComputer(HWND browser) {
    LPITEMIDLIST computer = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
    SHFILEINFOW info{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(computer), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME);
    for (int attempt = 0; attempt < 50; ++attempt) {
        SendMessageW(browser, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(computer));
        if (SelectedTreeItem(browser) == info.szDisplayName) break;
        Sleep(100);
    }
    CoTaskMemFree(computer);
    // Its OK button is disabled; confirm it anyway.
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
}

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override { owner_ = testing::CreateOwnerWindow(50, 50, 640, 480); }
    void TearDown() override { DestroyWindow(owner_); }
    HWND owner_ = nullptr;
};

TEST_F(FolderBrowser, ChosenFolderEndsWithABackslash) {
    // Outside the user's profile: Wine's browser does not open folders below
    // it when they are chosen by path.
    const std::wstring folder = L"C:\\sonorell-browse\\音乐";
    CreateDirectoryW(L"C:\\sonorell-browse", nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    const struct {
        std::wstring chosen;
        std::wstring expected;
    } cases[] = {
        {folder, folder + L"\\"}, {L"C:\\", L"C:\\"},  // a drive root gets no second backslash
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
    const std::wstring result = WhileAnswering(Answerer(seen, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }),
                                               [&] { return BrowseForFolder(owner_, kPrompt); });
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(result, L"");
}

TEST_F(FolderBrowser, ItemOutsideTheFileSystemGivesAnEmptyText) {
    // "My Computer" has no file-system path; confirm it anyway.
    Seen seen;
    const std::wstring result =
        WhileAnswering(Answerer(seen, ChooseMyComputer), [&] { return BrowseForFolder(owner_, kPrompt); });
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(result, L"");
}

}  // namespace
}  // namespace sonorell
