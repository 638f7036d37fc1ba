#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** First-in first-out queue of plain records handed from any thread to the audio thread
    under a juce::SpinLock.

    A producer holds the lock for one append (which may grow the storage, on the producer's
    thread); the consumer holds it for one pop, which never allocates or frees. The storage
    is a ring that grows by doubling.

    Threads: push from any thread; pop from one consumer thread (the audio thread).
*/
template <typename Record>
class VTLockedQueue
{
public:
    explicit VTLockedQueue (size_t initialCapacity = 256)
        : ring (initialCapacity > 0 ? initialCapacity : 1) {}

    void push (const Record& r)
    {
        const juce::SpinLock::ScopedLockType sl (lock);

        if (count == ring.size())
            grow();

        ring[(head + count) % ring.size()] = r;
        ++count;
    }

    /** Takes the oldest record; false when empty. */
    bool pop (Record& out) noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);

        if (count == 0)
            return false;

        out = ring[head];
        head = (head + 1) % ring.size();
        --count;

        if (count == 0)
            head = 0;

        return true;
    }

    size_t size() const noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return count;
    }

    bool empty() const noexcept { return size() == 0; }

    /** Discards every queued record. */
    void clear() noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        head = 0;
        count = 0;
    }

private:
    void grow()
    {
        std::vector<Record> bigger (ring.size() * 2);
        for (size_t i = 0; i < count; ++i)
            bigger[i] = ring[(head + i) % ring.size()];
        ring.swap (bigger);
        head = 0;
    }

    mutable juce::SpinLock lock;
    std::vector<Record> ring;
    size_t head = 0;
    size_t count = 0;
};
