/*
 * Checks a module file away from the message thread, first by its stamp and type, then by a trial
 * opening in a child process, so that a crash or hang there stays out of the host. A caller hands
 * in one job with start, the thread leaves a verdict, and the caller collects it with takeVerdict;
 * no signal is sent when it is ready. The job and the verdict are shared between the two threads
 * under the mutex.
 */
#include "host/ModuleLoader.h"

#include "platform/BoundedChildProcess.h"
#include "platform/ThreadRole.h"

#include <csignal>
#include <cstring>

namespace tesselon
{
// Sets ok on just one path, a clean exit with a well-formed report; each other path puts its
// reason in error.
ModuleProbeReport probeModule (const juce::File& probeProgram, const juce::String& modulePath, int timeLimitMilliseconds,
                               const std::function<bool()>& shouldStop)
{
    ModuleProbeReport report;
    if (! probeProgram.existsAsFile())
    {
        report.error = "the module check program is missing (" + probeProgram.getFullPathName() + ")";
        return report;
    }

    const auto outcome = vgk::platform::runBoundedChildProcess (
        { probeProgram.getFullPathName().toStdString(), modulePath.toStdString() }, timeLimitMilliseconds, 4096, shouldStop);

    // The order picks the message: a cancelled or overlong run is named as such before the crash
    // test is reached. A limit of 2500 ms reads as "2.5 s".
    if (! outcome.started)
        report.error = "the module check program could not be run";
    else if (outcome.stopped)
        report.error = "the load was cancelled";
    else if (outcome.timedOut)
        report.error = "it did not open within " + juce::String (timeLimitMilliseconds / 1000.0, 1) + " s";
    else if (! outcome.exited)
        report.error = "it crashed while opening (" + juce::String (strsignal (outcome.signal)) + ", signal "
                     + juce::String (outcome.signal) + ")";
    else if (outcome.exitCode != 0)
        report.error = "it could not be opened";
    else
    {
        // Expects three words parted by single spaces: "tesselon-probe outputs=2 synth=1" gives
        // outputs 2 and synth true. A double space makes an empty fourth word, and the report is
        // refused.
        const auto line = juce::String::fromUTF8 (outcome.output.data(), (int) outcome.output.size()).trim();
        juce::StringArray words;
        words.addTokens (line, " ", {});
        if (words.size() == 3 && words[0] == "tesselon-probe" && words[1].startsWith ("outputs=")
            && words[2].startsWith ("synth="))
        {
            report.outputs = words[1].fromFirstOccurrenceOf ("=", false, false).getIntValue();
            report.synth = words[2].endsWith ("1");
            report.ok = true;
        }
        else
        {
            report.error = "the module check gave no report";
        }
    }
    return report;
}

// Returns the first objection found, or an empty text when there is none. A file rebuilt since the
// scan is refused even if it is a valid module, because its stamp no longer matches the scanned
// one.
juce::String checkModuleFile (const juce::String& path, const vgk::platform::ModuleFileStamp& scanned)
{
    const auto stamp = vgk::platform::stampRegularFile (path.toStdString());
    if (! stamp)
        return "the file is no longer there";
    if (! vgk::platform::isSharedObjectForThisMachine (path.toStdString()))
        return "the file is not a module for this machine";
    if (*stamp != scanned)
        return "the file has changed since the last scan";
    return {};
}

//==============================================================================
ModuleLoader::ModuleLoader (juce::File program, int timeLimitMilliseconds)
    : juce::Thread ("loader"),
      probeProgram (program == juce::File() ? defaultProbeProgram() : program),
      timeLimit (timeLimitMilliseconds)
{
}

ModuleLoader::~ModuleLoader()
{
    // The thread uses the members, so it has to end before they go. cancel expects the message
    // thread, so destruction belongs there too.
    cancel();
}

juce::File ModuleLoader::defaultProbeProgram()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tesselon_probe");
}

bool ModuleLoader::start (Job newJob)
{
    VGK_EXPECT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock (mutex);
    // One job at a time: a verdict not yet collected also blocks a new start. The thread test
    // covers the moment after the verdict is stored but before the thread has ended.
    if (job || verdict || isThreadRunning())
        return false;
    // Stored before the thread starts, as run returns at once when it finds no job.
    job = std::move (newJob);
    startThread();
    return true;
}

bool ModuleLoader::isBusy() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return job.has_value() || verdict.has_value();
}

std::optional<ModuleLoader::Verdict> ModuleLoader::takeVerdict()
{
    VGK_EXPECT_MESSAGE_THREAD();
    std::optional<Verdict> taken;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (! verdict)
            return taken;
        // Swapping with an empty value also clears the member, so each verdict is handed out once.
        std::swap (taken, verdict);
    }
    stopThread (1000); // it has finished its work; this only joins it
    return taken;
}

void ModuleLoader::cancel()
{
    VGK_EXPECT_MESSAGE_THREAD();
    signalThreadShouldExit();
    // Waits without holding the mutex: run needs it to finish, and would otherwise block until
    // this wait ran out.
    stopThread (5000); // the probe is polled every 50 ms and killed at once
    std::lock_guard<std::mutex> lock (mutex);
    job.reset();
    verdict.reset();
}

void ModuleLoader::run()
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
    Job current;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (! job)
            return;
        // Copied, not moved, so that job stays set and isBusy stays true during the check. The
        // lock ends here, and isBusy need not wait for the probe.
        current = *job;
    }

    Verdict result;
    result.description = current.description;
    const auto path = current.description.fileOrIdentifier;
    const auto problem = checkModuleFile (path, current.stamp);
    if (problem.isNotEmpty())
        result.report.error = problem;
    else
        result.report = probeModule (probeProgram, path, timeLimit.load(), [this] { return threadShouldExit(); });

    // Job and verdict change under one lock, so isBusy sees no gap between them. A cancelled run
    // leaves no verdict.
    std::lock_guard<std::mutex> lock (mutex);
    job.reset();
    if (! threadShouldExit())
        verdict = std::move (result);
}
} // namespace tesselon
