#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vgk::test
{

/** Deterministic noise between -0.5 and 0.5 (a linear congruential sequence from `seed`). */
inline std::vector<float> halfScaleNoise (int length, std::uint32_t seed)
{
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) ((double) seed / 4294967296.0 - 0.5);
    }
    return x;
}

/** A stereo response of decaying noise whose channels differ (seeds `seed` and `seed` + 1),
    falling by e^-`decay` over its length: a reverb's impulse in miniature. */
inline juce::AudioBuffer<float> decayingNoiseResponse (int length, std::uint32_t seed, float decay)
{
    juce::AudioBuffer<float> r (2, length);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto n = halfScaleNoise (length, seed + (std::uint32_t) ch);
        for (int i = 0; i < length; ++i)
            r.setSample (ch, i, n[(size_t) i] * std::exp (-decay * (float) i / (float) length));
    }
    return r;
}

} // namespace vgk::test
