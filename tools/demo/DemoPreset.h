#pragma once

#include <juce_core/juce_core.h>

/** The demo's default preset: the instrument as it starts, with the effects module's demo
    chain (gentle compression, a little EQ, a subtle echo and a room) switched on. Written as
    "Default" in the presets folder of the current Documents folder, which is the preset the
    instrument loads when it is created.

    Builds an instance of the instrument to set the chain through its own parameter path and
    saves it with the instrument's own state save. Message thread of a tool.
*/
juce::File writeDemoDefaultPreset();
