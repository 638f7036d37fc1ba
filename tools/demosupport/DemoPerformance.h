#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The demo performance: a standard MIDI file of about 36 seconds that plays the instrument as
    a guitarist would, with the demo library and the factory strum patterns:

    1. fingerstyle: an E minor and C major 7 picking pattern; a lead line with hammer-ons and
       pull-offs (key 29), a legato slide (key 28) and a slide into a note (key 27); palm-muted
       eighths (key 26); natural harmonics (key 25); a fret noise (key 90);
    2. strum mode (key 97) with chord detection (key 86): C, G, Am and F held on the chord keys
       while the strum keys play down and up strokes, a stroke noise and a muted strum;
    3. the step sequencer: pattern keys start factory patterns ("Pop" strums, then the ballad
       arpeggio) under held chords, in time with the host;
    4. strum mode off and a closing phrase that rings out on harmonics.

    100 beats per minute in 4/4, 480 ticks per quarter note, one track on channel 1 with tempo
    and metre events.

    Threads: any thread that may allocate (tools, tests, benchmarks).
*/
namespace vgk::demo
{
constexpr double demoTempo = 100.0;
constexpr int demoTicksPerQuarter = 480;
constexpr int demoBars = 14;

juce::MidiFile createDemoPerformance();

/** Writes the performance as a standard MIDI file (type 1), replacing the file through the
    checked atomic writer (false, the old file kept, when the disk takes less than all of it). */
bool writeDemoPerformance (const juce::File& file);
} // namespace vgk::demo
