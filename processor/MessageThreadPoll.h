#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** A timer on the message thread that runs only while there is something to do: it ticks at
    its fast rate while work turns up, drops to its idle rate (or stops, for an idle interval
    of 0) after a quiet second, and `wake` brings it back to the fast rate at once from any
    thread. So an idle instance does not wake the process 30 times a second, and the first
    note after a silence is still picked up within one fast tick.

    `wake` takes no lock and allocates nothing, so the audio thread may call it: it sets a
    flag and, only while the poll idles, rings a process-wide doorbell thread (an atomic add
    and a kernel wake-up), which posts the restart to the message thread.

    Threads: construction, `start`, `stop`, the tick and destruction on the message thread;
    `wake` and `isIdling` on any thread.
*/
class WakeablePoll : private juce::Timer,
                     private juce::AsyncUpdater
{
public:
    WakeablePoll();
    ~WakeablePoll() override;

    /** Starts ticking at `fastMs`. `tick` runs on every tick and returns true when it found
        work (which keeps the fast rate for another second); after a second without work the
        timer runs every `idleMs`, or stops when `idleMs` is 0. Nothing happens where no
        message manager exists (tests and tools without one call the work themselves). */
    void start (std::function<bool()> tick, int fastMs, int idleMs);
    void stop();

    /** Any thread: back to the fast rate (a no-op while it runs fast). */
    void wake() noexcept;

    /** Whether the poll has dropped to its idle rate or stopped (any thread). */
    bool isIdling() const noexcept { return idling.load(); }
    bool isRunning() const noexcept { return isTimerRunning(); }

    /** One tick now, as the timer does (tests). */
    void tickNow() { timerCallback(); }

    class Doorbell;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void goFast();

    std::function<bool()> work;
    int fastInterval = 33, idleInterval = 0, quietTicks = 0;
    bool started = false;
    std::atomic<bool> idling { false };
    std::atomic<bool> rung { false };
    juce::SharedResourcePointer<Doorbell> doorbell;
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
