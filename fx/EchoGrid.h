#pragma once

#include "fx/EffectsUiConstants.h"

#include <cmath>

namespace vgk
{
/** The echo's tempo grid: the note value of one grid step, in whole notes, for grid index
    0..17: straight 1 .. 1/32, triplet 2/3 .. 1/48, dotted 3/2 .. 3/64. The echo's taps and
    the echo editor both read it; it is a constant table, safe on every thread. */
inline constexpr int echoGridSize = 18;

inline constexpr float echoGridWholeNotes[echoGridSize] = {
    1.0f, 1.0f / 2.0f, 1.0f / 4.0f, 1.0f / 8.0f, 1.0f / 16.0f, 1.0f / 32.0f,
    2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 6.0f, 1.0f / 12.0f, 1.0f / 24.0f, 1.0f / 48.0f,
    3.0f / 2.0f, 3.0f / 4.0f, 3.0f / 8.0f, 3.0f / 16.0f, 3.0f / 32.0f, 3.0f / 64.0f
};

/** A grid index from a setting that may lie outside 0..17 (a preset file, host automation). */
inline constexpr int clampEchoGridIndex (int index) noexcept
{
    return index < 0 ? 0 : (index >= echoGridSize ? echoGridSize - 1 : index);
}

/** The tempo the echo syncs to: the whole-number part of bpm, limited to 1..300
    (zero, negative and NaN give 1). */
inline int clampEchoTempo (double bpm) noexcept
{
    if (! (bpm >= 1.0))
        return 1;

    return bpm >= 300.0 ? 300 : (int) bpm;
}

/** The length of `multiplier` grid steps in seconds, single precision:
    beatUnit × note value × multiplier × 60 / bpm. The arguments are taken as given. */
inline float echoDelaySeconds (int beatUnit, int gridIndex, int multiplier, int bpm) noexcept
{
    return (float) beatUnit * echoGridWholeNotes[clampEchoGridIndex (gridIndex)]
           * (float) multiplier * 60.0f / (float) bpm;
}

/** The echo's single-precision grid is the shared note-value table rounded to float; the
    check keeps the two from drifting apart (the echo's rendered sound depends on the floats). */
constexpr bool echoGridMatchesSyncNotes() noexcept
{
    for (int i = 0; i < echoGridSize; ++i)
        if (echoGridWholeNotes[i] != (float) kSyncNoteLengths[(unsigned) i])
            return false;
    return true;
}
static_assert (echoGridSize == kSyncNoteCount && echoGridMatchesSyncNotes(),
               "the echo grid must equal the sync note lengths");
} // namespace vgk
