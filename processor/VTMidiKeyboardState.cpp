#include "processor/VTMidiKeyboardState.h"

VTMidiKeyboardState::VTMidiKeyboardState()
{
    keyColours.fill (plainKey);
    updateKeyColours();
}

void VTMidiKeyboardState::updateKeyColours()
{
    keyColours.fill (plainKey);
    recomputeRequested.store (false);
    coloursChanged.store (true);
}

VTMidiKeyboardState* createMidiKeyboardState()
{
    return new VTMidiKeyboardState();
}
