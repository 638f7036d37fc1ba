#pragma once

#include "engine/EnvelopeSettings.h"

#include <cstdint>
#include <limits>

/** The amplitude envelope of one voice: an optional delay, then attack, hold and decay to
    the sustain level, then release. Stages run either along a curve (curve types 1..5, by
    stage position over the stage length) or as one-pole approaches (any other curve type)
    toward targets beyond 1 and 0 (1.5873016 and -0.5873016), so that the exponential
    stages arrive after about one time constant.

    An approach keeps the level's distance to its target and scales it by 1 - coefficient at
    every step, the level being the target plus the distance: from one frame to the next the
    envelope then waits on one multiplication instead of three dependent operations, which is
    what bounded a run of frames. Distance and ratio are doubles: a float ratio a few millionths
    below 1 would move the time constant of a long stage (0.4 % for a 3 s release, 3 % for the
    90 s one). The distance is taken anew from the level whenever the target changes or the
    level was set other than by a step (the end of an attack, a delay).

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

            return approach (settings.sustainGain, settings.decayCoefficient);
        }

        return releasing ? nextRelease() : nextAttack();
    }

    /** One step of an exponential stage toward `target`. */
    float approach (float target, float coefficient) noexcept
    {
        level = keepDistance (target, distanceTo (target) * stepRatio (coefficient));
        return level;
    }

    // The parts of a step, shared with the voices' runs of frames, which must take exactly
    // the same steps.

    /** Whether an attack, or a release, of this curve type approaches its target
        exponentially (the others follow a curve of the stage position). */
    static bool exponentialAttack (int curveType) noexcept { return curveType != 1 && curveType != 3 && curveType != 4; }
    static bool exponentialRelease (int curveType) noexcept { return curveType < 1 || curveType > 5 || curveType == 4; }

    /** What a step multiplies the distance by. */
    static double stepRatio (float coefficient) noexcept { return 1.0 - (double) coefficient; }

    /** The distance to `target` the next step starts from: the one the last step left,
        unless the target or the level changed since. */
    double distanceTo (float target) const noexcept
    {
        return target == distanceTarget && level == distanceLevel ? distance : (double) level - (double) target;
    }

    /** Keeps the distance to `target` that a step left; returns the level it gives. */
    float keepDistance (float target, double newDistance) noexcept
    {
        distance = newDistance;
        distanceTarget = target;
        distanceLevel = (float) ((double) target + newDistance);
        return distanceLevel;
    }

    // What a block of frames reads comes first: these fields and the settings' coefficients
    // share the envelope's first cache line, the settings' hold, delay and curve its second.
    float level = 0.0f;
    bool releasing = false;
    bool attacking = false;
    double stagePosition = 1.0;

    // The exponential stages' state (see above): the distance to distanceTarget, valid while
    // the level is still distanceLevel, the level the last step left (NaN: none yet).
    double distance = 0.0;
    float distanceTarget = 0.0f;
    float distanceLevel = std::numeric_limits<float>::quiet_NaN();

    EnvelopeSettings settings;
    float releaseStartLevel = 0.0f;
    float curveProgress = 0.0f;

private:
    float nextRelease() noexcept;
    float nextAttack() noexcept;
};
