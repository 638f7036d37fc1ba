#pragma once

#include "vocabulary/SimpleModulators.h"

#include <cstdint>

class VTSamplerEngine;
class VTVoice;

/** A value that moves to a new target in a straight line over a fixed number of samples
    (or jumps there when that number is 0). Audio thread. */
struct LinearSmoother
{
    float current = 0.0f, target = 0.0f;
    int remaining = 0;
    float step = 0.0f;
    int stepsToTarget = 0;

    void reset (float value) noexcept { current = target = value; remaining = 0; step = 0.0f; }

    void setTarget (float value) noexcept
    {
        target = value;
        if (stepsToTarget <= 0) { current = value; remaining = 0; return; }
        remaining = stepsToTarget;
        step = (value - current) / (float) stepsToTarget;
    }

    float next() noexcept
    {
        if (remaining > 0)
        {
            current = --remaining == 0 ? target : current + step;
        }
        return current;
    }
};

/** The vibrato of one voice, driven by the mod wheel: a pitch and volume modulation whose
    depth follows the wheel. In automatic mode it waits (delay), fades in (attack), holds,
    then settles toward its sustain depth and rate (decay); in manual mode depth and rate
    follow the parameters through linear smoothers. Its outputs are a gain and a pitch
    ratio that the voice applies.

    Threads: audio thread only (owned by its voice); no allocation.
*/
class VoiceVibrato
{
public:
    VoiceVibrato (VTSamplerEngine* engine, VTVoice* voice) noexcept;

    void start() noexcept;
    void reset() noexcept;
    void setParameter (int index, float value) noexcept;
    void setMode (bool automatic) noexcept { mode = automatic; }

    /** One sample: updates `gain` and `pitchRatio`. */
    void next() noexcept;

    // Parameter application by the vibrato controller (rate, depths, wheel).
    void setRate (float hz) noexcept;
    void setVolumeDepth (float dB) noexcept;
    void setPitchDepth (float semitones) noexcept;
    void setWheelTarget (float value) noexcept { wheelTarget = value; }
    void updateSustainDepths() noexcept
    {
        sustainVolumeDepth = sustain * volumeDepth;
        sustainPitchDepth = sustain * pitchDepth;
    }

    // First what every block of a playing voice reads.
    bool active = false;
    float gain = 1.0f;
    float pitchRatio = 1.0f;

    bool mode = true;            // true automatic, false manual
    float attackTime = 300.0f;   // ms
    int sampleRate = 44100;
    int attackSamples = 0;
    int attackCounter = 0;
    SineOscillator oscillator;
    double attackProgress = 0.0;
    float rate = 1000.0f / 150.0f;
    LinearSmoother rateSmoother, pitchSmoother, volumeSmoother;
    float delay = 200.0f, attack = 300.0f, hold = 500.0f, decay = 2000.0f;   // ms
    float sustain = 1.0f;
    float decayCoefficient = 0.0f;
    float rateNow = 0.0f;
    float sustainVolumeDepth = 0.0f, sustainPitchDepth = 0.0f, sustainRate = 0.0f;
    float startRateFactor = 0.98f;
    float volumeDepth = 6.0f;   // dB
    float pitchDepth = 1.0f;    // semitones
    std::int32_t delayEnd = 0, counter = 0, attackEnd = 0, holdEnd = 0;
    VTSamplerEngine* engine = nullptr;
    VTVoice* voice = nullptr;
    float wheel = 0.0f, wheelTarget = 0.0f;

private:
    void applyModulation (float pitch, float volume, float l) noexcept;
    float engineRate() const noexcept;
};
