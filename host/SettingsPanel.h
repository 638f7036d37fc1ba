#pragma once

#include "host/MidiDevicesSelector.h"
#include "host/widgets/HostButtons.h"
#include "host/widgets/MouseTransparentComponent.h"
#include "host/widgets/VTComboBox.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace tesselon
{

/** What the update check found. */
enum class UpdateStatus
{
    checking,      // no answer yet
    needUpdate,    // the service names another version
    upToDate,      // the service names this version
    unavailable    // no usable answer (no network, an error): not claimed to be up to date
};

/** What the settings page needs of the host. Every member may be empty. */
struct SettingsHost
{
    std::function<juce::String()> getPluginsPath;
    std::function<void (const juce::String&)> setPluginsPath;   // stores the folder and rescans when it changed
    std::function<void()> detachModule;                         // around a change of rate or buffer size
    std::function<void (double rate, int blockSize)> setAudioFormat;
    std::function<void()> attachModule;
    /** True while a module that stopped answering holds the audio device: changing the device
        would wait for it for ever, so the page leaves the device alone then. */
    std::function<bool()> isAudioDeviceHeld;
    /** Runs the update check and calls back on the message thread with its result. */
    std::function<void (std::function<void (UpdateStatus)>)> checkForUpdate;
    /** Opens the account page (the "Need Update" link). */
    std::function<void()> openAccountPage;
    /** Chooses a folder (asynchronously): the dialog's title, the starting folder, and the
        continuation with the chosen folder (an invalid File when cancelled). The host's
        default is the framework's folder chooser. */
    std::function<void (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)>)> chooseFolder;
};

/** The update line's link: only its text, in the accent, dimmed under the mouse. */
class UpgradeButton final : public juce::TextButton
{
public:
    UpgradeButton() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The settings page: the module folder and the MIDI inputs on the left, the audio device
    (type, device, sample rate, buffer size, applied at once) on the right, the version and the
    update state at the lower right.

    A change of device, rate or buffer size detaches the module, applies the setup, and gives
    the module the rate and size the device actually runs at (a device may refuse a request);
    choosing the value in use, or a combo with nothing selected, changes nothing.

    Message thread only.
*/
class SettingsPanel : public MouseTransparentComponent,
                      public juce::ComboBox::Listener,
                      public juce::Button::Listener
{
public:
    SettingsPanel (SettingsHost host, juce::AudioDeviceManager& deviceManager, std::unique_ptr<MidiInputSource> midiInputs = {});
    ~SettingsPanel() override;

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    /** "44.1 khz" for 44100 Hz; "512 Samples(11.6 ms)" for 512 at 44100 Hz. */
    static juce::String rateText (double rate);
    /** Where the folder chooser opens for a module folder setting (several folders joined by
        ";"): the first of them that exists, else the home folder. */
    static juce::File chooserStartFolder (const juce::String& pluginsPath);
    static juce::String bufferText (int samples, double rate);

    void showUpdateStatus (UpdateStatus status);

    VTClickButton& getPathButton() noexcept { return *pluginsPathButton; }
    VTComboBox& getTypeCombo() noexcept { return *typeCombo; }
    VTComboBox& getDeviceCombo() noexcept { return *deviceCombo; }
    VTComboBox& getRateCombo() noexcept { return *rateCombo; }
    VTComboBox& getBufferCombo() noexcept { return *bufferCombo; }
    MidiDevicesSelector& getMidiSelector() noexcept { return *midiSelector; }
    UpgradeButton& getUpdateButton() noexcept { return *updateButton; }

    static constexpr const char* version = "1.1.10";
    static constexpr const char* unavailableText = "(Device unavailable)";
    static constexpr const char* folderChooserTitle = "Choose a path where the plugins are located:";

private:
    void onDeviceTypeChanged();
    void refreshDeviceChoices();
    void fillRatesAndSizes (juce::AudioIODevice& device);
    void onSampleRateChanged();
    void onBufferSizeChanged();
    /** Detaches the module, applies the setup and gives the module the values the device
        runs at, attaches it again; false when the device did not open. */
    bool applySetup (juce::AudioDeviceManager::AudioDeviceSetup setup);
    void choosePluginsFolder();
    void fillDeviceNames();

    SettingsHost host;
    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<VTClickButton> pluginsPathButton;
    std::unique_ptr<VTComboBox> typeCombo;
    std::unique_ptr<VTComboBox> deviceCombo;
    std::unique_ptr<VTComboBox> rateCombo;
    std::unique_ptr<VTComboBox> bufferCombo;
    std::unique_ptr<MidiDevicesSelector> midiSelector;
    std::unique_ptr<UpgradeButton> updateButton;
    juce::Array<double> rates;          // the rate of each item of rateCombo
    juce::Array<int> bufferSizes;       // the size of each item of bufferCombo
    std::unique_ptr<juce::FileChooser> folderChooser;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

} // namespace tesselon
