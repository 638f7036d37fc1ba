#pragma once

#include <cmath>

/** Three tiny value types for control-rate modulation: a sine LFO, a sample-count timer and
    a one-pole smoother. They belong to whoever embeds them (the voice vibrato, the control
    module); any thread, no lock, no allocation, safe on the audio thread.
*/

/** Sine low-frequency oscillator; phase in radians. */
class SineOscillator
{
public:
    /** Stores f and recomputes the increment, unless f is the current frequency. */
    void setFrequency (double f) noexcept
    {
        if (f == frequency)
            return;
        frequency = f;
        updateIncrement();
    }

    void setSampleRate (double rate) noexcept
    {
        sampleRate = rate;
        updateIncrement();
    }

    /** increment = frequency x 2 pi / sample rate (0 for a sample rate of 0 or less). */
    void updateIncrement() noexcept
    {
        increment = sampleRate > 0.0 ? frequency * period / sampleRate : 0.0;
    }

    void resetPhase() noexcept { phase = 0.0; }

    /** sin(phase), then one step on, wrapped below 2 pi. */
    float next() noexcept
    {
        const auto value = static_cast<float> (std::sin (phase));
        phase += increment;
        if (phase >= period)
            phase = std::fmod (phase, period);
        return value;
    }

    double getFrequency() const noexcept { return frequency; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getIncrement() const noexcept { return increment; }
    double getPhase() const noexcept { return phase; }

private:
    double period = 2.0 * 3.14159265358979323846;
    double frequency = 0.0;
    double phase = 0.0;
    double sampleRate = 44100.0;
    double increment = 0.0;
};

/** Counts samples up to a length given in milliseconds. */
class SampleTimer
{
public:
    /** Returns the new length in samples: (int) (sampleRate x ms x 0.001). */
    int setMilliseconds (float ms) noexcept
    {
        milliseconds = ms;
        return recompute();
    }

    int setSampleRate (int rate) noexcept
    {
        sampleRate = rate;
        return recompute();
    }

    /** True once the position has reached the length; otherwise one step on and false. */
    bool advance() noexcept
    {
        if (position >= lengthSamples)
            return true;
        ++position;
        return false;
    }

    /** position / length; 1 for a timer of length 0 (it is already done). */
    float progress() const noexcept
    {
        return lengthSamples > 0 ? static_cast<float> (position) / static_cast<float> (lengthSamples) : 1.0f;
    }

    void reset() noexcept { position = 0; }

    int getLength() const noexcept { return lengthSamples; }
    int getPosition() const noexcept { return position; }

private:
    int recompute() noexcept
    {
        lengthSamples = static_cast<int> (static_cast<float> (sampleRate) * milliseconds * 0.001f);
        return lengthSamples;
    }

    float milliseconds = 0.0f;
    int sampleRate = 44100;
    int lengthSamples = 0;
    int position = 0;
};

/** value += 0.005 x (target - value) per step, the same smoothing as the voice vibrato. */
class OnePoleSmoother
{
public:
    void setTarget (float t) noexcept { target = t; }

    float next() noexcept
    {
        value = target * 0.005f + value * 0.995f;
        return value;
    }

    /** Value and target back to 0. */
    void reset() noexcept
    {
        value = 0.0f;
        target = 0.0f;
    }

    float getValue() const noexcept { return value; }
    float getTarget() const noexcept { return target; }

private:
    float value = 0.0f;
    float target = 0.0f;
};
