#pragma once

#include "fx/RBJFilter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vgk::test
{

constexpr double filterTestPi = 3.14159265358979323846;

/** Steady-state amplitude ratio of a filter for a sine at an exact bin frequency:
    bin cycles per measureLength samples, after settleLength samples of settling, measured
    on channel 0 of process() by projection onto sine and cosine. */
inline double measureSineGain (RBJFilter& filter, int bin, int measureLength = 8192, int settleLength = 32768)
{
    const int total = settleLength + measureLength;
    std::vector<float> left ((size_t) total), right ((size_t) total);
    const double w = 2.0 * filterTestPi * bin / measureLength;

    for (int i = 0; i < total; ++i)
        left[(size_t) i] = right[(size_t) i] = (float) (0.5 * std::sin (w * i));

    for (int start = 0; start < total; start += 512)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        filter.process (std::min (512, total - start), channels);
    }

    double s = 0.0, c = 0.0;

    for (int i = settleLength; i < total; ++i)
    {
        s += left[(size_t) i] * std::sin (w * i);
        c += left[(size_t) i] * std::cos (w * i);
    }

    return 2.0 * std::hypot (s, c) / measureLength / 0.5;
}

/** Deterministic full-scale noise. */
inline std::vector<float> makeNoise (int length, std::uint32_t seed = 99u)
{
    std::vector<float> v ((size_t) length);

    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) ((double) seed / 2147483648.0 - 1.0);
    }

    return v;
}

} // namespace vgk::test
