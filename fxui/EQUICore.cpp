/*
 * Runs the row of controls that edits one selected band of the equaliser, together with the point
 * panel, the grid behind it and the filter type chooser. A user's edit is written through the
 * processor first, then the band's point and the summed curve are rebuilt from the new state.
 * Messages from the panel rebind the row to the selected band, and parameter changes reported from
 * elsewhere are gathered into one refresh. The band's type and slope decide which of the
 * overlapping fields are visible. Every parameter is addressed as a row's first index plus the
 * band number, so the selection drives nearly everything here.
 */
#include "fxui/EQUICore.h"

#include "fx/EffectsUiConstants.h"
#include "fx/VTEQV1.h"
#include "fxui/EQBandRows.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/UiFonts.h"

namespace
{
using namespace eqrows;

// The tooltip is a translation key, translated when the chooser is built.
struct TypeEntry
{
    const char* image;
    int size;
    const char* tooltip;
};

// The position in this table is the filter type's number: changeType() writes the chooser's index
// straight into the type parameter, and the same index picks the button's image. Reordering the
// entries would change what stored types look like.
const std::array<TypeEntry, 6>& typeEntries()
{
    namespace res = vgk::res;
    static const std::array<TypeEntry, 6> entries { {
        { res::FXFilterLocut_png, res::FXFilterLocut_pngSize, "LCF" },
        { res::FXFilterLoshelf_png, res::FXFilterLoshelf_pngSize, "LSF" },
        { res::FXFilterPeak_png, res::FXFilterPeak_pngSize, "PF" },
        { res::FXFilterHishelf_png, res::FXFilterHishelf_pngSize, "HSF" },
        { res::FXFilterHicut_png, res::FXFilterHicut_pngSize, "HCF" },
        { res::FXFilterBandpass_png, res::FXFilterBandpass_pngSize, "BPF" },
    } };
    return entries;
}

std::vector<VTImageIndexButton::Entry> chooserEntries()
{
    std::vector<VTImageIndexButton::Entry> list;
    for (const auto& e : typeEntries())
        list.emplace_back (e.image, e.size);
    return list;
}
} // namespace

// The base class gets the whole span from the first band's type to the last band's upper
// frequency, which is the same span parameterChanged() tests.
EQUICore::EQUICore (VTPluginExtAPI& ext, VQGParameterList& parameterList, VTEQV1& equaliser)
    : MultiParametersAutomationControl (parameterList, params::eqFilterType1, params::eqUpperFrequency1 + params::eqBands - 1),
      processor (ext), parameters (parameterList), eq (equaliser)
{
    namespace res = vgk::res;
    frequencyGrid.emplace();
    // The panel is created before the row because its selected band decides which parameters the
    // fields start with.
    bandPoints.emplace (processor, parameters, eq, this);
    bandPoints->addChangeListener (this);
    // With no band selected this is -1, so the fields start on band 0 to keep their indices valid
    // until refreshBandControls() binds them properly.
    const int b = juce::jmax (0, bandPoints->getSelectedBand());

    auto* chooser = typeChooser.emplace (chooserEntries(), nullptr, -1, this);
    for (int i = 0; i < (int) typeEntries().size(); ++i)
        chooser->setItemTooltip (i, juce::translate (typeEntries()[(size_t) i].tooltip));
    chooser->setAlwaysOnTop (true);

    bandLabel.emplace (nullptr, 0, "EQBandLabel", false);
    bandLabel->juce::Label::setFont (SharedFonts::dinRegular16().createFont());
    bandLabel->setJustificationType (juce::Justification::centred);
    enableSwitch.emplace (this, res::FXSwitch02_png, res::FXSwitch02_pngSize, &parameters, enabledRow + b);
    enableSwitch->setTooltip (juce::translate ("EQOnOff"));
    // Solo has no parameter index: it is state of the equaliser itself, set through setSolo().
    soloSwitch.emplace (this, res::FXSwitchSolo_png, res::FXSwitchSolo_pngSize, nullptr, -1);
    soloSwitch->setTooltip (juce::translate ("EQSolo"));
    typeButton.emplace (this);
    typeButton->setTooltip (juce::translate ("EQFT"));

    frequencyValue.emplace (this, 1.0, nullptr, 0, &parameters, frequencyRow + b, "Frequency Slider", true);
    frequencyValue->setSuffix ("Hz");
    upperValue.emplace (this, 1.0, nullptr, 0, &parameters, upperRow + b, "Frequency Slider", true);
    upperValue->setSuffix ("Hz");
    upperValue->setTooltip (juce::translate ("EQFreqEx"));
    gainValue.emplace (this, 0.1, nullptr, 0, &parameters, gainRow + b, "Gain Slider", false);
    gainValue->setSuffix ("dB");
    gainValue->setRange (-18.0, 18.0, 0.0);
    gainValue->setTooltip (juce::translate ("EQGain"));
    qValue.emplace (this, 0.01, nullptr, 0, &parameters, qRow + b, "Q Slider", false);
    qValue->setRange (0.1, 40.0, 0.0);
    // A skew below 1 gives the low Q values more of the slider's travel.
    qValue->setSkewFactor (0.1);
    qValue->setTooltip (juce::translate ("EQQ"));

    orderSelector.emplace (this, res::IconSelection_png, res::IconSelection_pngSize, nullptr, -1);
    // Item IDs start at 1 because a combo box uses 0 for no selection. That makes the ID equal to
    // the filter order, so comboBoxChanged() can write it unconverted.
    for (int order = 1; order <= (int) vgk::kFilterSlopesDb.size(); ++order)
        orderSelector->addItem (juce::String (vgk::kFilterSlopesDb[(size_t) order - 1]), order);
    orderSelector->setTooltip (juce::translate ("EQOrder"));
    removeButton.emplace (this, res::FXSwitchX_png, res::FXSwitchX_pngSize);
    removeButton->setTooltip (juce::translate ("EQRemove"));
}

EQUICore::~EQUICore()
{
    // Unsubscribes while the panel still exists, so it cannot call back into a half-destroyed
    // object.
    if (auto* panel = bandPoints.get())
        panel->removeChangeListener (this);
}

int EQUICore::selected() const
{
    // Gives -1 both when nothing is selected and when there is no panel, so callers need only one
    // test.
    return bandPoints.get() != nullptr ? bandPoints->getSelectedBand() : -1;
}

void EQUICore::addBandChildren (juce::Component& editor)
{
    // The chooser is added hidden and appears when the type button is clicked. The grid goes in
    // before the points so that the points are drawn over it.
    editor.addChildComponent (typeChooser.get());
    editor.addAndMakeVisible (frequencyGrid.get());
    editor.addAndMakeVisible (bandPoints.get());
}

void EQUICore::layOutBandControls()
{
    frequencyGrid->setBounds (130, 44, 1032, 211);
    // The panel starts 9 pixels left of and above the grid, which is the point radius. Its 20 Hz
    // position, x 9, therefore falls on the grid's left edge at 130.
    bandPoints->setBounds (121, 35, EQControlPanel::width, EQControlPanel::height);
    const auto frame = typeChooser->getFrameImage (0);
    // Images are laid out at half their pixel size.
    const int entryW = frame.getWidth() / 2, entryH = frame.getHeight() / 2;
    const int n = typeChooser->getNumEntries();
    // The chooser ends at y 268, just above the row, with one pixel between entries: six entries
    // 40 wide would need 245.
    typeChooser->setBounds (430, 268 - entryH, n * entryW + (n - 1), entryH);
    // The band's name and its two switches stand far enough apart for their captions above
    // them to read as three words in every language (Chinese ones are 24 wide); the value
    // fields close up to make the room.
    bandLabel->setBounds (462, 271, 30, 26);
    enableSwitch->setBounds (494, 271, 26, 26);
    soloSwitch->setBounds (525, 271, 26, 26);
    typeButton->setBounds (554, 271, 50, 26);
    frequencyValue->setBounds (606, 271, 60, 26);
    // The upper frequency shares its place with Q, and gain shares its place with the slope
    // selector. updateTypeControls() must never show both of a pair.
    upperValue->setBounds (730, 271, 60, 26);
    gainValue->setBounds (668, 271, 60, 26);
    qValue->setBounds (730, 271, 60, 26);
    orderSelector->setBounds (668, 271, 60, 26);
    removeButton->setBounds (792, 271, 26, 26);
}

//==============================================================================
void EQUICore::refreshBandControls()
{
    const int b = selected();
    // The slope selector is left out because its enabled state also depends on solo and is set
    // separately.
    juce::Component* row[] = { bandLabel.get(), enableSwitch.get(), soloSwitch.get(), typeButton.get(), frequencyValue.get(),
                               upperValue.get(), gainValue.get(), qValue.get(), removeButton.get() };
    if (b < 0)
    {
        for (auto* c : row)
            c->setEnabled (false);
        orderSelector->setEnabled (false);
        // An index of -1 unbinds the fields: writeSlider() and the drag handlers ignore such a
        // control, so nothing is written to a band that is no longer selected.
        for (VTAutomationControl* c : std::initializer_list<VTAutomationControl*> { enableSwitch.get(), soloSwitch.get(),
                                                                                    frequencyValue.get(), upperValue.get(),
                                                                                    gainValue.get(), qValue.get() })
            c->setParameterIndex (-1);
        return;
    }

    const auto s = eq.getBandSettings (b);
    const bool solo = eq.getSoloBand() == b;
    for (auto* c : row)
        c->setEnabled (true);
    // Gain and slope are locked while the band is soloed, overriding the loop above. setSolo()
    // applies the same rule when the switch is clicked.
    gainValue->setEnabled (! solo);
    orderSelector->setEnabled (! solo);
    enableSwitch->setParameterIndex (enabledRow + b);
    frequencyValue->setParameterIndex (frequencyRow + b);

    // Bands count from 0 but are shown from 1, so band 0 reads Q1 and takes colour entry 1.
    bandLabel->setText ("Q" + juce::String (b + 1), juce::dontSendNotification);
    bandLabel->setColour (juce::Label::textColourId, juce::Colour (vgk::kEffectColours[(size_t) b + 1]));
    // Values are set without notification throughout this refresh, or showing a band would count
    // as an edit and be written back.
    enableSwitch->setToggleState (s.enabled, juce::dontSendNotification);
    soloSwitch->setToggleState (solo, juce::dontSendNotification);
    // Clamped so that a type outside the six known ones still finds an image.
    typeButton->setImage (typeChooser->getFrameImage (juce::jlimit (0, 5, s.type)));
    frequencyValue->setValue (parameters.getParameterValue (frequencyRow + b), juce::dontSendNotification);
    updateTypeControls (b);
    updateFrequencyTooltip();
}

// Uses the fields' bounds and visibility as they are now, so the row must have been laid out and
// updateTypeControls() run for the captions to match. A first-order cut shows neither Q nor upper
// frequency and gets no caption there.
std::vector<vgk::captions::SheetSpot> EQUICore::bandRowCaptions() const
{
    // Between the spectrum (bottom 255) and the row's well (top 269), centred on each field.
    const auto spot = [] (const char* key, const juce::Component* c, float width) -> vgk::captions::SheetSpot
    { return { key, (float) c->getBounds().getCentreX(), 255.0f, width, 11.0f, 9.5f }; };
    std::vector<vgk::captions::SheetSpot> spots { spot ("CapBand", bandLabel.get(), 28.0f),
                                                  spot ("CapEffectOn", enableSwitch.get(), 28.0f),
                                                  spot ("CapSolo", soloSwitch.get(), 28.0f),
                                                  spot ("CapFilterType", typeButton.get(), 50.0f),
                                                  spot ("CapFrequency", frequencyValue.get(), 60.0f) };
    if (gainValue->isVisible())
        spots.push_back (spot ("CapGain", gainValue.get(), 60.0f));
    else if (orderSelector->isVisible())
        spots.push_back (spot ("CapSlope", orderSelector.get(), 60.0f));
    if (upperValue->isVisible())
        spots.push_back (spot ("CapUpperFreq", upperValue.get(), 60.0f));
    else if (qValue->isVisible())
        spots.push_back (spot ("CapQ", qValue.get(), 60.0f));
    return spots;
}

void EQUICore::updateTypeControls (int b)
{
    if (b < 0 || b >= VTEQV1::numBands)
        return;
    const auto s = eq.getBandSettings (b);
    // Types with gain show gain and Q. The others show the slope, plus the upper edge for a
    // band-pass or Q for a cut.
    if (hasGain (s.type))
    {
        gainValue->setParameterIndex (gainRow + b);
        gainValue->setValue (parameters.getParameterValue (gainRow + b), juce::dontSendNotification);
        gainValue->setVisible (true);
        orderSelector->setVisible (false);
        upperValue->setVisible (false);
        qValue->setVisible (true);
    }
    else
    {
        gainValue->setVisible (false);
        orderSelector->setSelectedId (juce::jlimit (1, 6, s.order), juce::dontSendNotification);
        orderSelector->setVisible (true);
        if (s.type == 5)
        {
            upperValue->setParameterIndex (upperRow + b);
            upperValue->setValue (parameters.getParameterValue (upperRow + b), juce::dontSendNotification);
            upperValue->setVisible (true);
            qValue->setVisible (false);
        }
        else
        {
            upperValue->setVisible (false);
            // A first-order filter has no Q to set, so the field appears from order 2 upwards.
            qValue->setVisible (s.order > 1);
        }
    }
    // Q is rebound even while hidden, so it already belongs to this band when a steeper slope
    // brings it back. A band-pass uses the upper edge instead.
    if (s.type != 5)
    {
        qValue->setParameterIndex (qRow + b);
        qValue->setValue (parameters.getParameterValue (qRow + b), juce::dontSendNotification);
    }
    // The captions over the row name what its fields now set.
    if (auto* editor = bandLabel->getParentComponent())
        editor->repaint (440, 254, 400, 14);
}

void EQUICore::updateFrequencyTooltip()
{
    const int b = selected();
    // For a band-pass this field sets the lower edge rather than the centre, hence the other text.
    if (b >= 0)
        frequencyValue->setTooltip (juce::translate (eq.getBandSettings (b).type == 5 ? "EQFreqLf" : "EQFreq"));
}

void EQUICore::refreshSelectedPoint()
{
    bandPoints->updateBandPoint (selected());
    bandPoints->rebuildSumCurve();
    bandPoints->repaint();
}

//==============================================================================
void EQUICore::writeSlider (juce::Slider* slider)
{
    // The callback delivers a plain slider; the cast finds its automation side, which knows the
    // parameter index. Sliders without one are ignored.
    auto* control = dynamic_cast<VTAutomationControl*> (slider);
    if (control == nullptr || control->getParameterIndex() < 0)
        return;
    // The write comes before the refresh because the panel reads the band's state back from the
    // equaliser.
    processor.setParameterFromSource (control->getParameterIndex(), (float) slider->getValue(), control);
    refreshSelectedPoint();
}

void EQUICore::sliderValueChanged (juce::Slider* slider)
{
    writeSlider (slider);
}

void EQUICore::sliderDragStarted (juce::Slider* slider)
{
    // Opens a gesture that sliderDragEnded() closes, so that a whole drag counts as one edit.
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider); control != nullptr && control->getParameterIndex() >= 0)
        parameters.beginGesture (control->getParameterIndex());
}

void EQUICore::sliderDragEnded (juce::Slider* slider)
{
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider); control != nullptr && control->getParameterIndex() >= 0)
        parameters.endGesture (control->getParameterIndex());
}

void EQUICore::comboBoxChanged (juce::ComboBox* box)
{
    const int b = selected();
    if (box != orderSelector.get() || b < 0)
        return;
    const int id = box->getSelectedId();
    // An ID of 0 means nothing is selected, which is not a valid order.
    if (id < 1)
        return;
    processor.setParameterFromSource (orderRow + b, (float) id, orderSelector.get());
    refreshSelectedPoint();
    // Runs after the write because it reads the order back: going from order 1 to 2 makes the Q
    // field appear.
    updateTypeControls (b);
}

// Returns true for any of the row's four buttons, even when no band is selected and the click does
// nothing, so a caller knows the click was dealt with.
bool EQUICore::handleBandButton (juce::Button* button)
{
    const bool bandButton = button == typeButton.get() || button == enableSwitch.get() || button == soloSwitch.get()
                            || button == removeButton.get();
    if (! bandButton)
        return false;
    const int b = selected();
    if (b < 0)
        return true;

    if (button == typeButton.get())
    {
        // Opens on the band's present type. The choice comes back later through
        // changeListenerCallback().
        typeChooser->showWithIndex (juce::jlimit (0, 5, eq.getBandSettings (b).type));
        typeChooser->toFront (false);
    }
    else if (button == enableSwitch.get())
    {
        // Switch parameters are written as 1 and -1, not 1 and 0. Only the sum is rebuilt, since
        // enabling a band does not move its point.
        processor.setParameterFromSource (enabledRow + b, enableSwitch->getToggleState() ? 1.0f : -1.0f, enableSwitch.get());
        bandPoints->rebuildSumCurve();
        bandPoints->repaint();
    }
    else if (button == soloSwitch.get())
    {
        setSolo (soloSwitch->getToggleState());
    }
    else
    {
        removeSelectedBand();
    }
    return true;
}

void EQUICore::buttonClicked (juce::Button* button)
{
    handleBandButton (button);
}

void EQUICore::setSolo (bool on)
{
    const int b = selected();
    // The equaliser holds one solo band at a time, with -1 for none, so soloing this band replaces
    // another.
    eq.setSoloBand (on ? b : -1);
    if (on)
        bandPoints->updateSoloRange (b);
    gainValue->setEnabled (! on);
    orderSelector->setEnabled (! on);
    bandPoints->repaint();
}

void EQUICore::removeSelectedBand()
{
    const int b = selected();
    // A band already removed is left alone, so a second request has no effect.
    if (b < 0 || ! eq.getBandSettings (b).activated)
        return;
    if (eq.getSoloBand() == b)
        eq.setSoloBand (-1);   // a removed band cannot stay the only one heard
    // Removing a band only marks its slot as inactive, which leaves the slot free for a new band.
    // No source is named for this write.
    processor.setParameterFromSource (activatedRow + b, -1.0f, nullptr);
    bandPoints->updateBandPoint (b);
    bandPoints->rebuildSumCurve();
    bandPoints->repaint();
    refreshBandControls();
}

void EQUICore::changeType (int t)
{
    const int b = selected();
    if (b < 0 || t < 0 || t > 5)
        return;
    const auto s = eq.getBandSettings (b);
    const int o = s.type;
    auto* chooser = typeChooser.get();
    // Leaving a type with gain resets the gain to 0 and the order to 2. A band-pass also gets an
    // upper edge 1.2 times its frequency, capped at 20 kHz: 1000 Hz gives 1200, 18000 gives 20000.
    if (hasGain (o) && ! hasGain (t))
    {
        eq.setLiveBandUpdates (false);
        processor.setParameterFromSource (gainRow + b, 0.0f, chooser);
        processor.setParameterFromSource (orderRow + b, 2.0f, chooser);
        if (t == 5)
            processor.setParameterFromSource (upperRow + b, juce::jmin (20000.0f, s.frequency * 1.2f), chooser);
        eq.setLiveBandUpdates (true);
    }
    else if (t == 1 || t == 3)
    {
        eq.setLiveBandUpdates (false);
        processor.setParameterFromSource (gainRow + b, 6.0f, chooser);
        eq.setLiveBandUpdates (true);
    }
    else if (t == 5)
    {
        // From a cut to a band-pass the upper edge still needs to lie above the lower one.
        eq.setLiveBandUpdates (false);
        processor.setParameterFromSource (upperRow + b, juce::jmin (20000.0f, s.frequency * 1.2f), chooser);
        eq.setLiveBandUpdates (true);
    }
    // The type is written last, after the values it depends on and with live updates on again.
    processor.setParameterFromSource (typeRow + b, (float) t, chooser);

    typeButton->setImage (typeChooser->getFrameImage (t));
    // The soloed range depends on the type, so the strip is worked out again.
    if (eq.getSoloBand() == b)
        bandPoints->updateSoloRange (b);
    bandPoints->updateBandPoint (b);
    bandPoints->rebuildSumCurve();
    bandPoints->repaint();
    updateTypeControls (b);
    updateFrequencyTooltip();
}

void EQUICore::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // A message from the panel means the selection or a band's values moved; one from the chooser
    // means a type was picked.
    if (broadcaster == bandPoints.get())
        refreshBandControls();
    else if (broadcaster == typeChooser.get())
        changeType (typeChooser->getIndex());
}

//==============================================================================
void EQUICore::parameterChanged (int index)
{
    // Only raises a flag, so a preset that changes dozens of band parameters costs one refresh
    // rather than dozens.
    if (index >= params::eqFilterType1 && index <= params::eqUpperFrequency1 + params::eqBands - 1)
        bandsChanged = true;
}

void EQUICore::handlePendingRefresh()
{
    // The flag is cleared before the base class runs and tested afterwards, so only changes
    // reported during that call lead to a refresh.
    bandsChanged = false;
    MultiParametersAutomationControl::handlePendingRefresh();
    if (! bandsChanged)
        return;
    bandsChanged = false;

    // Once per batch, however many band parameters changed.
    const int b = selected();
    // The selected band may have been removed by the change. A new one is chosen before the row is
    // refreshed, so that the row shows a band that exists.
    if (b < 0 || ! eq.getBandSettings (b).activated)
        bandPoints->selectHighestActiveBand();
    refreshBandControls();
    // A batch can touch any band, so all the points are updated before the sum is rebuilt once.
    for (int i = 0; i < VTEQV1::numBands; ++i)
        bandPoints->updateBandPoint (i);
    bandPoints->rebuildSumCurve();
    bandPoints->repaint();
}
