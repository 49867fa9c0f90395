// Sonorell's entry point: the main window, until it closes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "sonorell/ui/about_info.h"
#include "sonorell/ui/main_window_win32.h"
#include "sonorell/state/ansi_code_page_win32.h"
#include "sonorell/state/private_profile_win32.h"
#include "sonorell/state/state_environment_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);  // the folder browser needs it

    sonorell::state::Win32PrivateProfile profile;
    sonorell::state::AnsiCodePage codePage;
    sonorell::state::Win32StateEnvironment environment;
    sonorell::state::IniAccess ini(profile, codePage, environment);

    int status = 0;
    {
        sonorell::ui::MainWindow main(ini);
        // Settings that cannot be written would be lost at the next start:
        // the user is told once, with the file's path.
        ini.OnFirstWriteFailure([&main](const std::wstring& file) {
            const std::wstring text = sonorell::ui::SettingsNotSavedMessage(file);
            MessageBoxW(main.hwnd(), text.c_str(), sonorell::ui::kAppTitle.c_str(), MB_OK | MB_ICONWARNING);
        });
        if (!main.Load()) return 1;
        main.Show();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (main.hwnd() && IsDialogMessageW(main.hwnd(), &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        status = static_cast<int>(msg.wParam);
    }
    OleUninitialize();
    return status;
}
