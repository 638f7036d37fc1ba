#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Where a chord bank lives and what its file says about it: the bank's file is
    `folder` / `name` + ".chords". `categoryIndex` indexes the music styles, `keyIndex` the
    note names. A plain value; the parameter list holds the current one (message thread). */
struct ChordBankInfo
{
    juce::String folder;
    juce::String name { "Default" };
    juce::String author { "Veltrane Sound" };
    std::int32_t categoryIndex = 0;
    std::int32_t keyIndex = 0;

    static constexpr const char* extension = ".chords";
};
