// The message thread the framework starts inside a hosted module: with no host run loop it
// sleeps on its descriptors instead of waking every millisecond, steps aside when a host call
// or an open editor takes the loop over, and sleeps again once it has the loop back.
//
// What each thread of this process is doing is read from /proc: a thread resting sits in
// poll() with the rest's timeout; the framework's own idle loop sleeps one millisecond at a
// time in clock_nanosleep.

#include "HostingTestSupport.h"
#include "platform/PluginMessageThreadRest.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using namespace vgk::test;

struct ThreadsNow
{
    int resting = 0;             // threads in poll() with the rest's timeout
    int millisecondSleeps = 0;   // threads asleep for exactly one millisecond
};

/** One look at every thread of this process: the system call each one is in, and for a
    sleep, how long it asked for (read from its stack through /proc/self/mem, which fails
    cleanly where a pointer has gone stale). */
ThreadsNow lookAtThreads()
{
    ThreadsNow now;
    const int memory = ::open ("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream in (task.getChildFile ("syscall").getFullPathName().toStdString());
        long number = -1;
        std::string a[4];
        if (! (in >> number >> a[0] >> a[1] >> a[2] >> a[3]))
            continue;
        const auto arg = [&] (int i) { return std::stoull (a[i], nullptr, 16); };

        if (number == SYS_poll && (long) arg (2) == vgk::platform::PluginMessageThreadRest::longestRestMilliseconds)
            ++now.resting;

        const unsigned long long request = number == SYS_clock_nanosleep ? arg (2) : number == SYS_nanosleep ? arg (0) : 0;
        timespec asked {};
        if (request != 0 && memory >= 0
            && ::pread (memory, &asked, sizeof asked, (off_t) request) == (ssize_t) sizeof asked
            && asked.tv_sec == 0 && asked.tv_nsec == 1000000)
            ++now.millisecondSleeps;
    }
    if (memory >= 0)
        ::close (memory);
    return now;
}

/** Looks `count` times, a few milliseconds apart, running this process's own messages in
    between (an open hosted editor needs them). */
ThreadsNow lookRepeatedly (int count)
{
    ThreadsNow sum;
    for (int i = 0; i < count; ++i)
    {
        const auto now = lookAtThreads();
        sum.resting += now.resting > 0 ? 1 : 0;
        sum.millisecondSleeps += now.millisecondSleeps > 0 ? 1 : 0;
        pumpMessages (3);
    }
    return sum;
}

/** Waits (within the hang limit) until the framework's thread is seen resting, then checks
    over 200 looks that it rests nearly always and that nothing polls by the millisecond. */
void expectTheModuleThreadRests (const char* when)
{
    EXPECT_TRUE (pumpUntil ([] { return lookAtThreads().resting > 0; })) << when << ": no thread of the module ever rested";
    const auto seen = lookRepeatedly (200);
    EXPECT_EQ (seen.millisecondSleeps, 0) << when << ": of 200 looks, this many found a thread polling by the millisecond";
    EXPECT_GE (seen.resting, 150) << when << ": of 200 looks, this many found the thread resting";
}

class ModuleMessageThread : public ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        if (HasFatalFailure())
            return;

        juce::String error;
        instance = format->createInstanceFromDescription (*description, 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 256);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_P (ModuleMessageThread, RestsWhileIdleAndAfterHostCallsThatBorrowItsLoop)
{
    expectTheModuleThreadRests ("a new instance");

    // Saving and restoring state: the VST2 wrapper stops the framework's thread for each call
    // and starts it again; the call must not wait on a thread asleep.
    for (int i = 0; i < 3; ++i)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }
    expectTheModuleThreadRests ("after state calls");

    // Notes still reach the instrument, and the messages its loader posts are still served.
    HostedPlayer player { *instance, 256 };
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const auto out = player.render (8, { { 0, juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100) },
                                                                     { 6, juce::MidiMessage::noteOff (1, 52) } });
                                return rms (out) > 1.0e-4f;
                            }));
}

TEST_P (ModuleMessageThread, StepsAsideForAnOpenEditorAndRestsAgainOnceItCloses)
{
    expectTheModuleThreadRests ("before the editor opens");

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (screenSlot());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    // The host's loop runs the module's messages now (VST3: its run loop; VST2: its idle
    // calls): the framework's thread has stopped.
    ASSERT_TRUE (pumpUntil ([] { return lookAtThreads().resting == 0; })) << "the framework's thread went on resting beside the host's loop";
    const auto whileOpen = lookRepeatedly (100);
    EXPECT_EQ (whileOpen.resting, 0);

    editor.reset();
    expectTheModuleThreadRests ("after the editor closed");
}

INSTANTIATE_TEST_SUITE_P (Modules, ModuleMessageThread,
                          ::testing::Values (ModuleCase { "Vst3", true }, ModuleCase { "Vst2", false }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
