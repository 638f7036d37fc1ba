#pragma once

#include <array>
#include <atomic>

/** Host parameter changes that arrived while they could not be applied (processing was
    suspended, or another change was being applied): the latest value of each parameter,
    kept until the processor applies them.

    Threads: put and discard on any thread, the audio thread included; takeEach on the thread
    that applies them (one at a time, which the processor's gate ensures). Lock-free, no
    allocation.
*/
template <int Count>
class PendingHostChanges
{
public:
    void put (int index, float value) noexcept
    {
        if (index < 0 || index >= Count)
            return;

        values[(size_t) index].store (value);
        waiting[(size_t) index].store (true);
        anyWaiting.store (true);
    }

    void discard (int index) noexcept
    {
        if (index >= 0 && index < Count)
            waiting[(size_t) index].store (false);
    }

    bool isEmpty() const noexcept { return ! anyWaiting.load(); }

    /** The value waiting for the parameter, if one is. */
    bool valueIfWaiting (int index, float& value) const noexcept
    {
        if (index < 0 || index >= Count || ! waiting[(size_t) index].load())
            return false;

        value = values[(size_t) index].load();
        return true;
    }

    /** Drops every waiting change (a restore replaces what they would have set). */
    void discardAll() noexcept
    {
        anyWaiting.store (false);
        for (auto& w : waiting)
            w.store (false);
    }

    /** Calls apply (index, value) for every waiting change, each parameter once, in index order. */
    template <typename Apply>
    void takeEach (Apply&& apply)
    {
        if (! anyWaiting.exchange (false))
            return;

        for (int i = 0; i < Count; ++i)
            if (waiting[(size_t) i].exchange (false))
                apply (i, values[(size_t) i].load());
    }

private:
    std::array<std::atomic<float>, Count> values {};
    std::array<std::atomic<bool>, Count> waiting {};
    std::atomic<bool> anyWaiting { false };
};
