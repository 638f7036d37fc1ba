#include "engine/VTDiskStreamer.h"

#include "engine/VTSamplerEngine.h"
#include "platform/ThreadPriority.h"
#include "platform/ThreadRole.h"

#include <algorithm>

VTDiskStreamer::VTDiskStreamer()
{
    commands.reserve (16);
    working.reserve (16);
    engines.reserve (16);
}

VTDiskStreamer::~VTDiskStreamer()
{
    stop();
}

bool VTDiskStreamer::start()
{
    if (thread.joinable())
        return true;

    stopFlag.store (false);
    threadAlive.store (true);

    try
    {
        thread = std::thread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
        threadAlive.store (false);
        return false;
    }

    semaphore.release();
    return true;
}

void VTDiskStreamer::stop()
{
    stopFlag.store (true);
    semaphore.release();

    // The thread is joined, not given a few microseconds: the streamer must outlive it.
    if (thread.joinable() && ! isDiskThread())
        thread.join();
}

bool VTDiskStreamer::isDiskThread() const noexcept
{
    return diskThreadId.load() == std::this_thread::get_id();
}

void VTDiskStreamer::run()
{
    vgk::platform::setCurrentThreadPriority (vgk::platform::ThreadPriority::highest);
    vgk::platform::setCurrentThreadName ("VGK Disk Stream");
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::disk);

    diskThreadId.store (std::this_thread::get_id());
    state.store (stateRunning);

    while (! stopFlag.load())
    {
        semaphore.acquire();

        if (stopFlag.load())
            break;

        takeDuePass();

        const std::lock_guard<std::mutex> guard (passLock);

        // Queued requests go first, so that an engine unregistered before this wake-up is
        // never serviced again; requests posted during the pass are applied after it.
        applyCommandsLocked();

        if (! paused.load())
            refillPassLocked();

        applyCommandsLocked();
        wakeUpsHandled.advance();
    }

    {
        const std::lock_guard<std::mutex> guard (passLock);
        applyCommandsLocked();
    }

    diskThreadId.store (std::thread::id());
    threadAlive.store (false);
    state.store (stateStopped);
    wakeUpsHandled.advance();

    {
        const std::lock_guard<std::mutex> guard (appliedLock);
    }
    appliedChanged.notify_all();
}

void VTDiskStreamer::runOnce()
{
    takeDuePass();

    {
        const std::lock_guard<std::mutex> guard (passLock);
        applyCommandsLocked();

        if (! paused.load())
            refillPassLocked();

        applyCommandsLocked();
    }
    wakeUpsHandled.advance();
}

void VTDiskStreamer::refillPassLocked()
{
    VGK_EXPECT_THREAD (disk);
    for (VTSamplerEngine* engine : engines)
        engine->refillStreams();

    passes.fetch_add (1);
}

std::uint64_t VTDiskStreamer::post (int kind, VTSamplerEngine* engine)
{
    std::uint64_t ticket = 0;
    {
        const juce::SpinLock::ScopedLockType guard (lock);
        ticket = ++nextTicket;
        commands.push_back ({ kind, engine, ticket });
        semaphore.release();
    }
    return ticket;
}

void VTDiskStreamer::applyCommandsLocked()
{
    working.clear();
    {
        const juce::SpinLock::ScopedLockType guard (lock);
        working.swap (commands);
    }

    if (working.empty())
        return;

    std::uint64_t lastTicket = 0;

    for (const auto& command : working)
    {
        if (command.kind == 1)
            engines.push_back (command.engine);
        else
        {
            const auto found = std::find (engines.begin(), engines.end(), command.engine);
            if (found != engines.end())
                engines.erase (found);
        }

        lastTicket = command.ticket;
    }

    {
        const std::lock_guard<std::mutex> guard (appliedLock);
        appliedTicket = std::max (appliedTicket, lastTicket);
    }
    appliedChanged.notify_all();
}

void VTDiskStreamer::queueRegister (VTSamplerEngine* engine)
{
    post (1, engine);
}

void VTDiskStreamer::queueUnregister (VTSamplerEngine* engine)
{
    const auto ticket = post (0, engine);

    // From inside a pass (a voice's refill would be the only way there) waiting would never
    // end; the request is then applied after that pass.
    if (isDiskThread())
        return;

    waitUntilApplied (ticket);
}

void VTDiskStreamer::waitUntilApplied (std::uint64_t ticket)
{
    {
        std::unique_lock<std::mutex> guard (appliedLock);
        appliedChanged.wait (guard, [&] { return appliedTicket >= ticket || ! threadAlive.load(); });

        if (appliedTicket >= ticket)
            return;
    }

    // No thread to apply it (never started, or ended): apply it here.
    const std::lock_guard<std::mutex> guard (passLock);
    applyCommandsLocked();
}

void VTDiskStreamer::takeDuePass() noexcept
{
    // From here on a wake() asks for another pass. The fence pairs with the one in wake():
    // either that wake() sees the flag cleared and releases, or this pass sees the request
    // the voice posted before it.
    passDue.store (false, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_seq_cst);
}

void VTDiskStreamer::wake() noexcept
{
    wakeCalls.fetch_add (1, std::memory_order_relaxed);

    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (passDue.load (std::memory_order_relaxed) || passDue.exchange (true, std::memory_order_acq_rel))
        return;

    wakeReleases.fetch_add (1, std::memory_order_relaxed);
    semaphore.release();
}

void VTDiskStreamer::setPaused (bool shouldPause)
{
    paused.store (shouldPause);

    // A pass checks the flag under the pass lock: once the lock has been had here, no pass
    // is running and none starts until the pause ends.
    if (shouldPause)
    {
        const std::lock_guard<std::mutex> guard (passLock);
    }
}

void VTDiskStreamer::waitForRunningPass()
{
    if (isDiskThread())
        return;

    const std::lock_guard<std::mutex> guard (passLock);
}

std::vector<const VTSamplerEngine*> VTDiskStreamer::effectiveEngines() const
{
    const std::lock_guard<std::mutex> guard (passLock);
    std::vector<const VTSamplerEngine*> list (engines.begin(), engines.end());

    const juce::SpinLock::ScopedLockType queueGuard (lock);
    for (const auto& command : commands)
    {
        if (command.kind == 1)
            list.push_back (command.engine);
        else
        {
            const auto found = std::find (list.begin(), list.end(), command.engine);
            if (found != list.end())
                list.erase (found);
        }
    }

    return list;
}

int VTDiskStreamer::registeredEngineCount() const
{
    return (int) effectiveEngines().size();
}

bool VTDiskStreamer::isRegistered (const VTSamplerEngine* engine) const
{
    const auto list = effectiveEngines();
    return std::find (list.begin(), list.end(), engine) != list.end();
}
