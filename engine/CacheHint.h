#pragma once

// Asking for a cache line before it is read: the voices' blocks read a few lines each from
// hundreds of places, too scattered for the processor to foresee, so the engine names
// them ahead. A hint changes nothing computed and never faults, wherever it points.

#include <cstddef>
#include <cstdint>

namespace CacheHint
{
    /** Asks for the line that holds `p` in every level of the cache. */
    inline void fetch (const void* p) noexcept
    {
       #if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // As the plain builtin, the compiler may drop a hint it sees no use for.
        asm volatile ("prefetcht0 %0" : : "m" (*static_cast<const char*> (p)));
       #else
        (void) p;
       #endif
    }

    /** The line `bytes` past `p` (which need not lie in the same object). */
    inline void fetch (const void* p, std::ptrdiff_t bytes) noexcept
    {
        fetch (reinterpret_cast<const void*> (reinterpret_cast<std::uintptr_t> (p) + (std::uintptr_t) bytes));
    }

    /** The frames a voice's run of one small host block reads from `frames` (data of
        `channels` channels, 1 or 2): the lines of 64 frames from the first, and the one
        that holds the frames after them when the first does not start a line. The first
        line holds the frame before the first too, unless that frame ends the line before,
        which the run before has just read. Near the data's end a hint may name a line past
        it, which costs a needless fetch at worst: counting the lines left would cost every
        run more. */
    inline void fetchRun (const float* frames, int channels) noexcept
    {
        for (int line = 0; line < 5; ++line)
            fetch (frames, 64 * line);
        if (channels == 2)
            for (int line = 5; line < 9; ++line)
                fetch (frames, 64 * line);
    }
}
