#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

/** Small shared music and text helpers: note and position texts, natural-harmonic pitches,
    weighted random choice, file-name cleaning and a few numeric building blocks.

    Threads: all are pure functions of their arguments (any thread) except
    `weightedRandomIndex`, which draws once from the process-wide generator. The functions
    that return `juce::String` allocate: keep them off the audio thread. The numeric and
    pitch helpers allocate nothing.
*/

//==============================================================================
// Texts

/** Note name and octave, sharps only, with MIDI 60 = "C3": octave = floor((note - 24) / 12).
    0 gives "C-2", 11 "B-2", 12 "C-1", 59 "B2". */
juce::String midiNoteName (int note);

/** `midiNoteName` followed by the number in brackets: 60 gives "C3(60)". */
juce::String midiNoteNameWithNumber (int note);

/** The English form of a note's position on the neck, for `stringFretText`. */
inline constexpr const char* englishStringFretPattern = "String %1, Fret %2, %3";

/** The position label of a note on the neck in the words of `pattern` (the interface
    language's form, from its translation): "%1" becomes the string number, counted from the
    high E string (index 5 is string 1), "%2" the fret and "%3" the note name. The English
    pattern gives "String 1, Fret 0, E3". */
juce::String stringFretText (const juce::String& pattern, int note, int stringIndex, int fret);

/** Drops control characters 0..31 and the nine characters " * / : < > ? \ | from UTF-8 text
    and keeps every other character, letters beyond ASCII included. Malformed or truncated
    UTF-8 sequences are dropped too, never read past the end. */
std::string sanitiseFileName (std::string_view utf8);
juce::String sanitiseFileName (const juce::String& text);

//==============================================================================
// Guitar pitches

/** Semitones of the natural harmonic above the open string at `fret`: 3 gives 31, 5 gives
    24, 7 gives 19, 9 gives 28, 12 gives 12, any other fret 0. */
int harmonicInterval (int fret) noexcept;

/** The MIDI note of a natural harmonic: standard tuning of the string + `harmonicInterval`
    - 12. Strings outside 0..5 count as string 0. */
int harmonicNoteForFret (int stringIndex, int fret) noexcept;

//==============================================================================
// Random choice

/** Index i in 0..count-1 chosen with probability weights[i] / total, from one draw of the
    process-wide generator (it advances once per call, whatever the weights).
    Weights summing to 0 or less give index 0 (a defined choice rather than a division by
    zero); no weights at all (count <= 0 or a null pointer) give -1. No allocation. */
int weightedRandomIndex (int count, const int* weights) noexcept;

//==============================================================================
// Numbers

/** Decimal places worth showing for a value: 3 below 0.01, 2 below 0.1, 1 below 1, else 0. */
int decimalPlacesFor (double x) noexcept;

/** sign(x) * ln(1 + |x|); 0 for 0. */
double signedLog1p (double x) noexcept;

/** exp(L(a) + (L(b) - L(a)) * t) - 1 with L = `signedLog1p`: for positive a and b, moves
    from a (t = 0) to b (t = 1) evenly on a logarithmic scale. */
double logInterpolate (double a, double b, double t) noexcept;

