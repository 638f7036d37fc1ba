#pragma once

#include <cstddef>
#include <cstdint>

/** The envelope settings image that every sample group carries and that a voice copies at
    note start (the product configurator may adjust the copy before the voice starts).

    Plain data, 112 bytes, laid out field by field in the order the voice envelope uses.
    The five coefficients and the computed lengths are filled by the voice envelope's prepare
    step; on input only the times, levels, flags and the curve matter.

    Threads: built by the database loader, copied on the audio thread; no operation here.
*/
struct EnvelopeSettings
{
    float attackCoefficient = 0.0f;
    float decayCoefficient = 0.0f;
    float sustainGain = 0.0f;
    float releaseCoefficient = 0.0f;
    float quickReleaseCoefficient = 0.0f;

    float attackTime = 0.0f;        // seconds
    float decayTime = 0.0f;         // seconds
    float sustainLevel = 0.0f;      // dB
    float releaseTime = 0.0f;       // seconds
    float quickReleaseTime = 0.0f;  // seconds

    std::uint32_t holdCounter = 0;
    std::int32_t holdSamples = 0;   // computed
    std::int32_t delaySamples = 0;  // computed
    float holdTime = 0.0f;          // seconds
    float delayTime = 0.0f;         // seconds
    bool longRelease = false;
    std::int32_t curveType = 0;
    std::uint64_t attackLength = 0;         // computed
    std::uint64_t unused = 0;
    std::uint64_t releaseLength = 0;        // computed
    std::uint64_t quickReleaseLength = 0;   // computed
    float curveShape = 2.0f;
};

static_assert (sizeof (EnvelopeSettings) == 112, "envelope settings image is 112 bytes");
static_assert (offsetof (EnvelopeSettings, curveShape) == 26 * 4, "curve shape is the 27th 32-bit value");
