#pragma once

#include <vector>

/** The filter-type numbering shared by BiquadFilter::setup, the equaliser bands and the
    equaliser's filter-type parameter (0..5). */
enum class EQFilterType : int
{
    LoCut    = 0,   ///< biquad high-pass, or a Butterworth HighPassFilter as an equaliser band
    LoShelf  = 1,
    Peak     = 2,
    HiShelf  = 3,
    HiCut    = 4,   ///< biquad low-pass, or a Butterworth LowPassFilter as an equaliser band
    BandPass = 5    ///< only as an equaliser band (a Butterworth BandPassFilter)
};

/** The two-channel, block-based filter interface every filter of the effects chain is
    used through (biquads, the Butterworth band filters and the series chain).

    Threads: the owner serialises design changes against processing (the equaliser holds
    its spin lock around both); processing runs on the audio thread and must not allocate.
    Only getMagnitudeResponse may allocate (it resizes its output), so it is for the
    drawing code, not the audio thread.
*/
class RBJFilter
{
public:
    virtual ~RBJFilter() = default;

    /** Filters numChannels channel buffers in place. */
    virtual void process (int numSamples, float* const* channels) = 0;

    /** Filters one channel (0 or 1) from input to output through that channel's state. */
    virtual void processChannel (int channel, const float* input, float* output, int numSamples) = 0;

    /** Filters one buffer in place through the first channel's state. */
    virtual void processMono (int numSamples, float* samples) = 0;

    /** Resizes magnitudesDb to the size of angularFrequencies (radians per sample) and
        fills it with the magnitude in dB at each of them, floored at -100 dB. */
    virtual void getMagnitudeResponse (const std::vector<float>& angularFrequencies,
                                       std::vector<float>& magnitudesDb) = 0;

    /** The magnitude at one frequency; the unit depends on the implementation (the biquad
        answers in dB for radians per sample, the Butterworth filters linearly for cycles
        per sample). */
    virtual float getMagnitude (float frequency) = 0;

    /** Clears the filter state and keeps the design. */
    virtual void reset() = 0;

    /** Maps the user's q to the Q the design uses; unchanged unless a design says otherwise. */
    virtual float convertQ (float q) { return q; }

    int numChannels = 2;
};
