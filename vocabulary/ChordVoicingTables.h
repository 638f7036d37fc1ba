#pragma once

#include "vocabulary/GuitarStrings.h"

#include <array>

/** The chord fingering tables that `GuitarChord` reads.

    Row index = type x 36 + root x 3 + variant (type slowest, variant fastest): 42 types x 12
    roots x 3 variants. The rows of type 41 ("User") are all zero and never read.

    `chordVoicingTable`: for every chord of types 0..40 three playable shapes in standard
    tuning. Each shape plays 2 to 6 strings, every played string sounds a chord tone, the
    lowest played string sounds the root, no fret is above 18 and the fretted strings lie
    within a four-fret hand position. The three variants differ and climb the neck: variant 0
    is the open or lowest position, variant 2 the highest. The shapes are worked out by a
    search over every hand position (scored for completeness of the chord, fullness, stretch
    and muted inner strings) with a few well-known shapes fixed by hand.

    `chordFullVoicingTable`: the same rows with every muted string given a fret, by
    preference one inside the shape's position that sounds a chord tone; played strings keep
    their frets. Used where a string the voicing mutes must still sound in the chord.

    Threads: both tables are computed once, on first use, under the language's thread-safe
    initialisation of a function-local static (a few milliseconds, and it allocates): touch
    `chordVoicingTable()` once off the audio thread before audio runs (constructing any
    `GuitarChord` does). Afterwards they are read-only and free to read from any thread.
*/
inline constexpr int chordVoicingRowsPerType = 36;
inline constexpr int chordVoicingRowCount = 42 * chordVoicingRowsPerType;

using ChordVoicingRows = std::array<FretShape, chordVoicingRowCount>;

const ChordVoicingRows& chordVoicingTable();
const ChordVoicingRows& chordFullVoicingTable();

/** The row of a chord: type x 36 + root x 3 + variant. */
constexpr int chordVoicingRow (int type, int root, int variant) noexcept
{
    return type * chordVoicingRowsPerType + root * 3 + variant;
}
