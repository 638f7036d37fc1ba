/*
 * Builds the echo page's controls, sends the user's moves to the processor and keeps the dependent
 * views in step. One row of controls serves whichever tap is selected in the points panel:
 * refreshTapControls binds it to that tap's parameters, or to none. Slider, combo box and button
 * callbacks carry changes out, while change messages and the batched parameter refresh bring
 * changes in. Values shown from the inside are set without notification, so they don't come back
 * as user edits. The constructor creates every control, so addControls and layOutControls can rely
 * on them.
 */
#include "fxui/DelayUICore.h"
#include "fxui/FxPageLayout.h"

#include "fx/EffectsUiConstants.h"
#include "fx/VTDelayV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

#include <cmath>

namespace
{
constexpr int bypassRow = params::fxBypassed;
constexpr int echoRow = params::delayToggle;
constexpr int gridRow = params::delayGrid;
constexpr int tempoRow = params::delayTempo;
constexpr int syncRow = params::delayTempoSync;
constexpr int sendRow = params::delaySend;
constexpr int reverbSendRow = params::delayReverbSend;
// From here on each constant is the row of tap 0; tap s uses that row plus s, so the rows of one
// kind must stay consecutive.
constexpr int activatedRow = params::delayActivated1;
constexpr int enabledRow = params::delayEnabled1;
constexpr int timeRow = params::delayTime1;
constexpr int feedbackRow = params::delayFeedback1;
constexpr int panRow = params::delayPan1;
constexpr int volumeRow = params::delayVolume1;
constexpr int highCutOnRow = params::delayHighCutOn1;
constexpr int lowCutOnRow = params::delayLowCutOn1;
constexpr int highCutRow = params::delayHighCut1;
// Must remain the last tap block: lowCutRow + numTaps - 1 is used as the upper end of the tap
// range in the constructor, sliderValueChanged and parameterChanged.
constexpr int lowCutRow = params::delayLowCut1;

// Gives the parameter index of a control, or -1 when the pointer is null or the component is no
// automation control. The row's controls also give -1 while no tap is selected, and callers treat
// that as nothing to write.
int boundIndex (const juce::Component* c)
{
    auto* control = dynamic_cast<const VTAutomationControl*> (c);
    return control != nullptr ? control->getParameterIndex() : -1;
}

// Whole beats per minute for the display: 127.6 becomes 128. An infinite or NaN tempo gives 120,
// since it can't be rounded to an int.
double roundedTempo (double bpm)
{
    return std::isfinite (bpm) ? (double) juce::roundToInt (bpm) : 120.0;
}
} // namespace

// Registers for the whole span of tap rows with the base class, then creates the controls. The
// order matters at the end: ranges are set once the fields exist, and the tap row is refreshed
// last because that touches the points panel and most of the row.
DelayUICore::DelayUICore (VTPluginExtAPI& ext, VQGParameterList& parameterList, VTDelayV1& delay)
    : MultiParametersAutomationControl (parameterList, activatedRow, lowCutRow + VTDelayV1::numTaps - 1),
      processor (ext), parameters (parameterList), echo (delay)
{
    namespace res = vgk::res;
    auto* bound = &parameters;

    bypassSwitch.emplace (this, res::FXSwitch03_png, res::FXSwitch03_pngSize, bound, bypassRow);
    bypassSwitch->setTooltip (juce::translate ("Bypass"));
    echoSwitch.emplace (this, res::FXSwitch01_png, res::FXSwitch01_pngSize, bound, echoRow);
    echoSwitch->setTooltip (juce::translate ("OnOff"));

    const auto meterImage = loadEmbeddedImage (res::Meter02_png, res::Meter02_pngSize);
    inputMeter.emplace (meterImage, -60.0f, -60.0f, 0.0f);
    inputMeter->setTooltip (juce::translate ("InMeter"));
    sendMeter.emplace (meterImage, -60.0f, -60.0f, 0.0f);
    sendMeter->setTooltip (juce::translate ("SendMeter"));
    reverbSendMeter.emplace (loadEmbeddedImage (res::Meter04_png, res::Meter04_pngSize), -60.0f, -60.0f, 0.0f);
    reverbSendMeter->setTooltip (juce::translate ("SendReverbMeter"));

    sendFader.emplace (this, 0.1, res::FXSlider01_png, res::FXSlider01_pngSize, bound, sendRow);
    sendFader->setTooltip (juce::translate ("DelaySendAll"));
    sendValue.emplace (this, 0.1, nullptr, 0, bound, sendRow, "sendAllVSlider", false);
    sendValue->setTooltip (juce::translate ("DelaySendAll"));
    reverbSendFader.emplace (this, 0.1, res::FXSlider01_png, res::FXSlider01_pngSize, bound, reverbSendRow);
    reverbSendFader->setTooltip (juce::translate ("DelaySendReverb"));
    reverbSendValue.emplace (this, 0.1, nullptr, 0, bound, reverbSendRow, "sendReverbVSlider", false);
    reverbSendValue->setTooltip (juce::translate ("DelaySendReverb"));

    presetStrip.emplace (parameters, VTFxModuleV1::delayPreset);
    presetStrip->setLoadTooltip ("EchoLoad");

    pointsPanel.emplace (processor, parameters);
    // Selection changes in the panel arrive through this registration, which the destructor takes
    // back.
    pointsPanel->addChangeListener (this);

    gridSelector.emplace (this, res::IconSelection_png, res::IconSelection_pngSize, bound, gridRow);
    gridSelector->setTooltip (juce::translate ("DelayGrid"));
    // Ids start at 1 because a ComboBox reserves 0 for no selection; grid value 3 is therefore the
    // item with id 4.
    for (int i = 0; i < vgk::kSyncNoteCount; ++i)
        gridSelector->addItem ("1/" + juce::String (vgk::kSyncNoteNames[(size_t) i]), i + 1);
    const float grid = parameters.getParameterValue (gridRow);
    // A value outside the list, or NaN, leaves the box without a selection instead of picking an
    // unknown id.
    if (grid >= 0.0f && grid < (float) vgk::kSyncNoteCount)
        gridSelector->setSelectedId ((int) grid + 1, juce::dontSendNotification);

    tapLabel.emplace (nullptr, 0, "PointName", false);
    tapLabel->juce::Label::setFont (SharedFonts::dinRegular16().createFont());
    tapLabel->setJustificationType (juce::Justification::centred);

    // The tap row starts on tap 0; the selection rebinds it below.
    tapSwitch.emplace (this, res::FXSwitch02_png, res::FXSwitch02_pngSize, bound, enabledRow);
    tapSwitch->setTooltip (juce::translate ("DelayOnOff"));
    panIcon.emplace (res::FXSwitchPan_png, res::FXSwitchPan_pngSize, "PanImage", false);
    panValue.emplace (this, 1.0, nullptr, 0, bound, panRow, "PAN Slider", false);
    panValue->setTooltip (juce::translate ("DelayPan"));
    feedbackIcon.emplace (res::FXSwitchFeedback_png, res::FXSwitchFeedback_pngSize, "FeedbackImage", false);
    feedbackValue.emplace (this, 1.0, nullptr, 0, bound, feedbackRow, "Feedback Slider", false);
    feedbackValue->setTooltip (juce::translate ("DelayFB"));
    feedbackValue->setSuffix ("%");
    lowCutSwitch.emplace (this, res::FXSwitchLocut_png, res::FXSwitchLocut_pngSize, bound, lowCutOnRow);
    lowCutSwitch->setTooltip (juce::translate ("DelayLCFSwitch"));
    lowCutValue.emplace (this, 5.0, nullptr, 0, bound, lowCutRow, "Lowcut Freq Slider", false);
    lowCutValue->setTooltip (juce::translate ("DelayLCFFreq"));
    lowCutValue->setSuffix ("Hz");
    highCutSwitch.emplace (this, res::FXSwitchHicut_png, res::FXSwitchHicut_pngSize, bound, highCutOnRow);
    highCutSwitch->setTooltip (juce::translate ("DelayHCFSwitch"));
    highCutValue.emplace (this, 50.0, nullptr, 0, bound, highCutRow, "Highcut Freq Slider", false);
    highCutValue->setTooltip (juce::translate ("DelayHCFFreq"));
    highCutValue->setSuffix ("Hz");
    removeButton.emplace (this, res::FXSwitchX_png, res::FXSwitchX_pngSize);
    removeButton->setTooltip (juce::translate ("DelayRemove"));
    removeButton->setOverlayHighlight (false);
    timeValue.emplace (this, 1.0, nullptr, 0, bound, timeRow, "Delay Time Slider", false);
    timeValue->setTooltip (juce::translate ("DelayTime"));
    tempoValue.emplace (this, 1.0, nullptr, 0, bound, tempoRow, "Delay BPM Slider", false);
    tempoValue->setTooltip (juce::translate ("BPM"));
    // While tempo sync is on the field is disabled but shows the host's tempo, so its number has
    // to stay visible.
    tempoValue->setShowValueWhenDisabled (true);
    tempoSync.emplace (this, res::RiffButtonTempo_png, res::RiffButtonTempo_pngSize, bound, syncRow);
    tempoSync->setTooltip (juce::translate ("BPMSync"));
    // Bound to no parameter: buttonClicked passes its state straight to the echo.
    sendLock.emplace (this, res::FXSwitchLock_png, res::FXSwitchLock_pngSize, nullptr, -1);
    sendLock->setTooltip (juce::translate ("DelaySendLock"));
    volumeIcon.emplace (res::FXSwitchvolume_png, res::FXSwitchvolume_pngSize, "VolumeLabel", false);
    volumeValue.emplace (this, 0.1, nullptr, 0, bound, volumeRow, "VolumeGainSlider", false);
    volumeValue->setTooltip (juce::translate ("DelayVolGain"));
    volumeValue->setSuffix ("dB");

    // Rebound fields keep their own range: their binding changes with the selection.
    panValue->setRange (-100.0, 100.0, 1.0);
    lowCutValue->setRange (20.0, 800.0, 5.0);
    highCutValue->setRange (1200.0, 20000.0, 50.0);
    feedbackValue->setRange (0.0, 95.0, 1.0);
    volumeValue->setRange (-60.0, 6.0, 0.1);
    timeValue->setRange (1.0, 8.0, 1.0);

    // The lock lives in the echo: a reopened editor shows it as it was left, rather than
    // quietly letting presets move the sends again.
    sendLock->setToggleState (echo.isSendLocked(), juce::dontSendNotification);
    // Brings the row, created on tap 0, in line with the panel's actual selection, which may be
    // none.
    refreshTapControls();
}

DelayUICore::~DelayUICore()
{
    if (auto* panel = pointsPanel.get())
        panel->removeChangeListener (this);
}

// The selected tap's index, or -1 for none and also when the panel doesn't exist. Check for a
// negative result before adding it to a row constant.
int DelayUICore::selectedTap() const
{
    return pointsPanel.get() != nullptr ? pointsPanel->getSelectedTap() : -1;
}

//==============================================================================
void DelayUICore::addControls (juce::Component& editor)
{
    // JUCE puts later children in front of earlier ones, so the order of this list and the one
    // below is also the stacking order.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             bypassSwitch.get(), echoSwitch.get(), inputMeter.get(), sendMeter.get(), reverbSendMeter.get(),
             sendFader.get(), sendValue.get(), reverbSendFader.get(), reverbSendValue.get(), presetStrip.get(),
             pointsPanel.get(), gridSelector.get(), tempoValue.get(), tempoSync.get() })
        editor.addAndMakeVisible (c);

    // Opens in the synced state: the host's tempo is shown and the field locked. Without
    // notification, because otherwise sliderValueChanged would store the host's tempo in the tempo
    // parameter.
    if (tempoSync->getToggleState())
    {
        tempoValue->setValue (roundedTempo (parameters.hostTempo), juce::dontSendNotification);
        tempoValue->setEnabled (false);
    }

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             tapLabel.get(), tapSwitch.get(), panIcon.get(), panValue.get(), feedbackIcon.get(), feedbackValue.get(),
             lowCutSwitch.get(), lowCutValue.get(), highCutSwitch.get(), highCutValue.get(), removeButton.get(),
             timeValue.get(), sendLock.get(), volumeIcon.get(), volumeValue.get() })
        editor.addAndMakeVisible (c);
}

// Places the controls at fixed pixel positions; editorHeight moves only the two value fields under
// the send faders, to y = 279 for a height of 310.
void DelayUICore::layOutControls (int editorHeight)
{
    bypassSwitch->setBounds (85, 109, 26, 26);
    echoSwitch->setBounds (85, 161, 26, 26);
    // The meters' panel: the two send faders over the input and reverb-send meters with
    // their values under them, the echo's own meter and the send lock under it.
    const auto& panel = vgk::fxlayout::echoRightPanel;
    const int inputX = vgk::fxlayout::meterWellX (panel, 0), reverbX = vgk::fxlayout::meterWellX (panel, 1),
              echoX = vgk::fxlayout::meterWellX (panel, 2);
    inputMeter->setBounds (inputX + 2, 40, 35, 225);
    reverbSendMeter->setBounds (reverbX + 2, 40, 35, 225);
    sendMeter->setBounds (echoX + 2, 40, 35, 225);
    // The 14 px fader sits over the middle of the 35 px meter and reaches 2 px past it at the top
    // and bottom.
    sendFader->setBounds (inputX + 13, 38, 14, 229);
    sendValue->setBounds (inputX + 2, editorHeight - 31, 35, 26);
    reverbSendFader->setBounds (reverbX + 13, 38, 14, 229);
    reverbSendValue->setBounds (reverbX + 2, editorHeight - 31, 35, 26);
    sendLock->setBounds (echoX + 11, 283, 18, 18);
    presetStrip->setBounds (5, 280, 284, 27);
    pointsPanel->setBounds (416, 33, PointsPanel::panelWidth, PointsPanel::panelHeight);
    gridSelector->setBounds (936, 232, 60, 26);
    tempoValue->setBounds (284, 232, 60, 26);
    tempoSync->setBounds (255, 232, 26, 26);
    tapLabel->setBounds (332, 269, 30, 26);
    tapSwitch->setBounds (360, 269, 26, 26);
    // From the volume icon on, the row repeats every 95 px: 26 for the icon or switch, a gap of 3,
    // 60 for the field and a gap of 6. That gives 458, 553, 648, 743, 838 and 933 for the remove
    // button. The calls don't follow the order on screen.
    panIcon->setBounds (553, 269, 26, 26);
    panValue->setBounds (582, 269, 60, 26);
    feedbackIcon->setBounds (648, 269, 26, 26);
    feedbackValue->setBounds (677, 269, 60, 26);
    lowCutSwitch->setBounds (743, 269, 26, 26);
    lowCutValue->setBounds (772, 269, 60, 26);
    highCutSwitch->setBounds (838, 269, 26, 26);
    highCutValue->setBounds (867, 269, 60, 26);
    removeButton->setBounds (933, 269, 26, 26);
    timeValue->setBounds (392, 269, 60, 26);
    volumeIcon->setBounds (458, 269, 26, 26);
    volumeValue->setBounds (487, 269, 60, 26);
}

//==============================================================================
void DelayUICore::refreshTapControls()
{
    const int s = selectedTap();
    juce::Component* row[] = { tapLabel.get(), tapSwitch.get(), panValue.get(), feedbackValue.get(), lowCutValue.get(),
                               highCutValue.get(), timeValue.get(), volumeValue.get(), lowCutSwitch.get(), highCutSwitch.get() };
    // Switches and fields are handled together through their common automation base, each with the
    // row of tap 0.
    struct Binding
    {
        VTAutomationControl* control;
        int firstRow;
    };
    const Binding bindings[] = { { tapSwitch.get(), enabledRow }, { panValue.get(), panRow }, { feedbackValue.get(), feedbackRow },
                                 { lowCutSwitch.get(), lowCutOnRow }, { lowCutValue.get(), lowCutRow },
                                 { highCutSwitch.get(), highCutOnRow }, { highCutValue.get(), highCutRow },
                                 { timeValue.get(), timeRow }, { volumeValue.get(), volumeRow } };

    if (s < 0)
    {
        for (auto* c : row)
            c->setEnabled (false);
        // Index -1 makes boundIndex report no parameter, so a late slider callback writes nothing
        // to the tap shown before.
        for (const auto& b : bindings)
            b.control->setParameterIndex (-1);
        tapLabel->setText ({}, juce::dontSendNotification);
        return;
    }

    for (auto* c : row)
        c->setEnabled (true);
    // Tap 3's pan, for example, is panRow + 3. This has to come before the values are loaded,
    // because the loops below ask each control for its new index.
    for (const auto& b : bindings)
        b.control->setParameterIndex (b.firstRow + s);

    tapLabel->setText (pointsPanel->getPointLabel (s), juce::dontSendNotification);
    // The colour table is indexed by tap, so it needs an entry for every tap.
    tapLabel->setColour (juce::Label::textColourId, juce::Colour (vgk::kEffectColours[(size_t) s]));
    // Switches are written as 1 or -1, and 0.5 separates the two.
    for (auto* toggle : { tapSwitch.get(), lowCutSwitch.get(), highCutSwitch.get() })
        toggle->setToggleState (parameters.getParameterValue (toggle->getParameterIndex()) > 0.5f, juce::dontSendNotification);
    for (auto* field : { panValue.get(), feedbackValue.get(), lowCutValue.get(), highCutValue.get(), timeValue.get(), volumeValue.get() })
        field->setValue (parameters.getParameterValue (field->getParameterIndex()), juce::dontSendNotification);
}

// Shows the host's tempo while sync is on and the stored tempo parameter otherwise, both rounded.
// The parameter itself isn't touched, so the user's own tempo is there again when sync goes off.
void DelayUICore::updateTempoDisplay()
{
    const double bpm = tempoSync->getToggleState() ? parameters.hostTempo : (double) parameters.getParameterValue (tempoRow);
    tempoValue->setValue (roundedTempo (bpm), juce::dontSendNotification);
}

// Run after a click on the sync switch: shows the tempo that now applies, then lets the user edit
// the field only while sync is off.
void DelayUICore::followTempoSync()
{
    const bool on = tempoSync->getToggleState();
    updateTempoDisplay();
    tempoValue->setEnabled (! on);
}

//==============================================================================
void DelayUICore::sliderValueChanged (juce::Slider* slider)
{
    const int index = boundIndex (slider);
    // Unbound sliders (-1) fall below tempoRow and are dropped here. The sync row lies inside the
    // span but belongs to a switch, so no slider may write it.
    if (index < tempoRow || index > lowCutRow + VTDelayV1::numTaps - 1 || index == syncRow)
        return;
    processor.setParameterFromSource (index, (float) slider->getValue(), dynamic_cast<VTAutomationControl*> (slider));

    // Of the tap's fields only pan and time refresh the point in the panel; the others just write
    // their parameter.
    const int s = selectedTap();
    if (s >= 0 && (slider == panValue.get() || slider == timeValue.get()))
        pointsPanel->refreshPoint (s);
}

// Opens a parameter gesture for the drag, which sliderDragEnded closes through the same index
// lookup. An unbound slider opens none.
void DelayUICore::sliderDragStarted (juce::Slider* slider)
{
    if (const int index = boundIndex (slider); index >= 0)
        parameters.beginGesture (index);
}

void DelayUICore::sliderDragEnded (juce::Slider* slider)
{
    if (const int index = boundIndex (slider); index >= 0)
        parameters.endGesture (index);
}

void DelayUICore::comboBoxChanged (juce::ComboBox* box)
{
    // With nothing selected the item index is -1, which is no grid value.
    if (box != gridSelector.get() || box->getSelectedItemIndex() < 0)
        return;
    // Stores the item index counted from 0, so the item with id 4 is written as 3, matching the +
    // 1 in the constructor.
    processor.setParameterFromSource (gridRow, (float) box->getSelectedItemIndex(), gridSelector.get());
}

// Sends the switch's present state, so it must run after the button has flipped. Off is -1 and not
// 0.
void DelayUICore::writeToggle (FXStateButton& toggle)
{
    processor.setParameterFromSource (toggle.getParameterIndex(), toggle.getToggleState() ? 1.0f : -1.0f, &toggle);
}

// Handles the page-wide switches first, as they work without a selected tap, and then the tap's
// own buttons. The casts hold because the pointer has just been matched against switches of that
// type.
void DelayUICore::buttonClicked (juce::Button* button)
{
    if (button == echoSwitch.get() || button == bypassSwitch.get())
    {
        writeToggle (*static_cast<FXStateButton*> (button));
        applyDisplayRule();
        return;
    }
    if (button == sendLock.get())
    {
        // Not a parameter: while locked, presets and automation leave both sends alone.
        echo.setSendLocked (sendLock->getToggleState());
        return;
    }
    if (button == tempoSync.get())
    {
        writeToggle (*tempoSync);
        followTempoSync();
        return;
    }

    const int s = selectedTap();
    // The remove button isn't among the controls refreshTapControls disables, so a click can
    // arrive with no tap selected and has to stop here.
    if (s < 0)
        return;
    if (button == tapSwitch.get() || button == lowCutSwitch.get() || button == highCutSwitch.get())
        writeToggle (*static_cast<FXStateButton*> (button));
    else if (button == removeButton.get())
        removeSelectedTap();
}

// Switches the selected tap's activated parameter off and updates the panel. Needs a selected tap:
// with -1 it would write the row before activatedRow. The row is refreshed last so that it follows
// whatever selection the panel has by then.
void DelayUICore::removeSelectedTap()
{
    const int s = selectedTap();
    processor.setParameterFromSource (activatedRow + s, -1.0f, nullptr);
    pointsPanel->refreshPoint (s);
    refreshTapControls();
}

// Reacts to change messages from the controls and the points panel. It only updates views and
// writes no parameter, so a change coming from elsewhere isn't sent out again.
void DelayUICore::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    if (broadcaster == echoSwitch.get() || broadcaster == bypassSwitch.get())
        applyDisplayRule();
    else if (broadcaster == gridSelector.get())
    {
        // A list still open would show the choice from before the change, so it is closed.
        if (gridSelector->isPopupActive())
            gridSelector->hidePopup();
    }
    else if (broadcaster == pointsPanel.get())
        refreshTapControls();
    else if (broadcaster == tempoSync.get())
        updateTempoDisplay();
}

//==============================================================================
void DelayUICore::parameterChanged (int index)
{
    if (index >= activatedRow && index <= lowCutRow + VTDelayV1::numTaps - 1)
        tapsChanged = true;
}

void DelayUICore::handlePendingRefresh()
{
    // Cleared before the base class runs, so the test below sees only what parameterChanged marked
    // during that call.
    tapsChanged = false;
    MultiParametersAutomationControl::handlePendingRefresh();
    if (! tapsChanged)
        return;
    tapsChanged = false;

    // Once per batch, however many tap parameters changed. The points first: the row's
    // name ("L2" or "R2") is read from the refreshed pan.
    const int s = selectedTap();
    // The batch may have switched the selected tap off, or switched one on while none was
    // selected; the selection then moves to the highest active point.
    if (s < 0 || ! echo.isTapActivated (s))
        pointsPanel->selectHighestActivePoint();
    // The flag doesn't say which tap changed, so every point is refreshed.
    for (int i = 0; i < VTDelayV1::numTaps; ++i)
        pointsPanel->refreshPoint (i);
    // Reads the selection afresh, since s may be out of date after the panel picked another point.
    refreshTapControls();
}
