#pragma once

#include "engine/GuitarEvent.h"
#include "engine/VTClock.h"
#include "vocabulary/GuitarChord.h"

#include <array>
#include <cstdint>

class VTSamplerEngine;

/** Plays one strum of a chord: one note per sounding string, spread over the strum time in
    string order, with humanised gaps between the strings and humanised velocities.

    The owner calls startStrum, then starts the strummer as a millisecond clock whose interval
    is the strum time T: the first string sounds at the first firing, and each later string
    is scheduled by adding its gap (a fraction of T) to fireOffset. A strum that arrives while
    another is sounding replaces the rest of the old one.

    Directions: 0 down from the bass, 1 down from the treble, 2 up. The velocity rule narrows
    the strings by the strum velocity, so soft strums touch fewer strings.

    Threads: audio thread only (startStrum from the control module's MIDI handling or the tab
    player's tick; onTick inside the engine's render). The humanise ranges and the current
    chord pointer are written by the parameter dispatch without a lock. Nothing here
    allocates: notes and gaps live in fixed arrays of six.
*/
class VTStrummer : public VTClock
{
public:
    static constexpr int downBass = 0;
    static constexpr int downTreble = 1;
    static constexpr int up = 2;

    explicit VTStrummer (VTSamplerEngine* engine = nullptr);

    /** Prepares one strum; the caller starts the clock straight after. */
    void startStrum (int direction, bool muted, int velocity, bool sendStrokeNoise,
                     bool applyVelocityRule, bool useOwnChord);

    /** Sends the next string's note; true after the last one. */
    bool onTick() override;

    // ----- settings -------------------------------------------------------------------------
    /** N: each string's velocity varies by up to +-N (negative counts as 0). */
    void setVelocityHumanise (int range) noexcept { velocityHumanise = range > 0 ? range : 0; }
    /** M: each gap varies by up to +-M percent (negative counts as 0). */
    void setGapHumanise (int percent) noexcept { gapHumanise = percent > 0 ? percent : 0; }
    int getVelocityHumanise() const noexcept { return velocityHumanise; }
    int getGapHumanise() const noexcept { return gapHumanise; }

    /** The selected chord (kept by the parameter list; may be null: nothing sounds). */
    void setCurrentChord (const GuitarChord* chord) noexcept { currentChord = chord; }

    /** The lock the chord's owner holds while it rewrites the chord (held only for a copy);
        a strum copies the chord under it. Null: the chord is read as it is. */
    void setChordLock (juce::SpinLock* lock) noexcept { chordLock = lock; }

    /** A copy of `chord` taken under `lock` (when given). Audio thread: no allocation. */
    static GuitarChord copyChord (const GuitarChord& chord, juce::SpinLock* lock) noexcept
    {
        if (lock == nullptr)
            return chord;
        const juce::SpinLock::ScopedLockType sl (*lock);
        return chord;
    }
    const GuitarChord* getCurrentChord() const noexcept { return currentChord; }

    /** The chord the tab player fills for its beats (used with useOwnChord). */
    GuitarChord& getOwnChord() noexcept { return ownChord; }

    void setEngine (VTSamplerEngine* e) noexcept { engine = e; }

    // ----- inspection (tests, the strummer page) -------------------------------------------
    int getPreparedCount() const noexcept { return preparedCount; }
    const GuitarEvent& getPreparedNote (int index) const noexcept { return prepared[(size_t) index]; }
    int getFirstIndex() const noexcept { return firstIndex; }
    int getEndIndex() const noexcept { return endIndex; }
    int getGapCount() const noexcept { return gapCount; }
    double getGap (int index) const noexcept { return gaps[(size_t) index]; }
    int getDownNoiseCounter() const noexcept { return downNoiseCounter; }
    int getUpNoiseCounter() const noexcept { return upNoiseCounter; }

    /** The strum time in milliseconds as the strum keys draw it: S - H + (draw mod (2H + 1)),
        times 5 in each-interval mode. H below 0 counts as 0. */
    static int drawStrumTime (int strumTime, int humanise, bool eachIntervalMode) noexcept;

private:
    int velocityHumanise = 0;
    int gapHumanise = 0;
    std::array<GuitarEvent, 6> prepared {};
    int preparedCount = 0;
    int firstIndex = 0;
    int endIndex = 0;
    int nextIndex = 0;
    std::array<double, 6> gaps {};
    int gapCount = 0;
    int velocity = 0;
    bool muted = false;
    int downNoiseCounter = 0;
    int upNoiseCounter = 0;
    const GuitarChord* currentChord = nullptr;
    juce::SpinLock* chordLock = nullptr;
    GuitarChord ownChord;
    VTSamplerEngine* engine;
};
