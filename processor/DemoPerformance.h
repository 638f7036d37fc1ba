#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The demo performance: a short standard MIDI file that shows the instrument off with the
    demo library: single notes on every string at soft, medium and hard velocities, a bass
    line, and arpeggios across the strings that climb through the velocity layers, ending on
    a ringing chord. About 24 seconds at 100 beats per minute, 480 ticks per quarter note,
    one track on channel 1 (with tempo and metre events).

    Threads: any thread that may allocate (tools, tests, benchmarks).
*/
namespace vgk::demo
{
constexpr double demoTempo = 100.0;

juce::MidiFile createDemoPerformance();

/** Writes the performance as a standard MIDI file (type 1), replacing the file atomically. */
bool writeDemoPerformance (const juce::File& file);
} // namespace vgk::demo
