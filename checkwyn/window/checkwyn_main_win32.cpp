// Checkwyn's entry point.
#include "checkwyn/window/checkwyn_app_win32.h"
#include "common/state_file_name.h"
#include "common/ui_language_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The language is set from the state file first, so every text the app creates afterwards uses
    // it.
    common::UseStartLanguage(common::StateFileName());
    CCheckwynApp app(CommandLineTail(GetCommandLineW()));
    app.InitInstance();
    return app.ExitCode();
}
