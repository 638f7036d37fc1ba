#include "control/EnvelopeDetector.h"

#include <cmath>

namespace
{
/** exp(-numerator / denominator); 0 (follow at once) for a denominator that is not a
    positive finite number, where the formula would divide by zero or grow without bound. */
double coefficientFor (double numerator, double denominator) noexcept
{
    if (! (denominator > 0.0) || ! std::isfinite (denominator))
        return 0.0;
    return std::exp (-numerator / denominator);
}
} // namespace

EnvelopeDetectorV1::EnvelopeDetectorV1 (double rate) noexcept
    : sampleRate (rate)
{
}

double EnvelopeDetectorV1::recompute() noexcept
{
    const double coefficient = coefficientFor (2200.0, timeMs * sampleRate);
    gain = 1.0 - coefficient;
    return coefficient;
}

double EnvelopeDetectorV1::setTimeMs (double ms) noexcept
{
    timeMs = ms;
    return recompute();
}

double EnvelopeDetectorV1::setTimeSamples (int n) noexcept
{
    const float product = static_cast<float> (n) * 1000.0f;
    timeMs = sampleRate > 0.0 ? static_cast<double> (product) / sampleRate : 0.0;

    const double coefficient = coefficientFor (2.2, static_cast<double> (n));
    gain = 1.0 - coefficient;
    return coefficient;
}

double EnvelopeDetectorV1::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    return recompute();
}

AttRelEnvelopeV1::AttRelEnvelopeV1 (double rate) noexcept
    : attack (rate), release (rate)
{
}

void AttRelEnvelopeV1::setSampleRate (double rate) noexcept
{
    attack.setSampleRate (rate);
    release.setSampleRate (rate);
}
