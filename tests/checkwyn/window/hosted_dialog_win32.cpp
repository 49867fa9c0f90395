/*
 * Runs the dialog modally on its own thread. The constructor waits until the dialog is found in
 * this process. The destructor posts closes until m_bClosed is set, then joins the thread.
 */
#include "tests/checkwyn/window/hosted_dialog_win32.h"

#include "checkwyn/window/checkwyn_dlg_win32.h"
#include "tests/checkwyn/window/window_driver_win32.h"

#include <commctrl.h>
#include <objbase.h>

CHostedCheckwyn::CHostedCheckwyn(const std::wstring& cmdLine)
{
    m_thread = std::thread([this, cmdLine] {
        INITCOMMONCONTROLSEX controls = {sizeof controls,
                                         ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            CCheckwynDlg dlg;
            dlg.m_strCmdLine = cmdLine;
            dlg.DoModal();
        }
        CoUninitialize();
        // Set only after the dialog and COM are torn down, so the destructor's loop stops once
        // nothing is left to close.
        m_bClosed = true;
    });
    WaitUntil([this] { return (m_hDlg = FindCheckwynDialog(GetCurrentProcessId())) != nullptr; });
}

CHostedCheckwyn::~CHostedCheckwyn()
{
    // A close during a run cancels it first; the window goes with the next.
    for (int i = 0; i < 3 && !m_bClosed && m_hDlg; ++i) {
        // At most three closes are sent, each waiting up to 10 s for m_bClosed or RunFinished.
        PostMessageW(m_hDlg, WM_CLOSE, 0, 0);
        WaitUntil([this] { return m_bClosed || RunFinished(m_hDlg); }, 10000);
    }
    m_thread.join();
}
