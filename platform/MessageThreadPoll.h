#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>

/** A timer on the message thread that runs only while there is something to do: it ticks at
    its fast rate while work turns up, drops to its idle rate (or stops, for an idle interval
    of 0) after a quiet second, and `wake` brings it back to the fast rate at once from any
    thread. So an idle instance does not wake the process 30 times a second, and the first
    note after a silence is still picked up within one fast tick.

    It does not use the framework's timers: their thread wakes at least ten times a second
    as long as the process lives, once any timer has run. One process-wide clock thread
    sleeps until the next poll is due (or without a limit when none is) and posts the tick to
    the message thread.

    `wake` takes no lock and allocates nothing, so the audio thread may call it: it sets a
    flag and, only while the poll idles, rings the clock thread (an atomic add and a kernel
    wake-up), which posts the restart to the message thread.

    Threads: the tick on the message thread; construction, `start`, `stop` and destruction on
    the thread that makes or destroys the owner: the message thread, or in a hosted module the
    host's thread (the module's message thread runs beside it); `wake`, `isIdling` and
    `isRunning` on any thread.
*/
class WakeablePoll : private juce::AsyncUpdater
{
public:
    WakeablePoll();
    ~WakeablePoll() override;

    /** Starts ticking at `fastMs`. `tick` runs on every tick and returns true when it found
        work (which keeps the fast rate for another second); after a second without work the
        poll ticks every `idleMs`, or stops when `idleMs` is 0. Nothing happens where no
        message manager exists (tests and tools without one call the work themselves). */
    void start (std::function<bool()> tick, int fastMs, int idleMs);
    void stop();

    /** Any thread: back to the fast rate (a no-op while it runs fast). */
    void wake() noexcept;

    /** Whether the poll has dropped to its idle rate or stopped (any thread). */
    bool isIdling() const noexcept { return idling.load(); }
    /** Whether ticks are scheduled (any thread). */
    bool isRunning() const noexcept { return interval.load() > 0; }
    /** The interval between ticks now, 0 when stopped. */
    int getInterval() const noexcept { return interval.load(); }

    /** One tick now, as the clock does (tests). */
    void tickNow() { tick(); }

    class Clock;

private:
    void handleAsyncUpdate() override;
    void tick();
    void goFast();
    /** Ticks every `ms` from now on (0: no more ticks). Message thread. */
    void schedule (int ms);

    std::function<bool()> work;
    int fastInterval = 33, idleInterval = 0, quietTicks = 0;
    bool started = false;
    std::atomic<bool> idling { false };
    std::atomic<bool> rung { false };         // set by wake while idling
    std::atomic<bool> woken { false };        // the clock passed a ring on
    std::atomic<bool> due { false };          // the clock posted a tick
    std::atomic<int> interval { 0 };
    std::chrono::steady_clock::time_point nextTick;   // guarded by the clock's lock
    juce::SharedResourcePointer<Clock> clock;
};

/** Told on the message thread while the instrument plays (the processor's poll found a
    block with notes, sounding voices or a playing transport). */
struct InstrumentActivityListener
{
    virtual ~InstrumentActivityListener() = default;
    virtual void instrumentActive() = 0;
};

/** How the processor picks up what its audio thread asked for (editor updates, change
    messages, work that allocates) without the audio thread ever posting a message: a
    wakeable poll at about 30 Hz while the instrument is busy, once a second at rest.
    The audio thread wakes it when a block had notes or sounding voices. */
class MessageThreadPoll
{
public:
    void start (std::function<void()> deliver, std::function<bool()> busy)
    {
        poll.start ([d = std::move (deliver), b = std::move (busy)]
                    {
                        d();
                        return b();
                    }, 33, 1000);
    }

    void stop() { poll.stop(); }
    void wake() noexcept { poll.wake(); }
    WakeablePoll& getPoll() noexcept { return poll; }

private:
    WakeablePoll poll;
};
