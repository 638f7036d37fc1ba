#pragma once

#include "vocabulary/VocabularyTables.h"

#include <array>
#include <cstdint>
#include <initializer_list>

/** The chord and scale vocabulary: the 42 chord types of `GuitarChord` with their names,
    selector indices, chord scales and interval formulas, and the 73 named chords and scales
    (pitch-class sets) of the MIDI tools and the on-screen keyboard.

    All tables are constexpr: they exist before any code runs and are never written, so any
    thread may read them without locking or allocation.
*/

inline constexpr int numChordTypes = 42;

/** Type 41 "User": the frets are an explicit shape; no table voicing applies. */
inline constexpr int userChordType = 41;

/** Canonical type names: what files store and what recognition maps a formula to. */
inline constexpr VocabTable<numChordTypes> chordTypeNames {
    "Maj", "min", "7", "M7", "m7", "sus2", "sus4", "6", "5", "oct", "aug", "dim", "madd11", "sus2add11",
    "add9", "add9add11", "madd9add11", "6add11", "madd9", "m9", "add11", "m11", "M9", "M7b5", "M7add#11",
    "M7add13", "7#9", "7b5", "7b9", "7sus2", "7sus4", "9", "m11real", "13", "dim7", "m6", "m7b5", "mM7",
    "aug7", "7add11", "6/9", "User"
};

/** Suffixes that a chord name appends to its root name (major has none: C major is "C"). */
inline constexpr VocabTable<numChordTypes> chordDisplayNames {
    "", "m", "7", "M7", "m7", "sus2", "sus4", "6", "5", "oct", "aug", "dim", "madd11", "sus2add11",
    "add9", "add9/11", "madd9/11", "6add11", "madd9", "m9", "add11", "m7add11", "M9", "M7b5", "M7add#11",
    "M7add13", "7#9", "7b5", "7b9", "7sus2", "7sus4", "9", "m11", "7add13", "dim7", "m6", "m7b5", "mM7",
    "aug7", "7add11", "6/9", "User"
};

/** Texts of the chord-type menus; differ from `chordTypeNames` at 21, 32 and 33 only. */
inline constexpr VocabTable<numChordTypes> chordMenuNames {
    "Maj", "min", "7", "M7", "m7", "sus2", "sus4", "6", "5", "oct", "aug", "dim", "madd11", "sus2add11",
    "add9", "add9add11", "madd9add11", "6add11", "madd9", "m9", "add11", "m7add11", "M9", "M7b5", "M7add#11",
    "M7add13", "7#9", "7b5", "7b9", "7sus2", "7sus4", "9", "m11", "7add13", "dim7", "m6", "m7b5", "mM7",
    "aug7", "7add11", "6/9", "User"
};

/** The chord selector's three boxes for types 0..40, stored as {alteration, extension, triad}.
    Type 41 has no row: it is triad 8, extension 5, alteration 9 (see `selectorIndicesForType`). */
inline constexpr std::array<std::array<int, 3>, numChordTypes - 1> chordTypeSelectorIndices { {
    { 9, 5, 0 }, { 9, 5, 1 }, { 9, 0, 0 }, { 9, 1, 0 }, { 9, 0, 1 }, { 9, 5, 2 }, { 9, 5, 3 }, { 9, 3, 0 },
    { 9, 5, 6 }, { 9, 5, 7 }, { 9, 5, 4 }, { 9, 5, 5 }, { 5, 5, 1 }, { 5, 5, 2 }, { 9, 2, 0 }, { 5, 2, 0 },
    { 5, 2, 1 }, { 5, 3, 0 }, { 9, 2, 1 }, { 2, 0, 1 }, { 5, 5, 0 }, { 5, 0, 1 }, { 2, 1, 0 }, { 0, 1, 0 },
    { 6, 1, 0 }, { 7, 1, 0 }, { 3, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 }, { 9, 0, 2 }, { 9, 0, 3 }, { 2, 0, 0 },
    { 4, 0, 1 }, { 7, 0, 0 }, { 9, 0, 5 }, { 9, 3, 1 }, { 0, 0, 1 }, { 9, 1, 1 }, { 9, 0, 4 }, { 5, 0, 0 },
    { 2, 3, 0 }
} };

struct ChordSelectorIndices
{
    int triad = 0, extension = 5, alteration = 9;
};

/** The selector indices of a chord type; any type outside 0..40 gives the "user" row 8, 5, 9. */
constexpr ChordSelectorIndices selectorIndicesForType (int type) noexcept
{
    if (type < 0 || type >= userChordType)
        return { 8, 5, 9 };
    const auto& row = chordTypeSelectorIndices[static_cast<std::size_t> (type)];
    return { row[2], row[1], row[0] };
}

/** The chord scale of each type: semitone alterations of the major-scale degrees 1..7
    (`majorScaleSteps`). Degree 3 lowered by 1 is a minor third, by 2 a second, raised by 1 a fourth. */
inline constexpr std::array<std::array<int, 7>, numChordTypes> chordToneTable { {
    { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, 0, 0, 0, 0, -1 },  { 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, -2, 0, 0, 0, 0 },  { 0, 0, 1, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 },    { 0, 0, 0, 0, 1, 0, 0 },   { 0, 0, -1, 0, -1, 0, 0 },
    { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, -1, 0, 0, -1, -1 },
    { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, -1, 0, 0 },
    { 0, 0, 0, 1, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 },    { 0, 1, 0, 0, 0, 0, -1 },  { 0, 0, 0, 0, -1, 0, -1 },
    { 0, -1, 0, 0, 0, 0, -1 }, { 0, 0, -2, 0, 0, 0, -1 },  { 0, 0, 1, 0, 0, 0, -1 },  { 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, -1, 0, 0, -1, -1 }, { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, -1, 0, -1, 0, -2 }, { 0, 0, -1, 0, 0, 0, 0 },
    { 0, 0, -1, 0, -1, -1, -1 }, { 0, 0, -1, 0, 0, 0, 0 }, { 0, 0, 0, 0, 1, 0, -1 },  { 0, 0, 0, 0, 0, 0, -1 },
    { 0, 0, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0, 0 }
} };

/** One named interval formula. Bit i of `intervalMask` is the interval of i semitones above
    the root; bit 0 is never set; "oct" sets bit 12 only, meaning the root alone. */
struct ChordFormula
{
    const char* name;
    std::uint32_t intervalMask;
};

/** The formulas chord recognition searches, group by group: 0 power chords, 1 triads,
    sevenths and octave, 2 extended chords. The order decides recognition. */
inline constexpr std::array<ChordFormula, 42> chordFormulas { {
    // group 0
    { "5", 128 }, { "pow2", 128 },
    // group 1
    { "Maj", 144 }, { "min", 136 }, { "sus2", 132 }, { "sus4", 160 }, { "aug", 272 }, { "dim", 72 },
    { "7", 1168 }, { "M7", 2192 }, { "m7", 1160 }, { "oct", 4096 },
    // group 2
    { "6", 656 }, { "m6", 648 }, { "add9", 148 }, { "madd9", 140 }, { "7sus2", 1156 }, { "7sus4", 1184 },
    { "aug7", 1296 }, { "dim7", 584 }, { "7b5", 1104 }, { "add11", 176 }, { "M7b5", 2128 }, { "m7b5", 1096 },
    { "mM7", 2184 }, { "madd11", 168 }, { "sus2add11", 164 }, { "M7add#11", 2256 }, { "M7add13", 2704 },
    { "add9add11", 180 }, { "madd9add11", 172 }, { "6add11", 688 }, { "7b9", 1170 }, { "7#9", 1176 },
    { "9", 1172 }, { "M9", 2196 }, { "m9", 1164 }, { "m11", 1192 }, { "7add11", 1200 }, { "13", 1680 },
    { "6/9", 660 }, { "m11real", 1196 }
} };

inline constexpr int numChordFormulaGroups = 3;

/** Group g holds `chordFormulas` [chordFormulaGroupStart[g], chordFormulaGroupStart[g + 1]). */
inline constexpr std::array<int, numChordFormulaGroups + 1> chordFormulaGroupStart { 0, 2, 12, 42 };

/** Selector name lists, indexed by the selector indices. */
inline constexpr VocabTable<9> chordTriadNames { "Maj", "minor", "sus2", "sus4", "aug", "dim", "5", "oct", "user" };
inline constexpr VocabTable<9> chordTriadMenuNames { "Maj", "min", "sus2", "sus4", "aug", "dim", "5", "oct", "user" };
inline constexpr VocabTable<6> chordExtensionNames { "7", "Maj7", "add9", "6", "null", "null" };
inline constexpr VocabTable<10> chordAlterationNames { "b5", "b9", "9", "#9", "11", "add11", "add#11", "add13", "null", "null" };
inline constexpr VocabTable<12> chordSelectorRootNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
inline constexpr VocabTable<5> chordSelectorIds { "__Root", "__ChordType", "__ChordExtension", "__ChordAlteration", "__ChordBass" };

//==============================================================================
using PitchClassFlags = std::array<std::uint8_t, 12>;

/** Twelve flags from a list of pitch classes (compile-time helper for the table below). */
constexpr PitchClassFlags pitchClassFlags (std::initializer_list<int> pitchClasses)
{
    PitchClassFlags flags {};
    for (int pc : pitchClasses)
        flags[static_cast<std::size_t> (((pc % 12) + 12) % 12)] = 1;
    return flags;
}

/** One named chord or scale: flag i is set when the pitch class i semitones above the root
    belongs to it; `number` is its position plus one (0 for the separate "User" entry). */
struct ChordOrScale
{
    const char* name;
    PitchClassFlags flags;
    int number;
};

inline constexpr int numChordsAndScales = 73;

/** Position returned by `matchChordOrScale` when nothing matches. */
inline constexpr int userChordOrScale = numChordsAndScales;

/** The 73 named chords (0..33) and scales (34..72), in the order `matchChordOrScale` tries them. */
inline constexpr std::array<ChordOrScale, numChordsAndScales> chordAndScaleNames { {
    { "Root", pitchClassFlags ({ 0 }), 1 },
    { "Power", pitchClassFlags ({ 0, 7 }), 2 },
    { "M", pitchClassFlags ({ 0, 4, 7 }), 3 },
    { "M6", pitchClassFlags ({ 0, 4, 7, 9 }), 4 },
    { "6 / 9", pitchClassFlags ({ 0, 2, 4, 7, 9 }), 5 },
    { "6/9#11", pitchClassFlags ({ 0, 2, 4, 6, 7, 9 }), 6 },
    { "sus2", pitchClassFlags ({ 0, 2, 7 }), 7 },
    { "sus4", pitchClassFlags ({ 0, 5, 7 }), 8 },
    { "add9", pitchClassFlags ({ 0, 2, 4, 7 }), 9 },
    { "aug", pitchClassFlags ({ 0, 4, 8 }), 10 },
    { "dim", pitchClassFlags ({ 0, 3, 6 }), 11 },
    { "m", pitchClassFlags ({ 0, 3, 7 }), 12 },
    { "m6", pitchClassFlags ({ 0, 3, 7, 9 }), 13 },
    { "m7", pitchClassFlags ({ 0, 3, 7, 10 }), 14 },
    { "m9", pitchClassFlags ({ 0, 2, 3, 7, 10 }), 15 },
    { "madd9", pitchClassFlags ({ 0, 2, 3, 7 }), 16 },
    { "m11", pitchClassFlags ({ 0, 2, 3, 5, 7, 10 }), 17 },
    { "mM7", pitchClassFlags ({ 0, 3, 7, 11 }), 18 },
    { "7", pitchClassFlags ({ 0, 4, 7, 10 }), 19 },
    { "aug7", pitchClassFlags ({ 0, 4, 8, 10 }), 20 },
    { "7b9", pitchClassFlags ({ 0, 1, 4, 7, 10 }), 21 },
    { "7#9", pitchClassFlags ({ 0, 3, 4, 7, 10 }), 22 },
    { "7#5b9", pitchClassFlags ({ 0, 1, 4, 8, 10 }), 23 },
    { "7#11", pitchClassFlags ({ 0, 2, 4, 6, 7, 10 }), 24 },
    { "9", pitchClassFlags ({ 0, 2, 4, 7, 10 }), 25 },
    { "11", pitchClassFlags ({ 0, 2, 5, 7, 10 }), 26 },
    { "13b9", pitchClassFlags ({ 0, 1, 4, 7, 9, 10 }), 27 },
    { "7sus4", pitchClassFlags ({ 0, 5, 7, 10 }), 28 },
    { "M7", pitchClassFlags ({ 0, 4, 7, 11 }), 29 },
    { "M9", pitchClassFlags ({ 0, 2, 4, 7, 11 }), 30 },
    { "M7#5", pitchClassFlags ({ 0, 4, 8, 11 }), 31 },
    { "M7b5", pitchClassFlags ({ 0, 4, 6, 11 }), 32 },
    { "dim7", pitchClassFlags ({ 0, 3, 6, 9 }), 33 },
    { "m7b5", pitchClassFlags ({ 0, 3, 6, 10 }), 34 },
    { "Major", pitchClassFlags ({ 0, 2, 4, 5, 7, 9, 11 }), 35 },
    { "Minor", pitchClassFlags ({ 0, 2, 3, 5, 7, 8, 10 }), 36 },
    { "Harmonic Minor", pitchClassFlags ({ 0, 2, 3, 5, 7, 8, 11 }), 37 },
    { "Melodic Minor", pitchClassFlags ({ 0, 2, 3, 5, 7, 9, 11 }), 38 },
    { "Augmented", pitchClassFlags ({ 0, 2, 3, 5, 7, 9, 11 }), 39 },
    { "Whole Tone", pitchClassFlags ({ 0, 2, 4, 6, 8, 10 }), 40 },
    { "Tritone", pitchClassFlags ({ 0, 1, 4, 6, 7, 10 }), 41 },
    { "Blues", pitchClassFlags ({ 0, 3, 5, 6, 7, 10 }), 42 },
    { "Major Pentatonic", pitchClassFlags ({ 0, 2, 4, 7, 9 }), 43 },
    { "Minor Pentatonic", pitchClassFlags ({ 0, 3, 5, 7, 10 }), 44 },
    { "Dorian", pitchClassFlags ({ 0, 2, 3, 5, 7, 9, 10 }), 45 },
    { "Phrygian", pitchClassFlags ({ 0, 1, 3, 5, 7, 8, 10 }), 46 },
    { "Lydian", pitchClassFlags ({ 0, 2, 4, 6, 7, 9, 11 }), 47 },
    { "Mixolydian", pitchClassFlags ({ 0, 2, 4, 5, 7, 9, 10 }), 48 },
    { "Locrian", pitchClassFlags ({ 0, 1, 3, 5, 6, 8, 10 }), 49 },
    { "Chromatic", pitchClassFlags ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), 50 },
    { "Dim Whole Half", pitchClassFlags ({ 0, 2, 3, 5, 6, 8, 9, 11 }), 51 },
    { "Dim Half Whole", pitchClassFlags ({ 0, 1, 3, 4, 6, 7, 9, 10 }), 52 },
    { "Dim Whole Tone", pitchClassFlags ({ 0, 1, 3, 4, 6, 8, 10 }), 53 },
    { "Altered", pitchClassFlags ({ 0, 1, 3, 4, 6, 8, 10 }), 54 },
    { "Half Diminished", pitchClassFlags ({ 0, 2, 3, 5, 6, 8, 10 }), 55 },
    { "Major Locrian", pitchClassFlags ({ 0, 2, 4, 5, 6, 8, 10 }), 56 },
    { "Lydian Dominant", pitchClassFlags ({ 0, 2, 4, 6, 7, 9, 10 }), 57 },
    { "Lydian Augmented", pitchClassFlags ({ 0, 2, 4, 6, 8, 9, 11 }), 58 },
    { "Phrygian Dominant", pitchClassFlags ({ 0, 1, 4, 5, 7, 8, 10 }), 59 },
    { "Dorian b2", pitchClassFlags ({ 0, 1, 4, 5, 7, 8, 10 }), 60 },
    { "Bebop Dominant", pitchClassFlags ({ 0, 2, 4, 5, 7, 9, 10, 11 }), 61 },
    { "Bebop Major", pitchClassFlags ({ 0, 2, 4, 5, 7, 8, 9, 11 }), 62 },
    { "Bebop Minor", pitchClassFlags ({ 0, 2, 3, 4, 5, 7, 9, 10 }), 63 },
    { "Hungarian Minor", pitchClassFlags ({ 0, 2, 3, 6, 7, 8, 11 }), 64 },
    { "Gypsy", pitchClassFlags ({ 0, 2, 3, 6, 7, 8, 10 }), 65 },
    { "In", pitchClassFlags ({ 0, 1, 5, 7, 8 }), 66 },
    { "Insen", pitchClassFlags ({ 0, 1, 5, 7, 10 }), 67 },
    { "Iwato", pitchClassFlags ({ 0, 1, 5, 6, 10 }), 68 },
    { "Hirajoshi", pitchClassFlags ({ 0, 2, 3, 7, 8 }), 69 },
    { "Istrian", pitchClassFlags ({ 0, 1, 3, 4, 6, 7 }), 70 },
    { "Persian", pitchClassFlags ({ 0, 1, 4, 5, 6, 8, 11 }), 71 },
    { "Ukrainian Dorian", pitchClassFlags ({ 0, 2, 3, 6, 7, 9, 10 }), 72 },
    { "Enigmatic", pitchClassFlags ({ 0, 1, 4, 6, 8, 10, 11 }), 73 },
} };

/** The separate entry that names any set nothing else matches. */
inline constexpr ChordOrScale chordAndScaleUserEntry { "User", pitchClassFlags ({ 0 }), 0 };

//==============================================================================
/** Position of a type name in `chordTypeNames` (exact comparison); -1 when absent. */
int chordTypeIndex (const char* name) noexcept;
int chordTypeIndex (const juce::String& name) noexcept;

/** The formula whose name equals `chordTypeNames`[type], searched group by group; nullptr
    when there is none (type 41 "User", or a type outside 0..41). */
const ChordFormula* formulaForChordType (int type) noexcept;

/** The pitch classes of a chord type relative to its root, as a 12-bit mask (bit 0, the
    root, always set; "oct" gives the root alone). */
std::uint16_t chordTypePitchClassMask (int type) noexcept;

/** Position 0..72 of the first entry of `chordAndScaleNames` whose flags equal `flags` read
    from `root` upward (entry flag i against flags[(root + i) mod 12]); 73 ("User") when none.
    No allocation. */
int matchChordOrScale (int root, const PitchClassFlags& flags) noexcept;

/** The chord-scale move of a note when a chord with root `root` changes type from
    `fromType` to `toType`: a note on a degree where the two chord scales differ moves by
    the difference; every other note stays. Returns the new note. */
int moveNoteForChordTypeChange (int note, int root, int fromType, int toType) noexcept;
