#include "checkwyn/window/log_view_win32.h"

#include "common/text_convert.h"
#include "common/ui_texts.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

// Space left of each line, in pixels, as an edit box leaves it.
constexpr int kMargin = 2;
constexpr UINT_PTR kSubclassId = 1;

enum MenuCommand : UINT { kMenuCopy = 1, kMenuSelectAll };

// Posted to the list when a line drawn was wider than the list.
constexpr UINT kFitColumn = WM_APP + 1;

HFONT ListFont(HWND hList)
{
    return reinterpret_cast<HFONT>(SendMessageW(hList, WM_GETFONT, 0, 0));
}

std::wstring Wide(const std::string& utf8)
{
    return common::Utf8ToWide(utf8);
}

} // namespace

void CLogView::Attach(HWND hList, int tabStop)
{
    m_hList = hList;
    m_nTabStopUnits = tabStop;
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 0;
    SendMessageW(hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
    SetWindowSubclass(hList, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    MeasureFont();
    m_bReplaced = true;
    Show();
}

void CLogView::Replace(std::string_view text)
{
    m_lines.Replace(text);
    m_bReplaced = true;
}

void CLogView::Append(std::string_view text)
{
    m_lines.Append(text);
}

void CLogView::SetTail(std::string_view text)
{
    m_lines.SetTail(text);
}

void CLogView::MeasureFont()
{
    HDC hDC = GetDC(m_hList);
    HGDIOBJ hOld = SelectObject(hDC, ListFont(m_hList));
    // The dialog's horizontal base unit for this font.
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    GetTextExtentPoint32W(hDC, kLetters, 52, &size);
    SelectObject(hDC, hOld);
    ReleaseDC(m_hList, hDC);
    const int base = std::max(1, int((size.cx / 26 + 1) / 2));
    if (m_nBaseWidth > 0)
        m_nWidest = MulDiv(m_nWidest, base, m_nBaseWidth);
    m_nBaseWidth = base;
    m_nTabPixels = std::max(1, MulDiv(m_nTabStopUnits, base, 4));
}

void CLogView::Show()
{
    if (!m_hList)
        return;
    const std::size_t count = m_lines.LineCount();
    if (m_bReplaced) {
        m_nWidest = 0;
        m_nMeasured = 0;
        // The selection alone: with nothing selected that costs nothing,
        // where any other state is set line by line over the old log.
        LVITEMW none = {};
        none.stateMask = LVIS_SELECTED;
        SendMessageW(m_hList, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
    }
    // The end stays in view if it was in view; a reader who scrolled back
    // keeps the place.
    const std::size_t top = std::size_t(SendMessageW(m_hList, LVM_GETTOPINDEX, 0, 0));
    const std::size_t perPage = std::size_t(SendMessageW(m_hList, LVM_GETCOUNTPERPAGE, 0, 0));
    const bool bFollow = m_bReplaced || top + perPage + 1 >= m_nShown;

    // Lines before m_nMeasured were final when last shown: the rest are
    // new or may have changed. Of those only the longest is measured (under
    // Wine measuring costs more than everything else a line costs); every
    // line is measured again when drawn, and widens the list if need be.
    const std::size_t first = std::min(m_nMeasured, count);
    std::size_t longest = first;
    for (std::size_t i = first + 1; i < count; ++i)
        if (m_lines.LineBytes(i) > m_lines.LineBytes(longest))
            longest = i;
    if (longest < count) {
        HDC hDC = GetDC(m_hList);
        HGDIOBJ hOld = SelectObject(hDC, ListFont(m_hList));
        m_nWidest = std::max(m_nWidest, Measure(hDC, Wide(m_lines.Line(longest))));
        SelectObject(hDC, hOld);
        ReleaseDC(m_hList, hDC);
    }
    m_nMeasured = m_lines.FinalLines();

    const bool bShrunk = count < m_nShown;
    // The list redraws once, below, not for the count and the width each
    // (under Wine each redraws the scroll bars at once). It scrolls with
    // redrawing on: without, it may not know its new extent yet.
    SendMessageW(m_hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_hList, LVM_SETITEMCOUNT, WPARAM(count), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    const bool bWider = FitColumn();
    SendMessageW(m_hList, WM_SETREDRAW, TRUE, 0);
    // The changed lines are marked before scrolling: a scroll moves the
    // marked part with the lines, and draws once.
    if (m_bReplaced || bShrunk || bWider) {
        InvalidateRect(m_hList, nullptr, TRUE);
    } else if (first < top + perPage + 1) {
        // From the first changed line in view down: one rectangle, where
        // LVM_REDRAWITEMS would invalidate every changed line on its own
        // (under Wine a trip to the server each, in view or not).
        RECT rc = {};
        GetClientRect(m_hList, &rc);
        RECT line = {LVIR_BOUNDS, 0, 0, 0};
        if (first > top && SendMessageW(m_hList, LVM_GETITEMRECT, WPARAM(first), reinterpret_cast<LPARAM>(&line)))
            rc.top = std::max(rc.top, line.top);
        InvalidateRect(m_hList, &rc, TRUE);
    }
    if (bFollow)
        SendMessageW(m_hList, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
    m_nShown = count;
    m_bReplaced = false;
}

bool CLogView::FitColumn()
{
    RECT client = {};
    GetClientRect(m_hList, &client);
    const int width = std::max(int(client.right), m_nWidest + 2 * kMargin);
    if (int(SendMessageW(m_hList, LVM_GETCOLUMNWIDTH, 0, 0)) == width)
        return false;
    SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, width);
    return true;
}

bool CLogView::OnParentMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (!m_hList)
        return false;
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.hwndItem != m_hList)
            return false;
        Draw(item);
        result = TRUE;
        return true;
    }
    if (message == WM_NOTIFY) {
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        return header.hwndFrom == m_hList && OnNotify(header, result);
    }
    return false;
}

int CLogView::Measure(HDC hDC, const std::wstring& line) const
{
    const DWORD extent = GetTabbedTextExtentW(hDC, line.c_str(), int(line.size()), 1, &m_nTabPixels);
    return int(LOWORD(extent));
}

void CLogView::Draw(const DRAWITEMSTRUCT& item)
{
    if (item.itemID >= m_lines.LineCount())
        return;
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    const bool bFocused = GetFocus() == m_hList;
    const int back = bSelected ? (bFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
    const int fore = bSelected ? (bFocused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : COLOR_WINDOWTEXT;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(back));
    const std::wstring line = Wide(m_lines.Line(item.itemID));
    HGDIOBJ hOld = SelectObject(item.hDC, ListFont(m_hList));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(fore));
    const int x = item.rcItem.left + kMargin;
    TabbedTextOutW(item.hDC, x, item.rcItem.top, line.c_str(), int(line.size()), 1, &m_nTabPixels, x);
    const int width = Measure(item.hDC, line);
    SelectObject(item.hDC, hOld);
    if (width > m_nWidest) {
        // Not while the list draws: once it has drawn.
        m_nWidest = width;
        PostMessageW(m_hList, kFitColumn, 0, 0);
    }
    if ((item.itemState & ODS_FOCUS) && bFocused)
        DrawFocusRect(item.hDC, &item.rcItem);
}

bool CLogView::OnNotify(const NMHDR& header, LRESULT& result)
{
    if (header.code != LVN_GETDISPINFOW)
        return false;
    // What reads the list's items (such as a screen reader) gets the line.
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::wstring line =
            std::size_t(item.iItem) < m_lines.LineCount() ? Wide(m_lines.Line(std::size_t(item.iItem))) : L"";
        const std::size_t n = std::min(line.size(), std::size_t(item.cchTextMax - 1));
        std::copy_n(line.data(), n, item.pszText);
        item.pszText[n] = L'\0';
    }
    result = 0;
    return true;
}

LRESULT CALLBACK CLogView::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    LRESULT result = 0;
    if (reinterpret_cast<CLogView*>(self)->OnMessage(message, wParam, lParam, result))
        return result;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hWnd, SubclassProc, kSubclassId);
    return DefSubclassProc(hWnd, message, wParam, lParam);
}

bool CLogView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    switch (message) {
    case WM_GETTEXTLENGTH:
        result = LRESULT(Wide(m_lines.Text()).size());
        return true;
    case WM_GETTEXT: {
        const std::wstring text = Wide(m_lines.Text());
        wchar_t* out = reinterpret_cast<wchar_t*>(lParam);
        if (!out || wParam == 0) {
            result = 0;
            return true;
        }
        const std::size_t n = std::min(text.size(), std::size_t(wParam) - 1);
        std::copy_n(text.data(), n, out);
        out[n] = L'\0';
        result = LRESULT(n);
        return true;
    }
    case EM_GETLINECOUNT:
        result = LRESULT(m_lines.LineCount());
        return true;
    case WM_COPY:
        Copy();
        return true;
    case WM_KEYDOWN:
        if (bCtrl && (wParam == 'C' || wParam == VK_INSERT)) {
            Copy();
            return true;
        }
        if (bCtrl && wParam == 'A') {
            SelectAll();
            return true;
        }
        return false;
    case WM_CHAR:
        // Ctrl+A and Ctrl+C arrive here too; they are not a search.
        return bCtrl;
    case WM_CONTEXTMENU:
        ShowMenu(lParam);
        return true;
    case WM_SETFONT:
        result = DefSubclassProc(m_hList, message, wParam, lParam);
        MeasureFont();
        FitColumn();
        return true;
    case WM_SIZE:
        result = DefSubclassProc(m_hList, message, wParam, lParam);
        FitColumn();
        return true;
    case kFitColumn:
        if (FitColumn())
            InvalidateRect(m_hList, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

void CLogView::SelectAll()
{
    LVITEMW all = {};
    all.state = LVIS_SELECTED;
    all.stateMask = LVIS_SELECTED;
    SendMessageW(m_hList, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&all));
}

void CLogView::Copy()
{
    // The selected lines in order, each run of neighbours taken at once.
    std::string text;
    int i = int(SendMessageW(m_hList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    while (i >= 0) {
        int last = i;
        int next = int(SendMessageW(m_hList, LVM_GETNEXTITEM, WPARAM(last), LVNI_SELECTED));
        while (next == last + 1) {
            last = next;
            next = int(SendMessageW(m_hList, LVM_GETNEXTITEM, WPARAM(last), LVNI_SELECTED));
        }
        if (!text.empty())
            text += "\r\n";
        text += m_lines.Lines(std::size_t(i), std::size_t(last));
        i = next > last ? next : -1;
    }
    if (text.empty() || !OpenClipboard(m_hList))
        return;
    const std::wstring wide = Wide(text);
    EmptyClipboard();
    if (HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
        if (void* p = GlobalLock(hMem)) {
            std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(p));
            GlobalUnlock(hMem);
            if (!SetClipboardData(CF_UNICODETEXT, hMem))
                GlobalFree(hMem);
        } else {
            GlobalFree(hMem);
        }
    }
    CloseClipboard();
}

void CLogView::ShowMenu(LPARAM at)
{
    POINT pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == LPARAM(-1)) {
        // From the keyboard: at the focused line, or the list's corner.
        RECT rc = {kMargin, kMargin, 0, 0};
        const int focused = int(SendMessageW(m_hList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        if (focused >= 0) {
            rc.left = LVIR_BOUNDS;
            if (SendMessageW(m_hList, LVM_GETITEMRECT, WPARAM(focused), reinterpret_cast<LPARAM>(&rc)))
                rc.left = std::max(LONG(kMargin), rc.left), rc.top = rc.bottom;
        }
        pt = {rc.left, rc.top};
        ClientToScreen(m_hList, &pt);
    }
    const bool bAny = SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    HMENU hMenu = CreatePopupMenu();
    AppendMenuW(hMenu, MF_STRING | (bAny ? 0 : MF_GRAYED), kMenuCopy,
                common::Text(common::TextId::kCheckwynLogCopy).c_str());
    AppendMenuW(hMenu, MF_STRING, kMenuSelectAll, common::Text(common::TextId::kCheckwynLogSelectAll).c_str());
    const UINT command = UINT(TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hList, nullptr));
    DestroyMenu(hMenu);
    if (command == kMenuCopy)
        Copy();
    else if (command == kMenuSelectAll)
        SelectAll();
}
