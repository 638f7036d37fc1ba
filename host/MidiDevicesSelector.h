#pragma once

#include "host/widgets/VTComboBox.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace tesselon
{

/** Where the MIDI inputs come from and where their switches go. The host uses the system's
    inputs and its audio device manager (`SystemMidiInputs`); tests give their own devices. */
class MidiInputSource
{
public:
    virtual ~MidiInputSource() = default;
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices() = 0;
    virtual bool isEnabled (const juce::String& identifier) = 0;
    virtual void setEnabled (const juce::String& identifier, bool enabled) = 0;
};

/** The system's MIDI inputs, switched in the device manager (which then feeds the enabled
    ones to its MIDI callbacks and keeps them in its saved state). */
class SystemMidiInputs final : public MidiInputSource
{
public:
    explicit SystemMidiInputs (juce::AudioDeviceManager& manager) : deviceManager (manager) {}
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return juce::MidiInput::getAvailableDevices(); }
    bool isEnabled (const juce::String& identifier) override { return deviceManager.isMidiInputDeviceEnabled (identifier); }
    void setEnabled (const juce::String& identifier, bool enabled) override { deviceManager.setMidiInputDeviceEnabled (identifier, enabled); }

private:
    juce::AudioDeviceManager& deviceManager;
};

/** One row of the MIDI input list: a check box and the device's name. A click (on release,
    wherever the release happens) flips the tick and sends a change message; the list
    applies it when the message arrives. Message thread only. */
class MidiDeviceItem : public juce::Component, public juce::ChangeBroadcaster
{
public:
    MidiDeviceItem (juce::ChangeListener* listener, const juce::String& name, bool enabled, int row);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Shows another device's name and state (the list recycles rows); repaints on a change. */
    void show (const juce::String& name, bool enabled, int row);

    juce::String deviceName;
    juce::Image checkImage;
    bool enabled = false;
    int row = -1;
};

/** The "MIDI" page of the settings: the MIDI inputs present when it was built, one row each,
    each switched on or off by a click. Devices are told apart by identifier, so two devices
    of one name are two rows switched independently. Message thread only. */
class MidiDevicesSelector : public juce::Component,
                            public juce::TableListBoxModel,
                            public juce::ChangeListener
{
public:
    explicit MidiDevicesSelector (std::unique_ptr<MidiInputSource> source);
    ~MidiDevicesSelector() override;

    int getNumRows() override { return deviceNames.size(); }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void resized() override;
    void paint (juce::Graphics&) override;

    VTTableListBox& getTable() noexcept { return table; }
    bool isDeviceEnabled (int row) const { return row >= 0 && row < (int) deviceEnabled.size() && deviceEnabled[(size_t) row]; }

    static constexpr int rowHeight = 30;

private:
    std::unique_ptr<MidiInputSource> source;
    // The lists come before the table: the table asks its model for the row count while it
    // is being built.
    juce::StringArray deviceIdentifiers;
    juce::StringArray deviceNames;
    std::vector<bool> deviceEnabled;
    VTTableListBox table;
};

} // namespace tesselon
