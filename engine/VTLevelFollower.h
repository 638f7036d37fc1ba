#pragma once

#include <algorithm>
#include <cmath>

#include "vocabulary/RelaxedAtomic.h"

/** Output level follower of one engine channel: a 10 ms attack, 300 ms release envelope of
    |x| and a peak that decays over 800 ms. The settings page shows it.

    Threads: audio thread writes; the editor reads `shownPeak` (a relaxed atomic the block
    publishes once at its end). No allocation.
*/
struct VTLevelFollower
{
    float attack = 0.0f;
    float release = 0.0f;
    float current = 0.0f;
    float level = 0.0f;
    float peakDecay = 0.0f;
    float peak = 0.0f;
    int state = 0; // 0 rising, 1 falling
    /** The peak as of the end of the last block, for the editor's meter to read from the
        message thread (`publish`, audio thread). */
    RelaxedAtomic<float> shownPeak { 0.0f };

    void publish() noexcept { shownPeak = peak; }

    void setSampleRate (float rate) noexcept
    {
        attack = 1.0f - std::exp (-2.2f / (rate * 0.01f));
        release = 1.0f - std::exp (-2.2f / (rate * 0.3f));
        peakDecay = 1.0f - std::exp (-2.2f / (rate * 0.8f));
        state = 0;
    }

    /** n samples of silence at once, as n calls of process (0) would leave the display
        (the release and the peak decay over n samples). */
    void decayOverSilence (int n) noexcept
    {
        if (n <= 0 || (level == 0.0f && peak == 0.0f && state == 0))
            return;   // decayed to nothing: stays so

        if (level > 0.0f)
        {
            if (state == 0)
                peak = std::max (peak, level);
            state = 1;
            current = release;
            level *= std::pow (1.0f - release, (float) n);
            if (level < silenceFloor)
                level = 0.0f;   // far below what any display shows: settled
        }
        else
        {
            state = 0;
            current = 0.0f;
        }

        peak = peak < silenceFloor ? 0.0f : peak * std::pow (1.0f - peakDecay, (float) n);
    }

    static constexpr float silenceFloor = 1.0e-30f;   // -600 dB

    void process (float x) noexcept
    {
        const float ax = std::abs (x);

        if (level <= ax)
        {
            state = 0;
            current = 0.0f;
            level = (1.0f - attack) * level + attack * ax;
            peak = std::max ((1.0f - peakDecay) * peak, level);
        }
        else
        {
            if (state == 0)
            {
                state = 1;
                peak = std::max (peak, level);
            }
            current = release;
            level = (1.0f - release) * level;
            peak = (1.0f - peakDecay) * peak;
        }
    }
};
