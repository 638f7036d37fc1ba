#pragma once

/** When an effect editor's display timer may rest: it counts the ticks in a row that showed
    nothing new from the effect's display queues (no new level, no new curve); after a second
    of them everything drawn stands still and the editor stops its timer, keeping the effect's
    feed on. The editor's `wake` (the instrument plays) starts the timer again, so an effects
    page left open at rest wakes nothing, and the first sound after a silence shows within one
    tick of the poll that hears it. Message thread. */
class DisplayRest
{
public:
    static constexpr int restAfterMs = 1000;

    /** One tick of `intervalMs`; `moved`: it showed something new. True when the timer may
        stop now. */
    bool tick (bool moved, int intervalMs) noexcept
    {
        if (moved)
        {
            quietMs = 0;
            return false;
        }
        quietMs += intervalMs;
        return quietMs >= restAfterMs;
    }

    void reset() noexcept { quietMs = 0; }

private:
    int quietMs = 0;
};
