#pragma once

#include <array>

/** Pitch ratios by cents for the voices: entry i + 2400 = 2^(i / 1200) for i = -2400..2400
    (two octaves each way, 4801 floats).

    The array is zero until `buildCentsTable` has run (constant-initialised storage, so no
    static-initialisation order hazard); build it once off the audio thread (the processor's
    constructor does), after which any thread may read it without locking.
*/
inline constexpr int centsTableRange = 2400;
inline constexpr int centsTableSize = 2 * centsTableRange + 1;

extern std::array<float, centsTableSize> centsToRatioTable;

/** Fills `centsToRatioTable` the first time it is called; later calls return at once.
    Safe to call from several threads. */
void buildCentsTable() noexcept;

/** The ratio for a whole number of cents, clamped to +-2400. No allocation. */
inline float centsToRatio (int cents) noexcept
{
    const int clamped = cents < -centsTableRange ? -centsTableRange : (cents > centsTableRange ? centsTableRange : cents);
    return centsToRatioTable[static_cast<std::size_t> (clamped + centsTableRange)];
}
