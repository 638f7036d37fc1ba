/*
 * Connects the MIDI and velocity controls to three different destinations. Plain options go to the
 * settings as text and to the parameter list's atomics; velocity sensitivity and automatic
 * note-off are parameters; the threshold editor works directly on a list owned by the engine. The
 * constructor loads the current values silently, and the button and combo box callbacks write
 * changes back. Reversing the channels goes through the combo box callback too, so there is one
 * place that stores a channel. The page copes with a missing processor, parameter list or engine
 * by leaving out or ignoring what depends on it.
 */
#include "editor/settings/MidiPage.h"

#include "editor/settings/SettingsPageKit.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
const char* trueOrFalse (bool on) { return on ? "true" : "false"; }
} // namespace

// The string count is limited to 0 to 6 because channelBoxes has six slots and the invert code
// uses a six-element array. A count of 7 gives six boxes, a negative one none.
MidiPage::MidiPage (juce::Component* dragTarget, VTPluginExtAPI* ext, VQGParameterList* list, VTSamplerEngine* samplerEngine,
                    int stringCount, VGLocalPluginController* pluginController)
    : DraggableComponent (dragTarget), processor (ext), parameterList (list), engine (samplerEngine),
      channelCount (juce::jlimit (0, 6, stringCount)), controller (pluginController)
{
    // The forwarder needs both objects; otherwise it stays null and the sensitivity controls below
    // receive a null pointer. It has to exist before they are built.
    if (processor != nullptr && parameterList != nullptr)
        forwarder = std::make_unique<ParameterForwarder> (*processor, *parameterList);

    addCheckbox (midiOut, parameterList != nullptr && parameterList->midiOut.load(), "__MidiOut");

    const auto radio = settingsui::art ("WhiteControlRatio_png");
    // The mode is also the index of the radio button: 0 exports by channel, 1 by key switches.
    // Without a parameter list, key switches are shown.
    const int exportMode = parameterList != nullptr ? parameterList->getMidiExportMode() : 1;
    const char* exportTips[2] = { "MIDIChannelModeC", "MIDIKeySWModeC" };
    for (int i = 0; i < 2; ++i)
    {
        auto* button = exportButtons.emplaceBack (this, nullptr, i, radio.data, radio.size, nullptr, -1, juce::String());
        button->setToggleState (exportMode == i, juce::dontSendNotification);
        button->setTooltip (juce::translate (exportTips[i]));
        addAndMakeVisible (button);
    }

    addCheckbox (guitarMode, parameterList != nullptr && parameterList->midiGuitarMode.load(), "MIDIGuitarModeSwitchC");

    const auto pill = settingsui::art ("WhiteControlButton01_png");
    auto* button = invert.emplace (this, pill.data, pill.size);
    settingsui::styleTextButton (*button, "MIDIInvert");
    addAndMakeVisible (button);

    const auto arrow = settingsui::art ("WhiteIconSelection_png");
    for (int j = 0; j < channelCount; ++j)
    {
        auto* box = channelBoxes.emplaceBack (this, arrow.data, arrow.size, false);
        box->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
        for (int c = 1; c <= 16; ++c)
            box->addItem (juce::String (c), c);
        // Channels are held as 0 to 15 but shown as 1 to 16, so a stored 9 selects id 10.
        // Out-of-range values are pulled to the nearest end. Without a parameter list, box j shows
        // channel j + 1.
        const int channel = parameterList != nullptr ? parameterList->midiGuitarChannels[(size_t) j].load() : j;
        box->setSelectedId (juce::jlimit (0, 15, channel) + 1, juce::dontSendNotification);
        addAndMakeVisible (box);
    }

    const auto box = settingsui::art ("WhiteControlCheckbox_png");
    auto* off = autoOff.emplace (this, box.data, box.size, parameterList, params::autoOffVelocity);
    off->setTooltip (juce::translate ("AutoOffVelC"));
    addAndMakeVisible (off);

    if (engine != nullptr)
    {
        // The editor works on the engine's own list through this pointer, so the list must outlive
        // the editor. Without an engine the slot stays empty, which resized() allows for.
        auto* editor = thresholds.emplace (&engine->getVelocityThresholdsForEditing());
        editor->setTooltip (juce::translate ("VelLayThresC"));
        addAndMakeVisible (editor);
    }

    auto* slider = sensitivitySlider.emplace (forwarder.get(), 1.0, parameterList, params::velocitySensitivity);
    // JUCE takes this as the drag distance in pixels that covers the full range; it equals the
    // width that resized() gives the slider.
    slider->setMouseDragSensitivity (290);
    slider->setTooltip (juce::translate ("VelSensC"));
    addAndMakeVisible (slider);
    // The slider and this number field are bound to the same parameter and share one forwarder.
    auto* value = sensitivityValue.emplace (forwarder.get(), 1.0, nullptr, 0, parameterList, params::velocitySensitivity, "Velocity Sensitivity", false);
    value->setTooltip (juce::translate ("VelSensC"));
    addAndMakeVisible (value);
}

MidiPage::~MidiPage()
{
    // The explicit order matters. The forwarder is the last member declared, so it would be
    // destroyed first if this were left to the compiler, while the two sensitivity controls still
    // held its pointer. Here the controls go first, and the forwarder follows after this body has
    // ended.
    thresholds.reset();
    sensitivityValue.reset();
    sensitivitySlider.reset();
    autoOff.reset();
    // The boxes use a shared look-and-feel and drop it before they are destroyed.
    for (int j = 0; j < channelCount; ++j)
        channelBoxes.element (j)->setLookAndFeel (nullptr);
    channelBoxes.destroyAll();
    if (auto* b = invert.get())
        b->setLookAndFeel (nullptr);
    invert.reset();
    guitarMode.reset();
    exportButtons.destroyAll();
    midiOut.reset();
}

VTSimpleStateButton* MidiPage::addCheckbox (ComponentSlot<VTSimpleStateButton>& slot, bool on, const char* tooltip)
{
    // The state is set without a notification, so building the page does not reach buttonClicked()
    // and store the option again.
    const auto box = settingsui::art ("WhiteControlCheckbox_png");
    auto* button = slot.emplace (this, box.data, box.size, 0);
    button->setClickingTogglesState (true);
    button->setToggleState (on, juce::dontSendNotification);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

void MidiPage::buttonClicked (juce::Button* button)
{
    const bool on = button->getToggleState();
    if (button == autoOff.get())
    {
        // This switch is a parameter: the change is sent through the processor and nothing is
        // written to the settings. That is why it comes before the parameter list check.
        settingsui::sendParameter (processor, 325, settingsui::switchValue (on), autoOff.get());
        return;
    }
    if (parameterList == nullptr)
        return;
    if (button == guitarMode.get())
    {
        settingsui::storeOption ("midiGuitarMode", trueOrFalse (on));
        // Relaxed order is enough because the flag stands alone; no other data is published along
        // with it.
        parameterList->midiGuitarMode.store (on, std::memory_order_relaxed);
        return;
    }
    if (button == midiOut.get())
    {
        settingsui::storeOption ("midiOut", trueOrFalse (on));
        parameterList->midiOut.store (on, std::memory_order_relaxed);
        return;
    }
    if (button == invert.get())
    {
        // The ids are all read before any box changes, since writing while reading would lose the
        // first half. With three boxes at 3, 5 and 7 the result is 7, 5 and 3. The synchronous
        // notification runs comboBoxChanged() for a changed box, which stores its new channel, so
        // nothing is saved here.
        int ids[6] = {};
        for (int j = 0; j < channelCount; ++j)
            ids[j] = channelBoxes.element (j)->getSelectedId();
        for (int j = 0; j < channelCount; ++j)
            channelBoxes.element (j)->setSelectedId (ids[channelCount - 1 - j], juce::sendNotificationSync);
        return;
    }
    for (int i = 0; i < 2; ++i)
    {
        if (button != exportButtons.element (i))
            continue;
        // Exactly one of the two is on after any click, the clicked one included.
        exportButtons.element (1 - i)->setToggleState (! on, juce::dontSendNotification);
        // Read only after the other button has been set, so the result holds whichever one was
        // clicked. If button 1 ends up on, button 0 is off and "strman" with mode 1 is stored; if
        // button 1 ends up off, button 0 comes on and "channel" with mode 0 is stored.
        const bool byChannel = exportButtons.element (0)->getToggleState();
        settingsui::storeOption ("midiExportMode", byChannel ? "channel" : "strman");
        parameterList->setMidiExportMode (byChannel ? 0 : 1);
    }
}

void MidiPage::comboBoxChanged (juce::ComboBox* box)
{
    for (int j = 0; j < channelCount; ++j)
    {
        if (box != channelBoxes.element (j))
            continue;
        const int index = box->getSelectedItemIndex();
        if (index < 0 || parameterList == nullptr)
            return;
        // The row index, 0 to 15, is the channel as the parameter list holds it. The settings get
        // the id instead, so choosing "10" keeps 9 here and stores "10".
        parameterList->midiGuitarChannels[(size_t) j].store (index, std::memory_order_relaxed);
        // The keys count down while the boxes count up: box 0 uses "midiGuitarChannel6" and box 5
        // "midiGuitarChannel1". The string needs its own variable because toRawUTF8() points into
        // it during the call below.
        const auto key = "midiGuitarChannel" + juce::String (6 - j);
        settingsui::storeOption (key.toRawUTF8(), juce::String (box->getSelectedId()));
        return;
    }
}

void MidiPage::paint (juce::Graphics& g)
{
    const int left = juce::Justification::centredLeft;
    settingsui::paintPage (g, *this, { { 17.5f, 16.5f, 543.0f, 161.0f }, { 17.5f, 196.5f, 543.0f, 131.0f } },
                           { { "MIDIOut", 57, 22, 100, 30, left },         { "MIDIExportMode", 32, 52, 100, 30, left },
                             { "MIDIChannelMode", 142, 52, 150, 30, left }, { "MIDIKeySWMode", 293, 52, 150, 30, left },
                             { "MIDIGuitarModeSwitch", 56, 82, 100, 30, left }, { "VelLayThres", 32, 202, 200, 30, left },
                             { "VelSens", 32, 262, 100, 30, left },         { "AutoOffVel", 56, 292, 250, 30, left } });
}

void MidiPage::resized()
{
    midiOut->setBounds (32, 29, 15, 15);
    // The buttons land at x = 124 and 275, each 18 pixels left of its caption in paint().
    for (int i = 0; i < 2; ++i)
        exportButtons.element (i)->setBounds (124 + 151 * i, 59, 15, 15);
    guitarMode->setBounds (32, 89, 15, 15);
    for (int j = 0; j < channelCount; ++j)
        channelBoxes.element (j)->setBounds (57 + 70 * j, 114, 60, 26);
    // From here each row is placed relative to the one above: 147, 233, 264 and finally 299 for
    // the note-off switch. The captions in paint() have fixed positions, so moving a row means
    // moving its caption too. If the threshold editor is absent its space stays empty and the rows
    // below keep their place.
    const int invertY = 114 + 33;
    invert->setBounds (56, invertY, 90, 20);
    const int thresholdsY = invertY + 86;
    if (auto* t = thresholds.get())
        t->setBounds (56, thresholdsY, 412, 26);
    const int sliderY = thresholdsY + 31;
    sensitivitySlider->setBounds (117, sliderY, 290, 26);
    sensitivityValue->setBounds (413, sliderY, 30, 26);
    autoOff->setBounds (32, sliderY + 35, 15, 15);
}
