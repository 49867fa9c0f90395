// The states of a verification run and what the Start and Close buttons
// read in each. The run keeps exactly one of these under its lock.
#pragma once

enum class RunState {
    Idle,      // no run; Start collects and starts one, Close closes
    Running,   // workers check files; Start pauses, Close cancels
    Paused,    // workers stand still between frames; Start continues, Close cancels
    Stopping,  // cancelled: workers leave after their current step
    Finishing, // workers are done; the summary is being written
};

struct RunButtonTexts {
    const char* ok;     // the Start button (IDOK)
    const char* cancel; // the Close button (IDCANCEL)
};

RunButtonTexts ButtonTextsFor(RunState state);
const char* RunStateName(RunState state);
