#pragma once

#include "vocabulary/ChordTables.h"
#include "vocabulary/GuitarStrings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** A list of MIDI notes in the caller's order, with a fixed capacity and no heap memory, so
    chord recognition can run on the audio thread. Notes past the capacity are dropped. */
class ChordNoteList
{
public:
    static constexpr int capacity = 128;

    ChordNoteList() = default;
    ChordNoteList (std::initializer_list<int> list) noexcept
    {
        for (int note : list)
            push_back (note);
    }

    void push_back (int note) noexcept
    {
        if (count < capacity)
            notes[static_cast<std::size_t> (count++)] = note;
    }

    void clear() noexcept { count = 0; }
    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    int operator[] (int index) const noexcept { return notes[static_cast<std::size_t> (index)]; }
    const int* data() const noexcept { return notes.data(); }

private:
    std::array<int, capacity> notes {};
    int count = 0;
};

/** What `detectFromNotes` found: root, type (41 when nothing matched), the matching table
    variant 0..2 or 3, and the bass (always the root). */
struct ChordDetection
{
    std::int32_t root = 0;
    std::int32_t type = userChordType;
    std::int32_t voicingMode = 3;
    std::int32_t bass = 0;
};

/** One chord on a six-string guitar in standard tuning: what it is (root, type, bass) and
    how it is fingered (one fret per string), with conversion both ways: from a name to a
    table voicing re-voiced for a wanted bass note, and from notes or a fingering back to a
    name (chord recognition).

    A plain value: copying takes every field; it owns no heap memory and none of its
    operations allocates, except `chordNotes` and `getName` (which return new objects).
    It has no lock: whoever embeds a chord decides which thread touches it. The voicing
    tables are built on first use (see `chordVoicingTable`), which the first chord
    constructed off the audio thread takes care of.

    Fields are public, as in a record; change them through the setters so that the voicing,
    `pitchClasses` and the selector indices stay consistent.
*/
class GuitarChord
{
public:
    /** C major, frets x 3 2 0 1 0. */
    GuitarChord() noexcept;

    /** Built through `set` (type, root). */
    GuitarChord (int root, int type) noexcept;

    //==============================================================================
    // Setters. Each ends by refreshing `pitchClasses` and the selector indices. A type above
    // 41 or below 0 is stored as 41 ("User") and then no voicing is applied. Roots and basses
    // are taken modulo 12; a voicing mode outside 0..3 counts as 0.

    /** New type; the bass becomes the root; re-voiced unless the type is 41 or the voicing
        mode is 3. */
    void setType (int newType) noexcept;

    /** New root (and bass); re-voiced unless the type is 41 or the voicing mode is 3. */
    void setRoot (int newRoot) noexcept;

    /** Type and root with voicing mode 0 and the bass on the root; re-voiced unless type 41. */
    void set (int newType, int newRoot) noexcept;

    /** Every defining field at once (the parameter list's chord slots): `newBass` < 0 puts
        the bass on the root. Re-voiced unless the type is 41 or the voicing mode is 3. */
    void setAll (int newRoot, int newType, int newVoicingMode, int newBass) noexcept;

    /** Copies root, type, selector indices, voicing mode, bass and frets; `voicingIndex` and
        `pitchClasses` keep their values. */
    void copyFrom (const GuitarChord& other) noexcept;

    //==============================================================================
    // Voicing

    /** Takes the frets of the table variant (voicing modes 0..2) and moves the bass onto the
        lowest strings when it differs from the lowest sounding note. */
    void applyVoicing() noexcept;

    /** Puts `bass` on one of the three lowest strings, muting the strings below it. */
    void revoiceForBass() noexcept;

    /** Re-voices and then makes `note` the lowest (below 48) or highest (48 and above)
        sounding pitch class, within five frets of the shape's lowest fret. */
    void voiceForBassNote (int note) noexcept;

    //==============================================================================
    // Notes and names

    /** Recomputes `pitchClasses` from the type (or, for type 41, from the frets). */
    void updateNotes() noexcept;

    /** The chord's notes as MIDI numbers from root + 36 upward (the root alone for type 41
        and "oct"). Reuses the vector's storage. */
    void getChordNotes (std::vector<int>& notes) const;
    std::vector<int> chordNotes() const;

    /** Root name, type suffix, and "/" with the bass name when the bass differs: "C",
        "Am", "C/G", "DUser". Allocates. */
    juce::String getName() const;

    //==============================================================================
    // Recognition

    /** Names the chord that `notes` form (a subset test, simplest chord in table order
        first); the first `candidateCount` notes are tried as root. Unless `identifyOnly`,
        the chord is rewritten to the result (with type 41 and frets untouched when nothing
        matched). */
    ChordDetection detectFromNotes (int candidateCount, const ChordNoteList& notes, bool identifyOnly) noexcept;

    /** Names the chord that the current frets form and rewrites root, type, bass and voicing
        mode: a shape that is exactly a table voicing gets its variant, any other recognised
        shape keeps its frets with mode 3 (a slash chord when the root is not the lowest
        string); an unrecognised shape becomes type 41 on its lowest string. */
    void identifyFromFrets() noexcept;

    /** Appends the notes of a shape to `queue` (skipping pitch classes already there) and
        returns the pitch class of the first played string, -1 when none is played. */
    static int collectShapeNotes (ChordNoteList& queue, const FretShape& shapeFrets,
                                  const std::array<int, numGuitarStrings>& tuning) noexcept;

    //==============================================================================
    // Queries

    /** The fret of `string` in the full (nothing muted) version of the current table row. */
    int fullFret (int string) const noexcept;
    static int fullVoicingFret (int index, int string) noexcept;

    /** The strings with fret >= 0, ascending. */
    std::vector<int> playedStrings() const;
    int countPlayedStrings() const noexcept;

    /** True when no fret is above 20. */
    bool fretsWithinLimit() const noexcept;

    bool sameFrets (const GuitarChord& other) const noexcept;
    bool sameChord (const GuitarChord& other) const noexcept;     // root, bass and type
    bool sameVoicing (const GuitarChord& other) const noexcept;   // root, bass, mode and frets

    const PitchClassFlags& pitchClassSet() const noexcept { return pitchClasses; }

    void refreshSelectorIndices() noexcept;

    //==============================================================================
    std::int32_t root = 0;
    std::int32_t type = 0;
    std::int32_t triadIndex = 0;
    std::int32_t extensionIndex = 5;
    std::int32_t alterationIndex = 9;
    std::int32_t voicingMode = 0;        // 0..2 table variant; 3 = frets as they are
    std::int32_t bass = 0;               // pitch class that should sound lowest; -1 = none
    std::int32_t voicingIndex = 0;       // row of the voicing tables
    FretShape frets { mutedFret, 3, 2, 0, 1, 0 };
    PitchClassFlags pitchClasses {};

private:
    void storeType (int newType) noexcept;
    int lowestSoundingPitchClass() const noexcept;
    void finishChange() noexcept;
};
