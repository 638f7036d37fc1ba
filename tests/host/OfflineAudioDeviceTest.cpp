// The offline audio device: chosen only when asked for, and calling back on its own thread at
// the chosen rate and block size.

#include "host/OfflineAudioDevice.h"

#include "tests/host/HostCoreTestSupport.h"

#include <thread>

namespace test = vgk::test;

namespace
{
// Keeps the format of the latest block and a running count. The fields are atomic because the
// device's thread writes them while the test thread polls and reads them.
struct CountingCallback final : juce::AudioIODeviceCallback
{
    std::atomic<int> blocks { 0 }, lastSize { 0 }, lastOutputs { 0 };
    std::atomic<double> startedRate { 0.0 };
    std::atomic<bool> onMessageThread { false };

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::fill (outputs[c], 0.5f, numSamples);
        lastSize = numSamples;
        lastOutputs = numOutputs;
        // The flag is never cleared, so a single block on the message thread is enough to fail the
        // test.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMessageThread = true;
        // Raised last: a reader that sees the new count also sees the size, the output count and
        // the thread flag of that block.
        ++blocks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { startedRate = device->getCurrentSampleRate(); }
    void audioDeviceStopped() override {}
};
} // namespace

// The variable is unset, then names another kind of device, then says "offline"; only the last
// registers the type. The first two cases have scopes of their own, so their variable and manager
// are gone before the next case starts.
TEST (OfflineAudioDevice, IsRegisteredOnlyWhenAskedFor)
{
    {
        test::ScopedEnvironmentVariable variable ("TESSELON_AUDIO_DEVICE", std::nullopt);
        juce::AudioDeviceManager manager;
        EXPECT_FALSE (tesselon::registerOfflineDeviceTypeIfAsked (manager));
    }
    {
        test::ScopedEnvironmentVariable variable ("TESSELON_AUDIO_DEVICE", juce::String ("alsa"));
        juce::AudioDeviceManager manager;
        EXPECT_FALSE (tesselon::registerOfflineDeviceTypeIfAsked (manager));
    }
    test::ScopedEnvironmentVariable variable ("TESSELON_AUDIO_DEVICE", juce::String ("offline"));
    juce::AudioDeviceManager manager;
    ASSERT_TRUE (tesselon::registerOfflineDeviceTypeIfAsked (manager));
    EXPECT_EQ (manager.initialise (0, 2, nullptr, true), "");
    // One type in all: the offline type takes the place of the platform's own types and is not
    // listed beside them.
    ASSERT_EQ (manager.getAvailableDeviceTypes().size(), 1);
    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "Offline");
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getName(), "Offline Output");
    EXPECT_EQ (manager.getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 0);
}

TEST (OfflineAudioDevice, CallsBackOnItsOwnThreadAtTheChosenRateAndBlockSize)
{
    test::ScopedEnvironmentVariable variable ("TESSELON_AUDIO_DEVICE", juce::String ("offline"));
    juce::AudioDeviceManager manager;
    tesselon::registerOfflineDeviceTypeIfAsked (manager);
    ASSERT_EQ (manager.initialise (0, 2, nullptr, true), "");

    auto setup = manager.getAudioDeviceSetup();
    setup.sampleRate = 48000.0;
    setup.bufferSize = 256;
    ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), "");

    CountingCallback callback;
    // The device is already open at the new setup, so adding the callback makes the manager call
    // audioDeviceAboutToStart, which stores the rate checked below.
    manager.addAudioCallback (&callback);
    // About 190 blocks a second at 48 kHz and 256 frames: wait for a few dozen.
    ASSERT_TRUE (test::pumpUntil ([&] { return callback.blocks.load() >= 30; }, 20000));
    // Taken off before the checks so that no block changes the values while they are compared, and
    // because the callback is destroyed before the manager.
    manager.removeAudioCallback (&callback);

    EXPECT_EQ (callback.startedRate.load(), 48000.0);
    EXPECT_EQ (callback.lastSize.load(), 256);
    EXPECT_EQ (callback.lastOutputs.load(), 2);
    EXPECT_FALSE (callback.onMessageThread.load());

    // Once removed, the callback hears nothing more.
    const int blocks = callback.blocks.load();
    // At 48000 / 256 = 187.5 blocks a second, 50 ms would bring about nine more blocks if the
    // callback were still attached.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (callback.blocks.load(), blocks);

    manager.closeAudioDevice();
}

TEST (OfflineAudioDevice, OpensAtTheNearestOfferedRateAndBlockSize)
{
    tesselon::OfflineAudioIODeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (tesselon::OfflineAudioIODeviceType::deviceName, {}));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (type.createDevice ("Another Card", {}), nullptr);

    // 45000 is 900 away from 44100 but 3000 away from 48000, and 500 is nearest to 512. Requests
    // far above the range end at 192000 and 4096.
    const struct { double rate; int block; double openedRate; int openedBlock; } cases[] = {
        { 45000.0, 500, 44100.0, 512 },
        { 96000.0, 64, 96000.0, 64 },
        { 0.0, 0, 44100.0, 512 },        // nothing asked: the defaults
        { 1.0e9, 100000, 192000.0, 4096 },
    };
    // One device serves all the rows, so a format must not carry over: the row with zeros follows
    // 96000 and 64 and still expects the defaults.
    for (const auto& c : cases)
    {
        juce::BigInteger outputs;
        outputs.setRange (0, 2, true);
        EXPECT_EQ (device->open ({}, outputs, c.rate, c.block), "");
        EXPECT_EQ (device->getCurrentSampleRate(), c.openedRate) << c.rate;
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), c.openedBlock) << c.block;
        device->close();
    }
}
