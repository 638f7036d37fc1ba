#pragma once

#include <vector>

/** The common part of the precomputed fades: a length in samples from a time in seconds
    and a sample rate, a curve (decibel or linear) and a play position, −1 when idle.

    The owner starts a fade with `start()` and calls the derived class's `apply` while
    `isRunning()`; the fade returns to idle by itself when it reaches its end.

    Threads: everything on the owner's processing thread, except construction and
    `setSampleRate`, which rebuild the tables (allocation) and belong to preparation while
    the owner is not processing. Faded and copied samples come out with denormals flushed
    to 0. A fade shorter than 2 samples is rejected with
    `std::range_error`.
*/
class VTFade
{
public:
    enum CurveType { linearCurve = 0, decibelCurve = 1 };

    /** The depth of the decibel curve: fades run between 0 dB and this. */
    static constexpr float decibelRange = 180.0f;

    explicit VTFade (float seconds);
    virtual ~VTFade() = default;

    /** Recomputes the length for a new rate (same check as construction); derived fades
        rebuild their tables on every call. A fade in progress keeps its position. */
    virtual void setSampleRate (float sampleRate);

    void start() noexcept                   { position = 0; }
    void stop() noexcept                    { position = -1; }
    bool isRunning() const noexcept         { return position >= 0; }
    int getPosition() const noexcept        { return position; }
    int getLength() const noexcept          { return length; }
    float getSeconds() const noexcept       { return seconds; }
    float getSampleRate() const noexcept    { return sampleRate; }
    int getCurveType() const noexcept       { return curveType; }

    /** Switches between the decibel curve (the default) and the linear one. */
    void setCurveType (CurveType type);

protected:
    /** Recomputes the derived fade's tables for the current length and curve. */
    virtual void rebuildTables() {}

    /** Fade-out gain i of L: 0 dB down to −180 dB, or linear 1 down to 0. */
    void fillFadeOut (std::vector<float>& gains) const;
    /** Fade-in gain i of L: −180 dB up to 0 dB, or linear 0 up to 1. */
    void fillFadeIn (std::vector<float>& gains) const;

    int position = -1;
    int length = 0;
    float seconds = 0.0f;
    float sampleRate = 44100.0f;
    int curveType = decibelCurve;

private:
    void computeLength();
};

/** A fade to silence over `seconds`: the reverb's tail cut when it is switched off.

    `apply` multiplies the block by the remaining gains and zeroes whatever follows the
    end of the fade. One multiplication per sample, no allocation; processing thread only.
*/
class VTFadeOut : public VTFade
{
public:
    explicit VTFadeOut (float seconds);

    void setSampleRate (float sampleRate) override;

    /** Fades numChannels channels of numSamples in place; does nothing while idle. */
    void apply (float* const* channels, int numChannels, int numSamples) noexcept;
    void apply (float* mono, int numSamples) noexcept;
    void apply (float* left, float* right, int numSamples) noexcept;

    const std::vector<float>& getGains() const noexcept { return gains; }

private:
    void rebuildTables() override;

    std::vector<float> gains;
};

/** A crossfade from the outgoing signal to the incoming one: the equaliser's switch
    between two filter paths.

    `apply` writes fadeOut·outgoing + fadeIn·incoming into the outgoing block from the given
    offset on, and copies the incoming samples after the end of the fade. Samples before
    the offset are left alone. No allocation; processing thread only.
*/
class VTCrossFade : public VTFade
{
public:
    explicit VTCrossFade (float seconds);

    void setSampleRate (float sampleRate) override;

    /** Crossfades numChannels channels; the result is in `outgoing`. Does nothing while
        idle; an offset outside the block is limited to it. */
    void apply (const float* const* incoming, float* const* outgoing,
                int numChannels, int numSamples, int offset) noexcept;
    void apply (const float* incoming, float* outgoing, int numSamples, int offset) noexcept;
    void apply (const float* incomingLeft, const float* incomingRight,
                float* outgoingLeft, float* outgoingRight, int numSamples, int offset) noexcept;

    const std::vector<float>& getFadeIn() const noexcept  { return fadeIn; }
    const std::vector<float>& getFadeOut() const noexcept { return fadeOut; }

private:
    void rebuildTables() override;

    std::vector<float> fadeIn, fadeOut;
};
