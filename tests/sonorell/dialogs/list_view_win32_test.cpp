// Column fitting on a real list view.
#include "sonorell/dialogs/list_view_win32.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/sonorell/dialogs/dialog_driver_win32.h"

namespace sonorell {
namespace {

// Fixture with a report-style list view 300 pixels wide inside an owner window, so column widths
// can be read back from a real control.
class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        // The list view class has to be registered before CreateWindowExW can create a
        // WC_LISTVIEWW window.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        parent_ = testing::CreateOwnerWindow(20, 20, 900, 600);
        // The client edge takes some pixels off the 300, so the tests compare against ClientWidth
        // rather than the window width.
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 300,
                                200, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying the parent also destroys the list view, its child.
    void TearDown() override { DestroyWindow(parent_); }

    void AddColumn(int index, const wchar_t* text, int width) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        // LVCOLUMNW takes a non-const pointer; inserting a column only reads the text.
        column.pszText = const_cast<wchar_t*>(text);
        column.cx = width;
        SendMessageW(list_, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    }
    int ColumnWidth(int index) { return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, index, 0)); }
    int ClientWidth() {
        RECT r{};
        GetClientRect(list_, &r);
        return r.right - r.left;
    }

    HWND parent_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(ListView, SingleColumnFillsTheListAndFollowsItsWidth) {
    AddColumn(0, L"文件", 50);
    // The 50 given at insertion is replaced by the full client width.
    AutoSizeLastColumn(list_);
    EXPECT_EQ(ColumnWidth(0), ClientWidth());
    // The lower bound allows for the border while still ruling out the original 50.
    EXPECT_GT(ColumnWidth(0), 250);

    // Widened, as when the main window grows.
    MoveWindow(list_, 10, 10, 700, 200, TRUE);
    // Called again after the resize, as the main window's resize handling would, so the column is
    // fitted to the new width.
    AutoSizeLastColumn(list_);
    EXPECT_EQ(ColumnWidth(0), ClientWidth());
    EXPECT_GT(ColumnWidth(0), 650);
}

TEST_F(ListView, OnlyTheLastColumnIsStretched) {
    AddColumn(0, L"文件", 120);
    AddColumn(1, L"文件夹", 40);
    AutoSizeLastColumn(list_);
    EXPECT_EQ(ColumnWidth(0), 120);
    // The earlier column keeps its 120 and the last one takes what remains; with a client width of
    // 296, that is 176.
    EXPECT_EQ(ColumnWidth(1), ClientWidth() - 120);
}

TEST_F(ListView, ListWithoutColumnsIsLeftAlone) {
    AutoSizeLastColumn(list_);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    // With no columns, the header has no items afterwards, so the call added none.
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace sonorell
