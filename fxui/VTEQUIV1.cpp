/*
 * Builds and runs the equaliser page: module switches, band row, make-up gain and output meter in
 * front, live input and output spectra behind. A click on a module switch, or a change its binding
 * reports, leads to updateActivity, which starts the timer and the equaliser's analysis together
 * or stops both and clears the displays. While active, a tick moves waiting data from the
 * equaliser into the spectrum view and the meter, and the rest counter then picks the next
 * interval. The view is painted in software or drawn on the render thread, as isGLDrawn tells.
 */
#include "fxui/VTEQUIV1.h"
#include "fxui/FxPageLayout.h"

#include "fxui/RackPageVisibility.h"

#include "fx/VTEQV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
// Despite its name, a bypassRow value above 0.5 counts as effects in: updateActivity runs the
// displays only when this row and equaliserRow are both above 0.5.
constexpr int bypassRow = params::fxBypassed, equaliserRow = params::eqToggle, makeupRow = params::eqMakeupGain;

// Called from the page's initialiser list, so the parameter list must have its effects module
// before a page is built.
VTEQV1& equaliserOf (VQGParameterList& list)
{
    jassert (list.fxModule != nullptr);
    return list.fxModule->getEqualiser();
}
} // namespace

//==============================================================================
EQPanel::EQPanel (VTPluginExtAPI& ext, VQGParameterList& parameterList, VTEQV1& equaliser)
    : EQUICore (ext, parameterList, equaliser)
{
    namespace res = vgk::res;
    equaliserSwitch.emplace (this, res::FXSwitch01_png, res::FXSwitch01_pngSize, &parameters, equaliserRow);
    equaliserSwitch->setTooltip (juce::translate ("OnOff"));
    presetStrip.emplace (parameters, VTFxModuleV1::eqPreset);
    presetStrip->setLoadTooltip ("EQLoad");
    bypassSwitch.emplace (this, res::FXSwitch03_png, res::FXSwitch03_pngSize, &parameters, bypassRow);
    bypassSwitch->setTooltip (juce::translate ("Bypass"));
    // The fader and the value box below are bound to the same parameter row, so both edit one
    // make-up gain.
    makeupFader.emplace (this, 0.1, res::FXSlider01_png, res::FXSlider01_pngSize, &parameters, makeupRow);
    makeupFader->setTooltip (juce::translate ("ManuGain"));
    makeupFader->setAlwaysOnTop (true);
    makeupValue.emplace (this, 0.1, nullptr, 0, &parameters, makeupRow, "EQGainMakeupVSlider", false);
    makeupValue->setTooltip (juce::translate ("ManuGain"));
    // The meter starts at -60 dB, the same floor clearDisplays returns it to.
    meter.emplace (loadEmbeddedImage (res::Meter02_png, res::Meter02_pngSize), -60.0f, -60.0f, 0.0f);
    meter->setTooltip (juce::translate ("OutMeter"));
}

EQPanel::~EQPanel() = default;

void EQPanel::addModuleChildren (juce::Component& editor)
{
    // Z-order: type chooser (hidden), grid, band points, module switches and preset strip,
    // the band row, then the make-up controls and the meter.
    addBandChildren (editor);
    editor.addAndMakeVisible (equaliserSwitch.get());
    editor.addAndMakeVisible (presetStrip.get());
    editor.addAndMakeVisible (bypassSwitch.get());
    for (juce::Component* c : std::initializer_list<juce::Component*> { getBandLabel(), getEnableSwitch(), getSoloSwitch(),
                                                                         getTypeButton(), getFrequencyValue(),
                                                                         getUpperFrequencyValue(), getGainValue(), getQValue(),
                                                                         getOrderSelector(), getRemoveButton() })
        editor.addAndMakeVisible (c);
    editor.addAndMakeVisible (makeupFader.get());
    editor.addAndMakeVisible (makeupValue.get());
    editor.addAndMakeVisible (meter.get());
}

// Only the value box follows the height: at 310 it starts at 279 and ends at 305, below the meter,
// which ends at 265. The other positions are fixed, so they suit the rack's 1280 x 310 page.
void EQPanel::layOutModuleControls (int editorHeight)
{
    equaliserSwitch->setBounds (85, 161, 26, 26);
    presetStrip->setBounds (5, 280, 284, 27);
    bypassSwitch->setBounds (85, 109, 26, 26);
    // The output panel: the meter in its well, the make-up fader over it, its value under it.
    const int wellX = vgk::fxlayout::meterWellX (vgk::fxlayout::equaliserRightPanel, 0);
    makeupFader->setBounds (wellX + 12, 38, 14, 229);
    makeupValue->setBounds (wellX + 2, editorHeight - 31, 35, 26);
    meter->setBounds (wellX + 2, 40, 35, 225);
}

void EQPanel::buttonClicked (juce::Button* button)
{
    // Band controls get the first say; a click they handle must not go on to the module switches.
    if (handleBandButton (button))
        return;
    if (button == equaliserSwitch.get() || button == bypassSwitch.get())
    {
        // The cast holds because the pointer has just been matched against the two slots, both of
        // this type.
        auto* control = static_cast<FXStateButton*> (button);
        // The button has already toggled, so its new state is what gets written, as 1 or 0, with
        // the button itself named as the source of the change.
        processor.setParameterFromSource (control->getParameterIndex(), button->getToggleState() ? 1.0f : 0.0f, control);
        updateActivity();
    }
}

void EQPanel::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // The switches' bindings report host and preset changes of 46 and 59.
    if (broadcaster == equaliserSwitch.get() || broadcaster == bypassSwitch.get())
        updateActivity();
    else
        EQUICore::changeListenerCallback (broadcaster);
}

//==============================================================================
VTEQUIV1::VTEQUIV1 (VTPluginExtAPI& ext, VQGParameterList& parameterList, juce::Image background,
                    juce::OpenGLContext* context, juce::Rectangle<int> parentBounds)
    : EQPanel (ext, parameterList, equaliserOf (parameterList)),
      EQGLCore ({ 130, 44, 1032, 211 }, { parentBounds.getWidth(), parentBounds.getHeight() },
                equaliserOf (parameterList).getBuilder().getFftSize(), VTEQHistory::displayPoints),
      GLSubComponent (context, std::move (background)),
      leftLevel (eq.getLeftLevel()), rightLevel (eq.getRightLevel())
{
    setOpaque (true);
    addModuleChildren (*this);
    // Registered last, once the controls exist, because the callback goes straight into the page.
    // The destructor takes it back first.
    eq.addChangeListener (this);
}

// Notifications and ticks end before the analysis is switched off and its data emptied, so neither
// can touch the page while its members are destroyed.
VTEQUIV1::~VTEQUIV1()
{
    eq.removeChangeListener (this);
    stopTimer();
    eq.analysisEnabled = false;
    eq.clearFromReader();
}

namespace
{
// Turns the equaliser's level rate into a timer period in whole milliseconds: 50 points a second
// would give 20 ms, so one point per tick keeps pace with the rate.
int displayPeriodMs() noexcept
{
    return juce::roundToInt (1000.0f / VTEQHistory::levelRate);
}
} // namespace

// Safe to repeat: it works out the rule afresh from visibility and the two parameters, whatever
// the previous state was. A repeat while active ends any rest and restarts the timer at the full
// rate; a repeat while inactive clears the displays again.
void VTEQUIV1::updateActivity()
{
    const bool on = isShownInRack (*this) && parameters.getParameterValue (equaliserRow) > 0.5f
                    && parameters.getParameterValue (bypassRow) > 0.5f;
    active = on;
    if (on)
    {
        rest.reset();
        startTimer (displayPeriodMs());
        eq.analysisEnabled = true;
        return;
    }

    // The analysis is switched off before clearDisplays empties its data; the other way round,
    // blocks analysed in between would be left over for the next start.
    eq.analysisEnabled = false;
    stopTimer();
    clearDisplays();
}

// Empties both ends, the curves held by the view and the data still waiting in the equaliser, so
// that old spectra don't reappear when the displays start again.
void VTEQUIV1::clearDisplays()
{
    EQGLCore::clear();
    eq.clearFromReader();
    meter->leftLevel = meter->rightLevel = -60.0f;
    meter->repaint();
    repaint (getViewBounds());
}

// Does nothing while the page is inactive, so playing can't start displays the rule has stopped.
// It also leaves a timer at full rate alone, since restarting it on every call would keep pushing
// the next tick back.
void VTEQUIV1::wake()
{
    if (active && (! isTimerRunning() || rest.isResting()))
    {
        rest.reset();
        startTimer (displayPeriodMs());
    }
}

// Gathers in one flag whether anything drawn has changed, and that flag alone decides how fast the
// next tick comes.
void VTEQUIV1::timerCallback()
{
    bool moved = false;
    if (eq.spectrumEnabled.load())
    {
        // A frame only for new spectra: an empty queue leaves the view as it is.
        if (feedFromFifo ([this] (EQGLCore::Vertex* input, EQGLCore::Vertex* output, int n) { return eq.readSpectra (input, output, n); }))
        {
            moved = didLastBlockChange();
            if (isGLDrawn())
                requestFrame();
            else
                repaint (getViewBounds());
        }
    }
    // The left history decides for both sides, and one point is taken from each per tick.
    if (leftLevel.numReady() > 0)
    {
        const float right = rightLevel.readNext();
        // showLevels stands before the or on purpose: with moved first, short-circuiting would
        // skip the meter on each tick where the spectrum had changed.
        moved = meter->showLevels (leftLevel.readNext(), right) || moved;
    }
    const int interval = rest.next (moved, displayPeriodMs());
    // Restarted only for a different interval, as starting a JUCE timer begins its countdown
    // again.
    if (interval != getTimerInterval())
        startTimer (interval);
}

void VTEQUIV1::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // The equaliser's change message means a new sample rate, and with it a new FFT length.
    if (broadcaster == &eq)
        setAnalysisLength (eq.getBuilder().getFftSize());
    else
        EQPanel::changeListenerCallback (broadcaster);
}

// The position is relative to the component that was pressed, so it can be compared with the
// chooser's bounds only when that component is this page.
void VTEQUIV1::mouseDown (const juce::MouseEvent& e)
{
    // A press on the page itself, outside the open type chooser, closes it.
    auto* chooser = getTypeChooser();
    if (chooser != nullptr && chooser->isVisible() && e.eventComponent == this
        && ! chooser->getBounds().contains (e.getPosition()))
        chooser->setVisible (false);
}

void VTEQUIV1::visibilityChanged()
{
    updateActivity();
}

void VTEQUIV1::resized()
{
    layOutBandControls();
    layOutModuleControls (getHeight());
    refreshBandControls();
}

void VTEQUIV1::paint (juce::Graphics& g)
{
    GLSubComponent::paint (g);
    if (! isGLDrawn())
        paintSoftware (g);
}

//==============================================================================
void VTEQUIV1::renderGL (float renderScale)
{
    // Without a context there is nothing to draw with, and the frame goes without spectra.
    if (poolContext != nullptr)
        render (*poolContext, renderScale);
}

// A shader program belongs to the context it was built in, so it is built anew for each context
// and given up in glContextClosing.
void VTEQUIV1::glContextCreated()
{
    GLSubComponent::glContextCreated();
    if (poolContext != nullptr)
        buildProgram (*poolContext);
}

// Runs while the closing context can still be used, the last moment at which its program can be
// freed.
void VTEQUIV1::glContextClosing()
{
    GLSubComponent::glContextClosing();
    releaseProgram();
}
