// Safe loading: a module is opened on trial in the probe program, with a time limit, before the
// host loads it; the bounded child process beneath it; the re-check of the scanned file.

#include "host/ModuleLoader.h"
#include "platform/BoundedChildProcess.h"

#include "tests/host/HostCoreTestSupport.h"
#include "tests/support/HangLimit.h"

#include <chrono>
#include <csignal>

namespace test = vgk::test;
using vgk::platform::runBoundedChildProcess;

namespace
{
juce::File probeProgram() { return juce::File (VGK_BINARY_DIR "/host/tesselon_probe"); }

juce::String fixture (const char* name) { return test::fixtureModuleFolder().getChildFile (name).getFullPathName(); }
} // namespace

TEST (BoundedChildProcess, ReportsHowTheChildEnded)
{
    const auto echo = runBoundedChildProcess ({ "/bin/echo", "a;b", "$HOME" }, 5000);
    EXPECT_TRUE (echo.started && echo.exited);
    EXPECT_EQ (echo.exitCode, 0);
    EXPECT_EQ (echo.output, "a;b $HOME\n"); // no shell: the arguments are data

    const auto failing = runBoundedChildProcess ({ "/bin/false" }, 5000);
    EXPECT_TRUE (failing.exited);
    EXPECT_EQ (failing.exitCode, 1);

    const auto missing = runBoundedChildProcess ({ "/no/such/program" }, 5000);
    EXPECT_FALSE (missing.exited && missing.exitCode == 0);

    const auto killed = runBoundedChildProcess ({ "/bin/sh", "-c", "kill -SEGV $$" }, 5000);
    EXPECT_FALSE (killed.exited);
    EXPECT_EQ (killed.signal, SIGSEGV);

    const auto chatty = runBoundedChildProcess ({ "/usr/bin/yes" }, 300, 100);
    EXPECT_TRUE (chatty.timedOut);
    EXPECT_EQ (chatty.output.size(), 100u); // capped, and the child did not block on a full pipe
}

TEST (BoundedChildProcess, IsKilledAtTheTimeLimitOrWhenAskedToStop)
{
    // The children sleep far longer than a hang: returning before that means they were killed.
    auto start = std::chrono::steady_clock::now();
    const auto late = runBoundedChildProcess ({ "/bin/sleep", "600" }, 300);
    EXPECT_TRUE (late.timedOut);
    EXPECT_FALSE (late.exited);
    EXPECT_LT (test::secondsSince (start), test::hangSeconds);

    start = std::chrono::steady_clock::now();
    const auto stopped = runBoundedChildProcess ({ "/bin/sleep", "600" }, 600000,
                                                 4096, [&] { return test::secondsSince (start) > 0.2; });
    EXPECT_TRUE (stopped.stopped);
    EXPECT_FALSE (stopped.timedOut);
    EXPECT_FALSE (stopped.exited);
    EXPECT_LT (test::secondsSince (start), test::hangSeconds);
}

TEST (ModuleProbe, OpensEachFixtureOnTrial)
{
    // The hanging module is given the short limit whose message is checked; the others a
    // limit that only a hang reaches (a loaded sanitizer run opens a module slowly).
    const struct { const char* module; int limitMs; bool ok; const char* errorPart; } cases[] = {
        { "Veltrane TestSynth.so", 15000, true, "" },
        { "Veltrane NoInfoSynth.so", 15000, true, "" },
        { "Veltrane CrashSynth.so", 15000, false, "crashed" },
        { "Veltrane HangSynth.so", 1500, false, "did not open within 1.5 s" },
    };
    for (const auto& c : cases)
    {
        const auto report = tesselon::probeModule (probeProgram(), fixture (c.module), c.limitMs);
        EXPECT_EQ (report.ok, c.ok) << c.module << ": " << report.error;
        EXPECT_TRUE (report.error.contains (c.errorPart)) << report.error;
        if (c.ok)
        {
            EXPECT_EQ (report.outputs, 2);
            EXPECT_TRUE (report.synth);
        }
    }

    const auto vgk3 = tesselon::probeModule (probeProgram(), test::builtVgk3Module().getFullPathName(), 15000);
    EXPECT_TRUE (vgk3.ok) << vgk3.error;
    EXPECT_EQ (vgk3.outputs, 2);

    EXPECT_TRUE (tesselon::probeModule (probeProgram(), "/etc/hostname", 5000).error.contains ("could not be opened"));
    EXPECT_TRUE (tesselon::probeModule (juce::File ("/no/probe"), fixture ("Veltrane TestSynth.so"), 5000)
                     .error.contains ("missing"));
}

TEST (ModuleProbe, TheScannedFileMustBeUnchanged)
{
    test::HostTestFolders folders;
    const auto copy = folders.modules.getChildFile ("Veltrane TestSynth.so");
    ASSERT_TRUE (juce::File (fixture ("Veltrane TestSynth.so")).copyFileTo (copy));
    const auto stamp = vgk::platform::stampRegularFile (copy.getFullPathName().toStdString());
    ASSERT_TRUE (stamp.has_value());
    EXPECT_EQ (tesselon::checkModuleFile (copy.getFullPathName(), *stamp), "");

    auto other = *stamp;
    other.size += 1;
    EXPECT_TRUE (tesselon::checkModuleFile (copy.getFullPathName(), other).contains ("changed"));

    ASSERT_TRUE (copy.replaceWithText ("not a module"));
    EXPECT_TRUE (tesselon::checkModuleFile (copy.getFullPathName(), *stamp).contains ("not a module"));

    ASSERT_TRUE (copy.deleteFile() && copy.createDirectory());
    EXPECT_TRUE (tesselon::checkModuleFile (copy.getFullPathName(), *stamp).contains ("no longer there"));
}

TEST (ModuleProbe, EndsWhatAForkingModuleLeftRunning)
{
    // The module forks inside the probe; its child outlives the probe's verdict unless the
    // probe's whole process group is ended with it.
    test::HostTestFolders folders;
    const auto pidFile = folders.home.getChildFile ("forked.pid");
    const test::ScopedEnvironmentVariable variable ("TESTSYNTH_FORK_PID_FILE", pidFile.getFullPathName());

    const auto report = tesselon::probeModule (probeProgram(), fixture ("Veltrane ForkSynth.so"), 15000);
    EXPECT_TRUE (report.ok) << report.error;

    // The child wrote its number before it waited; it is gone (or a zombie that its new
    // parent has yet to reap) within a bound that only catches it living on.
    ASSERT_TRUE (test::pumpUntil ([&] { return pidFile.loadFileAsString().trim().getIntValue() > 0; }, 20000));
    const int forked = pidFile.loadFileAsString().trim().getIntValue();
    const auto running = [forked]
    {
        const juce::File status ("/proc/" + juce::String (forked) + "/stat");
        const auto fields = juce::StringArray::fromTokens (status.loadFileAsString().fromLastOccurrenceOf (")", false, false), " ", "");
        return status.exists() && fields.size() > 0 && fields[0] != "Z" && fields[0] != "X";
    };
    EXPECT_TRUE (test::pumpUntil ([&] { return ! running(); }, 20000)) << "process " << forked << " still runs";
    if (running())
        ::kill (forked, SIGKILL);
}

TEST (ModuleLoader, GivesOneVerdictPerJobAndStopsPromptly)
{
    auto jobFor = [] (const char* module)
    {
        tesselon::ModuleLoader::Job job;
        job.description.fileOrIdentifier = fixture (module);
        job.stamp = *vgk::platform::stampRegularFile (job.description.fileOrIdentifier.toStdString());
        return job;
    };

    tesselon::ModuleLoader loader (probeProgram(), 15000);
    ASSERT_TRUE (loader.start (jobFor ("Veltrane TestSynth.so")));
    EXPECT_FALSE (loader.start (jobFor ("Veltrane TestSynth.so"))); // one at a time
    std::optional<tesselon::ModuleLoader::Verdict> verdict;
    ASSERT_TRUE (test::pumpUntil ([&] { return (verdict = loader.takeVerdict()).has_value(); }, 20000));
    EXPECT_TRUE (verdict->report.ok) << verdict->report.error;
    EXPECT_FALSE (loader.isBusy());
    EXPECT_FALSE (loader.takeVerdict().has_value()); // taken once

    ASSERT_TRUE (loader.start (jobFor ("Veltrane CrashSynth.so")));
    ASSERT_TRUE (test::pumpUntil ([&] { return (verdict = loader.takeVerdict()).has_value(); }, 20000));
    EXPECT_FALSE (verdict->report.ok);
    EXPECT_TRUE (verdict->report.error.contains ("crashed"));

    // A hanging module (its time limit far beyond a hang): cancelling, and destroying the
    // loader, return without waiting for it.
    loader.setTimeLimit (600000);
    ASSERT_TRUE (loader.start (jobFor ("Veltrane HangSynth.so")));
    juce::Thread::sleep (200);
    auto start = std::chrono::steady_clock::now();
    loader.cancel();
    EXPECT_LT (test::secondsSince (start), test::hangSeconds);
    EXPECT_FALSE (loader.isBusy());
    EXPECT_FALSE (loader.takeVerdict().has_value());

    auto doomed = std::make_unique<tesselon::ModuleLoader> (probeProgram(), 600000);
    ASSERT_TRUE (doomed->start (jobFor ("Veltrane HangSynth.so")));
    juce::Thread::sleep (200);
    start = std::chrono::steady_clock::now();
    doomed.reset();
    EXPECT_LT (test::secondsSince (start), test::hangSeconds);
}
