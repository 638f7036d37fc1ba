#pragma once

#include "engine/EnvelopeSettings.h"

#include <cstdint>

/** The amplitude envelope of one voice: an optional delay, then attack, hold and decay to
    the sustain level, then release. Stages run either along a curve (curve types 1..5, by
    stage position over the stage length) or as one-pole approaches (any other curve type)
    toward targets beyond 1 and 0 (1.5873016 and -0.5873016), so that the exponential
    stages arrive after about one time constant.

    Threads: audio thread only (owned by its voice); no allocation.
*/
class VoiceEnvelope
{
public:
    static constexpr float attackTarget = 1.5873016f;
    static constexpr float releaseTarget = -0.5873016f;

    /** Computes coefficients, sample counts and lengths from the times at rate r. */
    void prepare (float r) noexcept;

    /** Starts the note: level 0, attacking, settings copied and prepared at rate r. */
    void begin (const EnvelopeSettings& newSettings, float r) noexcept;

    /** Enters the release from the current level. */
    void beginRelease() noexcept
    {
        releaseStartLevel = level;
        stagePosition = 1.0;
        releasing = true;
    }

    /** Restarts the release from the current level (quick release, choke). */
    void restartRelease() noexcept
    {
        releaseStartLevel = level;
        stagePosition = 1.0;
    }

    /** One sample; returns the level (0 or below means the note has ended). */
    float next() noexcept
    {
        if (! releasing && ! attacking)
        {
            if (settings.holdCounter < (std::uint32_t) settings.holdSamples)
            {
                ++settings.holdCounter;
                return level;
            }

            level += (settings.sustainGain - level) * settings.decayCoefficient;
            return level;
        }

        return releasing ? nextRelease() : nextAttack();
    }

    float level = 0.0f;
    bool releasing = false;
    bool attacking = false;
    EnvelopeSettings settings;
    double stagePosition = 1.0;
    float releaseStartLevel = 0.0f;
    float curveProgress = 0.0f;

private:
    float nextRelease() noexcept;
    float nextAttack() noexcept;
};
