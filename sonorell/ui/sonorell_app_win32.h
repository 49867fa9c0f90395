// Sonorell's run from start to end: the main window until it closes.
#pragma once

#include "sonorell/state/state_environment.h"

namespace sonorell::ui {

// Initialises the common controls and OLE, loads and shows the main window
// and runs its messages; OLE is uninitialised on every path. When the main
// window cannot be created the user is told and the result is
// kExitWindowFailed; otherwise it is the status the program ended with.
int RunSonorell(state::StateEnvironment& environment);

}  // namespace sonorell::ui
