#include "processor/ProcessingGate.h"

#include <algorithm>

namespace
{
// Which gate the calling thread is inside, so that a suspension the block (or a host change)
// starts itself does not wait for itself. Plain pointers and counts: nothing to destroy.
thread_local const ProcessingGate* blockOfThisThread = nullptr;
thread_local const ProcessingGate* sharedOfThisThread = nullptr;
thread_local int sharedDepthOfThisThread = 0;

constexpr std::chrono::milliseconds recheckInterval { 100 };
} // namespace

void ProcessingGate::suspend() noexcept
{
    // Announce first, then look: a block or host change that entered before it saw the
    // announcement is waited for; any later one sees it and stays out (both sides use
    // sequentially consistent operations).
    suspensions.fetch_add (1);

    // The block suspending itself (a voice-count change a MIDI controller makes) waits for
    // nobody: a host change beside it is what blocks allow anyway, and one that suspends too
    // would otherwise wait for this block while this block waited for it.
    if (blockOfThisThread == this)
        return;

    const bool ownShared = sharedOfThisThread == this;

    for (;;)
    {
        const auto seen = moved.current();
        if (blockInside.load() == 0 && (ownShared || sharedInside.load() == 0))
            return;
        moved.waitForChange (seen, recheckInterval);
    }
}

void ProcessingGate::resume() noexcept
{
    suspensions.fetch_sub (1);
    moved.advance();
}

bool ProcessingGate::tryEnter() noexcept
{
    if (suspensions.load() > 0)
        return false;

    int expected = 0;
    if (! blockInside.compare_exchange_strong (expected, 1))
        return false;

    if (suspensions.load() > 0)
    {
        blockInside.store (0);
        moved.advance();
        return false;
    }

    blockOfThisThread = this;
    return true;
}

bool ProcessingGate::enterWhenOpen (std::chrono::milliseconds limit) noexcept
{
    // Nearly every block finds the gate open: it reads the clock only when it has to wait.
    if (tryEnter())
        return true;

    const auto deadline = std::chrono::steady_clock::now() + limit;

    for (;;)
    {
        const auto seen = moved.current();
        if (tryEnter())
            return true;

        const auto left = std::chrono::duration_cast<std::chrono::microseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;

        moved.waitForChange (seen, std::min<std::chrono::microseconds> (left, recheckInterval));
    }
}

void ProcessingGate::leave() noexcept
{
    if (blockOfThisThread == this)
        blockOfThisThread = nullptr;

    blockInside.store (0);
    moved.advance();
}

bool ProcessingGate::isInsideOnThisThread() const noexcept
{
    return blockOfThisThread == this;
}

bool ProcessingGate::tryEnterShared() noexcept
{
    // A change the same thread makes from inside its own change goes in (the dispatch of one
    // value may set another).
    if (sharedOfThisThread == this)
    {
        ++sharedDepthOfThisThread;
        return true;
    }

    // One host change at a time: a change that suspends (a new voice count) then never
    // waits for another change that waits for it.
    if (suspensions.load() > 0)
        return false;

    int expected = 0;
    if (! sharedInside.compare_exchange_strong (expected, 1))
        return false;

    if (suspensions.load() > 0)
    {
        sharedInside.store (0);
        moved.advance();
        return false;
    }

    sharedOfThisThread = this;
    sharedDepthOfThisThread = 1;
    return true;
}

void ProcessingGate::leaveShared() noexcept
{
    if (sharedOfThisThread != this || --sharedDepthOfThisThread > 0)
        return;

    sharedOfThisThread = nullptr;
    sharedInside.store (0);
    moved.advance();
}
