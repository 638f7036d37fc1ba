#pragma once

#include "vocabulary/CentsToRatioTable.h"

#include <cmath>

/** Pitch ratios for the voices.

    Within two octaves each way the ratio comes from the process-wide cents table (whole
    cents, fractions dropped toward 0); beyond it from powf. The table must have been built
    (`buildCentsTable`) before the first voice starts.

    Threads: any; no allocation, no lock.
*/
inline float semitonesToPitchRatio (float semitones) noexcept
{
    if (semitones >= -24.0f && semitones <= 24.0f)
    {
        const int cents = (int) (-100.0f * semitones);   // truncated toward zero
        return centsToRatioTable[(std::size_t) (centsTableRange - cents)];
    }

    return std::pow (2.0f, semitones / 12.0f);
}

/** The cents by which a reference pitch (A4 in Hz) moves every voice: 430..450 Hz map to
    -40..+39 cents; 440 and anything outside that range give 0. */
inline int referencePitchCents (int a4Frequency) noexcept
{
    static constexpr int table[21] = { -40, -36, -32, -28, -24, -20, -16, -12, -8, -4, 0,
                                       4, 8, 12, 16, 20, 23, 27, 31, 35, 39 };

    if (a4Frequency < 430 || a4Frequency > 450)
        return 0;

    return table[a4Frequency - 430];
}
