// The strummer page: construction, layout and paint, the strum section (timing, release and
// humanise controls), and the listeners that hand each source to its section.

#include "editor/VGStrumPanelV2.h"

#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{
// One row describes a knob together with the value text below it. The row number is also the
// position of both components in `knobs` and `values`, so the table's length and order must match
// what buildStrumSection creates and the seven places the class reserves.
struct StrumControl
{
    // The parameter both controls are bound to, and the key for controlSlot. It has to be unique
    // in the table, because the search stops at the first match.
    int index;
    double interval;
    const char* name;
    // Must not be null: addValue reads its first character to decide whether there is a suffix to
    // set.
    const char* suffix;
    const char* tooltip;
    // Bounds in page coordinates. The value text has no rectangle of its own; resized derives it
    // from this one.
    juce::Rectangle<int> knob;
};

// The knobs and their value texts, in the order they are built; body resonance and mute
// depth share one place and one of the two pairs is shown at a time.
const StrumControl strumControls[] = {
    { params::strumTime, 1.0, "Strum Time", "ms", "StrumTimeC", { 55, 62, 54, 58 } },
    { params::bodyResonance, 0.1, "Body Resonance", "s", "BodyResC", { 151, 62, 54, 58 } },
    { params::muteDepth, 1.0, "Mute Depth", "ms", "MuteDepthC", { 151, 62, 54, 58 } },
    { params::strokeVolume, 0.1, "Strum Noise Volume", "", "StrokeVolC", { 247, 62, 54, 58 } },
    { params::humaniseStrumAll, 1.0, "Strum Time Hum All", "ms", "HumStrumTimeAllC", { 55, 171, 54, 58 } },
    { params::humaniseStrumEach, 1.0, "Strum Time Hum Each", "%", "HumStrumTimeEachC", { 151, 171, 54, 58 } },
    { params::humaniseStrumVelocity, 1.0, "Strum Vel Hum", "", "HumStrumVelC", { 247, 171, 54, 58 } },
};

// Turns a parameter index into a row number by linear search. Parameters outside the table, such
// as the sequencer's swing, give -1, so a caller that accepts arbitrary indices must test the
// result before using it as an element.
int controlSlot (int parameterIndex) noexcept
{
    for (int i = 0; i < (int) std::size (strumControls); ++i)
        if (strumControls[i].index == parameterIndex)
            return i;
    return -1;
}

juce::Image namedImage (const char* name)
{
    // Filled in by the resource lookup, which therefore has to finish in its own statement before
    // the size is passed on.
    int size = 0;
    const char* data = vgk::res::getNamedResource (name, size);
    return loadEmbeddedImage (data, size);
}
} // namespace

VGStrumPanelV2::VGStrumPanelV2 (juce::Image background, VTPluginExtAPI* ext, VQGParameterList& list,
                                VGLocalPluginController* pluginController, Vgk2AudioProcessorEditor* owner,
                                VTSequencer& seq, const int* openNotes)
    : backgroundImage (std::move (background)),
      processor (ext),
      parameterList (list),
      controller (pluginController),
      editor (owner),
      sequencer (seq),
      openStringNotes (openNotes),
      valueFont (SharedFonts::dinRegular16().createFont().withHeight (14.0f)),
      infoFont (SharedFonts::dinRegular16().createFont().withHeight (13.0f))
{
    // The look and feel is a shared instance that the page does not own; the destructor detaches
    // it again.
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    gridImage = namedImage ("SEQGuitar01_png");
    // A language with no title images draws the same captions itself (paint).
    if (const int language = vgk::captions::titleImageLanguage(); language >= 0)
    {
        // Both titles are loaded or neither is, since paint tests only the strum title to choose
        // between images and drawn captions. Language 1 takes the CN pair, any other non-negative
        // value the EN pair.
        strumTitle = namedImage (language == 1 ? "StrummerTitle01CN_png" : "StrummerTitle01EN_png");
        sequencerTitle = namedImage (language == 1 ? "StrummerTitle02CN_png" : "StrummerTitle02EN_png");
    }

    buildStrumSection();
    buildChordSection();
    buildSequencerSection();
    // Has to come last: the change from an empty size calls resized at once, and that uses the
    // controls of the sections without checking that they exist.
    setSize (1280, 310);
}

VGStrumPanelV2::~VGStrumPanelV2()
{
    // Windows first: a pending message of theirs must not reach a half-destroyed page.
    patternSaveWindow.reset();
    chordSaveWindow.reset();
    patternLoadWindow.reset();
    chordLoadWindow.reset();
    // Resetting by hand fixes the order as viewport, map, scroll bar. Left to member destruction,
    // the scroll bar would go before the map.
    chordViewport.reset();
    chordMap.reset();
    chordScrollBar.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
FXStateButton* VGStrumPanelV2::addSwitch (ComponentSlot<FXStateButton>& slot, const char* image, int index, const char* tooltip)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (image, size);
    // The slot owns the button and the returned pointer is only borrowed. The parameter index
    // given here is what strumButtonClicked later reads back to know where to write.
    auto* button = slot.emplace (this, data, size, &parameterList, index);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

FXClickButton* VGStrumPanelV2::addClickButton (ComponentSlot<FXClickButton>& slot, const char* image, const char* tooltip)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (image, size);
    // No parameter index is passed, unlike addSwitch, so a click on such a button has to be
    // recognised by comparing pointers.
    auto* button = slot.emplace (this, data, size);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

VTKnob* VGStrumPanelV2::addKnob (double interval, int index, const char* tooltip)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource ("Knob01_png", size);
    // Appends, so the order of calls decides the knob's element number. The knob is not added to
    // the page here, because the caller chooses whether it starts visible.
    auto* knob = knobs.emplaceBack (this, interval, data, size, &parameterList, index, juce::String(), juce::String());
    knob->setTooltip (juce::translate (tooltip));
    return knob;
}

VTTextSlider* VGStrumPanelV2::addValue (double interval, int index, const juce::String& name, const char* tooltip,
                                        const char* suffix)
{
    auto* value = values.emplaceBack (this, interval, nullptr, 0, &parameterList, index, name, false);
    value->setFont (valueFont);
    value->setTooltip (juce::translate (tooltip));
    if (*suffix != 0)
        value->setSuffix (suffix);
    return value;
}

void VGStrumPanelV2::buildStrumSection()
{
    addSwitch (strumMode, "FXSwitch01_png", params::strumToggle, "StrumModeToggleC");
    addSwitch (strumTimeMode, "StrummerButtonAll_png", params::strumTimeMode, "StrumTimeModeC");

    // Each pass appends exactly one knob and one value, which keeps element i of both arrays on
    // row i of the table.
    for (const auto& c : strumControls)
    {
        // The envelope switch is created on reaching the body resonance row, so it exists by the
        // time updateAdsrControls reads its state after the loop.
        if (c.index == params::bodyResonance)
            addSwitch (adsrSwitch, "StrummerButtonMute_png", params::strumAdsrSwitch, "StrumADSRModeC");
        auto* knob = addKnob (c.interval, c.index, c.tooltip);
        auto* value = addValue (c.interval, c.index, c.name, c.tooltip, c.suffix);
        const bool paired = c.index == params::bodyResonance || c.index == params::muteDepth;
        if (paired)
        {
            // Added without being made visible, so the two overlapping pairs both start hidden and
            // updateAdsrControls reveals the right one.
            addChildComponent (knob);
            addChildComponent (value);
        }
        else
        {
            addAndMakeVisible (knob);
            addAndMakeVisible (value);
        }
    }
    updateAdsrControls();
}

//==============================================================================
void VGStrumPanelV2::paint (juce::Graphics& g)
{
    drawImageAtHalfScale (g, 0, 0, backgroundImage);
    if (auto* map = grid.get())
    {
        // The ground spans 16 steps; a shorter pattern shows only its own columns.
        juce::Graphics::ScopedSaveState state (g);
        // The clip lasts only until the saved state goes out of scope at the end of this block;
        // otherwise the titles and captions below would be cut to the grid as well.
        g.reduceClipRegion (map->getBounds());
        drawImageAtHalfScale (g, map->getX(), map->getY(), gridImage);
    }

    if (strumTitle.isValid())
    {
        drawImageAtHalfScale (g, 53, 38, strumTitle);
        drawImageAtHalfScale (g, 972, 147, sequencerTitle);
    }
    else
    {
        vgk::captions::drawSheet (g, *this, vgk::captions::strumTitleSheet().spots);
        vgk::captions::drawSheet (g, *this, vgk::captions::sequencerTitleSheet().spots);
    }
    vgk::captions::drawAll (g, *this, drawnCaptions());
    if (parameterList.getParameterValue (params::chordMode) <= 0.5f)   // select mode
        vgk::captions::drawSheet (g, *this, chordColumnCaptions());
    vgk::captions::drawSheet (g, *this, sequencerBarCaptions());
}

// Built on the first call and then shared by reference. The spots are 11 high from 258.5, so they
// end at 269.5 and just fit the gap.
const std::vector<vgk::captions::SheetSpot>& VGStrumPanelV2::sequencerBarCaptions()
{
    // Above the sequencer bar's two values (their icons are buttons of their own), between
    // the wells above (bottom 258) and the bar's well (top 270).
    static const std::vector<vgk::captions::SheetSpot> spots {
        { "CapTempo", 1030.0f, 258.5f, 60.0f, 11.0f, 9.5f }, { "CapInsertVel", 1199.0f, 258.5f, 60.0f, 11.0f, 9.5f },
    };
    return spots;
}

// The second half repeats the first three columns 154 to the right: 370, 413 and 456 become 524,
// 567 and 610. Moving one half means moving the other by the same amount.
const std::vector<vgk::captions::SheetSpot>& VGStrumPanelV2::chordColumnCaptions()
{
    // Over the two halves of the slot table, between the chord map's bar (bottom 107) and
    // the first row (117): what the root, type and position buttons of each row choose; and
    // over the transpose box in the bar below.
    static const std::vector<vgk::captions::SheetSpot> spots {
        { "CapChordRoot", 370.0f, 106.5f, 40.0f, 11.0f, 9.5f }, { "CapChordType", 413.0f, 106.5f, 40.0f, 11.0f, 9.5f },
        { "CapChordPos", 456.0f, 106.5f, 40.0f, 11.0f, 9.5f },  { "CapChordRoot", 524.0f, 106.5f, 40.0f, 11.0f, 9.5f },
        { "CapChordType", 567.0f, 106.5f, 40.0f, 11.0f, 9.5f }, { "CapChordPos", 610.0f, 106.5f, 40.0f, 11.0f, 9.5f },
        { "CapTranspose", 458.0f, 258.5f, 60.0f, 11.0f, 9.5f },   // above the transpose box in the bar
    };
    return spots;
}

// Made anew on each call because the first caption follows the envelope switch. That caption must
// stay first, as updateAdsrControls repaints the area of the front element.
std::vector<vgk::captions::Spot> VGStrumPanelV2::drawnCaptions() const
{
    // Before the switch is built this counts as off, which gives the body resonance caption.
    const bool muteDepth = adsrSwitch.get() != nullptr && adsrSwitch->getToggleState();
    // The strum switch's name reads on the panel right of its well (which ends at 92), clear
    // of the well's side.
    return { { muteDepth ? "CapMuteDepth" : "CapBodyRes", { 138, 44, 80, 14 } },
             { "CapStrumOn", { 98, 283, 150, 14 }, juce::Justification::centredLeft } };
}

void VGStrumPanelV2::resized()
{
    strumMode->setBounds (57, 277, 26, 26);
    strumTimeMode->setBounds (117, 75, 26, 26);
    adsrSwitch->setBounds (213, 75, 26, 26);
    for (int i = 0; i < (int) std::size (strumControls); ++i)
    {
        const auto& box = strumControls[i].knob;
        knobs.element (i)->setBounds (box);
        // The text sits over the knob's lower edge. For Strum Time, at 55, 62 with height 58, it
        // starts at 57, 115, five pixels above the knob's bottom at 120.
        values.element (i)->setBounds (box.getX() + 2, box.getY() + 53, 50, 18);
    }
    layoutChordSection();
    layoutSequencerSection();
}

//==============================================================================
VTKnob* VGStrumPanelV2::getKnob (int parameterIndex) const noexcept
{
    if (const int i = controlSlot (parameterIndex); i >= 0)
        return knobs.element (i);
    // Sequencer knobs lie outside the table, so they are asked for their own parameter index; one
    // not yet built is skipped.
    for (auto* knob : { swingKnob.get(), quantizeKnob.get(), timeSignatureKnob.get() })
        if (knob != nullptr && knob->getParameterIndex() == parameterIndex)
            return knob;
    return nullptr;
}

VTTextSlider* VGStrumPanelV2::getValueSlider (int parameterIndex) const noexcept
{
    if (const int i = controlSlot (parameterIndex); i >= 0)
        return values.element (i);
    // Of the controls outside the table only swing has a value text to return here; quantize and
    // time signature give null.
    return parameterIndex == params::sequencerSwing ? swingValue.get() : nullptr;
}

// The common way out for bound controls. A negative index means the control has no parameter and
// nothing is written. With a processor the write carries its source control; without one it goes
// straight to the parameter list.
void VGStrumPanelV2::setParameter (int index, float value, VTAutomationControl* source)
{
    if (index >= 0 && processor != nullptr)
        processor->setParameterFromSource (index, value, source);
    else if (index >= 0)
        parameterList.setParameterNotifying (index, value, true, true);
}

void VGStrumPanelV2::updateAdsrControls()
{
    const bool muteDepth = adsrSwitch->getToggleState();
    for (int index : { 21, 22 })
    {
        // True when the row and the switch agree. Switch on: mute depth gives true == true and
        // shows, body resonance false == true and hides. Switch off reverses both, so one pair is
        // visible at a time.
        const bool shown = (index == params::muteDepth) == muteDepth;
        knobs.element (controlSlot (index))->setVisible (shown);
        values.element (controlSlot (index))->setVisible (shown);
    }
    // The knobs repaint themselves through setVisible, but the caption is drawn by the page, so
    // its area has to be invalidated separately.
    repaint (drawnCaptions().front().area);
}

//==============================================================================
bool VGStrumPanelV2::strumButtonClicked (juce::Button* button)
{
    // The switches write their own parameter first; some refresh the page after.
    for (auto* toggle : { strumMode.get(), strumTimeMode.get(), adsrSwitch.get(), syncButton.get(), chordMode.get() })
    {
        if (button != toggle)
            continue;
        // Written before any refresh, so that whatever reads the parameter afterwards, as paint
        // does for the chord mode, finds the new value.
        setParameter (toggle->getParameterIndex(), toggle->getToggleState() ? 1.0f : 0.0f, toggle);
        if (toggle == strumMode.get())
            updateStrumIcons();
        else if (toggle == adsrSwitch.get())
            updateAdsrControls();
        else if (toggle == syncButton.get())
        {
            updateTempoDisplay();
            grid->updateSize();
        }
        else if (toggle == chordMode.get())
            updateChordMode();
        return true;
    }
    // Tells buttonClicked that the button is none of these five, so it goes on to the other
    // handlers.
    return false;
}

void VGStrumPanelV2::buttonClicked (juce::Button* button)
{
    // A select or pattern button that is now on selects its slot.
    if (button->getToggleState())
    {
        // These two groups are tested first, and only when the button is on. One that has just
        // gone off falls through to the general handlers below.
        for (int k = 0; k < numChordSlots; ++k)
            if (button == selectButtons.element (k))
            {
                chordButtonClicked (button);
                return;
            }
        for (int k = 0; k < numPatternSlots; ++k)
            if (button == patternButtons.element (k))
            {
                sequencerButtonClicked (button);
                return;
            }
    }

    // Also takes the sync and chord mode switches, so their clicks never reach the chord or
    // sequencer handlers from here.
    if (strumButtonClicked (button))
        return;
    if (button == playButton.get())
    {
        sequencerButtonClicked (button);
        return;
    }
    if (chordButtonClicked (button))
        return;
    // Last in the chain, so its result is not needed.
    sequencerButtonClicked (button);
}

void VGStrumPanelV2::sliderValueChanged (juce::Slider* slider)
{
    // A slider handled by the sequencer section stops here and is not written a second time by the
    // general path below.
    if (sequencerSliderChanged (slider))
        return;
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        setParameter (control->getParameterIndex(), (float) slider->getValue(), control);
    // Runs after the parameter write above, since these two knobs also affect the pattern
    // information.
    if (slider == quantizeKnob.get() || slider == timeSignatureKnob.get())
        updatePatternInfo();
}

void VGStrumPanelV2::sliderDragStarted (juce::Slider* slider)
{
    auto* control = dynamic_cast<VTAutomationControl*> (slider);
    // The same test as in sliderDragEnded, so every gesture begun for a control is also ended.
    // Sliders without a parameter open none.
    if (control != nullptr && control->getParameterIndex() >= 0)
        parameterList.beginGesture (control->getParameterIndex());
}

void VGStrumPanelV2::sliderDragEnded (juce::Slider* slider)
{
    auto* control = dynamic_cast<VTAutomationControl*> (slider);
    if (control != nullptr && control->getParameterIndex() >= 0)
        parameterList.endGesture (control->getParameterIndex());
}

void VGStrumPanelV2::comboBoxChanged (juce::ComboBox* box)
{
    auto* control = dynamic_cast<FXComboBox*> (box);
    if (control == nullptr)
        return;
    // Combo box ids start at 1, because JUCE keeps 0 for no selection, while the parameter counts
    // from 0: the third item, id 3, is stored as 2.0.
    setParameter (control->getParameterIndex(), (float) (box->getSelectedId() - 1), control);
    if (box == transposeBox.get())
        chordMap->layoutFingerDots();
    else if (box == quantizeBox.get() || box == timeSignatureBox.get())
        updatePatternInfo();
}

void VGStrumPanelV2::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Each section reports whether the source was its own; the sequencer is asked only if the
    // chord section declines.
    if (chordChangeMessage (source) || sequencerChangeMessage (source))
        return;
    // Only the display is refreshed here. Unlike a click, a change message writes no parameter.
    if (source == strumMode.get())
        updateStrumIcons();
    else if (source == adsrSwitch.get())
        updateAdsrControls();
}
