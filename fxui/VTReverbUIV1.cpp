#include "fxui/VTReverbUIV1.h"
#include "fxui/FxPageLayout.h"

#include "fxui/RackPageVisibility.h"

#include "fx/VTFxModuleV1.h"
#include "fx/VTReverbV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

#include <cmath>

namespace
{
constexpr int bypassRow = params::fxBypassed;
constexpr int reverbRow = params::reverbToggle;
constexpr int bassOnRow = params::reverbBassOn;
constexpr int trebleOnRow = params::reverbTrebleOn;
constexpr int typeRow = params::reverbImpulse;
constexpr int sizeRow = params::reverbSize;
constexpr int preDelayRow = params::reverbPreDelay;
constexpr int bassRow = params::reverbBass;
constexpr int trebleRow = params::reverbTreble;
constexpr int volumeRow = params::reverbVolume;
constexpr int sendRow = params::reverbSend;
constexpr int numImpulseTabs = 4;
constexpr int impulseNameWidth = 80;
constexpr juce::uint32 nameColour = 0xff00b0ec;

VTReverbV1& reverbOf (VQGParameterList& list)
{
    jassert (list.fxModule != nullptr);
    return list.fxModule->getReverb();
}

struct TabArt
{
    const char* image;
    int size;
    const char* tooltip;
};

const std::array<TabArt, numImpulseTabs>& tabArt()
{
    namespace res = vgk::res;
    static const std::array<TabArt, numImpulseTabs> entries { {
        { res::FXRevRoom_png, res::FXRevRoom_pngSize, "ReverbRoom" },
        { res::FXRevSmallhall_png, res::FXRevSmallhall_pngSize, "ReverbSHall" },
        { res::FXRevHall_png, res::FXRevHall_pngSize, "ReverbHall" },
        { res::FXRevLargehall_png, res::FXRevLargehall_pngSize, "ReverbLHall" },
    } };
    return entries;
}

/** What the value row calls impulse `type`: its tab's name in the interface language, a
    user's own file by a name of its own; the English names when no language is installed. */
juce::String impulseDisplayName (int type)
{
    const char* key = type >= 0 && type < numImpulseTabs ? tabArt()[(size_t) type].tooltip : "ReverbUserImpulse";
    return vgk::uitext::translatedOr (key, VTReverbV1::getImpulseName (type));
}

int parameterOf (juce::Slider* slider)
{
    auto* control = dynamic_cast<VTAutomationControl*> (slider);
    return control != nullptr ? control->getParameterIndex() : -1;
}
} // namespace

//==============================================================================
VTReverbUIV1::VTReverbUIV1 (VTPluginExtAPI& ext, VQGParameterList& parameterList, juce::Image background)
    : juce::ImageComponent (juce::String()),
      VTAutomationControl (&parameterList, typeRow, this),
      processor (ext), parameters (parameterList), reverb (reverbOf (parameterList)), backgroundImage (std::move (background))
{
    setOpaque (true);
    setImagePlacement (juce::RectanglePlacement::centred);

    levels = { &reverb.getInputLeftHistory(), &reverb.getInputRightHistory(),
               &reverb.getOutputLeftHistory(), &reverb.getOutputRightHistory() };
    lastLevels.fill (meterFloorDb);

    buildControls();
    addChildren();

    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    setEnabled (true);
    setImage (backgroundImage);
}

VTReverbUIV1::~VTReverbUIV1()
{
    stopTimer();
    reverb.setMetersEnabled (false);
    reverb.resetMeters();
    setLookAndFeel (nullptr);
}

void VTReverbUIV1::buildControls()
{
    namespace res = vgk::res;
    auto meterImage = loadEmbeddedImage (res::Meter02_png, res::Meter02_pngSize);
    inputMeter.emplace (meterImage, meterFloorDb, meterFloorDb, 0.0f)->setTooltip (juce::translate ("InMeter"));
    outputMeter.emplace (meterImage, meterFloorDb, meterFloorDb, 0.0f)->setTooltip (juce::translate ("OutMeter"));
    presetStrip.emplace (parameters, VTFxModuleV1::reverbPreset);
    presetStrip->setLoadTooltip ("RevLoad");
    bypassSwitch.emplace (this, res::FXSwitch03_png, res::FXSwitch03_pngSize, &parameters, bypassRow)
        ->setTooltip (juce::translate ("Bypass"));

    const auto knob = [this] (ComponentSlot<VTKnob>& slot, double step, const char* strip, int size, int row, const char* tip)
    {
        slot.emplace (this, step, strip, size, &parameters, row, juce::String(), juce::String())->setTooltip (juce::translate (tip));
    };
    knob (sizeKnob, 1.0, res::Knob02_png, res::Knob02_pngSize, sizeRow, "ReverbRoomSize");
    knob (preDelayKnob, 1.0, res::Knob02_png, res::Knob02_pngSize, preDelayRow, "ReverbPreDelay");
    knob (trebleKnob, 0.1, res::Knob01_png, res::Knob01_pngSize, trebleRow, "ReverbTrebleGain");
    knob (bassKnob, 0.1, res::Knob01_png, res::Knob01_pngSize, bassRow, "ReverbBassGain");

    reverbSwitch.emplace (this, res::FXSwitch01_png, res::FXSwitch01_pngSize, &parameters, reverbRow)
        ->setTooltip (juce::translate ("OnOff"));
    for (const auto& art : tabArt())
        tabs.emplaceBack (this, art.image, art.size)->setTooltip (juce::translate (art.tooltip));

    impulseName.emplace (nullptr, 0, "ReverbImpulseName", false);
    impulseName->juce::Label::setFont (SharedFonts::dinRegular16().createFont());
    impulseName->setJustificationType (juce::Justification::centred);
    impulseName->setColour (juce::Label::textColourId, juce::Colour (nameColour));
    preDelayIcon.emplace (res::FXSwitchPredelay_png, res::FXSwitchPredelay_pngSize, "PreDelayLabel", false);

    const auto value = [this] (ComponentSlot<VTTextSlider>& slot, double step, int row, const char* name, const char* tip,
                               const char* suffix)
    {
        auto* field = slot.emplace (this, step, nullptr, 0, &parameters, row, name, false);
        field->setTooltip (juce::translate (tip));
        if (suffix != nullptr)
            field->setSuffix (suffix);
    };
    value (sizeValue, 1.0, sizeRow, "SizeSlider", "ReverbRoomSize", nullptr);
    value (preDelayValue, 1.0, preDelayRow, "PreDelaySlider", "ReverbPreDelay", "ms");
    value (bassValue, 0.1, bassRow, "BassSlider", "ReverbBassGain", "dB");
    value (trebleValue, 0.1, trebleRow, "TrebleSlider", "ReverbTrebleGain", "dB");
    sendFader.emplace (this, 0.1, res::FXSlider01_png, res::FXSlider01_pngSize, &parameters, sendRow)
        ->setTooltip (juce::translate ("ReverbSendLevel"));
    value (sendValue, 0.1, sendRow, "SendSlider", "ReverbSendLevel", nullptr);
    volumeIcon.emplace (res::FXSwitchvolume_png, res::FXSwitchvolume_pngSize, "VolumeLabel", false);
    value (volumeValue, 0.1, volumeRow, "VolGainSlider", "ReverbVolGain", "dB");

    bassSwitch.emplace (this, res::FXSwitchBass_png, res::FXSwitchBass_pngSize, &parameters, bassOnRow)
        ->setTooltip (juce::translate ("ReverbBassGainSwitch"));
    trebleSwitch.emplace (this, res::FXSwitchTreble_png, res::FXSwitchTreble_pngSize, &parameters, trebleOnRow)
        ->setTooltip (juce::translate ("ReverbTrebleGainSwitch"));
    sendLock.emplace (this, res::FXSwitchLock_png, res::FXSwitchLock_pngSize, nullptr, -1)
        ->setTooltip (juce::translate ("ReverbSendLock"));
    sendLock->setToggleState (reverb.isSendLocked(), juce::dontSendNotification);
    spectrum.emplace();
}

void VTReverbUIV1::addChildren()
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             inputMeter.get(), outputMeter.get(), presetStrip.get(), bypassSwitch.get(), sizeKnob.get(), preDelayKnob.get(),
             trebleKnob.get(), bassKnob.get(), reverbSwitch.get() })
        addAndMakeVisible (c);
    for (int i = 0; i < numImpulseTabs; ++i)
        addAndMakeVisible (tabs.element (i));
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             impulseName.get(), preDelayIcon.get(), sizeValue.get(), preDelayValue.get(), bassValue.get(), trebleValue.get(),
             sendFader.get(), sendValue.get(), volumeIcon.get(), volumeValue.get(), bassSwitch.get(), trebleSwitch.get(),
             sendLock.get(), spectrum.get() })
        addAndMakeVisible (c);
}

void VTReverbUIV1::resized()
{
    presetStrip->setBounds (5, 280, 284, 27);
    bypassSwitch->setBounds (85, 109, 26, 26);
    sizeKnob->setBounds (945, 88, 54, 58);
    preDelayKnob->setBounds (945, 176, 54, 58);
    trebleKnob->setBounds (1031, 176, 54, 58);
    bassKnob->setBounds (1031, 88, 54, 58);
    reverbSwitch->setBounds (85, 161, 26, 26);
    const juce::Point<int> tabPositions[numImpulseTabs] = { { 200, 80 }, { 280, 80 }, { 200, 160 }, { 280, 160 } };
    for (int i = 0; i < numImpulseTabs; ++i)
        tabs.element (i)->setBounds (tabPositions[i].x, tabPositions[i].y, 60, 60);
    impulseName->setBounds (377, 269, impulseNameWidth, 26);
    preDelayIcon->setBounds (624, 269, 26, 26);
    sizeValue->setBounds (463, 269, 60, 26);
    preDelayValue->setBounds (653, 269, 60, 26);
    bassValue->setBounds (748, 269, 60, 26);
    trebleValue->setBounds (843, 269, 60, 26);
    volumeIcon->setBounds (529, 269, 26, 26);
    volumeValue->setBounds (558, 269, 60, 26);
    bassSwitch->setBounds (719, 269, 26, 26);
    trebleSwitch->setBounds (814, 269, 26, 26);
    spectrum->setBounds (385, 50, IRSpectrumUI::viewWidth, IRSpectrumUI::viewHeight);

    // The send panel: the lock, the two meters in their wells, the send fader between them
    // and its value under them.
    const int panelX = vgk::fxlayout::reverbRightPanel.x;
    sendLock->setBounds (panelX + 8, 283, 18, 18);
    inputMeter->setBounds (panelX + 30, 64, 35, 201);
    outputMeter->setBounds (panelX + 76, 64, 35, 201);
    sendFader->setBounds (panelX + 64, 38, 14, 229);
    sendValue->setBounds (panelX + 40, 279, 60, 26);

    updateImpulseDisplay();
    refreshPreDelayZone();
}

//==============================================================================
void VTReverbUIV1::setSecondImage (juce::Image overlay)
{
    secondImage = std::move (overlay);
    showSecondImage (showingSecond);
}

void VTReverbUIV1::showSecondImage (bool show)
{
    showingSecond = show;
    setImage (show && secondImage.isValid() ? secondImage : backgroundImage);
}

//==============================================================================
void VTReverbUIV1::updateActivity()
{
    const bool on = isShownInRack (*this) && parameters.getParameterValue (reverbRow) > 0.5f
                    && parameters.getParameterValue (bypassRow) > 0.5f;
    active = on;
    if (spectrumStale && isShownInRack (*this))
        refreshSpectrum();
    if (on)
    {
        rest.reset();
        startTimer (timerMs);
        reverb.setMetersEnabled (true);
        return;
    }

    reverb.setMetersEnabled (false);
    stopTimer();
    resetDisplays();
}

void VTReverbUIV1::resetDisplays()
{
    lastLevels.fill (meterFloorDb);
    for (auto* meter : { inputMeter.get(), outputMeter.get() })
    {
        meter->leftLevel = meter->rightLevel = meterFloorDb;
        meter->repaint();
    }
    reverb.resetMeters();
}

void VTReverbUIV1::wake()
{
    if (active && (! isTimerRunning() || rest.isResting()))
    {
        rest.reset();
        startTimer (timerMs);
    }
}

void VTReverbUIV1::timerCallback()
{
    bool moved = false;
    if (levels[0]->numReady() > 0)
    {
        for (size_t i = 0; i < levels.size(); ++i)
            lastLevels[i] = levels[i]->readNext();
        // Bitwise or: both meters take their levels.
        moved = inputMeter->showLevels (lastLevels[0], lastLevels[1]) | outputMeter->showLevels (lastLevels[2], lastLevels[3]);
    }
    const int interval = rest.next (moved, timerMs);
    if (interval != getTimerInterval())
        startTimer (interval);
}

void VTReverbUIV1::visibilityChanged()
{
    updateActivity();
}

int VTReverbUIV1::preDelayZoneFor (float milliseconds) noexcept
{
    const int ms = std::isfinite (milliseconds) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, milliseconds) : 0;
    return ms < 125 ? 0 : (ms < 250 ? 1 : (ms < 375 ? 2 : 3));
}

//==============================================================================
juce::Slider* VTReverbUIV1::twinOf (juce::Slider* slider) const
{
    const std::pair<juce::Slider*, juce::Slider*> pairs[] = {
        { sizeKnob.get(), sizeValue.get() }, { preDelayKnob.get(), preDelayValue.get() },
        { bassKnob.get(), bassValue.get() }, { trebleKnob.get(), trebleValue.get() },
    };
    for (const auto& [knob, field] : pairs)
    {
        if (slider == knob)
            return field;
        if (slider == field)
            return knob;
    }
    return nullptr;
}

void VTReverbUIV1::writeSlider (juce::Slider* slider)
{
    const int row = parameterOf (slider);
    if (row < 0)
        return;
    processor.setParameterFromSource (row, (float) slider->getValue(), dynamic_cast<VTAutomationControl*> (slider));
    if (row == preDelayRow)
        refreshPreDelayZone();
    else if (row == sizeRow || row == bassRow || row == trebleRow)
        refreshSpectrum();
}

void VTReverbUIV1::sliderValueChanged (juce::Slider* slider)
{
    auto* twin = twinOf (slider);
    if (twin == nullptr)
    {
        writeSlider (slider);   // send fader, send and volume fields: every change
        return;
    }

    twin->setValue (slider->getValue(), juce::dontSendNotification);
    // A twin writes when its drag ends; a change outside any drag has no end to wait for.
    if (dragging.count (slider) == 0)
        writeSlider (slider);
}

void VTReverbUIV1::sliderDragStarted (juce::Slider* slider)
{
    dragging.insert (slider);
    if (const int row = parameterOf (slider); row >= 0)
        parameters.beginGesture (row);
}

void VTReverbUIV1::sliderDragEnded (juce::Slider* slider)
{
    dragging.erase (slider);
    if (twinOf (slider) != nullptr)
        writeSlider (slider);
    if (const int row = parameterOf (slider); row >= 0)
        parameters.endGesture (row);
}

void VTReverbUIV1::buttonClicked (juce::Button* button)
{
    const bool on = button->getToggleState();
    if (button == bassSwitch.get() || button == trebleSwitch.get())
    {
        processor.setParameterFromSource (static_cast<FXStateButton*> (button)->getParameterIndex(), on ? 1.0f : 0.0f, nullptr);
        refreshSpectrum();
    }
    else if (button == reverbSwitch.get() || button == bypassSwitch.get())
    {
        auto* control = static_cast<FXStateButton*> (button);
        processor.setParameterFromSource (control->getParameterIndex(), on ? 1.0f : 0.0f, control);
        updateActivity();
    }
    else if (button == sendLock.get())
    {
        reverb.setSendLocked (on);
    }
    else
    {
        for (int i = 0; i < numImpulseTabs; ++i)
        {
            if (button != tabs.element (i))
                continue;
            processor.setParameterFromSource (typeRow, (float) i, nullptr);
            updateImpulseDisplay();
        }
    }
}

void VTReverbUIV1::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The bound controls report changes of their parameters made anywhere.
    const auto* s = source;
    if (s == sizeKnob.get() || s == sizeValue.get() || s == bassKnob.get() || s == bassValue.get() || s == trebleKnob.get()
        || s == trebleValue.get() || s == bassSwitch.get() || s == trebleSwitch.get())
        refreshSpectrum();
    else if (s == preDelayKnob.get() || s == preDelayValue.get())
        refreshPreDelayZone();
    else if (s == reverbSwitch.get() || s == bypassSwitch.get())
        updateActivity();
}

void VTReverbUIV1::parameterChanged()
{
    updateImpulseDisplay();
}

//==============================================================================
void VTReverbUIV1::updateImpulseDisplay()
{
    // The type the reverb uses, not the parameter: a preset's user file is type 4, beyond
    // the parameter's range.
    const int type = reverb.getIRType();
    if (type >= 0 && type <= VTReverbV1::userSlot)
    {
        showImpulseName (impulseDisplayName (type));
        for (int i = 0; i < numImpulseTabs; ++i)
            tabs.element (i)->setToggleState (i == type, juce::dontSendNotification);
    }
    refreshSpectrum();
}

void VTReverbUIV1::showImpulseName (const juce::String& name)
{
    // In a face that has the name's glyphs, and smaller when a long name would not fit its
    // field: never squeezed, never cut.
    auto font = fontForText (name, SharedFonts::dinRegular16().createFont());
    const float room = (float) (impulseNameWidth - impulseName->getBorderSize().getLeftAndRight());
    const float width = font.getStringWidthFloat (name);
    if (width > room)
        font = font.withHeight (juce::jmax (10.0f, std::floor (font.getHeight() * room / width * 4.0f) / 4.0f));
    impulseName->juce::Label::setFont (font);
    impulseName->setText (name, juce::dontSendNotification);
}

void VTReverbUIV1::refreshSpectrum()
{
    if (! isShownInRack (*this))
    {
        spectrumStale = true;   // recomputed when the page shows
        return;
    }

    const int type = reverb.getIRType();
    if (type == VTReverbV1::userSlot && reverb.getNumSlots() <= VTReverbV1::userSlot)
        return;   // no user file held: the waterfall stays as it was

    double rate = 44100.0;
    if (! reverb.copyImpulse (type, impulseCopy, rate))
        impulseCopy.setSize (0, 0);
    spectrum->setImpulse (impulseCopy, rate);
    spectrum->refresh();
    spectrumStale = false;
    ++spectrumUpdates;
}

void VTReverbUIV1::refreshPreDelayZone()
{
    const int zone = preDelayZoneFor (parameters.getParameterValue (preDelayRow));
    if (zone == spectrum->getPreDelayZone())
        return;
    spectrum->setPreDelayZone (zone);
    spectrum->refresh();
}
