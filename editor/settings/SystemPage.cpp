/*
 * Builds the system page's controls, keeps its live figures current from a timer, and handles the
 * switches and the folder choice. Sliders and value fields are handed the forwarder, while the
 * switches are handed the page, which sends their values itself. The timer callback uses the
 * labels and voice limit controls without testing them, so they must exist before its first run
 * and it must stop before they go. Browse opens a chooser whose answer arrives in a callback and
 * ends in folderChosen, which changes the label only once the processor has accepted the path.
 */
#include "editor/settings/SystemPage.h"

#include "editor/settings/SettingsPageKit.h"
#include "engine/SampleChunkCache.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "platform/UserValueStore.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "parameters/VTPropertyV3.h"
#include "parameters/LocalAppInfo.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
juce::Font labelFont()
{
    return SharedFonts::helveticaRegular14().createFont();
}
} // namespace

SystemPage::SystemPage (juce::Component* dragTarget, VTPluginExtAPI* ext, VQGParameterList* list, VTSamplerEngine* samplerEngine)
    : DraggableComponent (dragTarget), processor (ext), engine (samplerEngine), parameterList (list)
{
    // The forwarder needs both objects by reference. If either is missing it stays null, and the
    // sliders and value fields below are given a null pointer in its place.
    if (processor != nullptr && parameterList != nullptr)
        forwarder = std::make_unique<ParameterForwarder> (*processor, *parameterList);

    const auto pill = settingsui::art ("WhiteControlButton01_png");
    auto* button = browse.emplace (this, pill.data, pill.size);
    settingsui::styleTextButton (*button, "Browse");
    button->setTooltip (juce::translate ("instPathBrowseC"));
    addAndMakeVisible (button);

    // With no stored folder the label starts empty, which also leaves Browse without a starting
    // folder.
    const auto folder = VTPropertyV3::getValue ("inst", LocalAppInfo::getInstance().getProductCode(), "InstDir").toString();
    addLabel (folderLabel, "__libPath", VTPropertyV3::isAbsent (folder) ? juce::String() : folder);

    addSlider (masterTuneSlider, params::masterTune, "__masterTune");
    addValue (masterTuneValue, params::masterTune, "Master Tune", "__masterTune");
    addSlider (maxVoicesSlider, params::maxVoices, "__maxVoices");
    addValue (maxVoicesValue, params::maxVoices, "Max Voices", "__maxVoices");
    addLabel (voicesLabel, "__curVoices", "0");
    addLabel (memoryLabel, "__curMem", memoryText (0.0f));
    addSlider (bendRangeSlider, params::bendRange, "__bendRng");
    addValue (bendRangeValue, params::bendRange, "Bend Range", "__bendRng");
    addSwitch (polyBend, params::polyBender, "PolyBendC");
    if (parameterList != nullptr)
        addAndMakeVisible (modEnvelope.emplace (processor, *parameterList, params::modStartTime, params::modSustain));
    addValue (modTime, params::modTime, "Mod Time", "__modTime")->setSuffix ("ms");
    addValue (modPitchRange, params::modPitchRange, {}, "__modPitchRng")->setSuffix ("cents");
    addValue (modVolumeRange, params::modVolumeRange, {}, "__modVolRng")->setSuffix ("dB");
    addSwitch (autoMod, params::autoMod, "AutoModC");

    // Run once by hand so the figures and the voice limit's enabled state are right at once, not
    // only after the first 500 ms.
    timerCallback();
    startTimer (500);
}

SystemPage::~SystemPage()
{
    // Stopped first, because the callback uses controls destroyed below. They go in the reverse
    // order of their creation, and the forwarder outlives them since it is a member, destroyed
    // only after this body.
    stopTimer();
    autoMod.reset();
    modVolumeRange.reset();
    modPitchRange.reset();
    modTime.reset();
    modEnvelope.reset();
    polyBend.reset();
    bendRangeValue.reset();
    bendRangeSlider.reset();
    memoryLabel.reset();
    voicesLabel.reset();
    maxVoicesValue.reset();
    maxVoicesSlider.reset();
    masterTuneValue.reset();
    masterTuneSlider.reset();
    folderLabel.reset();
    if (auto* b = browse.get())
        b->setLookAndFeel (nullptr);
    browse.reset();
    chooser.reset();
}

// Creates a slider in its slot, bound to the parameter at index. The title is a translation key;
// it names the control for screen readers, while the tooltip is left empty.
VTSliderH* SystemPage::addSlider (ComponentSlot<VTSliderH>& slot, int index, const char* title)
{
    auto* slider = slot.emplace (forwarder.get(), 1.0, parameterList, index);
    slider->setMouseDragSensitivity (290);
    slider->setTooltip ({});
    slider->setTitle (juce::translate (title));
    addAndMakeVisible (slider);
    return slider;
}

// Creates a value field bound like a slider. A field and a slider belong together only by using
// the same index, as both master tune controls do. The name may be empty, and the field is
// returned so the caller can add a unit suffix.
VTTextSlider* SystemPage::addValue (ComponentSlot<VTTextSlider>& slot, int index, const juce::String& name, const char* title)
{
    auto* value = slot.emplace (forwarder.get(), 1.0, nullptr, 0, parameterList, index, name, false);
    value->setTooltip ({});
    value->setTitle (juce::translate (title));
    addAndMakeVisible (value);
    return value;
}

// Creates a switch that remembers its parameter index; buttonClicked reads the index back from it,
// so a new switch must also be added to the test there.
FXStateButton* SystemPage::addSwitch (ComponentSlot<FXStateButton>& slot, int index, const char* tooltip)
{
    const auto box = settingsui::art ("WhiteControlCheckbox_png");
    auto* button = slot.emplace (this, box.data, box.size, parameterList, index);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

// Creates a read-out. Only the title is a translation key; the text, such as a path or a count, is
// shown as given.
VTSimpleLabel* SystemPage::addLabel (ComponentSlot<VTSimpleLabel>& slot, const char* title, const juce::String& text)
{
    auto* label = slot.emplace (juce::translate (title), text);
    label->setFont (labelFont());
    label->setJustificationType (juce::Justification::centredLeft);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setTitle (juce::translate (title));
    addAndMakeVisible (label);
    return label;
}

//==============================================================================
juce::String SystemPage::memoryText (float megabytes)
{
    // The second argument fixes two decimals, so 0 becomes "0.00MB" and the text keeps its form as
    // the figure changes.
    return juce::String (megabytes, 2) + "MB";
}

juce::String SystemPage::samplePathKey()
{
    return "Software\\Veltrane Sound\\" + juce::String ("Veltrane Guitar K") + "\\SamplePath";
}

void SystemPage::timerCallback()
{
    // Relaxed order is enough because the figure is only displayed and no other data is read on
    // the strength of it.
    const float engineMB = engine != nullptr ? engine->streamBufferMB.load (std::memory_order_relaxed) : 0.0f;
    // These two figures come from static functions, so they are shown even without an engine. For
    // example, 300.5 in the pool, 20.25 in the cache and 4 in the stream buffers read "324.75MB".
    const float sampleMB = VTSamplePool::sampleMemoryMB() + SampleChunkCache::residentMegabytes();
    memoryLabel->setText (memoryText (sampleMB + engineMB), juce::dontSendNotification);
    const int voices = engine != nullptr ? engine->getActiveVoiceCount() : 0;
    voicesLabel->setText (juce::String (voices), juce::dontSendNotification);

    // The voice limit cannot change under sounding voices.
    const bool enable = voices == 0;
    // Acts only when the state changes. If voices go from 0 to 3, the next tick disables both
    // controls, and later ticks leave them alone until the count is back at 0.
    if (maxVoicesSlider->isEnabled() != enable)
    {
        // Only the slider's state is tested above, so the value field has to be switched along
        // with it.
        maxVoicesSlider->setEnabled (enable);
        maxVoicesValue->setEnabled (enable);
    }
}

void SystemPage::buttonClicked (juce::Button* button)
{
    if (button == polyBend.get() || button == autoMod.get())
    {
        // The cast holds because the test above admits only the two slots that contain an
        // FXStateButton. The switch is also passed on as the source of the change.
        auto* control = static_cast<FXStateButton*> (button);
        settingsui::sendParameter (processor, control->getParameterIndex(), settingsui::switchValue (button->getToggleState()), control);
        return;
    }
    if (button != browse.get())
        return;

    vgk::presetui::ChooserRequest request;
    request.title = "Select New Path";
    // Starts at the folder on show. An empty or relative text gives an empty File, so no starting
    // folder is asked for.
    request.start = juce::File::isAbsolutePath (folderLabel->getText()) ? juce::File (folderLabel->getText()) : juce::File();
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
                    | juce::FileBrowserComponent::filenameBoxIsReadOnly;
    // The page may be destroyed while the chooser is open; the pointer then turns null and the
    // answer is ignored.
    juce::Component::SafePointer<SystemPage> self (this);
    vgk::presetui::launchChooser (chooser, request, [self] (const juce::String& path)
    {
        if (self != nullptr)
            self->folderChosen (path);
    });
}

// Takes over a folder in a fixed order: processor first, then label, then desktop value. An empty
// path or a missing processor ends it at once.
void SystemPage::folderChosen (const juce::String& path)
{
    if (path.isEmpty() || processor == nullptr)
        return;
    // On refusal the label and the desktop value keep the old folder.
    if (! processor->setInstrumentDirectory (path))
        return;
    folderLabel->setText (path, juce::dontSendNotification);
    // Only a value the desktop already has is updated; none is created.
    vgk::platform::userValues::overwriteExisting (samplePathKey(), vgk::platform::parentFolderText (path));
}

//==============================================================================
void SystemPage::paint (juce::Graphics& g)
{
    using J = juce::Justification;
    const int left = J::centredLeft, right = J::centredRight;
    // The voices and memory captions are right-aligned so that they end just before their figures:
    // 42 + 50 = 92 with the label at 93, and 120 + 63 = 183 with the label at 184.
    settingsui::paintPage (g, *this,
                           { { 17.5f, 16.5f, 543.0f, 131.0f }, { 17.5f, 166.5f, 543.0f, 71.0f }, { 17.5f, 256.5f, 543.0f, 221.0f } },
                           { { "Path", 32, 22, 48, 30, left },        { "MasterTune", 32, 52, 100, 30, left },
                             { "MaxVoices", 32, 82, 100, 30, left },  { "Voices", 42, 112, 50, 30, right },
                             { "Memory", 120, 112, 63, 30, right },   { "BendRange", 32, 172, 100, 30, left },
                             { "PolyBend", 56, 202, 300, 30, left },  { "Modulation", 33, 270, 400, 15, left },
                             { "AutoMod", 481, 270, 100, 15, left },  { "ModTime", 33, 442, 100, 30, left },
                             { "ModGain", 205, 442, 100, 30, left },  { "ModPitch", 376, 442, 100, 30, left } });
}

void SystemPage::resized()
{
    browse->setBounds (390, 27, 90, 20);
    // The path starts after its caption's longest translation.
    folderLabel->setBounds (80, 24, 300, 26);
    // The sliders start after the longest translation of their captions.
    masterTuneSlider->setBounds (130, 54, 271, 26);
    // Fields in this column start 9 after the sliders end: 130 + 271 = 401, then 410.
    masterTuneValue->setBounds (410, 54, 30, 26);
    maxVoicesSlider->setBounds (130, 84, 271, 26);
    maxVoicesValue->setBounds (410, 84, 30, 26);
    voicesLabel->setBounds (93, 119, 25, 16);
    memoryLabel->setBounds (184, 119, 80, 16);
    bendRangeSlider->setBounds (130, 174, 271, 26);
    bendRangeValue->setBounds (410, 174, 30, 26);
    polyBend->setBounds (32, 209, 15, 15);
    // Missing when there is no parameter list.
    if (auto* envelope = modEnvelope.get())
        envelope->setBounds (27, 294, 515, 140);
    // Each of the three fields starts 66 right of its painted caption: 33 to 99, 376 to 442 and
    // 205 to 271. On screen the order is time, volume, pitch.
    modTime->setBounds (99, 443, 60, 26);
    modPitchRange->setBounds (442, 443, 60, 26);
    modVolumeRange->setBounds (271, 443, 60, 26);
    autoMod->setBounds (458, 270, 15, 15);
}
