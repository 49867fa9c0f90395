/*
 * Gives each run state a fixed name, and "?" for any value outside the enum.
 */
#include "checkwyn/run/run_state.h"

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
