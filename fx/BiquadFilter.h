#pragma once

#include "fx/RBJBiquad.h"
#include "fx/RBJFilter.h"

#include <array>
#include <cstddef>

namespace juce::dsp
{
template <typename SampleType> class AudioBlock;
}

/** A two-channel cookbook biquad designed by EQFilterType number: the equaliser's shelf
    and peak bands, the effects module's presence shelf and the reverb's tone shelves.

    Section 0 is the design master; every design is copied into the other channel's
    section, which keeps its own state. It is silent until its first accepted setup.

    Threads: the owner serialises setup against processing (under its lock or on the audio
    thread itself). Processing, setup and reset never allocate.
*/
class BiquadFilter : public RBJFilter
{
public:
    BiquadFilter();

    /** Designs both channels for an EQFilterType (0 high-pass, 1 low shelf, 2 peak,
        3 high shelf, 4 low-pass) with Q = convertQ (q). Rejected without any change: a
        sample rate not above 0, a frequency below 0, q below 1e-6, a non-finite argument
        and a type outside 0..4. A frequency at or above 0.49 fs is designed at 0.49 fs, where
        the cookbook formulas are still stable. The state is kept, so a running filter
        changes its response without a click from a reset. */
    void setup (int type, float sampleRate, float frequencyHz, float q, float gainDb) noexcept;

    void process (int numSamples, float* const* channels) override;
    void processChannel (int channel, const float* input, float* output, int numSamples) override;
    void processMono (int numSamples, float* samples) override;
    void getMagnitudeResponse (const std::vector<float>& angularFrequencies,
                               std::vector<float>& magnitudesDb) override;

    /** The magnitude in dB at w radians per sample. */
    float getMagnitude (float w) override;
    void reset() override;

    /** q x 0.7071: q 1 gives a Butterworth-damped section for the cuts and the slope-1
        shelves, and a peak about 1.414/q octaves wide. */
    float convertQ (float q) override { return q * 0.7071f; }

    /** Filters input channel c into output channel c (c = 0, 1) for the input block's
        length. Writes nothing unless the input block has exactly two channels. */
    void processBlock (const juce::dsp::AudioBlock<const float>& input,
                       juce::dsp::AudioBlock<float>& output) noexcept;

    const RBJBiquad& getSection (int channel) const noexcept { return sections[(std::size_t) channel]; }

private:
    std::array<RBJBiquad, 2> sections;
};
