#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Host parameter changes that wait to be applied (a block runs or may run on another
    thread, processing is suspended, or another change is being applied): the latest value
    of each parameter, kept until the processor applies them.

    A change counts as waiting until it has been applied, not only until it was taken, so
    that a host value equal to the stored one that arrives meanwhile is still seen as a
    change (the stored value is about to be replaced). A newer value that arrives while one
    is applied stays waiting.

    Threads: put, discard, isWaiting and valueIfWaiting on any thread, the audio thread
    included; takeEach on the thread that applies them (one at a time, which the
    processor's gate ensures). Lock-free, no allocation.
*/
template <int Count>
class PendingHostChanges
{
public:
    void put (int index, float value) noexcept
    {
        if (index < 0 || index >= Count)
            return;

        // The value first, then the flag with a new generation: a taker that applied an
        // older value sees the generation move and leaves this one waiting.
        values[(size_t) index].store (value);
        auto& state = states[(size_t) index];
        auto seen = state.load();
        while (! state.compare_exchange_weak (seen, (seen | waitingBit) + generationStep))
        {
        }
        anyWaiting.store (true);
    }

    void discard (int index) noexcept
    {
        if (index >= 0 && index < Count)
            states[(size_t) index].fetch_and (~waitingBit);
    }

    bool isEmpty() const noexcept { return ! anyWaiting.load(); }

    /** Whether a value waits for the parameter (also while it is being applied). */
    bool isWaiting (int index) const noexcept
    {
        return index >= 0 && index < Count && (states[(size_t) index].load() & waitingBit) != 0;
    }

    /** The value waiting for the parameter, if one is. */
    bool valueIfWaiting (int index, float& value) const noexcept
    {
        if (! isWaiting (index))
            return false;

        value = values[(size_t) index].load();
        return true;
    }

    /** Drops every waiting change (a restore replaces what they would have set). */
    void discardAll() noexcept
    {
        anyWaiting.store (false);
        for (auto& state : states)
            state.fetch_and (~waitingBit);
    }

    /** Calls apply (index, value) for every waiting change, each parameter once, in index
        order. */
    template <typename Apply>
    void takeEach (Apply&& apply)
    {
        if (! anyWaiting.exchange (false))
            return;

        for (int i = 0; i < Count; ++i)
        {
            auto& state = states[(size_t) i];
            const auto seen = state.load();
            if ((seen & waitingBit) == 0)
                continue;

            apply (i, values[(size_t) i].load());

            auto expected = seen;
            if (! state.compare_exchange_strong (expected, seen & ~waitingBit))
                anyWaiting.store (true);   // a newer value (or a discard) came meanwhile
        }
    }

private:
    static constexpr std::uint32_t waitingBit = 1;
    static constexpr std::uint32_t generationStep = 2;

    std::array<std::atomic<float>, Count> values {};
    /** Per parameter: bit 0 waiting, the rest a generation counted up by every put. */
    std::array<std::atomic<std::uint32_t>, Count> states {};
    std::atomic<bool> anyWaiting { false };
};
