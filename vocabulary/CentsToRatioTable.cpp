/*
 * Powers are computed in double and then rounded to float; index 0 holds -2400 cents (0.25), index
 * 4800 holds 4.
 */
#include "vocabulary/CentsToRatioTable.h"

#include <cmath>
#include <mutex>

std::array<float, centsTableSize> centsToRatioTable {};

void buildCentsTable() noexcept
{
    static std::once_flag once;
    std::call_once (once, [] {
        for (int i = -centsTableRange; i <= centsTableRange; ++i)
            centsToRatioTable[static_cast<std::size_t> (i + centsTableRange)] = static_cast<float> (std::pow (2.0, i / 1200.0));
    });
}
