#include "checkwyn/run/run_state.h"

RunButtonTexts ButtonTextsFor(RunState state)
{
    switch (state) {
    case RunState::Running:
    case RunState::Stopping: // a cancelled run keeps its look until it ends
    case RunState::Finishing:
        return {"Pause", "Cancel"};
    case RunState::Paused:
        return {"Continue", "Cancel"};
    case RunState::Idle:
    default:
        return {"Start", "Close"};
    }
}

const char* RunStateName(RunState state)
{
    switch (state) {
    case RunState::Idle:
        return "Idle";
    case RunState::Running:
        return "Running";
    case RunState::Paused:
        return "Paused";
    case RunState::Stopping:
        return "Stopping";
    case RunState::Finishing:
        return "Finishing";
    }
    return "?";
}
