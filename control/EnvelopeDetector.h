#pragma once

/** The coefficient of a one-pole envelope follower from a time in milliseconds and a sample
    rate: coefficient = exp(-2.2 / time in samples), gain = 1 - coefficient, so a follower
    level = coefficient x level + gain x input rises from 10 % to 90 % of a step in about the
    set time. The compressor owns these and runs the follower step itself.

    A time, length or sample rate of 0 or less (or not finite) gives coefficient 0 and gain 1,
    a follower that tracks its input at once, instead of dividing by zero.

    Threads: whoever owns it (the compressor sets times off the audio thread under its own
    hand-over); no lock, no allocation.
*/
class EnvelopeDetectorV1
{
public:
    explicit EnvelopeDetectorV1 (double sampleRate) noexcept;
    virtual ~EnvelopeDetectorV1() = default;

    /** Stores the time and recomputes; returns the coefficient. */
    virtual double setTimeMs (double ms) noexcept;
    virtual double getTimeMs() const noexcept { return timeMs; }
    virtual double getGain() const noexcept { return gain; }

    /** The time as a length in samples: stores n x 1000 / sample rate as the time; returns
        the coefficient exp(-2.2 / n). */
    virtual double setTimeSamples (int n) noexcept;

    /** Stores the rate and recomputes with the current time; returns the coefficient. */
    virtual double setSampleRate (double rate) noexcept;
    virtual double getSampleRate() const noexcept { return sampleRate; }

private:
    double recompute() noexcept;

    double sampleRate;
    double timeMs = 1.0;
    double gain = 1.0;
};

/** An attack and a release detector that share a sample rate. Threads: as `EnvelopeDetectorV1`. */
class AttRelEnvelopeV1
{
public:
    explicit AttRelEnvelopeV1 (double sampleRate) noexcept;
    virtual ~AttRelEnvelopeV1() = default;

    virtual void setAttackMs (double ms) noexcept { attack.setTimeMs (ms); }
    virtual void setReleaseMs (double ms) noexcept { release.setTimeMs (ms); }

    /** Recomputes both detectors with their own times. */
    virtual void setSampleRate (double rate) noexcept;

    const EnvelopeDetectorV1& getAttack() const noexcept { return attack; }
    const EnvelopeDetectorV1& getRelease() const noexcept { return release; }

private:
    EnvelopeDetectorV1 attack;
    EnvelopeDetectorV1 release;
};
