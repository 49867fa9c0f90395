// What the Start and Close buttons read in each state of a run, in the
// window's language.
#pragma once

#include "checkwyn/run/run_state.h"
#include "common/text_ids.h"

struct RunButtonTexts {
    common::TextId ok;     // the Start button (IDOK)
    common::TextId cancel; // the Close button (IDCANCEL)
};

RunButtonTexts ButtonTextsFor(RunState state);
