#include "checkwyn/window/checkwyn_app_win32.h"

#include "checkwyn/window/checkwyn_dlg_win32.h"

#include <commctrl.h>
#include <objbase.h>

BOOL CCheckwynApp::InitInstance()
{
    // The progress bar's class and the version 6 controls the manifest asks for.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder browser works through the shell's COM objects.
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    {
        CCheckwynDlg dlg;
        dlg.m_strCmdLine = m_strCmdLine;
        dlg.DoModal();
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

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    CCheckwynApp app(CommandLineTail(GetCommandLineW()));
    app.InitInstance();
    return 0;
}
