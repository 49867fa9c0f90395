#include "checkwyn/window/button_texts.h"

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
