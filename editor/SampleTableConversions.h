#pragma once

#include <juce_core/juce_core.h>

/** What the sample editor's table shows of a sample's group code and root note, and the
    texts of its pitch filter. Group codes 98..103 are the sustained notes of strings 1..6
    (string 1 the highest), 75..80 their natural harmonics; every other code is a sound the
    table does not list. Plain functions, any thread. */
namespace sampletable
{
enum ArticulationClass { notListed = -1, sustain = 0, harmonic = 1 };

/** 1..6 for a listed code, else -1. */
int stringOfGroupCode (int groupCode) noexcept;

/** sustain, harmonic or notListed. */
int articulationClassOf (int groupCode) noexcept;

/** "Sustain" or "Harmonic" (untranslated); empty for any other class. */
const char* articulationClassName (int articulationClass) noexcept;

/** The class of a filter text: "sustain" 0, "harmonic" 1 (any letter case), else -1. */
int articulationClassOfName (const juce::String& text);

/** The fret a sample's root note lies on in standard tuning: sustain notes count from the
    open string; harmonics are natural harmonics at frets 12, 7, 5, 9 and 3 (12, 19, 24, 28
    and 31 semitones above the open string); -1 for anything else. */
int fretOfSampleNote (int groupCode, int rootNote) noexcept;

/** Note name, octave (note / 12 - 2) and number in brackets: 40 gives "E1(40)". */
juce::String pitchItemText (int note);

/** The number between the first "(" and the next ")" (or the end); 0 without "(". */
int pitchOfItemText (const juce::String& text);
} // namespace sampletable
