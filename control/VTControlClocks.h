#pragma once

#include "engine/GuitarEvent.h"
#include "engine/VTClock.h"
#include "engine/ControlMessage.h"

class VTSamplerEngine;

/** The control module's small timed clocks: a delayed event, a state toggle, a slide played
    fret by fret, and the automatic modulation.

    All are millisecond clocks: started with `interval` in milliseconds, `scale` in beats per
    millisecond and `step` pointing at the beats-per-sample value, so one period is
    `interval` milliseconds of audio at the tempo of the start.

    Threads: audio thread only (started, ticked and stopped inside the engine's render). What
    they send is built on the stack; nothing allocates.
*/

/** Sends one stored event (or message) when it fires, then finishes. The control module owns
    seven: one per string (release noises, 10 ms) and one shared (fret release noise, 50 ms). */
class VTCtrlMsgDelay : public VTClock
{
public:
    explicit VTCtrlMsgDelay (VTSamplerEngine* owner = nullptr) : engine (owner) {}

    void setEngine (VTSamplerEngine* owner) noexcept { engine = owner; }

    bool onTick() override;

    bool holdsEvent = true;     ///< always true in this instrument: the stored event is sent
    int delayedMessageCode = -1;
    GuitarEvent event;
    ControlMessage message;

private:
    VTSamplerEngine* engine;
};

/** Inverts a flag of its owner when it fires (45 ms after the triggering note). */
class VTStateToggle : public VTClock
{
public:
    explicit VTStateToggle (bool* flag = nullptr) : target (flag) {}

    bool onTick() override
    {
        if (target != nullptr)
            *target = ! *target;
        return true;
    }

private:
    bool* target;
};

/** A slide from one fret to another on one string, played as a run of single-fret notes:
    each new fret starts, then the previous one is released. Steps shorten by 4 ms from 20 ms
    up. Frets are relative to the capo (the control module adds it). */
class VTSlideSmoother : public VTClock
{
public:
    static constexpr double period = 112.0; ///< milliseconds: the interval it is started with

    explicit VTSlideSmoother (VTSamplerEngine* owner = nullptr) : engine (owner) {}

    void setEngine (VTSamplerEngine* owner) noexcept { engine = owner; }

    /** The first step length for a velocity: 143 - max(v, 31) ms (16 ms at 127, 112 ms at
        31 and below). */
    static int stepLengthForVelocity (int velocity) noexcept
    {
        const int v = velocity < 31 ? 31 : (velocity > 127 ? 127 : velocity);
        return 143 - v;
    }

    /** Fills the fields for a slide whose first sounding fret is `firstFret`. */
    void setUp (int firstFret, int target, int velocity, int stringIndex, int requested, int stepLengthVelocity) noexcept
    {
        currentFret = firstFret;
        targetFret = target;
        upward = target > firstFret;
        stepVelocity = velocity;
        finalVelocity = velocity;
        string = stringIndex;
        requestedNote = requested;
        stepLengthMs = stepLengthForVelocity (stepLengthVelocity);
    }

    bool onTick() override;

    int currentFret = -1;
    int targetFret = -1;
    int stepVelocity = 0;
    int stepLengthMs = 112;
    int string = -1;
    bool upward = true;
    int finalVelocity = 0;
    int requestedNote = -1;

private:
    VTSamplerEngine* engine;
};

/** A triangle of pitch modulation over `periodFirings` firings, written into the engine's
    modulation pitch factor on every eighth firing. Stopping it sets the factor back to 1. */
class VTAutoModWheel : public VTClock
{
public:
    VTAutoModWheel (VTSamplerEngine* owner, double a, double b, int periodInFirings)
        : constantA (a), constantB (b), periodFirings (periodInFirings), engine (owner) {}

    bool onTick() override;
    void stop() override;

    double constantA, constantB;
    float depth1 = 0.0f;
    float depth2 = 0.0f;
    int periodFirings;

private:
    VTSamplerEngine* engine;
};
