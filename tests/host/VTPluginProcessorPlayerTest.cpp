// The player (gain, play head, recorder hand-off) and the output recorder (capacity, blocks
// that do not fit, mono devices, saving, allocation failure, recording during playback).

#include "host/OfflineAudioDevice.h"
#include "host/VTPluginProcessorPlayer.h"

#include "tests/host/HostCoreTestSupport.h"
#include "tests/host/MinimalProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <thread>

#include <sys/resource.h>

namespace test = vgk::test;
using tesselon::VTOutputRecorder;
using tesselon::VTPluginProcessorPlayer;

namespace
{
/** A sine at 440 Hz with the amplitude 0.5 on every output. */
class SineProcessor final : public test::MinimalProcessor
{
public:
    void prepareToPlay (double rate, int) override { increment = 2.0 * juce::MathConstants<double>::pi * 440.0 / rate; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (auto* head = getPlayHead())
            if (auto position = head->getPosition())
                seenBpm = position->getBpm().orFallback (0.0);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = (float) (0.5 * std::sin (phase));
            phase += increment;
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, s);
        }
    }

    std::atomic<double> seenBpm { 0.0 };

private:
    double phase = 0.0, increment = 0.0;
};

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

/** A device of the offline type, opened (not started) at 44.1 kHz, 512 frames, stereo. */
std::unique_ptr<juce::AudioIODevice> openOfflineDevice (int outputs = 2)
{
    tesselon::OfflineAudioIODeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (tesselon::OfflineAudioIODeviceType::deviceName, {}));
    juce::BigInteger channels;
    channels.setRange (0, outputs, true);
    EXPECT_EQ (device->open ({}, channels, 44100.0, 512), "");
    return device;
}

void callback (VTPluginProcessorPlayer& player, juce::AudioBuffer<float>& out)
{
    player.audioDeviceIOCallbackWithContext (nullptr, 0, out.getArrayOfWritePointers(), out.getNumChannels(),
                                             out.getNumSamples(), {});
}
} // namespace

TEST (OutputRecorder, HoldsFiveHundredFortySecondsAtThePreparedRate)
{
    VTOutputRecorder recorder;
    const struct { double rate; int capacity; } cases[] = {
        { 44100.0, 23814000 }, { 48000.0, 25920000 }, { 22050.5, 11907270 }, { 1.0, 540 },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (recorder.prepare (c.rate));
        EXPECT_EQ (recorder.getCapacity(), c.capacity) << c.rate;
        EXPECT_EQ (recorder.getSampleRate(), c.rate);
    }
    // Rates that give no sensible buffer leave recording unavailable instead of overflowing.
    for (const double bad : { 0.0, -44100.0, std::nan (""), 1e12, std::numeric_limits<double>::infinity() })
    {
        EXPECT_FALSE (recorder.prepare (bad)) << bad;
        EXPECT_FALSE (recorder.isAvailable());
        EXPECT_FALSE (recorder.start());
    }
}

TEST (OutputRecorder, ABlockThatDoesNotFitIsDroppedWholeAndRecordingGoesOn)
{
    VTOutputRecorder recorder;
    ASSERT_TRUE (recorder.prepare (1.0)); // 540 frames
    ASSERT_TRUE (recorder.start());
    std::vector<float> left (512, 0.25f), right (512, -0.25f);
    const float* channels[] = { left.data(), right.data() };

    recorder.push (channels, 2, 512);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 512);
    recorder.push (channels, 2, 512);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 512);
    EXPECT_TRUE (recorder.isRecording());
    recorder.push (channels, 2, 28);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 540);
    recorder.push (channels, 2, 1);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 540);
}

TEST (OutputRecorder, AMonoDeviceFeedsBothChannels)
{
    VTOutputRecorder recorder;
    ASSERT_TRUE (recorder.prepare (100.0));
    ASSERT_TRUE (recorder.start());
    std::vector<float> mono { 0.1f, 0.2f, 0.3f };
    const float* channels[] = { mono.data() };
    recorder.push (channels, 1, 3);
    recorder.stop();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (recorder.getChannel (c)[i], mono[(size_t) i]);
    // Nothing is recorded once stopped; start begins empty.
    recorder.push (channels, 1, 3);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 3);
    ASSERT_TRUE (recorder.start());
    EXPECT_EQ (recorder.getNumRecordedFrames(), 0);
}

TEST (OutputRecorder, SavesSixteenBitStereoWavFilesThroughATemporaryFile)
{
    test::HostTestFolders folders;
    VTOutputRecorder recorder;
    ASSERT_TRUE (recorder.prepare (48000.0));

    // Saving without a recording writes a file with no frames.
    const auto empty = folders.home.getChildFile ("empty.wav");
    ASSERT_TRUE (recorder.saveTo (empty).wasOk());
    {
        auto reader = openWav (empty);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
    }

    ASSERT_TRUE (recorder.start());
    std::vector<float> left (1000), right (1000);
    for (int i = 0; i < 1000; ++i)
    {
        left[(size_t) i] = 0.5f * std::sin (0.05f * (float) i);
        right[(size_t) i] = -left[(size_t) i];
    }
    const float* channels[] = { left.data(), right.data() };
    recorder.push (channels, 2, 1000);

    // Saving over an existing file replaces it whole; no temporary file stays behind.
    const auto target = folders.home.getChildFile ("take.wav");
    target.replaceWithText ("an older file");
    ASSERT_TRUE (recorder.saveTo (target).wasOk());
    EXPECT_FALSE (recorder.isRecording());
    auto reader = openWav (target);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, 1000);
    juce::AudioBuffer<float> read (2, 1000);
    reader->read (&read, 0, 1000, 0, true, true);
    for (int i = 0; i < 1000; i += 37)
    {
        EXPECT_NEAR (read.getSample (0, i), left[(size_t) i], 1.0 / 16384);
        EXPECT_NEAR (read.getSample (1, i), right[(size_t) i], 1.0 / 16384);
    }
    EXPECT_EQ (folders.home.getNumberOfChildFiles (juce::File::findFiles, "*.tmp"), 0);

    // A target that cannot be written is reported, and the recording is kept for another try.
    const auto unwritable = folders.home.getChildFile ("no/such/folder/take.wav");
    EXPECT_TRUE (recorder.saveTo (unwritable).failed());
    EXPECT_FALSE (unwritable.exists());
    EXPECT_TRUE (recorder.saveTo (folders.home).failed());
    EXPECT_EQ (recorder.getNumRecordedFrames(), 1000);
}

TEST (OutputRecorder, AFailedAllocationDisablesRecording)
{
    VTOutputRecorder recorder (4000); // room for 500 stereo frames
    EXPECT_FALSE (recorder.prepare (44100.0));
    EXPECT_FALSE (recorder.isAvailable());
    EXPECT_FALSE (recorder.start());
    std::vector<float> block (64, 1.0f);
    const float* channels[] = { block.data(), block.data() };
    recorder.push (channels, 2, 64);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 0);

    EXPECT_TRUE (recorder.prepare (0.9)); // 486 frames fit
    EXPECT_TRUE (recorder.start());
    recorder.push (channels, 2, 64);
    EXPECT_EQ (recorder.getNumRecordedFrames(), 64);
}

TEST (PluginProcessorPlayer, AppliesTheGainAndRecordsWhatLeavesIt)
{
    VTPluginProcessorPlayer player;
    auto device = openOfflineDevice();
    SineProcessor sine;
    player.audioDeviceAboutToStart (device.get());
    player.setProcessor (&sine);
    player.getRecorder().prepare (44100.0);
    ASSERT_TRUE (player.getRecorder().start());

    juce::AudioBuffer<float> out (2, 512);
    callback (player, out);
    const float full = out.getMagnitude (0, 0, 512);
    EXPECT_NEAR (full, 0.5f, 0.01f);

    player.setGain (0.5f);
    callback (player, out);
    EXPECT_NEAR (out.getMagnitude (0, 0, 512), 0.25f, 0.01f);
    player.setGain (std::nanf (""));
    EXPECT_EQ (player.getGain(), 0.5f);

    player.getRecorder().stop();
    ASSERT_EQ (player.getRecorder().getNumRecordedFrames(), 1024);
    EXPECT_EQ (player.getRecorder().getChannel (1)[512 + 100], out.getSample (1, 100));

    player.setProcessor (nullptr);
    player.audioDeviceStopped();
}

TEST (PluginProcessorPlayer, ThePlayHeadGivesFourFourAtTheTempoAndAStoppedTransport)
{
    VTPluginProcessorPlayer player (110.0);
    auto position = player.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getBpm(), 110.0);
    EXPECT_EQ (position->getTimeSignature()->numerator, 4);
    EXPECT_EQ (position->getTimeSignature()->denominator, 4);
    EXPECT_EQ (*position->getTimeInSamples(), 0);
    EXPECT_EQ (*position->getPpqPosition(), 0.0);
    EXPECT_EQ (*position->getPpqPositionOfLastBarStart(), 0.0);
    EXPECT_FALSE (position->getIsPlaying());
    EXPECT_FALSE (position->getIsRecording());
    EXPECT_FALSE (position->getTimeInSeconds().hasValue());

    player.setTempo (95.5);
    EXPECT_EQ (*player.getPosition()->getBpm(), 95.5);
    for (const double bad : { 0.0, 1000.0, std::nan ("") })
    {
        player.setTempo (bad);
        EXPECT_EQ (player.getTempo(), 95.5);
    }

    // A module that asks for the play head gets it from the player.
    auto device = openOfflineDevice();
    SineProcessor sine;
    sine.setPlayHead (&player);
    player.audioDeviceAboutToStart (device.get());
    player.setProcessor (&sine);
    juce::AudioBuffer<float> out (2, 512);
    callback (player, out);
    EXPECT_EQ (sine.seenBpm.load(), 95.5);
    player.setProcessor (nullptr);
    player.audioDeviceStopped();
}

TEST (PluginProcessorPlayer, TenThousandCallbacksWhileRecordingAllocateNothingAndFaultNoPageIn)
{
    VTPluginProcessorPlayer player;
    auto device = openOfflineDevice (1); // a mono device: both recorder channels from one
    SineProcessor sine;
    player.audioDeviceAboutToStart (device.get());
    player.setProcessor (&sine);
    player.setGain (0.8f);
    ASSERT_TRUE (player.getRecorder().start());

    juce::AudioBuffer<float> out (1, 512);
    callback (player, out); // the first block settles the framework's own buffers
    {
        // 10,000 blocks write 40 MB of recording: without the buffer touched at start that is
        // about 10,000 first-touch page faults on the audio thread.
        rusage before {}, after {};
        ::getrusage (RUSAGE_THREAD, &before);
        test::AllocationCounter counter;
        for (int i = 0; i < 10000; ++i)
        {
            // The framework player's callback lock is the one lock this callback takes: the
            // message thread holds it only to swap the processor. The sanitizer build accepts
            // it here and checks the player's own part, gain and recorder, on its own below.
            test::RealtimeCheckPause frameworkLock;
            callback (player, out);
        }
        const float* channels[] = { out.getReadPointer (0) };
        player.getRecorder().push (channels, 1, out.getNumSamples());
        EXPECT_EQ (counter.count(), 0u);
        ::getrusage (RUSAGE_THREAD, &after);
        EXPECT_LT (after.ru_minflt - before.ru_minflt, 100);
    }
    player.getRecorder().stop();
    EXPECT_EQ (player.getRecorder().getNumRecordedFrames(), 10002 * 512);
    EXPECT_EQ (player.getRecorder().getChannel (0)[777], player.getRecorder().getChannel (1)[777]);
    player.setProcessor (nullptr);
    player.audioDeviceStopped();
}

TEST (PluginProcessorPlayer, RecordingsStartStopAndSaveWhilePlaying)
{
    test::HostTestFolders folders;
    test::ScopedEnvironmentVariable offline ("TESSELON_AUDIO_DEVICE", juce::String ("offline"));
    juce::AudioDeviceManager manager;
    ASSERT_TRUE (tesselon::registerOfflineDeviceTypeIfAsked (manager));
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.bufferSize = 64;
    setup.sampleRate = 44100.0;
    ASSERT_EQ (manager.initialise (0, 2, nullptr, false, {}, &setup), "");

    VTPluginProcessorPlayer player;
    SineProcessor sine;
    player.setProcessor (&sine);
    manager.addAudioCallback (&player);

    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE (player.getRecorder().start());
        std::this_thread::sleep_for (std::chrono::milliseconds (5 + round % 7));
        if (round % 3 == 0)
            player.getRecorder().prepare (round % 2 == 0 ? 48000.0 : 44100.0); // a module change
        else if (round % 3 == 1)
            player.getRecorder().stop();
        const auto file = folders.home.getChildFile ("take" + juce::String (round) + ".wav");
        ASSERT_TRUE (player.getRecorder().saveTo (file).wasOk());
        auto reader = openWav (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, player.getRecorder().getNumRecordedFrames());
    }
    manager.removeAudioCallback (&player);
    manager.closeAudioDevice();
    player.setProcessor (nullptr);
}

TEST (PluginProcessorPlayer, LettingGoOfAModuleThatStoppedAnsweringWaitsOnlyUpToTheLimit)
{
    /** Plays until told to stop answering, then waits in its processBlock until let go. */
    struct StallingProcessor final : test::MinimalProcessor
    {
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
        {
            ++blocks;
            while (stall.load())
            {
                waiting = true;
                juce::Thread::sleep (1);
            }
            waiting = false;
            buffer.clear();
        }
        std::atomic<bool> stall { false }, waiting { false };
        std::atomic<int> blocks { 0 };
    };

    auto device = openOfflineDevice();
    VTPluginProcessorPlayer player;
    player.audioDeviceAboutToStart (device.get());
    StallingProcessor module;
    ASSERT_TRUE (player.attachProcessor (&module));

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> out (2, 512);
        while (running)
        {
            callback (player, out);
            juce::Thread::sleep (1);
        }
    });

    // A module that answers is let go of at once, and taken back.
    ASSERT_TRUE (test::pumpUntil ([&] { return module.blocks > 2; }));
    EXPECT_TRUE (player.detachProcessor (test::hangMilliseconds));
    EXPECT_EQ (player.getCurrentProcessor(), nullptr);
    EXPECT_FALSE (player.isStuck());
    const int blocksWhileDetached = module.blocks;
    // The callbacks go on past the closed gate without calling the module: that is not a
    // module that stopped answering, however often the host asks while one passes.
    int stuckReadings = 0;
    for (int i = 0; i < 200000; ++i)
        stuckReadings += player.isStuck() ? 1 : 0;
    EXPECT_EQ (stuckReadings, 0);
    juce::Thread::sleep (20);
    EXPECT_EQ (module.blocks, blocksWhileDetached);   // a detached module is not called
    ASSERT_TRUE (player.attachProcessor (&module));
    ASSERT_TRUE (test::pumpUntil ([&] { return module.blocks > blocksWhileDetached; }));

    // One that stopped answering: the wait ends at the limit, the player is stuck and keeps
    // it, and refuses another module rather than wait for the callback's lock.
    module.stall = true;
    ASSERT_TRUE (test::pumpUntil ([&] { return module.waiting.load(); }));
    EXPECT_FALSE (player.detachProcessor (50));
    EXPECT_TRUE (player.isStuck());
    EXPECT_EQ (player.getCurrentProcessor(), &module);
    StallingProcessor another;
    EXPECT_FALSE (player.attachProcessor (&another));
    EXPECT_FALSE (player.detachProcessor (50));

    // Should it answer after all, it is never called again, and the player is usable.
    const int blocksWhenStuck = module.blocks;
    module.stall = false;
    ASSERT_TRUE (test::pumpUntil ([&] { return ! player.isStuck(); }));
    juce::Thread::sleep (20);
    EXPECT_EQ (module.blocks, blocksWhenStuck);
    EXPECT_TRUE (player.detachProcessor (test::hangMilliseconds));
    EXPECT_TRUE (player.attachProcessor (&another));
    ASSERT_TRUE (test::pumpUntil ([&] { return another.blocks > 0; }));

    running = false;
    audio.join();
    EXPECT_TRUE (player.detachProcessor (test::hangMilliseconds));
    player.audioDeviceStopped();
}
