#pragma once

#include "fx/RBJFilter.h"
#include "fx/SmoothedBandFilter.h"

/** A smoothly retunable Butterworth-family filter (order 1..6, two channels) behind the
    RBJFilter interface: the equaliser's cut and band-pass bands, its solo listen filters and
    the effects module's fixed high-pass.

    Retuning (setup, setParameter, setBand, ...) glides over 2048 samples of process or
    processMono; the first setup after construction takes effect at once. Until then the
    filter passes audio unchanged.

    Threads: the owner serialises retuning against processing (the equaliser's spin lock,
    or the audio thread itself). Processing and retuning never allocate; only
    getMagnitudeResponse does (it resizes its output), for the drawing code.
*/
class MITFilter : public RBJFilter
{
public:
    void process (int numSamples, float* const* channels) override;

    /** One channel with the target design and that channel's state; takes no part in a glide. */
    void processChannel (int channel, const float* input, float* output, int numSamples) override;
    void processMono (int numSamples, float* samples) override;

    /** dB at each angular frequency (radians per sample), floored at -100. */
    void getMagnitudeResponse (const std::vector<float>& angularFrequencies,
                               std::vector<float>& magnitudesDb) override;

    /** The linear magnitude at a normalised frequency x in cycles per sample (not dB and not
        radians, unlike BiquadFilter). */
    float getMagnitude (float x) override;
    void reset() override;

    /** Sets one design parameter by id (1 frequency, 2 Q, 4 bandwidth, 0 sample rate,
        7 order) and glides to it; an id the design lacks (Q on the band-pass) is ignored. */
    void setParameter (int parameterId, double value);

    /** Forgets every applied parameter set and the state, as a newly constructed filter:
        the next setup takes effect at once. For owners that reuse pooled filters. */
    void restart() noexcept { kitFilter.restart(); }

    const vgk::SmoothedBandFilter& getKitFilter() const noexcept { return kitFilter; }

protected:
    explicit MITFilter (vgk::BandFilterShape shape);

    vgk::SmoothedBandFilter kitFilter;
};

/** The low-pass and high-pass: the same setup with a resonance q (1 = maximally flat at
    order 2; the design accepts 0.02..40). */
class LHPassFilter : public MITFilter
{
public:
    /** Starts from the design's default parameters and sets rate, cutoff, order and Q. */
    virtual void setup (float sampleRate, float frequencyHz, int order, float q) = 0;

protected:
    using MITFilter::MITFilter;
    void setupWithCutoff (float sampleRate, float cutoffHz, int order, float q);
};

/** Butterworth-family low-pass; a cutoff below 50 Hz is raised to 50 Hz by setup. */
class LowPassFilter : public LHPassFilter
{
public:
    LowPassFilter();
    void setup (float sampleRate, float frequencyHz, int order, float q) override;
};

/** Butterworth-family high-pass; a cutoff above fs/2 - 100 Hz is lowered to it by setup. */
class HighPassFilter : public LHPassFilter
{
public:
    HighPassFilter();
    void setup (float sampleRate, float frequencyHz, int order, float q) override;
};

/** Butterworth-family band-pass between two edges (centre = their mean, bandwidth = their
    difference); order n gives a response of order 2n. */
class BandPassFilter : public MITFilter
{
public:
    BandPassFilter();

    /** Starts from the default parameters: rate, order and the band low..high. */
    void setup (float sampleRate, int order, float low, float high);

    /** Moves both edges; sample rate and order stay. */
    void setBand (float low, float high);

    /** setBand (x, high) unless x is within 0.001 Hz of the lower edge. */
    void setLowFrequency (float x);

    /** setBand (low, x) when x differs from the upper edge and lies above the lower edge. */
    void setHighFrequency (float x);

    float getLowHz() const noexcept { return lowHz; }
    float getHighHz() const noexcept { return highHz; }

private:
    float lowHz = 20.0f;
    float highHz = 20000.0f;
};
