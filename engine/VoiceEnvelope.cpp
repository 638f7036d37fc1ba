/*
 * Turns envelope times into per-sample constants and steps the level through attack and release.
 * begin resets the state and calls prepare, after which nextAttack or nextRelease gives one level
 * per call. Both count stagePosition from 1 and first sit out the delay; exponential curves then
 * move the level toward a target, while shaped ones compute it from the position.
 */
#include "engine/VoiceEnvelope.h"

#include <cmath>

namespace
{
    /** 1 - e^(-1 / (seconds x rate)); a time of 0 gives 1 (the stage completes at once). */
    float onePoleCoefficient (double seconds, double rate) noexcept
    {
        const double samples = seconds * rate;
        // Written as a negation so that NaN takes this branch too, along with zero and negative
        // times.
        if (! (samples > 0.0))
            return 1.0f;

        // 10 ms at 48000 Hz is 480 samples and gives about 0.00208.
        return (float) (1.0 - std::exp (-1.0 / samples));
    }

    std::uint64_t lengthInSamples (double seconds, double rate) noexcept
    {
        const double samples = seconds * rate;
        if (! (samples > 0.0))
            return 1;

        // The cap lies just below 2^64, which keeps the conversion defined for huge times.
        return samples >= 1.8e19 ? (std::uint64_t) 1.8e19 : (std::uint64_t) samples;
    }

    std::int32_t countOf (double seconds, double rate) noexcept
    {
        const double samples = seconds * rate;
        if (! (samples > 0.0))
            return 0;

        return samples >= 2.0e9 ? 2000000000 : (std::int32_t) samples;
    }
}

void VoiceEnvelope::prepare (float r) noexcept
{
    auto& s = settings;
    const double rate = r;
    constexpr double longReleaseSeconds = 90.0;

    s.attackCoefficient = onePoleCoefficient (s.attackTime, rate);
    s.decayCoefficient = onePoleCoefficient (s.decayTime, rate);
    // Decibels to gain: -6 gives about 0.5, and anything below -97 counts as silence.
    s.sustainGain = s.sustainLevel < -97.0f ? 0.0f : (float) std::pow (10.0, s.sustainLevel / 20.0);
    s.releaseCoefficient = onePoleCoefficient (s.longRelease ? longReleaseSeconds : (double) s.releaseTime, rate);
    s.quickReleaseCoefficient = onePoleCoefficient (s.quickReleaseTime, rate);
    s.holdSamples = countOf (s.holdTime, rate);
    s.delaySamples = countOf (s.delayTime, rate);
    s.attackLength = lengthInSamples (s.attackTime, rate);
    s.releaseLength = lengthInSamples (s.longRelease ? longReleaseSeconds : (double) s.releaseTime, rate);
    s.quickReleaseLength = lengthInSamples (s.quickReleaseTime, rate);

    // The release constants have just changed, so the curve begins again from the present level
    // instead of jumping to another point of its old course.
    if (releasing)
    {
        releaseStartLevel = level;
        stagePosition = 1.0;
    }
}

void VoiceEnvelope::begin (const EnvelopeSettings& newSettings, float r) noexcept
{
    // Cleared before prepare, which would otherwise treat the new note as one in release.
    releasing = false;
    attacking = true;
    level = 0.0f;
    settings = newSettings;
    prepare (r);
    stagePosition = 1.0;
    releaseStartLevel = 0.0f;
    curveProgress = 0.0f;
    distanceLevel = std::numeric_limits<float>::quiet_NaN();
}

float VoiceEnvelope::nextRelease() noexcept
{
    const double d = settings.delaySamples;

    if (stagePosition <= d)
    {
        stagePosition += 1.0;
        return level;
    }

    const int curve = settings.curveType;
    if (exponentialRelease (curve))
    {
        return approach (releaseTarget, settings.releaseCoefficient);
    }

    // With no delay and a length of 4, t runs 0.25, 0.5, 0.75, 1, so the level reaches 0 on the
    // fourth call.
    const float t = (float) ((stagePosition - d) / (double) settings.releaseLength);

    if (curve == 1 || curve == 2)
        level = (1.0f - t * t) * releaseStartLevel;
    else if (curve == 3)
        level = (1.0f - t) * releaseStartLevel;
    else
    {
        const float g = settings.curveShape;
        curveProgress = t;
        // A shape of 0 is a straight line; with 3, half the time leaves only 0.2 of the starting
        // level (1 - 4 x 0.5 / 2.5).
        level = (1.0f - (g + 1.0f) * t / (g * t + 1.0f)) * releaseStartLevel;
        if (level < 0.0f || t > 1.0f)
            level = 0.0f;
    }

    stagePosition += 1.0;
    return level;
}

float VoiceEnvelope::nextAttack() noexcept
{
    const double d = settings.delaySamples;

    if (stagePosition <= d)
    {
        stagePosition += 1.0;
        // Not 0, because the voice's per-sample path stops a voice whose level is 0 or less, and a
        // delayed note would end before it sounded.
        level = 0.0001f;
        return level;
    }

    const int curve = settings.curveType;
    const bool shaped = ! exponentialAttack (curve);
    // Kept from before the step, so the end test below judges the sample just computed.
    const double position = stagePosition;

    if (shaped)
    {
        const float t = (float) ((stagePosition - d) / (double) settings.attackLength);

        if (curve == 1)
            level = t * t;
        else if (curve == 3)
            level = t;
        else
        {
            const float g = settings.curveShape;
            curveProgress = t;
            level = (g + 1.0f) * t / (g * t + 1.0f);
        }

        stagePosition += 1.0;
    }
    else
    {
        approach (attackTarget, settings.attackCoefficient);
    }

    // Exponential attacks end by passing 1. Shaped ones also end by position, in case rounding or
    // the curve keeps the level from landing exactly on 1. The position returns to 1 for the next
    // stage.
    if (level > 1.0f || (shaped && (level == 1.0f || position >= (double) settings.attackLength + d)))
    {
        level = 1.0f;
        stagePosition = 1.0;
        attacking = false;
    }

    return level;
}
