/*
 * Passes engine registration on to the sample pool, ignoring null engines, and counts pauses so
 * that overlapping loads share one disk thread.
 */
#include "processor/VGKPoolStreaming.h"

#include "engine/VTSamplePool.h"

#include <algorithm>

VGKPoolStreaming::VGKPoolStreaming (VTSamplePool& p) : pool (p) {}

VGKPoolStreaming& VGKPoolStreaming::getInstance()
{
    static VGKPoolStreaming instance (VTSamplePool::getInstance());
    return instance;
}

void VGKPoolStreaming::queueRegister (VTSamplerEngine* engine)
{
    if (engine != nullptr)
        pool.queueRegister (engine);
}

void VGKPoolStreaming::queueUnregister (VTSamplerEngine* engine)
{
    if (engine != nullptr)
        pool.queueUnregister (engine);
}

int VGKPoolStreaming::getRegisteredEngineCount() const
{
    return pool.registeredEngineCount();
}

bool VGKPoolStreaming::isRegistered (const VTSamplerEngine* engine) const
{
    return pool.getDiskStreamer().isRegistered (engine);
}

void VGKPoolStreaming::setPaused (bool paused)
{
    const std::lock_guard<std::mutex> guard (pauseLock);
    // Two overlapping loads count 1, 2, 1, 0, and only the 0 resumes the thread. A resume without
    // a pause stays at 0, so it cannot cancel a later pause.
    pauseCount = std::max (0, pauseCount + (paused ? 1 : -1));
    // Called under the lock, so the thread's state changes in the same order as the count.
    pool.setDiskThreadPaused (pauseCount > 0);
}

bool VGKPoolStreaming::isPaused() const
{
    const std::lock_guard<std::mutex> guard (pauseLock);
    return pauseCount > 0;
}
