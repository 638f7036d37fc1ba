/*
 * Runs float audio through two double-precision sections, one per channel. A setup call checks its
 * arguments, designs section 0 and copies the coefficients across, while the processing calls hand
 * their buffers to one shared sample loop. Magnitude queries read section 0, which answers for
 * both channels because they share coefficients.
 */
#include "fx/BiquadFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
// Magnitudes below 1e-30 become exact zero, well above the region near 1e-38 where floats turn
// subnormal. NaN fails both comparisons and passes through.
inline float toOutput (double y) noexcept
{
    const float f = (float) y;
    // Results too small for a float (the section already flushes its own tail) are silence.
    return (f < 1.0e-30f && f > -1.0e-30f) ? 0.0f : f;
}

// Input and output may be the same buffer, since sample i is read before it is overwritten.
inline void runSection (RBJBiquad& section, const float* input, float* output, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = toOutput (section.processSample ((double) input[i]));
}
} // namespace

BiquadFilter::BiquadFilter()
{
    // Must not exceed the size of the sections array, which the channel loops index up to this
    // count.
    numChannels = 2;
}

void BiquadFilter::setup (int type, float rate, float frequencyHz, float q, float gainDb) noexcept
{
    if (! (std::isfinite (rate) && std::isfinite (frequencyHz) && std::isfinite (q) && std::isfinite (gainDb)))
        return;

    // NaN would slip through these comparisons, hence the finiteness test before them.
    if (rate <= 0.0f || frequencyHz < 0.0f || q < 1.0e-6f)
        return;

    RBJDesignKind kind;

    switch (type)
    {
        case (int) EQFilterType::LoCut:   kind = RBJDesignKind::HighPass;  break;
        case (int) EQFilterType::LoShelf: kind = RBJDesignKind::LowShelf;  break;
        case (int) EQFilterType::Peak:    kind = RBJDesignKind::Peaking;   break;
        case (int) EQFilterType::HiShelf: kind = RBJDesignKind::HighShelf; break;
        case (int) EQFilterType::HiCut:   kind = RBJDesignKind::LowPass;   break;
        default: return;
    }

    // Above Nyquist the cookbook's sine turns negative and the poles leave the unit circle;
    // this happens with the equaliser's 20 kHz top at rates below 40 kHz.
    const double f = std::fmin ((double) frequencyHz, 0.49 * (double) rate);

    // For example, 20 kHz at a rate of 32 kHz is designed at 15680 Hz.
    sections[0].design (kind, f, (double) rate, (double) convertQ (q), (double) gainDb);

    for (size_t c = 1; c < sections.size(); ++c)
        sections[c].copyCoefficientsFrom (sections[0]);
}

void BiquadFilter::process (int numSamples, float* const* channels)
{
    for (int c = 0; c < numChannels; ++c)
        runSection (sections[(size_t) c], channels[c], channels[c], numSamples);
}

void BiquadFilter::processChannel (int channel, const float* input, float* output, int numSamples)
{
    runSection (sections[(size_t) channel], input, output, numSamples);
}

// Advances the same section state as channel 0 of the other processing calls, so mixing them on
// different signals carries history across.
void BiquadFilter::processMono (int numSamples, float* samples)
{
    runSection (sections[0], samples, samples, numSamples);
}

void BiquadFilter::getMagnitudeResponse (const std::vector<float>& angularFrequencies, std::vector<float>& magnitudesDb)
{
    magnitudesDb.resize (angularFrequencies.size());

    for (size_t i = 0; i < angularFrequencies.size(); ++i)
        magnitudesDb[i] = sections[0].getMagnitudeDb (angularFrequencies[i]);
}

float BiquadFilter::getMagnitude (float w)
{
    return sections[0].getMagnitudeDb (w);
}

void BiquadFilter::reset()
{
    for (auto& s : sections)
        s.reset();
}

void BiquadFilter::processBlock (const juce::dsp::AudioBlock<const float>& input,
                                 juce::dsp::AudioBlock<float>& output) noexcept
{
    if ((int) input.getNumChannels() != numChannels || (int) output.getNumChannels() < numChannels)
        return;

    // Never write past a shorter output block.
    jassert (output.getNumSamples() >= input.getNumSamples());
    // Release builds drop the assertion, so this minimum is what bounds the writes.
    const int numSamples = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());

    for (int c = 0; c < numChannels; ++c)
        runSection (sections[(size_t) c], input.getChannelPointer ((size_t) c),
                    output.getChannelPointer ((size_t) c), numSamples);
}
