#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** One strum pattern as the parameter list's eight pattern slots hold it and as a
    ".strumseq" file stores it: where its file is, what the file says about it, and its steps.

    The fields are those of the step sequencer's pattern record, in the same order, so the
    sequencer can take a slot as it is (its `editedPattern`). A plain value, written on the
    message thread only; the audio thread plays a committed copy, never a slot.
*/
struct StrumPatternSlot
{
    struct Step
    {
        std::int32_t note = 0;     ///< the strum-mode key
        std::int32_t velocity = 0;
        std::int32_t begin = -1;   ///< first step, 0-based; -1 never starts
        std::int32_t end = -1;     ///< last step, 0-based, inclusive
    };

    juce::String folder;
    juce::String name;
    bool saved = false;
    juce::String author;
    std::int32_t category = 0;       ///< index into the 13 music styles
    std::int32_t timeSignature = 2;  ///< index into the time-signature names ("4/4")
    std::int32_t quantize = 2;       ///< index into "1/64" .. "1/1" ("1/16")
    std::int32_t tempo = 120;        ///< the pattern's own tempo in bpm
    std::vector<Step> notes;

    static constexpr const char* extension = ".strumseq";

    /** The most steps a pattern file may hold; further "Note" elements are ignored. */
    static constexpr int maximumSteps = 4096;
};
