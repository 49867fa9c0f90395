// The states of a verification run. The run keeps exactly one of these
// under its lock; each view shows it in its own words (the window's
// buttons: checkwyn/window/button_texts.h).
#pragma once

enum class RunState {
    Idle,      // no run; Start collects and starts one, Close closes
    Running,   // workers check files; Start pauses, Close cancels
    Paused,    // workers stand still between frames; Start continues, Close cancels
    Stopping,  // cancelled: workers leave after their current step
    Finishing, // workers are done; the summary is being written
};

const char* RunStateName(RunState state);
