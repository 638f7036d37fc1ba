#pragma once

#include "platform/EventCounter.h"

#include <atomic>
#include <chrono>

/** Who may work on the instrument's engine, and when.

    Three kinds of entrant:
    - Suspenders (a state restore, an instrument load, a voice-count change, a new sample
      rate) change engine state that a block reads. Suspensions count: processing resumes
      only when every suspender has resumed, whatever order they end in. suspend() returns
      once no block and no host change is inside (at once for a change the running block
      makes itself, which never waits, so that two suspending changes cannot wait for each
      other).
    - Blocks (the host's processBlock, an offline export render) run the engine, one at a
      time and never beside a suspender. A real-time block only tries (never waits); an
      offline block may wait until the gate opens.
    - Shared entrants may run beside a block but never beside a suspender, and one at a
      time: while suspended, or while another is inside, they are refused and the caller
      queues its work. (The instrument's host parameter changes no longer use this: from
      another thread they wait for the next block, or enter as a block when none runs.)

    Threads: any. tryEnter, leave, tryEnterShared, leaveShared and resume take no lock and
    never wait, so the audio thread may call them; suspend() and enterWhenOpen() wait and
    belong on threads that may (or on an offline render). Nothing allocates.
*/
class ProcessingGate
{
public:
    ProcessingGate() = default;
    ProcessingGate (const ProcessingGate&) = delete;
    ProcessingGate& operator= (const ProcessingGate&) = delete;

    // ---- suspenders ---------------------------------------------------------------------
    void suspend() noexcept;
    void resume() noexcept;
    int getSuspensionCount() const noexcept { return suspensions.load(); }
    bool isSuspended() const noexcept { return getSuspensionCount() > 0; }

    // ---- blocks -------------------------------------------------------------------------
    /** Enters unless suspended or another block is inside. Never waits. */
    bool tryEnter() noexcept;

    /** Waits until the gate lets a block in, at most `limit`; false when the time ran out. */
    bool enterWhenOpen (std::chrono::milliseconds limit) noexcept;

    void leave() noexcept;

    /** Whether the calling thread is the block inside. */
    bool isInsideOnThisThread() const noexcept;

    // ---- host changes -------------------------------------------------------------------
    /** Enters beside a block unless suspended or another change is inside (a change made
        from inside the thread's own change always goes in). */
    bool tryEnterShared() noexcept;
    void leaveShared() noexcept;

    /** A suspension for as long as it lives. */
    class ScopedSuspension
    {
    public:
        explicit ScopedSuspension (ProcessingGate& g) noexcept : gate (g) { gate.suspend(); }
        ~ScopedSuspension() { gate.resume(); }
        ScopedSuspension (const ScopedSuspension&) = delete;
        ScopedSuspension& operator= (const ScopedSuspension&) = delete;

    private:
        ProcessingGate& gate;
    };

private:
    std::atomic<int> suspensions { 0 };
    std::atomic<int> blockInside { 0 };
    std::atomic<int> sharedInside { 0 };
    vgk::platform::EventCounter moved;   // every leave and resume
};
