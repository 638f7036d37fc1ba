#pragma once

#include "engine/SampleChunkCache.h"
#include "platform/CountingSemaphore.h"
#include "platform/EventCounter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class VTSamplerEngine;

/** The disk thread of the process: refills the stream buffers of the disk-streaming voices
    of every registered sampler engine.

    The thread sleeps on a counting semaphore (count 0 .. 10; releases beyond 10 are dropped,
    the thread then still makes at least ten more passes). Each wake-up applies the queued
    register and unregister requests, makes one refill pass over the registered engines in
    registration order (unless paused), and applies the queue once more.

    The voices' wakes are coalesced: a pass is due from the wake() that asks for it until the
    thread takes it up (just before it reads any voice), and wake() releases the semaphore
    only when no pass is due. However many voices ask meanwhile, that one pass serves them
    all; a wake() during a pass makes one more pass after it (the running one may have read
    that voice already), never more. The semaphore calls into the kernel only when the
    thread sleeps, so the audio thread pays one kernel call per sleep of the thread at most.
    Register, unregister and stop release the semaphore every time.

    Guarantees the rest of the instrument relies on:
    - queueUnregister returns only once the engine is out of the list and no pass touches it
      any more, so the engine may be destroyed right after it.
    - setPaused (true) returns only once a pass that was running has ended, so a load or a
      voice rebuild never overlaps a refill. Register and unregister requests are still
      applied while paused (a paused thread must not hold up an instance's destruction).
    - stop() returns only once the thread has ended; the destructor stops.

    Threads: wake() on any thread, the audio thread included (lock-free). queueRegister and
    queueUnregister on the thread that makes or destroys an instance: the message thread, or
    in a hosted module the host's thread (unregister blocks for up to one pass); setPaused
    on the loader thread or wherever voices are rebuilt. The engine list is touched only
    under the pass lock, by the disk thread or by runOnce.
*/
class VTDiskStreamer
{
public:
    static constexpr int semaphoreMaximum = 10;

    enum State
    {
        stateCreated = 0,
        stateRunning = 1,
        stateStopped = 2
    };

    VTDiskStreamer();
    ~VTDiskStreamer();

    VTDiskStreamer (const VTDiskStreamer&) = delete;
    VTDiskStreamer& operator= (const VTDiskStreamer&) = delete;

    /** Starts the disk thread at the highest normal priority and wakes it once; true when
        the thread runs (also when it already did). */
    bool start();

    /** Asks the thread to end, wakes it and waits until it has ended (state 2). */
    void stop();

    /** The thread body (public so that a caller may run it on a thread of its own). */
    void run();

    /** One application of the queue, one refill pass (unless paused) and one more
        application, on the calling thread. For tests and for a process without the thread;
        it never overlaps a pass of the thread. */
    void runOnce();

    /** Appends {1, engine}; the engine is serviced from the next wake-up on. A second
        register lists the engine twice. */
    void queueRegister (VTSamplerEngine* engine);

    /** Appends {0, engine} and waits until it is applied: the first listed entry of the
        engine is removed, and no refill pass touches it afterwards. */
    void queueUnregister (VTSamplerEngine* engine);

    /** Asks for a refill pass: one semaphore release unless a pass is already due (lock-free;
        the audio thread may call it). A request the caller posted before the call is served
        by a pass that starts after it. */
    void wake() noexcept;

    /** Calls of wake() so far (diagnostics: how often the voices asked for the thread). */
    std::uint64_t getWakeCalls() const noexcept { return wakeCalls.load (std::memory_order_relaxed); }

    /** The calls of wake() that released the semaphore; the others found a pass due. */
    std::uint64_t getWakeReleases() const noexcept { return wakeReleases.load (std::memory_order_relaxed); }

    /** The semaphore the thread sleeps on (its kernel calls, for diagnostics). */
    const vgk::platform::CountingSemaphore& getSemaphore() const noexcept { return semaphore; }

    /** Pausing waits for a running pass to end. The caller wakes the thread if it wants
        accumulated refill requests served at once after a resume. */
    void setPaused (bool shouldPause);
    bool isPaused() const noexcept { return paused.load(); }

    /** Returns once a refill pass that is running has ended (at once when none is, and when
        called from a pass). Before sample data is freed: no pass then still reads it. */
    void waitForRunningPass();

    int getState() const noexcept { return state.load(); }

    /** True from start() until the thread has ended (also before it has run its first line). */
    bool isThreadAlive() const noexcept { return threadAlive.load(); }
    void setState (int newState) noexcept { state.store (newState); }

    /** Engines registered, counting the register and unregister requests still queued (so
        that a register is seen at once by the thread that posted it). */
    int registeredEngineCount() const;

    /** Whether the engine is registered, queued requests counted as above. */
    bool isRegistered (const VTSamplerEngine* engine) const;

    /** Refill passes made so far (not counting the wake-ups that found the thread paused). */
    std::uint64_t getPassCount() const noexcept { return passes.load(); }

    /** Moves after every wake-up the thread has handled (a refill pass, or a wake-up that
        found it paused) and when the thread ends: an offline render waiting for a refill
        sleeps on it instead of polling. */
    vgk::platform::EventCounter& getWakeUpsHandled() noexcept { return wakeUpsHandled; }

    /** The bytes the refills read last, shared by every voice this streamer serves. */
    SampleChunkCache& getChunkCache() noexcept { return chunkCache; }

    /** Whether the calling thread is this streamer's disk thread. */
    bool isDiskThread() const noexcept;

private:
    struct Command
    {
        int kind;                      // 1 register, 0 unregister
        VTSamplerEngine* engine;
        std::uint64_t ticket;
    };

    std::uint64_t post (int kind, VTSamplerEngine* engine);
    void applyCommandsLocked();        // caller holds passLock
    void refillPassLocked();           // caller holds passLock
    void waitUntilApplied (std::uint64_t ticket);
    void takeDuePass() noexcept;       // the pass that follows serves every request posted so far
    std::vector<const VTSamplerEngine*> effectiveEngines() const;

    juce::SpinLock lock;               // guards commands and nextTicket
    std::vector<Command> commands;
    std::uint64_t nextTicket = 0;

    vgk::platform::CountingSemaphore semaphore { 0, semaphoreMaximum };
    std::thread thread;                // started and joined by the owner's thread only
    /** The running disk thread's id, for isDiskThread on any thread: the std::thread object
        itself is written by start and stop and may not be read concurrently. */
    std::atomic<std::thread::id> diskThreadId {};
    std::atomic<bool> stopFlag { false };
    std::atomic<int> state { stateCreated };
    std::atomic<bool> threadAlive { false };
    std::atomic<bool> paused { false };
    std::atomic<std::uint64_t> passes { 0 };
    std::atomic<std::uint64_t> wakeCalls { 0 };
    std::atomic<std::uint64_t> wakeReleases { 0 };
    std::atomic<bool> passDue { false };
    vgk::platform::EventCounter wakeUpsHandled;
    SampleChunkCache chunkCache;

    mutable std::mutex passLock;       // held for a pass and for applying the queue
    std::vector<VTSamplerEngine*> engines;
    std::vector<Command> working;

    std::mutex appliedLock;            // wakes unregister waiters
    std::condition_variable appliedChanged;
    std::uint64_t appliedTicket = 0;
};
