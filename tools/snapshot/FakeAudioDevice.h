/*
 * Stands in for audio hardware behind a juce::AudioDeviceManager, so code that lists, opens and
 * switches devices can run without any. The type supplies names and creates devices; a device
 * records what `open` settles on and reports it back through its getters. Each device reads
 * `refusedRate` through a reference to its type, so the type must outlive its devices. `start` and
 * `stop` notify the callback directly on the caller's thread.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** A device type for the host's audio settings in tests and snapshots: devices "Speakers" and "Headphones"
    (and "Broken", which never opens) offering 22050, 44100 and 48000 Hz and 128..1024
    samples. `refusedRate` is a rate the devices will not run at: asked for it they open at
    44100 Hz, as a real device may. No audio thread runs; nothing is rendered. */
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType() : juce::AudioIODeviceType ("Test Audio") {}

    /* The default 0.0 refuses nothing extra, since a request for 0 Hz falls back to 44100 anyway.
       A change counts from the next `open`; a device already open keeps its rate. */
    double refusedRate = 0.0;

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray { "Speakers", "Headphones", "Broken" };
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        /* The input list is empty, so with `asInput` true the result is -1 for any device. */
        return device == nullptr ? -1 : getDeviceNames (asInput).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        /* The name is not checked against the list; only an empty one is replaced. The caller owns
           the returned device. */
        return new Device (outputName.isEmpty() ? juce::String ("Speakers") : outputName, *this);
    }

private:
    class Device final : public juce::AudioIODevice
    {
    public:
        Device (const juce::String& deviceName, FakeAudioDeviceType& owner) : juce::AudioIODevice (deviceName, "Test Audio"), type (owner) {}

        juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { 22050.0, 44100.0, 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512, 1024 }; }
        int getDefaultBufferSize() override { return 512; }

        juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double sampleRate, int bufferSize) override
        {
            /* A non-empty string means failure to JUCE. Returning before any field is written
               keeps `isOpen` false. */
            if (getName() == "Broken")
                return "The device is gone";
            /* With `refusedRate` 48000, a request for 48000 Hz and buffer size 0 opens at 44100 Hz
               and 512 samples. Other positive values are taken unchanged, even outside the offered
               lists. */
            rate = (sampleRate <= 0.0 || sampleRate == type.refusedRate) ? 44100.0 : sampleRate;
            size = bufferSize > 0 ? bufferSize : 512;
            activeOutputs = outputs;
            opened = true;
            return {};
        }
        void close() override { opened = false; }
        bool isOpen() override { return opened; }
        void start (juce::AudioIODeviceCallback* cb) override
        {
            /* Stored before the notification, so `isPlaying` is already true inside
               audioDeviceAboutToStart. */
            callback = cb;
            if (callback != nullptr)
                callback->audioDeviceAboutToStart (this);
        }
        void stop() override
        {
            /* The exchange clears the field before the call, so a second `stop` notifies nobody. */
            if (auto* cb = std::exchange (callback, nullptr))
                cb->audioDeviceStopped();
        }
        bool isPlaying() override { return callback != nullptr; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return size; }
        double getCurrentSampleRate() override { return rate; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
        juce::BigInteger getActiveInputChannels() const override { return {}; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

    private:
        FakeAudioDeviceType& type;
        double rate = 44100.0;
        int size = 512;
        bool opened = false;
        juce::BigInteger activeOutputs;
        juce::AudioIODeviceCallback* callback = nullptr;
    };
};

/** A device manager with only the test device type, opened on "Speakers" at 44100 Hz, 512. */
inline void openFakeAudio (juce::AudioDeviceManager& manager, FakeAudioDeviceType*& typeOut)
{
    auto type = std::make_unique<FakeAudioDeviceType>();
    /* Taken before the move empties `type`. The manager owns the object from then on, so `typeOut`
       must not be deleted or used after the manager is gone. */
    typeOut = type.get();
    manager.addAudioDeviceType (std::move (type));
    /* Selects by name, so the type has to be added first. */
    manager.setCurrentAudioDeviceType ("Test Audio", true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "Speakers";
    setup.sampleRate = 44100.0;
    setup.bufferSize = 512;
    setup.useDefaultOutputChannels = true;
    manager.setAudioDeviceSetup (setup, true);
}
