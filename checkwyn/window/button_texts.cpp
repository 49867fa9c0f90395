/*
 * Picks the Start and Close buttons' texts for a run state: Pause or Continue with Cancel while a
 * run is busy, Start and Close otherwise.
 */
#include "checkwyn/window/button_texts.h"

using common::TextId;

RunButtonTexts ButtonTextsFor(RunState state)
{
    switch (state) {
    case RunState::Running:
    case RunState::Stopping: // a cancelled run keeps its look until it ends
    case RunState::Finishing:
        return {TextId::kCheckwynPause, TextId::kCheckwynCancel};
    case RunState::Paused:
        return {TextId::kCheckwynContinue, TextId::kCheckwynCancel};
    case RunState::Idle:
    // Any state not listed above falls back to the idle texts.
    default:
        return {TextId::kCheckwynStart, TextId::kCheckwynClose};
    }
}
