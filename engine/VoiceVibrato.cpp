/*
 * Computes one voice's vibrato sample by sample and leaves the result in gain and pitchRatio for
 * the caller to read. start() turns the stage times into cumulative sample positions, and next()
 * compares a counter with them to pick delay, attack, hold or decay. With mode false, next() skips
 * the counter and takes rate and depths from the smoothers. Both paths scale the depth by a
 * smoothed wheel value and end in applyModulation(). After a start, reset() must come before
 * start() has any effect again.
 */
#include "engine/VoiceVibrato.h"

#include "engine/PitchRatio.h"
#include "engine/VTSamplerEngine.h"

#include <cmath>

VoiceVibrato::VoiceVibrato (VTSamplerEngine* engine_, VTVoice* voice_) noexcept
    : engine (engine_), voice (voice_)
{
    const float r = engineRate();
    rateSmoother.stepsToTarget = (int) std::floor (r * 0.1f);
    rateSmoother.reset (rate);
    pitchSmoother.reset (pitchDepth);
    volumeSmoother.reset (volumeDepth);
    // One-pole step for a time constant of decay milliseconds: 2000 ms at 44100 Hz is 88200
    // samples, so about 0.0000113 of the remaining distance per sample.
    decayCoefficient = (float) (1.0 - std::exp (-1.0 / ((double) r * decay * 0.001)));
    attackSamples = (int) (44100.0f * attack * 0.001f);
    // Full sustain keeps the rate, while sustain 0 divides it by 1.5, so 6.67 Hz would settle at
    // about 4.44 Hz.
    sustainRate = rate / (1.5f - 0.5f * sustain);
    updateSustainDepths();
    oscillator.setSampleRate (r);
}

float VoiceVibrato::engineRate() const noexcept
{
    return engine != nullptr ? engine->getSampleRate() : 44100.0f;
}

void VoiceVibrato::start() noexcept
{
    if (active)
        return;

    const double r = engineRate();
    active = true;
    // The ends are cumulative: 200, 300 and 500 ms at 44100 Hz give 8820, 22050 and 44100.
    delayEnd = (std::int32_t) (delay * 0.001 * r);
    attackEnd = (std::int32_t) (attack * 0.001 * r + delayEnd);
    holdEnd = (std::int32_t) (hold * 0.001 * r + attackEnd);
    counter = 0;
    gain = 1.0f;
    pitchRatio = 1.0f;
    attackProgress = 0.0;
    oscillator.resetPhase();
    attackTime = attack;
    sampleRate = (int) r;
    attackSamples = (int) (sampleRate * attack * 0.001f);
    attackCounter = 0;
    // The oscillator keeps this slightly lower rate through attack and hold; next() moves it once
    // holdEnd is reached.
    rateNow = startRateFactor * rate;
    oscillator.setSampleRate (r);
    oscillator.setFrequency (rateNow);
}

void VoiceVibrato::reset() noexcept
{
    active = false;
    attackCounter = 0;
    mode = true;
    gain = 1.0f;
    pitchRatio = 1.0f;
    wheel = 0.0f;
}

void VoiceVibrato::setRate (float hz) noexcept
{
    rate = hz;
    rateSmoother.setTarget (hz);
    sustainRate = rate / (1.5f - 0.5f * sustain);
}

void VoiceVibrato::setVolumeDepth (float dB) noexcept
{
    volumeDepth = dB;
    volumeSmoother.setTarget (dB);
    updateSustainDepths();
}

void VoiceVibrato::setPitchDepth (float semitones) noexcept
{
    pitchDepth = semitones;
    pitchSmoother.setTarget (semitones);
    updateSustainDepths();
}

void VoiceVibrato::setParameter (int index, float x) noexcept
{
    switch (index)
    {
        case 0: pitchDepth = x * 0.01f; pitchSmoother.setTarget (pitchDepth); break;
        case 1: volumeDepth = x; volumeSmoother.setTarget (x); break;
        case 2:
            // x is a period in ms; a period of 0 would be an infinite rate: keep the old one.
            if (x > 0.0f)
                setRate (1000.0f / x);
            break;
        // Delay, attack and hold are just stored here; the stage ends follow at the next effective
        // start().
        case 3: delay = x; break;
        case 4: attack = x; break;
        case 5: hold = x; break;
        case 6: decay = x; break;
        case 7: sustain = x * 0.01f; sustainRate = rate / (1.5f - 0.5f * sustain); break;
        case 8: wheelTarget = x; break;
        default: return;
    }

    if (index == 0 || index == 1 || index == 7 || index == 8)
        updateSustainDepths();
}

void VoiceVibrato::applyModulation (float pitch, float volume, float l) noexcept
{
    pitchRatio = semitonesToPitchRatio (pitch * l);
    const float dB = volume * l;
    // Decibels become a factor as 10^(dB/20), so 6 dB gives about 2.0; -100 dB or less becomes
    // exact silence.
    gain = dB > -100.0f ? std::exp (dB * 0.05f * 2.302585093f) : 0.0f;
}

void VoiceVibrato::next() noexcept
{
    if (! mode)
    {
        const float r = rateSmoother.next();
        const float pd = pitchSmoother.next();
        const float vd = volumeSmoother.next();

        if ((double) r != oscillator.getFrequency())
            oscillator.setFrequency (r);

        // The wheel covers 0.5% of its remaining distance per sample, which avoids steps: from 0
        // toward 1 it reads 0.005, then 0.009975.
        wheel = wheel * 0.995f + wheelTarget * 0.005f;
        const float l = (oscillator.next() + 1.0f) * 0.5f;
        applyModulation (pd * wheel, vd * wheel, l);
        return;
    }

    if (counter < delayEnd)
    {
        ++counter;
        return;
    }

    wheel = wheel * 0.995f + wheelTarget * 0.005f;
    const float w = wheel;
    // An oscillator swing of -1..1 becomes 0..1, so modulation moves from the unmodulated note to
    // the full depth, to one side.
    const float l = (oscillator.next() + 1.0f) * 0.5f;

    if (counter < attackEnd)
    {
        if (attackCounter < attackSamples)
            ++attackCounter;

        attackProgress = attackSamples > 0 ? (double) attackCounter / (double) attackSamples : 1.0;
    }

    const float k = w * (float) attackProgress;
    float volume = k * volumeDepth;
    float pitch = k * pitchDepth;

    if (counter >= holdEnd)
    {
        volume += (sustainVolumeDepth - volume) * decayCoefficient;
        pitch += (sustainPitchDepth - pitch) * decayCoefficient;
        rateNow += (sustainRate - rateNow) * decayCoefficient;

        if ((double) rateNow != oscillator.getFrequency())
            oscillator.setFrequency (rateNow);
    }

    applyModulation (pitch, volume, l);

    // The stages only compare the counter, so it stops once the last stage has begun.
    if (counter < holdEnd)
        ++counter;
}
