// The window's log under Windows' own list view: it follows the end until
// the reader scrolls back, reads as text as the edit box before it did,
// copies the selected lines, draws them, and widens for a long line.
#include "tests/checkwyn/window/log_host_win32.h"

#include "common/text_convert.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t Count(HWND hList)
{
    return std::size_t(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
}

std::size_t Top(HWND hList)
{
    return std::size_t(SendMessageW(hList, LVM_GETTOPINDEX, 0, 0));
}

bool EndInView(HWND hList)
{
    return Top(hList) + std::size_t(SendMessageW(hList, LVM_GETCOUNTPERPAGE, 0, 0)) >= Count(hList) - 1;
}

std::string Lines(int from, int to, int of)
{
    std::string text;
    for (int n = from; n < to; ++n)
        text += "[" + std::to_string(n + 1) + "/" + std::to_string(of) + "]\tC:\\Music\\" + std::to_string(n) +
                ".flac...OK\r\n";
    return text;
}

void Select(HWND hList, int line)
{
    LVITEMW item = {};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(line), reinterpret_cast<LPARAM>(&item));
}

void SetClipboardText(HWND hOwner, const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(hOwner));
    EmptyClipboard();
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(hMem)));
    GlobalUnlock(hMem);
    SetClipboardData(CF_UNICODETEXT, hMem);
    CloseClipboard();
}

std::wstring ClipboardText(HWND hOwner)
{
    std::wstring text;
    if (!OpenClipboard(hOwner))
        return L"(clipboard not opened)";
    if (HANDLE hMem = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(hMem));
        GlobalUnlock(hMem);
    }
    CloseClipboard();
    return text;
}

// A key pressed with Ctrl held, as the list gets it.
void CtrlKey(HWND hList, WPARAM key)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE before = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(hList, WM_KEYDOWN, key, 0);
    keys[VK_CONTROL] = before;
    SetKeyboardState(keys);
}

} // namespace

TEST(LogView, FollowsTheEndUntilTheReaderScrollsBack)
{
    CLogHost host(400, 150);
    CLogView& log = host.Log();
    const HWND hList = host.List();
    EXPECT_EQ(Count(hList), 1u); // an empty log is one empty line
    for (int batch = 0; batch < 5; ++batch) {
        log.Append(Lines(batch * 40, batch * 40 + 40, 300));
        log.Show();
        PumpWindowMessages();
        EXPECT_EQ(Count(hList), std::size_t(batch * 40 + 41));
        EXPECT_TRUE(EndInView(hList)) << batch;
    }
    // Back at the start, the reader keeps the place while lines come.
    SendMessageW(hList, LVM_ENSUREVISIBLE, 0, FALSE);
    ASSERT_EQ(Top(hList), 0u);
    log.Append(Lines(200, 250, 300));
    log.SetTail("[251/300]\tC:\\Music\\250.flac...40%");
    log.Show();
    PumpWindowMessages();
    EXPECT_EQ(Count(hList), 251u);
    EXPECT_EQ(Top(hList), 0u);
    // At the end again, the end is followed again.
    SendMessageW(hList, LVM_ENSUREVISIBLE, WPARAM(Count(hList) - 1), FALSE);
    log.Append(Lines(250, 300, 300));
    log.Show();
    PumpWindowMessages();
    EXPECT_EQ(Count(hList), 301u);
    EXPECT_TRUE(EndInView(hList));
    // A shorter log (the next run's) starts at its top.
    log.Replace("1 files, 0 errors");
    log.SetTail("");
    log.Show();
    EXPECT_EQ(Count(hList), 1u);
    EXPECT_EQ(Top(hList), 0u);
}

TEST(LogView, ReadsAsText)
{
    CLogHost host(400, 150);
    CLogView& log = host.Log();
    const HWND hList = host.List();
    log.Append("[1/2]\tC:\\歌\\a.flac...OK\r\n");
    log.SetTail("[2/2]\tC:\\b.flac...12%");
    log.Show();
    const std::wstring text = L"[1/2]\tC:\\歌\\a.flac...OK\r\n[2/2]\tC:\\b.flac...12%";
    EXPECT_EQ(SendMessageW(hList, WM_GETTEXTLENGTH, 0, 0), LRESULT(text.size()));
    wchar_t buffer[128] = {};
    EXPECT_EQ(SendMessageW(hList, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer)), LRESULT(text.size()));
    EXPECT_EQ(std::wstring(buffer), text);
    // A short buffer gets what fits, ended.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(SendMessageW(hList, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::wstring(small), L"[1/");
    EXPECT_EQ(SendMessageW(hList, EM_GETLINECOUNT, 0, 0), 2);
    // What reads the list's items (a screen reader) gets each line.
    wchar_t item[64] = {};
    LVITEMW query = {};
    query.pszText = item;
    query.cchTextMax = 64;
    EXPECT_EQ(SendMessageW(hList, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&query)), 21);
    EXPECT_EQ(std::wstring(item), L"[2/2]\tC:\\b.flac...12%");
}

TEST(LogView, CopiesTheSelectedLines)
{
    CLogHost host(400, 150);
    CLogView& log = host.Log();
    const HWND hList = host.List();
    log.Append("a\r\nb\tc\r\nd\r\n歌\r\nlast");
    log.Show();
    // Nothing selected: the clipboard stays as it was.
    SetClipboardText(host.Window(), L"untouched");
    SendMessageW(hList, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(host.Window()), L"untouched");

    Select(hList, 1);
    Select(hList, 3);
    Select(hList, 4);
    SendMessageW(hList, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(host.Window()), L"b\tc\r\n歌\r\nlast");

    CtrlKey(hList, 'A');
    EXPECT_EQ(SendMessageW(hList, LVM_GETSELECTEDCOUNT, 0, 0), 5);
    CtrlKey(hList, 'C');
    EXPECT_EQ(ClipboardText(host.Window()), L"a\r\nb\tc\r\nd\r\n歌\r\nlast");

    // A new log drops the selection.
    log.Replace("x");
    log.Show();
    EXPECT_EQ(SendMessageW(hList, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    SetClipboardText(host.Window(), L"untouched");
    CtrlKey(hList, VK_INSERT);
    EXPECT_EQ(ClipboardText(host.Window()), L"untouched");
}

TEST(LogView, DrawsItsLinesAndWidensForALongOne)
{
    CLogHost host(400, 150);
    CLogView& log = host.Log();
    const HWND hList = host.List();
    log.Append("[1/3]\tshort\r\n\r\n" + std::string(300, 'W') + "\r\nend");
    log.Show();
    RECT client = {};
    GetClientRect(hList, &client);
    EXPECT_GT(SendMessageW(hList, LVM_GETCOLUMNWIDTH, 0, 0), client.right);

    Select(hList, 3);
    SetForegroundWindow(host.Window());
    SetFocus(hList);
    RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpWindowMessages();
    const auto lineRect = [&](int line) {
        RECT rc = {LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(hList, LVM_GETITEMRECT, WPARAM(line), reinterpret_cast<LPARAM>(&rc));
        return rc;
    };
    // Pixels that are not the background: the text drawn on a line.
    HDC hDC = GetDC(hList);
    const auto inked = [&](const RECT& rc, COLORREF background) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = 0; x < 200; ++x)
                n += GetPixel(hDC, x, y) != background;
        return n;
    };
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_GT(inked(lineRect(0), window), 0);
    EXPECT_EQ(inked(lineRect(1), window), 0); // the empty line
    // The selected line is marked across the list.
    const RECT selected = lineRect(3);
    EXPECT_EQ(GetPixel(hDC, client.right - 3, (selected.top + selected.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(hList, hDC);
}
