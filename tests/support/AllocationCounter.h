#pragma once

#include <cstddef>

namespace vgk::test
{

/** Counts heap allocations made by the calling thread while an instance is alive.

    The test binary replaces the global operator new; it counts only while a counter is
    armed on the allocating thread, so other threads (message thread, loaders) do not
    disturb the figure. Use it around audio-path calls in the steady state:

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

    /** Allocations on this thread since construction (or the last reset). */
    std::size_t count() const;
    void reset();

private:
    std::size_t start = 0;
    bool previouslyArmed = false;
};

} // namespace vgk::test
