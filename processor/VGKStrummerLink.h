#pragma once

#include "processor/VGKSubsystemLinks.h"

class VQGParameterList;
class VTSequencer;

/** The strummer's content as the parameter list keeps it: the chord bank its descriptor
    names and the eight strum-pattern slots, each loaded from the file its slot names.
    The step sequencer (when there is one) commits the pattern of the current slot.

    Threads: message thread (reads files).
*/
class VGKStrummerLink final : public VGKStrummerContent
{
public:
    explicit VGKStrummerLink (VQGParameterList& parameters, VTSequencer* stepSequencer = nullptr)
        : list (parameters), sequencer (stepSequencer) {}

    /** Loads the bank of the list's chord-bank descriptor (the path is the descriptor's). */
    bool loadChordBank (const juce::String& path) override;

    /** Loads slot `slot` from the file its own folder and name give (the current pattern
        index, parameter 313, must already be `slot`). */
    bool loadPatternSlot (int slot, const juce::String& folder) override;

    /** Hands the sequencer the current slot's pattern and publishes it for the audio thread. */
    void commitPattern() override;

private:
    VQGParameterList& list;
    VTSequencer* sequencer;
};
