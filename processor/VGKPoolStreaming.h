#pragma once

#include "processor/VGKSubsystemLinks.h"

#include <mutex>

class VTSamplePool;

/** The processor's link to the disk-streaming thread: the sample pool's own disk thread.

    Register starts the thread with the first engine; unregister returns only once the
    thread no longer touches the engine. Pauses nest: with two instances loading at once,
    the thread resumes when the last load has ended. Pausing waits for a running refill pass.

    Threads: register and unregister on the message thread; pause and resume on the loader
    thread or wherever voices are rebuilt; the queries on any thread.
*/
class VGKPoolStreaming final : public VGKStreamingService
{
public:
    explicit VGKPoolStreaming (VTSamplePool& pool);

    /** The link over the process-wide sample pool. */
    static VGKPoolStreaming& getInstance();

    void queueRegister (VTSamplerEngine* engine) override;
    void queueUnregister (VTSamplerEngine* engine) override;
    int getRegisteredEngineCount() const override;
    void setPaused (bool paused) override;
    bool isPaused() const override;
    bool isRegistered (const VTSamplerEngine* engine) const;

private:
    VTSamplePool& pool;
    mutable std::mutex pauseLock;
    int pauseCount = 0;
};
