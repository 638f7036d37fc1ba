#pragma once

#include <atomic>
#include <cstdint>

/** The one pseudo-random generator of the process (xorshift with three 32-bit words).

    The zone lookup's random cycles, the strummer, the step sequencer, strum-time
    humanisation, weighted random choice and the tab and riff code all draw from it, so a
    fixed sequence of draws gives a fixed performance.

    Threads: any. It is deliberately shared without a lock (the audio thread draws from it);
    the words are relaxed atomics so that concurrent draws are not a data race, although
    two threads drawing at once may then see the same value. No allocation.
*/
class SharedRandomGenerator
{
public:
    static constexpr std::uint32_t seedX = 123456789u;
    static constexpr std::uint32_t seedY = 362436069u;
    static constexpr std::uint32_t seedZ = 521288629u;

    /** One step; returns the new z word. */
    std::uint32_t next() noexcept
    {
        std::uint32_t t = x.load (std::memory_order_relaxed);
        t ^= t << 16;
        t ^= t >> 5;
        t ^= t << 1;

        const std::uint32_t newX = y.load (std::memory_order_relaxed);
        const std::uint32_t newY = z.load (std::memory_order_relaxed);
        const std::uint32_t newZ = t ^ newX ^ newY;

        x.store (newX, std::memory_order_relaxed);
        y.store (newY, std::memory_order_relaxed);
        z.store (newZ, std::memory_order_relaxed);
        return newZ;
    }

    /** Back to the published seeds (tests use this to get a known sequence). */
    void reset() noexcept
    {
        x.store (seedX, std::memory_order_relaxed);
        y.store (seedY, std::memory_order_relaxed);
        z.store (seedZ, std::memory_order_relaxed);
    }

private:
    std::atomic<std::uint32_t> x { seedX }, y { seedY }, z { seedZ };
};

/** The process-wide generator. */
SharedRandomGenerator& sharedRandomGenerator() noexcept;

/** One draw from the process-wide generator. */
inline std::uint32_t nextRandom() noexcept { return sharedRandomGenerator().next(); }
