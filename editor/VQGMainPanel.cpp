/*
 * Builds the controls of the main page, lays them out at fixed positions and turns what the user
 * does with them into parameter changes or key-switch notes. Construction must finish before
 * layout and the articulation refresh, because both dereference controls that the build steps
 * create. After that, edits arrive through the listener callbacks, which read the parameter index
 * carried by the control and hand the value to the processor. Articulation clicks take another
 * route: they post a pair of notes to the plug-in controller, and the lit buttons are worked out
 * from the play-mode code, not from the click.
 */
#include "editor/VQGMainPanel.h"

#include "control/VQGLocalCtrlModule.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{
// One articulation button: the name of its embedded image, the translation key of its tooltip and
// the MIDI note it sends.
struct ArticulationEntry
{
    const char* image;
    const char* tooltip;
    int note;
};

// In creation order: sustain, palm mute, natural harmonic, SIO, LS, HP, SG.
constexpr ArticulationEntry articulationButtons[VQGMainPanel::numArticulations] = {
    { "ArtSus_png", "SusC", 24 },     { "ArtPM_png", "PMC", 26 },  { "ArtNH_png", "NHC", 25 },
    { "ArtSliIBOD_png", "SIOC", 27 }, { "ArtSliU_png", "LSC", 28 }, { "ArtHP_png", "HPC", 29 },
    { "ArtSG_png", "SGC", 30 }
};


juce::Font valueFont()
{
    return SharedFonts::dinRegular16().createFont().withHeight (14.0f);
}
} // namespace

// The notes do not rise with the index: button 1 gives 26 and button 2 gives 25, because palm mute
// is created before natural harmonic. An index outside 0..6 gives -1, which must not be used as a
// MIDI byte.
int VQGMainPanel::articulationNote (int index) noexcept
{
    return index >= 0 && index < numArticulations ? articulationButtons[index].note : -1;
}

// The page stores the three pointers without owning them. A null processor means no keyboard and
// no parameter changes, and a null engine makes the meter read 0. The parameter list must be
// valid, since the build steps already dereference it.
VQGMainPanel::VQGMainPanel (const void* backgroundData, int backgroundSize, VTPluginExtAPI* ext, VQGParameterList* list,
                            VTSamplerEngine* samplerEngine)
    : processor (ext), parameterList (list), engine (samplerEngine)
{
    backgroundImage = loadEmbeddedImage (backgroundData, backgroundSize);
    // Chosen once: a language change shows when the page is built again. A language with
    // no title image draws the same captions itself.
    if (const int language = vgk::captions::titleImageLanguage(); language >= 0)
    {
        // Language 1 takes the CN image and any other non-negative value the EN one. A negative
        // value leaves titleImage invalid, which is what paint() tests.
        const auto title = namedResource (language == 1 ? "MainTextVG01CN_png" : "MainTextVG01EN_png");
        titleImage = loadEmbeddedImage (title.data, title.size);
    }
    setLookAndFeel (&VTLookAndFeelV1::getInstance());

    buildArticulations();
    buildFaders();
    buildKnobsAndSwitches();
    buildKeyboardAndMeter();
    buildSelectors();
    updateArticulationButtons();
    updatePlayControls();
    // This has to stay last: growing from an empty size runs resized(), which uses slots such as
    // micMode and pan without a null test.
    setBounds (getX(), getY(), 1280, 310);
}

VQGMainPanel::~VQGMainPanel()
{
    // The look-and-feel is a shared instance that this page does not own, so the page lets go of
    // it before it is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
VTKnob* VQGMainPanel::addKnob (ComponentSlot<VTKnob>& slot, double step, const char* image, int index, const char* tooltip)
{
    const auto art = namedResource (image);
    // The index given here is what the listener callbacks read back from the control later, so it
    // decides which parameter an edit reaches.
    auto* knob = slot.emplace (this, step, art.data, art.size, parameterList, index, juce::String(), juce::String());
    knob->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (knob);
    return knob;
}

// A value box shares its index with a knob or fader and so is a second control on the same
// parameter. It has no image, hence the null pointer and size 0. It is returned so that the caller
// can configure it further, as the release box does with its suffix.
VTTextSlider* VQGMainPanel::addValue (ComponentSlot<VTTextSlider>& slot, double step, int index, const juce::String& name,
                                      const char* tooltip)
{
    auto* value = slot.emplace (this, step, nullptr, 0, parameterList, index, name, false);
    value->setFont (valueFont());
    value->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (value);
    return value;
}

VTStateButton* VQGMainPanel::addSwitch (ComponentSlot<VTStateButton>& slot, const char* image, int index, const char* tooltip)
{
    const auto art = namedResource (image);
    auto* button = slot.emplace (this, art.data, art.size, parameterList, index, 0, juce::String());
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

void VQGMainPanel::buildArticulations()
{
    for (const auto& entry : articulationButtons)
    {
        const auto art = namedResource (entry.image);
        // With no parameter list and index -1 these buttons are bound to nothing. buttonClicked()
        // knows them by their place in this array, so the creation order must stay that of
        // articulationButtons.
        auto* button = articulations.emplaceBack (this, art.data, art.size, nullptr, -1, 0, juce::String());
        button->setTooltip (juce::translate (entry.tooltip));
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
    }
}

void VQGMainPanel::buildFaders()
{
    const auto slider = namedResource ("Slider02_png");
    const char* mixerTips[3] = { "Middle", "Side", "Master" };
    const char* mixerNames[3] = { "Mic 1", "Mic 2", "Master" };
    for (int i = 0; i < 3; ++i)
    {
        // The loop counter is itself the parameter index, so the three mixer levels must stay
        // parameters 0, 1 and 2, in the order of the tips and names above.
        auto* fader = mixerFaders.emplaceBack (this, 0.01, slider.data, slider.size, parameterList, i, juce::String(), juce::String());
        fader->setTooltip (juce::translate (mixerTips[i]));
        addAndMakeVisible (fader);
        auto* value = mixerValues.emplaceBack (this, 0.01, nullptr, 0, parameterList, i, juce::String (mixerNames[i]), false);
        value->setFont (valueFont());
        value->setTooltip (juce::translate (mixerTips[i]));
        addAndMakeVisible (value);
    }

    addKnob (pan, 1.0, "Knob01_png", params::pan, "PAN");
    addValue (panValue, 1.0, params::pan, "Pan", "PAN");
    // This knob reports its value only when the mouse is released, so a drag sends one change and
    // not a stream of them.
    addKnob (doublingWidth, 1.0, "Knob01_png", params::doublingWidth, "DoublingWidth")->setChangeNotificationOnlyOnRelease (true);
    addValue (doublingValue, 1.0, params::doublingWidth, "Double Width", "DoublingWidth");
    addSwitch (doublingSwitch, "FXSwitch01_png", params::doublingToggle, "DoublingToggle");

    const char* layerTips[5] = { "REL", "FXG", "RES", "FSA", "FSR" };
    for (int i = 0; i < 5; ++i)
    {
        // This relies on five consecutive parameter ids starting at releaseGain: i = 3 binds
        // releaseGain + 3 with the tip FSA. Reordering the ids would move faders to other
        // parameters without any compile error.
        auto* fader = layerFaders.emplaceBack (this, 0.01, slider.data, slider.size, parameterList, params::releaseGain + i, juce::String(), juce::String());
        fader->setTooltip (juce::translate (layerTips[i]));
        addAndMakeVisible (fader);
        auto* value = layerValues.emplaceBack (this, 0.01, nullptr, 0, parameterList, params::releaseGain + i, "Gain" + juce::String (i), false);
        value->setFont (valueFont());
        value->setTooltip (juce::translate (layerTips[i]));
        addAndMakeVisible (value);
    }
}

void VQGMainPanel::buildKnobsAndSwitches()
{
    addSwitch (fingeringSound, "FXSwitch01_png", params::fretSound, "FingeringSoundC");
    addKnob (release, 0.1, "Knob01_png", params::resonanceRelease, "ResTime");
    addValue (releaseValue, 0.1, params::resonanceRelease, "Res Release", "ResTime")->setSuffix ("s");
    addKnob (capo, 1.0, "Knob01_png", params::capo, "Capo");
    addValue (capoValue, 1.0, params::capo, "Capo", "Capo");

    const auto wheel = namedResource ("Wheel01_png");
    // addKnob() accepts only VTKnob slots, so the bender is built by hand. The vibrato wheel
    // follows the same way and reuses the image already looked up.
    auto* bend = pitchBend.emplace (this, 0.01, wheel.data, wheel.size, parameterList, params::pitchBend, juce::String(), juce::String());
    bend->setTooltip (juce::translate ("PitchBend"));
    addAndMakeVisible (bend);
    auto* wheelKnob = vibrato.emplace (this, 0.01, wheel.data, wheel.size, parameterList, params::vibratoWheel, juce::String(), juce::String());
    wheelKnob->setTooltip (juce::translate ("ManualVibratoWheel"));
    addAndMakeVisible (wheelKnob);
}

void VQGMainPanel::buildKeyboardAndMeter()
{
    // Without a processor or a keyboard state the slot stays empty, which is why other methods
    // test keyboard.get() before using it.
    if (auto* state = processor != nullptr ? processor->getKeyboardState() : nullptr)
    {
        // The keyboard receives the address of kbSkin, not its value, so it sees a later change of
        // skin number; the parameter list must therefore outlive it. The factory fixes the
        // concrete type that getKeyboard() casts to.
        auto* frame = keyboard.emplace (*state, &parameterList->kbSkin,
                                        [] (VTMidiKeyboardState& source, int* skin) -> std::unique_ptr<SkinnableMidiKeyboard>
                                        { return std::make_unique<VTMidiKeyboardV1> (source, skin); });
        frame->setScrollBarsShown (false, true, true, true);
        addAndMakeVisible (frame);
    }

    // The lambda copies the engine pointer and reads a peak for the channel it is asked for. The
    // engine has to live as long as the meter can call it.
    auto* levels = meter.emplace ([source = engine] (int channel)
                                  { return source != nullptr ? source->getOutputLevel (channel).shownPeak.load() : 0.0f; },
                                  13, 12, 1, 7, 6, 0.0f, -60.0f);
    levels->setColours (0xff585b5c, 0xff039a50, 0xffdaa503, 0xffd93a03, 8, 11);
    addAndMakeVisible (levels);
}

void VQGMainPanel::buildSelectors()
{
    addSwitch (sustainPedal, "ButtonHoldpedal_png", params::holdPedal, "HoldPedalC");

    auto* modes = playMode.emplace (this, nullptr, 0, parameterList, params::playMode);
    modes->setName ("PlayMode");
    modes->setTooltip (juce::translate ("PlayingModeSwitchC"));
    const auto strip = namedResource ("ButtonModesGt_png");
    const auto stripImage = loadEmbeddedImage (strip.data, strip.size);
    const char* modeKeys[5] = { "instMode", "kbMode", "soloMode", "fifthMode", "octaveMode" };
    for (int k = 0; k < 5; ++k)
    {
        // Ids start at 1 because a JUCE combo box uses 0 for "nothing selected".
        modes->addItem (juce::translate (modeKeys[k]), k + 1);
        // The strip holds five frames of 104 x 68, one below the other, so k = 3 is cut out at y =
        // 204. A frame is twice the 52 x 34 that resized() gives the box.
        if (stripImage.isValid())
            modes->addItemImage (stripImage.getClippedImage ({ 0, 68 * k, 104, 68 }));
    }
    // A parameter value of 2 selects id 3, whose item index is 2 again, the number
    // comboBoxChanged() sends back. Without dontSendNotification this first selection would be
    // reported like a user's change.
    modes->setSelectedId ((int) parameterList->getParameterValue (params::playMode) + 1, juce::dontSendNotification);
    addAndMakeVisible (modes);

    const auto legato = namedResource ("ButtonLegato_png");
    auto* legatoButton = autoLegato.emplace (this, legato.data, legato.size, parameterList, params::autoLegato, juce::StringArray());
    legatoButton->setTooltip (juce::translate ("AutoLegatoModeSwitchC"));
    addAndMakeVisible (legatoButton);
    addSwitch (openStringFirst, "ButtonOSF_png", params::openStringFirst, "OpenStringFirstC");
    addSwitch (strokeNoise, "ButtonStroke_png", params::strokeNoise, "StrokeNoiseC");

    auto* mics = micMode.emplace (this, nullptr, 0, parameterList, params::soundMode);
    mics->setTooltip (juce::translate ("MicModeC_Acoustic"));
    const char* micKeys[4] = { "monoMode", "ms1Mode", "ms2Mode", "abMode" };
    const char* micImages[4] = { "MicModeMono1_png", "MicModeMS_png", "MicModeMS2_png", "MicModeAB_png" };
    for (int k = 0; k < 4; ++k)
    {
        mics->addItem (juce::translate (micKeys[k]), k + 1);
        const auto art = namedResource (micImages[k]);
        mics->addItemImage (loadEmbeddedImage (art.data, art.size));
    }
    // The same shift by one applies here, so the order of micKeys and micImages must follow the
    // values of soundMode.
    mics->setSelectedId ((int) parameterList->getParameterValue (params::soundMode) + 1, juce::dontSendNotification);
    addAndMakeVisible (mics);

    const auto scale = namedResource ("Scale01_png");
    auto* logic = capoLogic.emplace (this, scale.data, scale.size, parameterList, params::capoLogic, juce::StringArray());
    logic->setTooltip (juce::translate ("CapoLogicModeC"));
    addAndMakeVisible (logic);
}

//==============================================================================
void VQGMainPanel::paint (juce::Graphics& g)
{
    // The background goes first because the titles and captions are painted over it.
    drawImageAtHalfScale (g, 0, 0, backgroundImage);
    if (const auto& sheet = vgk::captions::mainTitleSheet(); titleImage.isValid())
        drawImageAtHalfScale (g, (int) sheet.originX, (int) sheet.originY, titleImage);
    else
        vgk::captions::drawSheet (g, *this, vgk::captions::mainTitleSheet().spots);
    vgk::captions::drawAll (g, *this, drawnCaptions());
}

const std::vector<vgk::captions::Spot>& VQGMainPanel::drawnCaptions()
{
    // Left of the title image: the articulation cluster and the microphone mode; under the
    // keyboard's row: the two wheels and the pedal, above their wells.
    static const std::vector<vgk::captions::Spot> spots {
        { "CapArticulation", { 68, 27, 172, 14 } }, { "CapMicMode", { 250, 27, 48, 14 } },
        { "CapPitch", { 36, 177, 47, 14 } },        { "CapModWheel", { 78, 177, 46, 14 } },
        { "CapSustain", { 1190, 179, 80, 14 } },
    };
    return spots;
}

void VQGMainPanel::resized()
{
    // The sums give two staggered rows. Buttons 0, 1, 4 and 5 sit at y 85 with x 75, 111, 147 and
    // 183; buttons 2, 3 and 6 sit at y 52 with x 93, 129 and 201. The upper row is shifted by 18,
    // half the spacing of 36.
    const int sustainX = 75;
    const int xs[numArticulations] = { sustainX, sustainX + 36, sustainX + 18, sustainX + 18 + 36, sustainX + 36 + 36,
                                       sustainX + 36 + 36 + 36, sustainX + 36 + 36 + 36 + 18 };
    const int ys[numArticulations] = { 85, 85, 52, 52, 85, 85, 52 };
    for (int i = 0; i < numArticulations; ++i)
        if (auto* b = articulations.element (i))
            b->setBounds (xs[i], ys[i], 30, 30);

    // The mixer faders start 60 right of the microphone mode selector.
    micMode->setBounds (261, 71, 26, 26);
    // The faders land at x 321, 361 and 401. A value box starts 11 to the left and is 35 wide,
    // which centres it on its 13 wide fader: 310 + 17.5 equals 321 + 6.5.
    int x = micMode->getX() + 60;
    for (int i = 0; i < 3; ++i, x += 40)
    {
        if (auto* f = mixerFaders.element (i))
            f->setBounds (x, 47, 13, 74);
        if (auto* v = mixerValues.element (i))
            v->setBounds (x - 11, 128, 35, 20);
    }
    // The knobs from here to capo form a chain, each taking its x from one already placed:
    // doublingWidth at 510, release at 612, capo at 678. Keep this order, or a knob reads a stale
    // position. Moving pan shifts the chain, but capoLogic has a fixed x of 738 and would stay
    // behind.
    pan->setBounds (444, 57, 54, 58);
    panValue->setBounds (pan->getX() - 2, 128, 50, 20);
    doublingWidth->setBounds (pan->getX() + 66, 57, 54, 58);
    doublingValue->setBounds (doublingWidth->getX() - 2, 128, 60, 20);
    doublingSwitch->setBounds (doublingWidth->getX() + 60, 71, 26, 26);
    for (int i = 0; i < 5; ++i)
    {
        if (auto* f = layerFaders.element (i))
            f->setBounds (799 + 40 * i, 47, 13, 74);
        if (auto* v = layerValues.element (i))
            v->setBounds (799 + 40 * i - 11, 128, 35, 20);
    }
    fingeringSound->setBounds (996, 71, 26, 26);
    release->setBounds (doublingWidth->getX() + 102, 57, 54, 58);
    releaseValue->setBounds (release->getX() - 2, 128, 60, 20);
    capo->setBounds (release->getX() + 66, 57, 54, 58);
    capoValue->setBounds (capo->getX() - 2, 128, 60, 20);
    pitchBend->setBounds (54, 202, 11, 66);
    vibrato->setBounds (95, 202, 11, 66);
    if (auto* k = keyboard.get())
        k->setBounds (180, 169, 980, 133);
    // Only the position is set, so the meter keeps the size it already has.
    meter->setTopLeftPosition (1190, 36);
    sustainPedal->setBounds (1219, 203, 22, 65);
    playMode->setBounds (1052, 51, 52, 34);
    autoLegato->setBounds (1052, 83, 52, 34);
    openStringFirst->setBounds (1102, 51, 52, 34);
    strokeNoise->setBounds (1102, 83, 52, 34);
    micMode->setBounds (261, 71, 26, 26);
    capoLogic->setBounds (738, 71, 26, 26);
}

//==============================================================================
int VQGMainPanel::boundIndex (juce::Component* c)
{
    // The cast yields null for a null component as well as for one that is no automation control.
    // Both end as -1, which the callers take to mean that no parameter is bound.
    auto* control = dynamic_cast<VTAutomationControl*> (c);
    return control != nullptr ? control->getParameterIndex() : -1;
}

// Value edits from buttons, sliders and boxes all pass through here, so the tests for an unbound
// control and a missing processor are needed only once. The control travels along as the source of
// the change.
void VQGMainPanel::setParameter (int index, float value, VTAutomationControl* source)
{
    if (index >= 0 && processor != nullptr)
        processor->setParameterFromSource (index, value, source);
}

void VQGMainPanel::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < numArticulations; ++i)
    {
        if (button != articulations.element (i))
            continue;
        // Sent like host MIDI: the control module switches the articulation on the audio
        // thread and the buttons follow through `updates::articulations`.
        if (auto* owner = dynamic_cast<Vgk2AudioProcessor*> (processor))
        {
            // A press is followed at once by its release, so the key switch is not left held:
            // button 2 posts 0x90, 25, 30 and then 0x80, 25, 30.
            for (const std::uint8_t status : { (std::uint8_t) 0x90, (std::uint8_t) 0x80 })
            {
                auto message = ControlMessage::make (status, 0, (std::uint8_t) articulationNote (i), 30, -1);
                message.reservedIndexA = message.reservedIndexB = -1;
                message.source = ControlMessage::fromHost;
                owner->getController().postControlMessage (message);
            }
        }
        // The lights are set from the current play-mode code, so a toggle made by the click itself
        // does not pass for a selection.
        updateArticulationButtons();
        return;
    }

    if (button == autoLegato.get() || button == capoLogic.get())
    {
        // The comparison above makes the static_cast valid, since both slots hold a VTIndexButton.
        // These buttons send their index as a number, not an on/off state.
        auto* indexButton = static_cast<VTIndexButton*> (button);
        setParameter (indexButton->getParameterIndex(), (float) indexButton->getIndex(), indexButton);
        if (button == capoLogic.get())
            repaint();
        return;
    }

    if (auto* toggle = dynamic_cast<VTStateButton*> (button))
        setParameter (toggle->getParameterIndex(), toggle->getToggleState() ? 1.0f : 0.0f, toggle);
}

void VQGMainPanel::sliderValueChanged (juce::Slider* slider)
{
    // The control names its own parameter, so a newly bound slider needs no extra case here.
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        setParameter (control->getParameterIndex(), (float) slider->getValue(), control);
}

void VQGMainPanel::sliderDragStarted (juce::Slider* slider)
{
    // The start and end of a drag apply the same test to the same index, so a gesture that is
    // opened is also closed.
    if (const int index = boundIndex (slider); index >= 0)
        parameterList->beginGesture (index);
}

void VQGMainPanel::sliderDragEnded (juce::Slider* slider)
{
    if (const int index = boundIndex (slider); index >= 0)
        parameterList->endGesture (index);
}

void VQGMainPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != micMode.get() && box != playMode.get())
        return;
    auto* control = dynamic_cast<VTAutomationControl*> (box);
    // The item index counts from 0 although the ids count from 1, so the fourth microphone mode is
    // sent as 3.
    setParameter (control != nullptr ? control->getParameterIndex() : -1, (float) box->getSelectedItemIndex(), control);
}

//==============================================================================
void VQGMainPanel::updateArticulationButtons()
{
    // Everything goes dark first, because a code can light two buttons and an unlisted code must
    // leave none lit. Notifications stay off so that a refresh does not come back as a click.
    for (int i = 0; i < numArticulations; ++i)
        articulations.element (i)->setToggleState (false, juce::dontSendNotification);

    // Without a control module the code is -1, which matches no case below.
    const int code = parameterList->controlModule != nullptr ? parameterList->controlModule->getPlayModeCode() : -1;
    // Codes 105..112: sustain, natural harmonic, palm mute, sustain with palm mute, SIO, LS,
    // HP, SG; the buttons are in creation order (sustain, palm mute, natural harmonic, ...).
    auto light = [this] (int button) { articulations.element (button)->setToggleState (true, juce::dontSendNotification); };
    // The button is not simply the code minus 105: code 106 lights button 2 and 107 lights button
    // 1. As 108 lights two, the codes from 109 on map to the code minus 106, so 112 lights button
    // 6.
    switch (code)
    {
        case 105: light (0); break;
        case 106: light (2); break;
        case 107: light (1); break;
        case 108: light (0); light (1); break;
        case 109: light (3); break;
        case 110: light (4); break;
        case 111: light (5); break;
        case 112: light (6); break;
        default: break;
    }
    // The keys fetch their colours from the keyboard state while painting, so a repaint is enough
    // to show changed ones.
    repaintKeyboard();
}

void VQGMainPanel::updatePlayControls()
{
    // The switch is held as a float; only a value above 0.5 counts as playing.
    const bool rifferPlays = parameterList->getParameterValue (params::riffPlay) > 0.5f;
    if (auto* modes = playMode.get())
        modes->setEnabled (! rifferPlays);
    if (auto* legato = autoLegato.get())
        legato->setEnabled (! rifferPlays);
}

void VQGMainPanel::repaintKeyboard()
{
    if (auto* frame = keyboard.get())
        frame->repaint();
}

// Returns null when no keyboard was built, so callers have to test the result.
VTMidiKeyboardV1* VQGMainPanel::getKeyboard() const noexcept
{
    auto* frame = keyboard.get();
    return frame != nullptr ? dynamic_cast<VTMidiKeyboardV1*> (frame->getKeyboard()) : nullptr;
}

// Looks through the knobs, wheels and faders and returns the first one bound to the index. Value
// boxes share those indices but are not searched, and a parameter shown only by a switch or combo
// box gives null. The casts give the list a single element type.
VTKnob* VQGMainPanel::getKnob (int parameterIndex) const noexcept
{
    for (auto* knob : { pan.get(), doublingWidth.get(), release.get(), capo.get(), (VTKnob*) vibrato.get(), (VTKnob*) pitchBend.get() })
        if (knob != nullptr && knob->getParameterIndex() == parameterIndex)
            return knob;
    for (int i = 0; i < 3; ++i)
        if (auto* f = mixerFaders.element (i); f != nullptr && f->getParameterIndex() == parameterIndex)
            return f;
    for (int i = 0; i < 5; ++i)
        if (auto* f = layerFaders.element (i); f != nullptr && f->getParameterIndex() == parameterIndex)
            return f;
    return nullptr;
}
