#pragma once

#include <cstddef>

namespace vgk::test
{

/** Counts heap allocations and releases made by the calling thread while an instance is
    alive.

    The test binary replaces the global operator new and delete and, in builds without a
    sanitizer (which brings its own), the C allocator's malloc, calloc, realloc,
    aligned_alloc and free, so allocations by C code and by the framework's own allocators
    are seen too. It counts only while a counter is armed on the calling thread, so other
    threads (message thread, loaders) do not disturb the figure. Use it around audio-path
    calls in the steady state:

        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations and releases on this thread since construction (or the last reset). */
    std::size_t count() const;
    void reset();

private:
    std::size_t start = 0;
    bool previouslyArmed = false;
};

/** Within a counted scope, a stretch the real-time sanitizer build (make rtsan) leaves
    unchecked while allocations are still counted: for a framework call that takes a lock the
    audio thread is allowed to take, named where it is used. Does nothing in other builds. */
class RealtimeCheckPause
{
public:
    RealtimeCheckPause();
    ~RealtimeCheckPause();

    RealtimeCheckPause (const RealtimeCheckPause&) = delete;
    RealtimeCheckPause& operator= (const RealtimeCheckPause&) = delete;
};

} // namespace vgk::test
