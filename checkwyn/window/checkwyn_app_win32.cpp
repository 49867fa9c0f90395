#include "checkwyn/window/checkwyn_app_win32.h"

#include "checkwyn/window/checkwyn_dlg_win32.h"

#include <commctrl.h>
#include <objbase.h>

#include <string>

BOOL CCheckwynApp::InitInstance()
{
    // The progress bar's and the log's classes, and the version 6 controls
    // the manifest asks for.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder browser works through the shell's COM objects.
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    {
        CCheckwynDlg dlg;
        dlg.m_strCmdLine = m_strCmdLine;
        if (dlg.DoModal() == -1) {
            // Without its window the program can do nothing: say so rather
            // than end without a trace.
            const DWORD error = GetLastError();
            const std::wstring text =
                L"Checkwyn cannot open its window (error " + std::to_wstring(error) + L"), so it ends.";
            MessageBoxW(nullptr, text.c_str(), L"Checkwyn", MB_OK | MB_ICONERROR);
            m_nExitCode = kExitWindowFailed;
        }
    }

    if (SUCCEEDED(hrCom))
        CoUninitialize();
    return FALSE;
}

std::wstring CommandLineTail(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine ? commandLine : L"";
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}
