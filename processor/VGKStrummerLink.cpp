/*
 * Feeds the strummer from the parameter list's own descriptors: paths passed in are ignored, and
 * the sequencer is given its slot before it is told to commit.
 */
#include "processor/VGKStrummerLink.h"

#include "instrument/VQGParameterList.h"
#include "control/VTSequencer.h"

bool VGKStrummerLink::loadChordBank (const juce::String&)
{
    return list.loadChordBank (list.chordBank);
}

bool VGKStrummerLink::loadPatternSlot (int slot, const juce::String&)
{
    if (slot < 0 || slot >= VQGParameterList::numPatternSlots)
        return false;

    const auto location = list.strumPatternSlots[(size_t) slot];
    return list.loadStrumPattern (location);
}

void VGKStrummerLink::commitPattern()
{
    if (sequencer == nullptr)
        return;

    // The sequencer gets the address of the list's own entry, not a copy.
    sequencer->setEditedPattern (&list.strumPatternSlots[(size_t) list.currentPatternSlot()]);
    sequencer->commitPattern();
}
