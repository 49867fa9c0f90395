// What the Start and Close buttons read in each state of a run.
#pragma once

#include "checkwyn/run/run_state.h"

struct RunButtonTexts {
    const char* ok;     // the Start button (IDOK)
    const char* cancel; // the Close button (IDCANCEL)
};

RunButtonTexts ButtonTextsFor(RunState state);
