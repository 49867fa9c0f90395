/*
 * Hosts the dialog's log outside the dialog. The host window keeps its CLogHost pointer in its
 * extra bytes, and HostProc offers each message to CLogView::OnParentMessage first, so the
 * owner-data, owner-drawn list is served by the log. PumpWindowMessages drains this thread's queue
 * between steps.
 */
#include "tests/checkwyn/window/log_host_win32.h"

#include <commctrl.h>

CLogHost::CLogHost(int width, int height)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW host = {};
    host.lpfnWndProc = HostProc;
    host.hInstance = GetModuleHandleW(nullptr);
    host.lpszClassName = L"CheckwynLogHost";
    host.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    host.cbWndExtra = sizeof(CLogHost*);
    RegisterClassW(&host); // fails harmlessly once registered
    m_hTop = CreateWindowExW(0, L"CheckwynLogHost", L"log", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width + 60,
                             height + 80, nullptr, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExW come before this pointer is stored. HostProc then reads
    // null and falls back to DefWindowProcW.
    SetWindowLongPtrW(m_hTop, 0, reinterpret_cast<LONG_PTR>(this));
    // The styles of the dialog's log (control 1006).
    m_hList = CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                  LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                              10, 10, width, height, m_hTop, HMENU(1006), nullptr, nullptr);
    HDC hDC = GetDC(m_hTop);
    // This is an 8-point font: at 96 dpi, MulDiv(8, 96, 72) gives 11, so the height is -11. A
    // negative height selects by character height.
    m_hFont = CreateFontW(-MulDiv(8, GetDeviceCaps(hDC, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    ReleaseDC(m_hTop, hDC);
    SendMessageW(m_hList, WM_SETFONT, WPARAM(m_hFont), 0);
    m_log.Attach(m_hList, 40);
    PumpWindowMessages();
}

CLogHost::~CLogHost()
{
    // The list goes with the window before its font is deleted.
    DestroyWindow(m_hTop);
    DeleteObject(m_hFont);
}

LRESULT CALLBACK CLogHost::HostProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CLogHost*>(GetWindowLongPtrW(hWnd, 0));
    LRESULT result = 0;
    if (self && self->m_log.OnParentMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

void PumpWindowMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
