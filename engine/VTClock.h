#pragma once

/** Base of everything that must happen at an exact musical or millisecond moment on the
    audio thread: strummer, sequencer, MIDI players, tab and riff players, and the control
    module's small timed clocks.

    A running clock sits in the sampler engine's generator list and is ticked once per
    engine sample. Its position advances by the value behind `step` at every tick; it fires
    (calls onTick) once the position reaches
        (count + fireOffset) x (scale x interval) + startPosition.

    Threads: audio thread only (tick, start, stop, onTick run inside the engine's render).
    Other threads start and stop clocks only through the engine's posted generator commands.
    tick allocates nothing and takes no lock.
*/
class VTClock
{
public:
    VTClock() = default;
    virtual ~VTClock() = default;

    VTClock (const VTClock&) = delete;
    VTClock& operator= (const VTClock&) = delete;

    /** One sample step. Returns true when the clock has finished. */
    virtual bool tick()
    {
        if (! active)
            return false;

        position += *step;
        const double threshold = (count + fireOffset) * (scale * interval) + startPosition;

        // A NaN position compares false and so never fires.
        if (position >= threshold)
            return onTick();

        return false;
    }

    /** Starts (or restarts in place) the clock. Keeps `count` and every subclass field. */
    virtual void start (double newInterval, double newScale, const double* newStep,
                        double newStartPosition, bool fireAtStart, bool newDeleteWhenDone)
    {
        startPosition = newStartPosition;
        position = newStartPosition;
        interval = newInterval;
        scale = newScale;
        step = newStep != nullptr ? newStep : &zeroStep;
        deleteWhenDone = newDeleteWhenDone;
        fireOffset = fireAtStart ? 0.0 : 1.0;
        active = true;
    }

    /** Clears `active` only. */
    virtual void stop() { active = false; }

    /** The subclass's work at a firing; its result becomes the result of tick. */
    virtual bool onTick() = 0;

    bool isActive() const noexcept { return active; }

    // Plain clock state: owners and subclasses read and set these directly (audio thread).
    double position = 0.0;          ///< running position in beats
    double interval = -1.0;         ///< firing period in the clock's own unit (ms or ticks)
    double scale = -1.0;            ///< beats per unit of interval
    const double* step = &zeroStep; ///< beats per engine sample, owned elsewhere
    double startPosition = 0.0;
    double count = 0.0;             ///< whole periods consumed; the base never changes it
    double fireOffset = 0.0;        ///< extra periods before the next firing
    bool active = false;
    bool deleteWhenDone = false;    ///< the engine deletes the clock when it leaves its list

private:
    static inline const double zeroStep = 0.0;
};
