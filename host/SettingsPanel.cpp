/*
 * Builds the settings page, keeps its combos in step with the audio device and lays out and paints
 * it. A combo change enters at comboBoxChanged and, unless its handler finds nothing to do, ends
 * in applySetup, which reopens the device and refills the rate and buffer lists from what it
 * reports. Those lists, `rates` and `bufferSizes`, run parallel to the combo items, and the
 * handlers turn a selected id back into a value through them. Answers that arrive later, from the
 * update check or a folder chooser, are dropped once `alive` is gone. Painting takes its label
 * positions from the bounds that resized gives the children.
 */
#include "host/SettingsPanel.h"

#include "host/VTPluginManager.h"
#include "host/widgets/HostFonts.h"
#include "resources/VGKResources.h"

#include <limits>

namespace tesselon
{
namespace
{

// Near 44100 neighbouring doubles lie about 7e-12 apart, far more than this 2.2e-16, so a
// comparison against it accepts equal rates only; 44100 and 44100.001 count as different.
constexpr double rateEpsilon = std::numeric_limits<double>::epsilon();
const juce::Colour labelColour { 0xffd2d2d2 };

void prepareCombo (VTComboBox& combo)
{
    combo.setJustificationType (juce::Justification::centredLeft);
    combo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

} // namespace

//==============================================================================
void UpgradeButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (getButtonText().isEmpty())
        return;
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    // The casts pick the 0 to 255 overload of withAlpha rather than the float one, which takes 0
    // to 1. 191 of 255 is about 75% opacity.
    g.setColour (juce::Colour (0xff00b0ec).withAlpha (highlighted ? (juce::uint8) 191 : (juce::uint8) 255));
    g.drawText (juce::translate (getButtonText()), getLocalBounds(), juce::Justification::centredLeft, false);
}

//==============================================================================
juce::String SettingsPanel::rateText (double rate)
{
    // One decimal is kept even for whole values, so 48000 gives "48.0 khz".
    return juce::String (rate * 0.001, 1) + " khz";
}

juce::String SettingsPanel::bufferText (int samples, double rate)
{
    // 128 samples at 44100 Hz give 128000 / 44100 = 2.9 ms. A rate of zero or less shows 0.0 ms
    // instead of dividing by it.
    const double ms = rate > 0.0 ? samples * 1000.0 / rate : 0.0;
    return juce::String (samples) + " Samples(" + juce::String (ms, 1) + " ms)";
}

SettingsPanel::SettingsPanel (SettingsHost settingsHost, juce::AudioDeviceManager& manager, std::unique_ptr<MidiInputSource> midiInputs)
    : host (std::move (settingsHost)), deviceManager (manager)
{
    pluginsPathButton = std::make_unique<VTClickButton> (this, vgk::res::HostPathButton_png, vgk::res::HostPathButton_pngSize,
                                                         host.getPluginsPath ? host.getPluginsPath() : juce::String());
    pluginsPathButton->setJustification (juce::Justification::centredLeft);
    pluginsPathButton->textX = 8;
    pluginsPathButton->textRight = 34;   // the folder glyph
    pluginsPathButton->font = getHostFont (16.0f);
    pluginsPathButton->textColour = labelColour;
    addAndMakeVisible (*pluginsPathButton);

    deviceManager.getAvailableDeviceTypes();   // scans for devices once

    typeCombo = std::make_unique<VTComboBox> (this);
    prepareCombo (*typeCombo);
    const auto& types = deviceManager.getAvailableDeviceTypes();
    // Item ids start at 1 because a ComboBox reserves id 0 for "nothing selected". Types without a
    // name are skipped but still use up their id, so ids may have gaps.
    for (int i = 0; i < types.size(); ++i)
        if (types[i]->getTypeName().isNotEmpty())
            typeCombo->addItem (types[i]->getTypeName(), i + 1);
    // Shown silently: a notification here would be handled as a choice by the user and switch the
    // device type.
    typeCombo->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);
    addAndMakeVisible (*typeCombo);

    deviceCombo = std::make_unique<VTComboBox> (this);
    prepareCombo (*deviceCombo);
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr && ! types.isEmpty())
        typeCombo->setText (types[0]->getTypeName(), juce::sendNotificationSync);   // opens a device of the first type
    else
        fillDeviceNames();
    device = deviceManager.getCurrentAudioDevice();
    addAndMakeVisible (*deviceCombo);

    rateCombo = std::make_unique<VTComboBox> (this);
    prepareCombo (*rateCombo);
    addAndMakeVisible (*rateCombo);
    bufferCombo = std::make_unique<VTComboBox> (this);
    prepareCombo (*bufferCombo);
    addAndMakeVisible (*bufferCombo);
    if (device != nullptr)
    {
        fillRatesAndSizes (*device);
    }
    else
    {
        // Without a device the page still offers one rate and one size. The arrays are filled
        // along with the combos because the change handlers look the selected value up in them.
        rates = { 44100.0 };
        bufferSizes = { 128 };
        rateCombo->addItem (rateText (44100.0), 1);
        rateCombo->setSelectedId (1, juce::dontSendNotification);
        bufferCombo->addItem (bufferText (128, 44100.0), 1);
        bufferCombo->setSelectedId (1, juce::dontSendNotification);
    }

    midiSelector = std::make_unique<MidiDevicesSelector> (midiInputs != nullptr ? std::move (midiInputs)
                                                                                : std::make_unique<SystemMidiInputs> (deviceManager));
    addAndMakeVisible (*midiSelector);

    updateButton = std::make_unique<UpgradeButton>();
    addAndMakeVisible (*updateButton);
    if (host.checkForUpdate)
    {
        // Set before the check starts, so that an answer delivered at once is not overwritten by
        // "checking".
        showUpdateStatus (UpdateStatus::checking);
        // The answer may come after the panel is destroyed. The callback holds only a weak
        // pointer, which does not keep `alive` going, and tests it before touching `this`; check
        // and use both happen on the message thread, so the panel cannot vanish between them.
        std::weak_ptr<bool> living = alive;
        host.checkForUpdate ([this, living] (UpdateStatus status)
        {
            if (! living.expired())
                showUpdateStatus (status);
        });
    }
    else
    {
        showUpdateStatus (UpdateStatus::unavailable);
    }
}

// `alive` goes first, so that from here on a late update answer or folder choice does nothing. The
// children follow in reverse order of their creation.
SettingsPanel::~SettingsPanel()
{
    alive.reset();
    updateButton.reset();
    midiSelector.reset();
    bufferCombo.reset();
    rateCombo.reset();
    deviceCombo.reset();
    typeCombo.reset();
    pluginsPathButton.reset();
}

void SettingsPanel::showUpdateStatus (UpdateStatus status)
{
    // Removed for every status and added again only for needUpdate, so a click on any other status
    // text never reaches buttonClicked.
    updateButton->removeListener (this);
    switch (status)
    {
        case UpdateStatus::checking:    updateButton->setButtonText ("Checking for Updates"); break;
        case UpdateStatus::needUpdate:  updateButton->setButtonText ("Need Update"); updateButton->addListener (this); break;
        case UpdateStatus::upToDate:    updateButton->setButtonText ("Already Up to Date"); break;
        case UpdateStatus::unavailable: updateButton->setButtonText ("Update Check Unavailable"); break;
    }
    updateButton->setMouseCursor (status == UpdateStatus::needUpdate ? juce::MouseCursor::PointingHandCursor
                                                                     : juce::MouseCursor::NormalCursor);
}

//==============================================================================
void SettingsPanel::comboBoxChanged (juce::ComboBox* combo)
{
    if (combo == typeCombo.get())
        onDeviceTypeChanged();
    else if (combo == deviceCombo.get())
        refreshDeviceChoices();
    else if (combo == rateCombo.get())
        onSampleRateChanged();
    else if (combo == bufferCombo.get())
        onBufferSizeChanged();
}

void SettingsPanel::buttonClicked (juce::Button* button)
{
    if (button == pluginsPathButton.get())
        choosePluginsFolder();
    else if (button == updateButton.get() && host.openAccountPage)
        host.openAccountPage();
}

void SettingsPanel::fillDeviceNames()
{
    deviceCombo->clear (juce::dontSendNotification);
    if (auto* type = deviceManager.getCurrentDeviceTypeObject())
    {
        // False asks for the output devices' names, not the inputs'.
        const auto names = type->getDeviceNames (false);
        for (int i = 0; i < names.size(); ++i)
            deviceCombo->addItem (names[i], i + 1);
    }
    // Selects the running device by name, silently, so that filling the list does not reopen it.
    // With no device running, or a name not in the list, nothing is selected.
    if (auto* device = deviceManager.getCurrentAudioDevice())
        for (int i = 0; i < deviceCombo->getNumItems(); ++i)
            if (deviceCombo->getItemText (i) == device->getName())
            {
                deviceCombo->setSelectedItemIndex (i, juce::dontSendNotification);
                break;
            }
}

void SettingsPanel::onDeviceTypeChanged()
{
    if (host.isAudioDeviceHeld && host.isAudioDeviceHeld())
    {
        // Puts back the type really in use, without a notification that would lead straight back
        // into this method.
        typeCombo->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);
        return;
    }
    // The order matters: fillDeviceNames lists the devices of the manager's current type, so the
    // type is switched first, and refreshDeviceChoices then applies the name which that call left
    // in the combo.
    deviceManager.setCurrentAudioDeviceType (typeCombo->getText(), true);
    deviceCombo->clear (juce::sendNotificationAsync);
    fillDeviceNames();
    refreshDeviceChoices();
}

void SettingsPanel::fillRatesAndSizes (juce::AudioIODevice& device)
{
    const double currentRate = device.getCurrentSampleRate();
    const int currentSize = device.getCurrentBufferSizeSamples();

    rates = device.getAvailableSampleRates();
    // The change this may send arrives later, when the current rate is normally selected again;
    // onSampleRateChanged then finds it equal to the setup's rate, or finds nothing selected, and
    // stops. That keeps a refill from setting off another device change. The buffer list below
    // works the same way.
    rateCombo->clear (juce::sendNotificationAsync);
    for (int i = 0; i < rates.size(); ++i)
    {
        rateCombo->addItem (rateText (rates[i]), i + 1);
        if (std::abs (rates[i] - currentRate) <= rateEpsilon)
            rateCombo->setSelectedId (i + 1, juce::dontSendNotification);
    }

    bufferSizes = device.getAvailableBufferSizes();
    bufferCombo->clear (juce::sendNotificationAsync);
    for (int i = 0; i < bufferSizes.size(); ++i)
    {
        // The milliseconds depend on the rate, so these texts go stale when it changes: 512
        // samples are 11.6 ms at 44100 Hz but 5.3 ms at 96000 Hz.
        bufferCombo->addItem (bufferText (bufferSizes[i], currentRate), i + 1);
        if (bufferSizes[i] == currentSize)
            bufferCombo->setSelectedId (i + 1, juce::dontSendNotification);
    }
}

void SettingsPanel::refreshDeviceChoices()
{
    // Starts from the setup in force, so that only the output device's name changes and the other
    // fields are carried over.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = deviceCombo->getText();
    if (! applySetup (setup))
        deviceCombo->setText (unavailableText, juce::sendNotificationAsync);
}

bool SettingsPanel::applySetup (juce::AudioDeviceManager::AudioDeviceSetup setup)
{
    // Lets the manager choose the channels for the device being opened, instead of applying a
    // channel mask chosen for the previous one.
    setup.useDefaultOutputChannels = true;
    // Tested before the module is detached, so a refused call leaves everything as it was.
    if (host.isAudioDeviceHeld && host.isAudioDeviceHeld())
        return false;
    if (host.detachModule)
        host.detachModule();
    // The manager returns an error text, empty on success. The `true` marks the setup as the
    // user's own choice, which the manager then includes in the state it saves.
    const bool opened = deviceManager.setAudioDeviceSetup (setup, true).isEmpty();

    // The device may run at other values than asked for (another device, a refused rate):
    // the module and the recorder get what it actually runs at.
    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && opened)
    {
        fillRatesAndSizes (*device);
        if (host.setAudioFormat)
            host.setAudioFormat (device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
    }
    // Runs after a failed opening too, or the module would stay detached. A new format has been
    // handed over by now, between detaching and attaching.
    if (host.attachModule)
        host.attachModule();
    return opened;
}

void SettingsPanel::onSampleRateChanged()
{
    // Ids are index + 1, so id 2 reads rates[1]. With nothing selected the id is 0 and the index
    // -1, which the range check turns into a rate of 0.0, and the method returns below.
    const int index = rateCombo->getSelectedId() - 1;
    const double requested = juce::isPositiveAndBelow (index, rates.size()) ? rates[index] : 0.0;
    auto setup = deviceManager.getAudioDeviceSetup();
    if (requested <= 0.0 || std::abs (requested - setup.sampleRate) <= rateEpsilon)
        return;
    setup.sampleRate = requested;
    applySetup (setup);
}

void SettingsPanel::onBufferSizeChanged()
{
    const int index = bufferCombo->getSelectedId() - 1;
    const int requested = juce::isPositiveAndBelow (index, bufferSizes.size()) ? bufferSizes[index] : 0;
    auto setup = deviceManager.getAudioDeviceSetup();
    // Covers an empty selection, which gives 0, and the size already in use, so neither interrupts
    // the sound by reopening the device.
    if (requested <= 0 || requested == setup.bufferSize)
        return;
    setup.bufferSize = requested;
    applySetup (setup);
}

juce::File SettingsPanel::chooserStartFolder (const juce::String& pluginsPath)
{
    // Relative entries are skipped before a File is made from them, since juce::File expects an
    // absolute path and would resolve them against the working directory.
    for (const auto& folder : VTPluginManager::splitFolders (pluginsPath))
        if (juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
            return juce::File (folder);
    // A first run before anything is installed: the home folder, where the per-user module
    // folders go, rather than wherever the program happened to be started from.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void SettingsPanel::choosePluginsFolder()
{
    const auto start = chooserStartFolder (pluginsPathButton->getButtonText());
    std::weak_ptr<bool> living = alive;
    // Shared by the host's chooser and the framework's, so both treat cancelling and a destroyed
    // panel alike.
    const auto chosen = [this, living] (const juce::File& folder)
    {
        // A cancelled chooser, or one that gives no folder, changes nothing.
        if (living.expired() || folder == juce::File() || folder.getFullPathName().isEmpty())
            return;
        pluginsPathButton->setButtonText (folder.getFullPathName());
        if (host.setPluginsPath)
            host.setPluginsPath (folder.getFullPathName());
    };

    if (host.chooseFolder)
    {
        host.chooseFolder (folderChooserTitle, start, chosen);
        return;
    }
    // Kept in a member because launchAsync returns at once and the chooser must live until its
    // dialog has answered.
    folderChooser = std::make_unique<juce::FileChooser> (folderChooserTitle, start, juce::String(), true);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
}

//==============================================================================
void SettingsPanel::resized()
{
    // Each half holds a column of at most 470 pixels, centred by the margin M. For W = 1000, L is
    // 500, C 470 and M 15; the left fields span 111 to 422 and the right ones 611 to 922, both 311
    // wide.
    const int W = getWidth(), H = getHeight();
    const int L = W / 2;
    const int C = juce::jmin (L, 470);
    const int M = L > 470 ? (L - 470) / 2 : 0;

    // Each margin is limited to the space left, so a narrow panel gives fields of width 0, never a
    // negative one.
    const int leftStrip = C - juce::jmin (C, 63);
    const int leftX = M + juce::jmin (leftStrip, 96);
    const int leftWidth = leftStrip - juce::jmin (leftStrip, 96);
    const int rightStrip = C - juce::jmin (C, 96);
    const int rightX = W - L + M + juce::jmin (C, 96);
    const int rightWidth = rightStrip - juce::jmin (rightStrip, 63);

    // T is the top margin, F the height of the first row and R what remains below it. H = 600
    // gives 90, 50 and 460.
    const int T = juce::jmin (H, 90);
    const int F = juce::jmin (H - T, 50);
    const int R = H - T - F;

    pluginsPathButton->setBounds (leftX, T, leftWidth, F);
    typeCombo->setBounds (rightX, T, rightWidth, F);
    midiSelector->setBounds (leftX, T + F + juce::jmin (R, 110), leftWidth, juce::jmin (R - juce::jmin (R, 110), 270));

    int y = T + F, remaining = R;
    // Each combo takes a gap of 30 and a height of 50 while space lasts. For H = 600 they start at
    // 170, 250 and 330; for H = 250 only 110 pixels remain, so the first fits whole and the other
    // two get height 0.
    for (auto* combo : { deviceCombo.get(), rateCombo.get(), bufferCombo.get() })
    {
        const int gap = juce::jmin (remaining, 30);
        const int h = juce::jmin (remaining - gap, 50);
        combo->setBounds (rightX, y + gap, rightWidth, h);
        y += gap + h;
        remaining -= gap + h;
    }
    // The status starts under the version line and may run on to the panel's frame (the
    // longest, "Update Check Unavailable", is wider than the version line).
    updateButton->setBounds (W - 150, H - 54, 150 - 14, 20);
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // Stops a negative size in a very small panel: at H = 40 the divider's height of H - 48
    // becomes 0.
    const auto area = [] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, juce::jmax (0, w), juce::jmax (0, h)); };
    paintPanelFrame (g, W, H);

    g.setColour (labelColour);
    g.setFont (getHostFont (26.0f));
    const auto left = juce::Justification::centredLeft;
    // The x positions follow the children, but the heights here and below are fixed numbers
    // matching the rows in resized, so a row moved there needs its label moved here. "Rate:" at
    // 269, 16 high, is centred on 277, close to the middle of the combo spanning 250 to 300.
    g.drawText ("Plugins", pluginsPathButton->getX() - 50, 33, 100, 28, left, true);
    g.drawText ("MIDI", midiSelector->getX() - 50, 198, 100, 28, left, true);
    g.drawText ("Audio", typeCombo->getX() - 50, 33, 100, 28, left, true);

    g.setFont (getHostFont (16.0f));
    g.drawText ("Path:", pluginsPathButton->getX() - 50, 109, 48, 16, left, true);
    g.drawText ("Inputs:", midiSelector->getX() - 50, 265, 57, 16, left, true);
    g.drawText ("Type:", typeCombo->getX() - 49, 108, 49, 16, left, true);
    g.drawText ("Device:", deviceCombo->getX() - 60, 187, 60, 16, left, true);
    g.drawText ("Rate:", rateCombo->getX() - 47, 269, 47, 16, left, true);
    g.drawText ("Buffer:", bufferCombo->getX() - 57, 347, 60, 16, left, true);

    g.setFont (getHostFont (14.0f));
    g.drawText (juce::String ("Ver: ") + version, W - 150, H - 84, 100, 26, juce::Justification::centred, true);

    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (area (W / 2, 24, 1, H - 48));
}

} // namespace tesselon
