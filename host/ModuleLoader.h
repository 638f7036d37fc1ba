#pragma once

#include "platform/ModuleFileInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace tesselon
{
/** What the trial opening of a module in the probe program found. */
struct ModuleProbeReport
{
    bool ok = false;
    int outputs = 0;
    bool synth = false;
    juce::String error; ///< why not, in words for the user ("crashed while opening (signal 11)")
};

/** Opens the module on trial in a child process (the probe program) within the time limit. */
ModuleProbeReport probeModule (const juce::File& probeProgram, const juce::String& modulePath, int timeLimitMilliseconds,
                               const std::function<bool()>& shouldStop = {});

/** Checks that the file is still the module the scan found: a regular file holding an ELF
    shared object of this machine, of the size and time it had then. Empty when it is,
    else the reason. */
juce::String checkModuleFile (const juce::String& path, const vgk::platform::ModuleFileStamp& scanned);

/** The "loader" thread: prepares one module load at a time off the message thread. It checks
    the file again, then opens it on trial in the probe program with a time limit. Only a
    module that passes may then be created in the host (the owner does that on the message
    thread through the framework's asynchronous creation). A crash or hang while the module
    opens thus costs a failed load, not the host.

    Threads: `start`, `isBusy`, `takeVerdict` and `cancel` on the message thread; the checks
    and the probe on the loader thread. The destructor stops a job under way (the probe is
    killed) and returns promptly. */
class ModuleLoader : private juce::Thread
{
public:
    struct Job
    {
        juce::PluginDescription description;
        vgk::platform::ModuleFileStamp stamp;
    };

    struct Verdict
    {
        juce::PluginDescription description;
        ModuleProbeReport report; ///< report.ok: the module may be created
    };

    /** `probeProgram` empty: the probe beside the running program. */
    explicit ModuleLoader (juce::File probeProgram = {}, int timeLimitMilliseconds = 15000);
    ~ModuleLoader() override;

    /** Starts a job; false (and nothing happens) while another is under way or its verdict
        has not been taken. */
    bool start (Job job);

    /** A job runs or its verdict waits. */
    bool isBusy() const;

    /** The verdict of the finished job, once. */
    std::optional<Verdict> takeVerdict();

    /** Ends a job under way and drops its verdict. */
    void cancel();

    void setTimeLimit (int milliseconds) noexcept { timeLimit = milliseconds; }

    /** "tesselon_probe" in the folder of the running program. */
    static juce::File defaultProbeProgram();

private:
    void run() override;

    const juce::File probeProgram;
    std::atomic<int> timeLimit;
    mutable std::mutex mutex;
    std::optional<Job> job;
    std::optional<Verdict> verdict;
};
} // namespace tesselon
