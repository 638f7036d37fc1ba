/*
 * Drives an audio callback in real time without hardware: a thread calls it once per block, paced
 * by the millisecond clock, and the output is dropped. Opening picks the nearest supported rate
 * and block size, prepares a stereo buffer and starts the thread, which runs whether or not a
 * callback is set. Starting and stopping only exchange the callback pointer, under a lock shared
 * with that thread. The device type hands out this device, and the registration function adds the
 * type when an environment variable asks for it.
 */
#include "host/OfflineAudioDevice.h"
#include "platform/ThreadRole.h"

#include <cmath>

namespace tesselon
{
namespace
{
const juce::Array<double> offlineRates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
const juce::Array<int> offlineBufferSizes { 32, 64, 128, 256, 512, 1024, 2048, 4096 };

// Linear search by distance. The strict comparison keeps the earlier entry on a tie: a wanted
// block of 48 is 16 away from both 32 and 64 and gives 32, while a wanted rate of 40000 gives
// 44100. The choices must not be empty.
template <typename T>
T nearestOf (const juce::Array<T>& choices, T wanted)
{
    T best = choices.getFirst();
    for (auto c : choices)
        if (std::abs ((double) c - (double) wanted) < std::abs ((double) best - (double) wanted))
            best = c;
    return best;
}

class OfflineAudioIODevice final : public juce::AudioIODevice,
                                   private juce::Thread
{
public:
    OfflineAudioIODevice()
        : juce::AudioIODevice (OfflineAudioIODeviceType::deviceName, OfflineAudioIODeviceType::typeName),
          juce::Thread ("offline audio")
    {
    }

    ~OfflineAudioIODevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return offlineRates; }
    juce::Array<int> getAvailableBufferSizes() override { return offlineBufferSizes; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override
    {
        // The device thread reads the rate, block size, channels and buffer without a lock, so it
        // has to end before any of them changes.
        close();
        // Zero or negative requests fall back to the defaults before the nearest entry is looked
        // up.
        rate = nearestOf (offlineRates, sampleRate > 0.0 ? sampleRate : 44100.0);
        blockSize = nearestOf (offlineBufferSizes, bufferSizeSamples > 0 ? bufferSizeSamples : 512);
        activeOutputs.clear();
        for (int c = 0; c < 2; ++c)
            activeOutputs.setBit (c, outputChannels[c]);
        buffer.setSize (2, blockSize);
        opened = true;
        startThread();
        return {};
    }

    void close() override
    {
        // Detaches the callback first, so that it hears of the stop before the thread is ended.
        stop();
        stopThread (2000);
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // Starting the current callback again is a no-op, so it gets no second
        // audioDeviceAboutToStart.
        if (newCallback == nullptr || newCallback == callback)
            return;
        stop();
        // The callback prepares itself outside the lock and before it is published, so the device
        // thread cannot ask it for a block too early.
        newCallback->audioDeviceAboutToStart (this);
        const juce::ScopedLock sl (callbackLock);
        callback = newCallback;
    }

    void stop() override
    {
        juce::AudioIODeviceCallback* old = nullptr;
        {
            // The thread holds this lock for the whole of a callback, so once the swap is done no
            // block is running in the old one, and audioDeviceStopped can follow outside the lock.
            const juce::ScopedLock sl (callbackLock);
            std::swap (old, callback);
        }
        if (old != nullptr)
            old->audioDeviceStopped();
    }

    bool isPlaying() override
    {
        const juce::ScopedLock sl (callbackLock);
        return callback != nullptr;
    }

    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::audio);   // it calls the audio callback
        const double blockMilliseconds = 1000.0 * blockSize / rate;
        double due = juce::Time::getMillisecondCounterHiRes();
        const int numOutputs = activeOutputs.countNumberOfSetBits();
        // Fetched once: the buffer is resized only in open, before this thread starts.
        float* outputs[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

        while (! threadShouldExit())
        {
            {
                const juce::ScopedLock sl (callbackLock);
                if (callback != nullptr)
                    callback->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, numOutputs, blockSize, {});
            }
            // The due time advances by the exact block length, so rounding the wait up to whole
            // milliseconds does not add up. At 44100 Hz, 512 samples last about 11.61 ms: the
            // first wait is 12 ms, and later ones are shortened by what was overslept.
            due += blockMilliseconds;
            const double now = juce::Time::getMillisecondCounterHiRes();
            // Up to a second of delay is made up by running blocks without waiting; beyond that
            // the missed blocks are skipped.
            if (now - due > 1000.0)
                due = now; // far behind (a stopped debugger, a loaded machine): start afresh
            if (due > now)
                wait ((int) std::ceil (due - now));
        }
    }

    juce::CriticalSection callbackLock;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::AudioBuffer<float> buffer;
    juce::BigInteger activeOutputs;
    double rate = 44100.0;
    int blockSize = 512;
    bool opened = false;
};
} // namespace

OfflineAudioIODeviceType::OfflineAudioIODeviceType() : juce::AudioIODeviceType (typeName) {}

juce::StringArray OfflineAudioIODeviceType::getDeviceNames (bool wantInputNames) const
{
    if (wantInputNames)
        return {};
    return { deviceName };
}

int OfflineAudioIODeviceType::getDefaultDeviceIndex (bool forInput) const
{
    return forInput ? -1 : 0;
}

int OfflineAudioIODeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    return ! asInput && device != nullptr && device->getName() == deviceName ? 0 : -1;
}

juce::AudioIODevice* OfflineAudioIODeviceType::createDevice (const juce::String& outputDeviceName,
                                                             const juce::String& inputDeviceName)
{
    // An empty output name means the default device; any input name is refused, as there are no
    // inputs. The caller owns the result.
    if (inputDeviceName.isNotEmpty() || (outputDeviceName.isNotEmpty() && outputDeviceName != deviceName))
        return nullptr;
    return new OfflineAudioIODevice();
}

bool registerOfflineDeviceTypeIfAsked (juce::AudioDeviceManager& manager)
{
    // The value must match exactly, case included; otherwise the manager is left untouched.
    if (juce::SystemStats::getEnvironmentVariable (audioDeviceVariable, {}) != "offline")
        return false;
    manager.addAudioDeviceType (std::make_unique<OfflineAudioIODeviceType>());
    return true;
}
} // namespace tesselon
