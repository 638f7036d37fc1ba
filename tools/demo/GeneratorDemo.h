#pragma once

#include "control/VTSEQPattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>

/** MIDI for the instrument's own generators, ready to be played into it (480 ticks per
    quarter note):

    - strummed chord changes: key 97 switches strum mode on, key 86 chord detection; then
      four bars (C, G, Am, F) hold the chord's notes on the chord keys below 48 while the
      strum keys play down and up strokes, accented on the beats;
    - a step-sequencer pattern (a sixteenth-note folk strum) and its exported MIDI file.
*/
juce::MidiMessageSequence makeStrummedChordChanges();

/** "Folk 16ths": 4/4 in sixteenths, down and up strokes with a muted stroke on the backbeat. */
VTSEQPattern makeDemoStrumPattern();

/** The pattern as the sequencer exports it (tempo 100, C major chord notes first). */
juce::MemoryBlock makeDemoPatternMidiFile();

/** The two as a standard MIDI file (format 1, one track). */
juce::MemoryBlock makeStrummedChordChangesMidiFile();

/** Prints what the two hold. */
void printGeneratorDemo (std::ostream& out);
