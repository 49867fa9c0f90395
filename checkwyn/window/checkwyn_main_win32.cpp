// Checkwyn's entry point.
#include "checkwyn/window/checkwyn_app_win32.h"
#include "common/ui_language_win32.h"
#include "sonorell/state/state_file_name.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    common::UseStartLanguage(sonorell::state::StateFileName());
    CCheckwynApp app(CommandLineTail(GetCommandLineW()));
    app.InitInstance();
    return app.ExitCode();
}
