#include "sonorell/ui/sonorell_app_win32.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include "common/ui_language_win32.h"
#include "common/ui_texts.h"
#include "sonorell/state/ini_access.h"
#include "sonorell/state/unicode_profile_win32.h"
#include "sonorell/state/utf16_file_code_page.h"
#include "sonorell/ui/about_info.h"
#include "sonorell/ui/main_window_win32.h"

namespace sonorell::ui {

int RunSonorell(state::StateEnvironment& environment) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HRESULT ole = OleInitialize(nullptr);  // the folder browser needs it

    int status = 0;
    {
        // A Unicode state file: every character of every setting survives
        // a restart (an ANSI one from an earlier version is read as it is
        // and turned into Unicode at the first save).
        state::Win32UnicodeProfile profile;
        state::Utf16FileCodePage codePage;
        state::IniAccess ini(profile, codePage, environment);
        common::SetCurrentLanguage(common::StartLanguage(ini.StateFilePath()));
        MainWindow main(ini);
        // Settings that cannot be written would be lost at the next start:
        // the user is told once, with the file's path.
        ini.OnFirstWriteFailure([&main](const std::wstring& file) {
            const std::wstring text = SettingsNotSavedMessage(file);
            MessageBoxW(main.hwnd(), text.c_str(), kAppTitle.c_str(), MB_OK | MB_ICONWARNING);
        });
        if (main.Load()) {
            main.Show();
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (main.hwnd() && IsDialogMessageW(main.hwnd(), &msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            status = static_cast<int>(msg.wParam);
        } else {
            const DWORD error = GetLastError();
            MessageBoxW(nullptr, WindowFailedMessage(kAppTitle, error).c_str(), kAppTitle.c_str(),
                        MB_OK | MB_ICONERROR);
            status = kExitWindowFailed;
        }
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    return status;
}

}  // namespace sonorell::ui
