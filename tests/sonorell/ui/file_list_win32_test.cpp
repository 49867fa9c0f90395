// The file list lvMp3 under Wine: the real open dialog, real shell drops,
// the Delete key and the buttons.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"
#include "tests/sonorell/jobs/win32_test_support.h"

namespace sonorell::testing {
namespace {

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

class FileListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartMain();
    }
    ui::FileListView& List() { return Main().FileList(); }
    Rows RowsNow() {
        Rows rows;
        for (const FileListEntry& e : ui::Entries(List())) rows.emplace_back(e.name, e.folder);
        return rows;
    }
    void Drop(const std::vector<std::wstring>& paths) {
        SendMessageW(List().hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    }
    void Select(std::initializer_list<int> rows) {
        for (int row : rows) ListView_SetItemState(List().hwnd(), row, LVIS_SELECTED, LVIS_SELECTED);
    }
    void KeyUp(WPARAM key) { SendMessageW(List().hwnd(), WM_KEYUP, key, 0); }
    // After every change the one column fills the list's width.
    void ExpectColumnFitted() {
        const HWND list = List().hwnd();
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), ClientRect(list).right);
    }
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int i = 0; i < List().RowCount(); ++i) {
            if (List().IsSelected(i)) rows.push_back(i);
        }
        return rows;
    }
    // Five rows, one.wav to five.wav, from a drop.
    void FiveRows() {
        const std::wstring folder = FreshDir(Folder() + L"\\five");
        std::vector<std::wstring> paths;
        for (const wchar_t* name : {L"1.wav", L"2.wav", L"3.wav", L"4.wav", L"5.wav"}) {
            MakeFileAt(folder + L"\\" + name);
            paths.push_back(folder + L"\\" + name);
        }
        Drop(paths);
        ASSERT_EQ(List().RowCount(), 5);
    }
    std::wstring Names() {
        std::wstring names;
        for (const auto& [name, folder] : RowsNow()) names += name.substr(0, 1);
        return names;
    }
};

// Answers the open dialog: opens `folder`, then chooses `names` (a quoted
// list for several) -- or cancels when `names` is empty.
std::function<void(DWORD)> OpenDialogAnswer(const std::wstring& folder, const std::wstring& names,
                                            std::vector<std::wstring>* filters = nullptr) {
    return [=](DWORD thread) {
        HWND dialog = WaitForDialog(thread);
        ASSERT_NE(dialog, nullptr);
        if (filters) {
            HWND combo = GetDlgItem(dialog, kFilterCombo);
            const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[256] = {};
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                filters->emplace_back(text);
            }
        }
        if (names.empty()) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        TypeFileName(dialog, folder);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        TypeFileName(dialog, names);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

TEST_F(FileListTest, TheOpenDialogAddsTheChosenFilesWithTheirFolder) {
    const std::wstring music = FreshDir(Folder() + L"\\音乐 Music");
    for (const wchar_t* name : {L"a.wav", L"b.wav", L"c.flac"}) MakeFileAt(music + L"\\" + name);
    std::vector<std::wstring> filters;
    WhileAnsweringOn(OpenDialogAnswer(music, L"a.wav", &filters),
                     [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(filters,
              (std::vector<std::wstring>{L"支持文件 (*.wav, *.flac, *.ogg, *.oga)", L"WAVE 文件 (*.wav)",
                                         L"FLAC 文件 (*.flac)", L"Ogg 文件 (*.ogg, *.oga)", L"All 文件 (*.*)"}));
    EXPECT_EQ(RowsNow(), (Rows{{L"a.wav", music + L"\\"}}));

    WhileAnsweringOn(OpenDialogAnswer(music, L"\"c.flac\" \"b.wav\""),
                     [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(RowsNow(), (Rows{{L"a.wav", music + L"\\"}, {L"c.flac", music + L"\\"}, {L"b.wav", music + L"\\"}}));
    ExpectColumnFitted();
    EXPECT_TRUE(SelectedRows().empty());

    // Cancelled: the list stays as it was.
    WhileAnsweringOn(OpenDialogAnswer(music, L""), [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(List().RowCount(), 3);
}

TEST_F(FileListTest, FilesChosenInADriveRootGetTheRootAsFolder) {
    MakeFileAt(L"C:\\sonorell-root-1.wav");
    MakeFileAt(L"C:\\sonorell-root-2.wav");
    WhileAnsweringOn(OpenDialogAnswer(L"C:\\", L"\"sonorell-root-1.wav\" \"sonorell-root-2.wav\""),
                     [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(RowsNow(), (Rows{{L"sonorell-root-1.wav", L"C:\\"}, {L"sonorell-root-2.wav", L"C:\\"}}));
}

TEST_F(FileListTest, DroppedFilesAndFoldersBecomeRowsInDropOrder) {
    const std::wstring cd = FreshDir(Folder() + L"\\CD 光盘");
    for (const wchar_t* name : {L"x.ogg", L"y.wav", L"z.flac", L"b.flac", L"notes.txt", L"w.oga"})
        MakeFileAt(cd + L"\\" + name);
    CreateDirectoryW((cd + L"\\sub").c_str(), nullptr);
    MakeFileAt(cd + L"\\sub\\inner.wav");
    CreateDirectoryW((cd + L"\\folder.wav").c_str(), nullptr);  // a folder whose name matches is no file
    const std::wstring docs = FreshDir(Folder() + L"\\Docs");
    MakeFileAt(docs + L"\\readme.txt");

    Drop({docs + L"\\readme.txt", cd, docs + L"\\readme.txt"});  // the second readme.txt is no new row
    const std::wstring tag = cd + L"\\";
    // FLAC first, then WAV, then Ogg; each group in the file system's
    // order, which Wine gives by name here; no sub-folders.
    EXPECT_EQ(RowsNow(), (Rows{{L"readme.txt", docs + L"\\"},
                               {L"b.flac", tag},
                               {L"z.flac", tag},
                               {L"y.wav", tag},
                               {L"x.ogg", tag},
                               {L"w.oga", tag}}));
    ExpectColumnFitted();
}

TEST_F(FileListTest, AFileAlreadyListedIsNotAddedAgain) {
    // One file by its long and short names, in other capitals, through its
    // folder and through the open dialog: one row, and no message.
    const std::wstring folder = FreshDir(Folder() + L"\\Long Folder Name");
    const std::wstring file = folder + L"\\Caf\u00e9 M\u00fcller long name.wav";
    MakeFileAt(file);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(file.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortName), file);
    std::wstring upper = file;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    Drop({file, shortName, upper, folder});
    EXPECT_EQ(RowsNow(), (Rows{{L"Caf\u00e9 M\u00fcller long name.wav", folder + L"\\"}}));
    WhileAnsweringOn(OpenDialogAnswer(folder, L"Caf\u00e9 M\u00fcller long name.wav"),
                     [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(List().RowCount(), 1);
    EXPECT_EQ(FindWindowW(L"#32770", L"Sonorell"), nullptr);
}

TEST_F(FileListTest, NamesTheCodePageCannotExpressAreKeptAsTheyAre) {
    // Code page 936 has no Hangul; the rows must hold the real names, not
    // "???.wav" (which flac would expand to abc.wav).
    const std::wstring folder = FreshDir(Folder() + L"\\한국");
    for (const wchar_t* name : {L"한국어.wav", L"abc.wav"}) MakeFileAt(folder + L"\\" + name);
    Drop({folder, folder + L"\\한국어.wav"});
    Rows rows = RowsNow();
    ASSERT_EQ(rows.size(), 2u);           // the file dropped again is listed once
    std::sort(rows.begin(), rows.end());  // the folder's files in the file system's order
    EXPECT_EQ(rows, (Rows{{L"abc.wav", folder + L"\\"}, {L"한국어.wav", folder + L"\\"}}));

    ui::ClearList(List());
    WhileAnsweringOn(OpenDialogAnswer(folder, L"\"한국어.wav\" \"abc.wav\""),
                     [&] { Click(Main().FindControl(L"cmdAdd")->hwnd()); });
    EXPECT_EQ(RowsNow(), (Rows{{L"한국어.wav", folder + L"\\"}, {L"abc.wav", folder + L"\\"}}));
}

TEST_F(FileListTest, ADroppedDriveRootGivesFoldersEndingInTwoBackslashes) {
    MakeFileAt(L"C:\\sonorell-drop.flac");
    Drop({L"C:\\"});
    const Rows rows = RowsNow();
    ASSERT_FALSE(rows.empty());
    bool found = false;
    for (const auto& [name, folder] : rows) {
        EXPECT_EQ(folder, L"C:\\\\");
        found = found || name == L"sonorell-drop.flac";
    }
    EXPECT_TRUE(found);
}

TEST_F(FileListTest, ManyRowsStillHaveTheColumnFitted) {
    const std::wstring folder = FreshDir(Folder() + L"\\many");
    for (int i = 0; i < 40; ++i) MakeFileAt(folder + L"\\track " + std::to_wstring(i) + L".wav");
    Drop({folder});
    ASSERT_EQ(List().RowCount(), 40);
    // A vertical scroll bar has taken some of the width.
    EXPECT_NE(GetWindowLongPtrW(List().hwnd(), GWL_STYLE) & WS_VSCROLL, 0);
    ExpectColumnFitted();
}

TEST_F(FileListTest, DeleteRemovesTheSelectedRowsAndKeepsTheOrder) {
    FiveRows();
    Select({1, 3});
    ListView_SetItemState(List().hwnd(), 4, LVIS_FOCUSED, LVIS_FOCUSED);
    KeyUp(VK_INSERT);  // another key does nothing
    EXPECT_EQ(Names(), L"12345");
    KeyUp(VK_DELETE);
    EXPECT_EQ(Names(), L"135");
    // The row with the focus mark (5.wav, now the third) is selected.
    EXPECT_EQ(List().CurrentRow(), 2);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    ExpectColumnFitted();

    // Nothing selected: nothing removed.
    for (int i = 0; i < List().RowCount(); ++i) List().SetSelected(i, false);
    ListView_SetItemState(List().hwnd(), -1, 0, LVIS_FOCUSED);
    KeyUp(VK_DELETE);
    EXPECT_EQ(Names(), L"135");
}

TEST_F(FileListTest, TheRemoveButtonRemovesTheSelectedRowsAndClearEmptiesTheList) {
    FiveRows();
    Select({0, 4});
    Click(Main().FindControl(L"cmdRmv")->hwnd());
    EXPECT_EQ(Names(), L"234");
    ExpectColumnFitted();
    Click(Main().FindControl(L"cmdClear")->hwnd());
    EXPECT_EQ(List().RowCount(), 0);
    ExpectColumnFitted();
    // On an empty list the keys and buttons do nothing.
    KeyUp(VK_DELETE);
    Click(Main().FindControl(L"cmdRmv")->hwnd());
    EXPECT_EQ(List().RowCount(), 0);
}

}  // namespace
}  // namespace sonorell::testing
