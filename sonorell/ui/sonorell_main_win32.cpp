// Sonorell's entry point.
#include <windows.h>

#include "sonorell/state/state_environment_win32.h"
#include "sonorell/ui/sonorell_app_win32.h"

// The state environment lives in this frame for the whole run, since RunSonorell takes it by
// reference.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    sonorell::state::Win32StateEnvironment environment;
    return sonorell::ui::RunSonorell(environment);
}
