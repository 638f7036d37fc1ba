#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace tesselon
{
/** An audio device type for machines without a sound card (tests, CI, demonstrations): one
    device, "Offline Output", with two output channels and no inputs, whose own thread calls
    the callback at the chosen rate and block size in real time, discarding the output.

    Threads: the device manager's calls (message thread) open, start, stop and close; the
    device thread runs the callback under the device's callback lock, which `start` and `stop`
    take only to swap the callback. */
class OfflineAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Offline";
    static constexpr const char* deviceName = "Offline Output";

    OfflineAudioIODeviceType();

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;
};

/** The environment variable that asks for the offline device ("offline"). */
constexpr const char* audioDeviceVariable = "TESSELON_AUDIO_DEVICE";

/** When TESSELON_AUDIO_DEVICE is "offline", makes the offline type the manager's only device
    type (call before the manager is initialised); returns whether it did. */
bool registerOfflineDeviceTypeIfAsked (juce::AudioDeviceManager& manager);
} // namespace tesselon
