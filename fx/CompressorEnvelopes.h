#pragma once

#include "control/EnvelopeDetector.h"

/** The attack/release pair that smooths the compressor's computed gain. The set times are
    stretched: the attack detector runs at 4 x and the release detector at 2.5 x the time it
    is given, so the knob times read as the feel of the gain change rather than the raw
    rise time of the one-pole.

    Threads: owned and stepped by the compressor on the audio thread; no lock, no allocation.
*/
class CfAttRelEnvelope final : public AttRelEnvelopeV1
{
public:
    static constexpr double attackStretch = 4.0;
    static constexpr double releaseStretch = 2.5;

    explicit CfAttRelEnvelope (double sampleRate) noexcept : AttRelEnvelopeV1 (sampleRate) {}

    void setAttackMs (double ms) noexcept override   { AttRelEnvelopeV1::setAttackMs (ms * attackStretch); }
    void setReleaseMs (double ms) noexcept override  { AttRelEnvelopeV1::setReleaseMs (ms * releaseStretch); }
};

/** Attack/release of the compressor's level detectors (peak and mean square), with the
    times as set. Threads: as `CfAttRelEnvelope`. */
class PeakAttRelEnvelope : public AttRelEnvelopeV1
{
public:
    using AttRelEnvelopeV1::AttRelEnvelopeV1;
};

/** The slow average behind the compressor's automatic make-up gain: one detector (10 s by
    default) and the two decibel values the make-up rule keeps.

    Threads: the audio thread's; the compressor refreshes `offsetDb` at each block from the
    value its threshold and ratio setters publish. No lock, no allocation.
*/
class AutoGainEnvelope : public EnvelopeDetectorV1
{
public:
    explicit AutoGainEnvelope (double rate) noexcept : EnvelopeDetectorV1 (rate) {}

    double offsetDb = 1.0;
    double averageDb = 1.0;
};
