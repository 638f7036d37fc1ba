/*
 * Hands engine registration, wake-ups and pausing on to the pool's disk streamer, whose start() is
 * called on each registration before the engine is queued.
 */
#include "engine/VTSamplePool.h"

void VTSamplePool::queueRegister (VTSamplerEngine* engine)
{
    diskStreamer->start();
    diskStreamer->queueRegister (engine);
}

void VTSamplePool::queueUnregister (VTSamplerEngine* engine)
{
    diskStreamer->queueUnregister (engine);
}

void VTSamplePool::wakeDiskThread() noexcept
{
    diskStreamer->wake();
}

void VTSamplePool::setDiskThreadPaused (bool paused)
{
    diskStreamer->setPaused (paused);
    diskStreamer->wake();
}

int VTSamplePool::registeredEngineCount() const
{
    return diskStreamer->registeredEngineCount();
}
