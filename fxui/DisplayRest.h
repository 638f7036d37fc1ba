#pragma once

/** How fast an effect editor's display timer ticks: at its own rate while what it draws
    moves; after a second of ticks that showed nothing new from the effect's display queues
    (no new level, no new curve, silence fed on included) it rests, looking at the queues only
    twice a second, its effect's feed still on. News seen at rest, or the editor's `wake` (the
    instrument plays), brings the fast rate back. So an effects page left open in silence
    barely wakes the process, and a sound that reaches the effect some other way still shows.
    Message thread. */
class DisplayRest
{
public:
    static constexpr int restAfterMs = 1000, restingIntervalMs = 500;

    /** After one tick at `fastMs` (`moved`: it showed something new): the interval the timer
        should tick at from now on. */
    int next (bool moved, int fastMs) noexcept
    {
        if (moved)
        {
            quietMs = 0;
            resting = false;
        }
        else if (! resting)
        {
            quietMs += fastMs;
            resting = quietMs >= restAfterMs;
        }
        return resting ? restingIntervalMs : fastMs;
    }

    bool isResting() const noexcept { return resting; }
    void reset() noexcept
    {
        quietMs = 0;
        resting = false;
    }

private:
    int quietMs = 0;
    bool resting = false;
};
