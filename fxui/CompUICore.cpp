/*
 * Builds the compressor page's controls, places them in the editor and keeps them in step with the
 * parameters. Edits reach the slider and button callbacks, which write through the processor;
 * changes made elsewhere reach changeListenerCallback, which writes nothing. Both routes end in
 * the same refresh methods for the curve, handles and enabled states. The layout and refresh
 * methods dereference the controls, so they may run only between construction and destroyControls.
 */
#include "fxui/CompUICore.h"
#include "fxui/FxPageLayout.h"

#include "fx/VTCompV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
VTCompV1& compressorOf (VQGParameterList& list)
{
    jassert (list.fxModule != nullptr);
    return list.fxModule->getCompressor();
}

VTAutomationControl* bindingOf (juce::Slider* slider)
{
    // Null results for a slider that is no automation control or has a negative parameter index,
    // and the slider callbacks then ignore it.
    auto* control = dynamic_cast<VTAutomationControl*> (slider);
    return control != nullptr && control->getParameterIndex() >= 0 ? control : nullptr;
}

constexpr int valueFieldX = 498, valueFieldStep = 63, rowY = 271;
} // namespace

CompUICore::CompUICore (VTPluginExtAPI& ext, VQGParameterList& parameterList)
    : processor (ext), parameters (parameterList), compressor (compressorOf (parameterList))
{
    namespace res = vgk::res;
    auto* list = &parameters;

    curvePanel.emplace (processor, parameters);
    // The panel is the first child added in addControls, so without this the later ones would lie
    // in front of it.
    curvePanel->setAlwaysOnTop (true);
    compressorSwitch.emplace (this, res::FXSwitch01_png, res::FXSwitch01_pngSize, list, compressorRow);
    compressorSwitch->setTooltip (juce::translate ("OnOff"));
    bypassSwitch.emplace (this, res::FXSwitch03_png, res::FXSwitch03_pngSize, list, bypassRow);
    bypassSwitch->setTooltip (juce::translate ("Bypass"));
    presetStrip.emplace (parameters, VTFxModuleV1::compressorPreset);
    presetStrip->setLoadTooltip ("CompLoad");

    attackKnob.emplace (this, 0.1, res::Knob01_png, res::Knob01_pngSize, list, attackRow, "Attack", "");
    attackKnob->setTooltip (juce::translate ("Attack"));
    releaseKnob.emplace (this, 1.0, res::Knob01_png, res::Knob01_pngSize, list, releaseRow, "Release", "");
    releaseKnob->setTooltip (juce::translate ("Release"));
    autoGainSwitch.emplace (this, res::FXSwitchAuto_png, res::FXSwitchAuto_pngSize, list, autoGainRow);
    autoGainSwitch->setTooltip (juce::translate ("AutoGain"));
    autoReleaseSwitch.emplace (this, res::FXSwitchAuto_png, res::FXSwitchAuto_pngSize, list, autoReleaseRow);
    autoReleaseSwitch->setTooltip (juce::translate ("AutoRel"));
    softKneeSwitch.emplace (this, res::FXSwitchKnee_png, res::FXSwitchKnee_pngSize, list, kneeRow);
    softKneeSwitch->setTooltip (juce::translate ("SoftKnee"));
    peakRmsSwitch.emplace (this, res::FXSwitchRMS_png, res::FXSwitchRMS_pngSize, list, rmsRow, 0, "");
    peakRmsSwitch->setTooltip (juce::translate ("PeakRms"));

    struct Field
    {
        // A reference, so emplacing through the table fills the member slot itself rather than a
        // copy.
        ComponentSlot<VTTextSlider>& slot;
        double step;
        int row;
        const char* name;
        const char* tooltip;
        const char* suffix;
    };
    // Each field is bound to the same row as its knob or curve handle, so two controls show one
    // parameter. Release steps by 1.0 like its knob, the others by 0.1.
    for (const Field& f : { Field { thresholdValue, 0.1, thresholdRow, "sliderThres", "Threshold", "dB" },
                            Field { ratioValue, 0.1, ratioRow, "sliderRatio", "Ratio", ":1" },
                            Field { attackValue, 0.1, attackRow, "sliderAtt", "Attack", "ms" },
                            Field { releaseValue, 1.0, releaseRow, "sliderRel", "Release", "ms" } })
    {
        f.slot.emplace (this, f.step, nullptr, 0, list, f.row, f.name, false);
        f.slot->setTooltip (juce::translate (f.tooltip));
        f.slot->setSuffix (f.suffix);
    }

    inputMeter.emplace (loadEmbeddedImage (res::Meter02_png, res::Meter02_pngSize), -60.0f, -60.0f, 0.0f);
    inputMeter->setTooltip (juce::translate ("InMeter"));
    outputMeter.emplace (loadEmbeddedImage (res::Meter02_png, res::Meter02_pngSize), -60.0f, -60.0f, 0.0f);
    outputMeter->setTooltip (juce::translate ("OutMeter"));
    // Gets 0 where the level meters get -60: a gain of 1, meaning no reduction, is 0 dB, the top
    // of the range.
    gainMeter.emplace (loadEmbeddedImage (res::Meter03_png, res::Meter03_pngSize), 0.0f, -60.0f, 0.0f);
    gainMeter->fromBottom = false;
    gainMeter->setTooltip (juce::translate ("GainMeter"));

    makeupFader.emplace (this, 0.1, res::FXSlider01_png, res::FXSlider01_pngSize, list, makeupRow);
    makeupFader->setTooltip (juce::translate ("ManuGain"));
    makeupValue.emplace (this, 0.1, nullptr, 0, list, makeupRow, "Gain Makeup", false);
    makeupValue->setTooltip (juce::translate ("ManuGain"));

    // Must come last, because it reads the two auto switches and dereferences the make-up and
    // release controls.
    applyEnableRules();
}

CompUICore::~CompUICore()
{
    destroyControls();
}

void CompUICore::destroyControls()
{
    // Exactly the reverse of the construction order. The controls were handed this object, so they
    // go while it is still whole; a JUCE component also detaches itself from its parent when
    // destroyed.
    makeupValue.reset();
    makeupFader.reset();
    gainMeter.reset();
    outputMeter.reset();
    inputMeter.reset();
    releaseValue.reset();
    attackValue.reset();
    ratioValue.reset();
    thresholdValue.reset();
    peakRmsSwitch.reset();
    softKneeSwitch.reset();
    autoReleaseSwitch.reset();
    autoGainSwitch.reset();
    releaseKnob.reset();
    attackKnob.reset();
    presetStrip.reset();
    bypassSwitch.reset();
    compressorSwitch.reset();
    curvePanel.reset();
}

void CompUICore::addControls (juce::Component& editor)
{
    // The editor does not take ownership; the slots keep it. Later entries lie in front of earlier
    // ones, which puts the make-up fader above the output meter it overlaps. Keep that order.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             curvePanel.get(), compressorSwitch.get(), bypassSwitch.get(), presetStrip.get(), attackKnob.get(),
             releaseKnob.get(), autoGainSwitch.get(), autoReleaseSwitch.get(), softKneeSwitch.get(), peakRmsSwitch.get(),
             thresholdValue.get(), ratioValue.get(), attackValue.get(), releaseValue.get(), inputMeter.get(),
             outputMeter.get(), gainMeter.get(), makeupFader.get(), makeupValue.get() })
        editor.addAndMakeVisible (c);
}

void CompUICore::layOutControls()
{
    // The size must stay the panel's own constants, since its dB-to-pixel mapping is computed from
    // them and does not scale with the bounds.
    curvePanel->setBounds (122, 36, CPointPanel::panelWidth, CPointPanel::panelHeight);
    compressorSwitch->setBounds (85, 161, 26, 26);
    bypassSwitch->setBounds (85, 109, 26, 26);
    presetStrip->setBounds (5, 280, 284, 27);
    attackKnob->setBounds (1051, 69, 54, 58);
    releaseKnob->setBounds (1051, 157, 54, 58);
    autoReleaseSwitch->setBounds (1065, 219, 26, 26);
    softKneeSwitch->setBounds (469, rowY, 26, 26);
    peakRmsSwitch->setBounds (750, rowY, 60, 26);
    VTTextSlider* fields[] = { thresholdValue.get(), ratioValue.get(), attackValue.get(), releaseValue.get() };
    // The fields start at x 498, 561, 624 and 687. At 60 pixels wide they leave gaps of 3, and the
    // last ends at 747, just before the peak/RMS switch at 750.
    for (int i = 0; i < 4; ++i)
        fields[i]->setBounds (valueFieldX + valueFieldStep * i, rowY, 60, 26);
    // The meters' panel: input, reduction and output meters in their wells, the make-up
    // fader over the output meter, its value under it and the auto-gain switch under the input.
    const auto& panel = vgk::fxlayout::compressorRightPanel;
    // Wells 0, 1 and 2 hold the input, reduction and output meters; taking x from the layout
    // helper keeps the controls aligned if the panel moves.
    const int inputX = vgk::fxlayout::meterWellX (panel, 0), outputX = vgk::fxlayout::meterWellX (panel, 2);
    inputMeter->setBounds (inputX + 2, 40, 35, 225);
    gainMeter->setBounds (vgk::fxlayout::meterWellX (panel, 1) + 2, 40, 35, 225);
    outputMeter->setBounds (outputX + 2, 40, 35, 225);
    // Centred to within a pixel on the 35-pixel meter, and 2 pixels longer than it at each end.
    makeupFader->setBounds (outputX + 12, 38, 14, 229);
    makeupValue->setBounds (outputX + 2, 279, 35, 26);
    autoGainSwitch->setBounds (inputX + 7, 278, 26, 26);
}

//==============================================================================
void CompUICore::applyEnableRules()
{
    // The rules read the switches' toggle states, so call this after a switch has changed. Auto
    // release disables both the release knob and its value field.
    makeupValue->setEnabled (! autoGainSwitch->getToggleState());
    const bool manualRelease = ! autoReleaseSwitch->getToggleState();
    releaseKnob->setEnabled (manualRelease);
    releaseValue->setEnabled (manualRelease);
}

void CompUICore::thresholdChanged()
{
    curvePanel->placeThresholdHandle();
    // The ratio handle's height depends on the threshold too: at ratio 4, moving the threshold
    // from -20 to -30 dB lowers it from -15 to -22.5 dB.
    curvePanel->placeRatioHandle();
    kneeChanged();
}

void CompUICore::ratioChanged()
{
    // The threshold handle stays put, since its position does not depend on the ratio.
    curvePanel->placeRatioHandle();
    kneeChanged();
}

void CompUICore::kneeChanged()
{
    // Shared last step of the threshold and ratio refreshes. A knee change alone moves neither
    // handle, so only the path is rebuilt, and it must be rebuilt before the repaint that draws
    // it.
    curvePanel->rebuildCurve();
    curvePanel->repaint();
}

//==============================================================================
void CompUICore::sliderValueChanged (juce::Slider* slider)
{
    auto* control = bindingOf (slider);
    if (control == nullptr)
        return;
    // Written before the refresh below, because the curve panel takes its values from the
    // parameter list and the compressor, not from the slider. The control goes along as the source
    // of the change.
    processor.setParameterFromSource (control->getParameterIndex(), (float) slider->getValue(), control);
    // Only these two fields shape the curve; for the other sliders the write is all that happens
    // here.
    if (slider == thresholdValue.get())
        thresholdChanged();
    else if (slider == ratioValue.get())
        ratioChanged();
}

void CompUICore::sliderDragStarted (juce::Slider* slider)
{
    // The begin and end callbacks apply the same binding test, so a gesture opened for a slider is
    // closed for the same parameter index.
    if (auto* control = bindingOf (slider))
        parameters.beginGesture (control->getParameterIndex());
}

void CompUICore::sliderDragEnded (juce::Slider* slider)
{
    if (auto* control = bindingOf (slider))
        parameters.endGesture (control->getParameterIndex());
}

void CompUICore::buttonClicked (juce::Button* button)
{
    // The same test as bindingOf, which accepts only sliders.
    auto* control = dynamic_cast<VTAutomationControl*> (button);
    if (control == nullptr || control->getParameterIndex() < 0)
        return;
    processor.setParameterFromSource (control->getParameterIndex(), button->getToggleState() ? 1.0f : 0.0f, control);
    // Called directly so that a click refreshes the dependents at once. It cannot loop back here,
    // since that method writes no parameter.
    changeListenerCallback (control);
}

// Senders are told apart by address. A control without a branch, such as the attack knob, causes
// no further refresh.
void CompUICore::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // A bound control's change message: its parameter changed elsewhere (or, from
    // buttonClicked, here): keep what depends on it in step without writing anything.
    if (broadcaster == compressorSwitch.get() || broadcaster == bypassSwitch.get())
        updateDisplays();
    else if (broadcaster == softKneeSwitch.get())
        kneeChanged();
    else if (broadcaster == autoGainSwitch.get() || broadcaster == autoReleaseSwitch.get())
        applyEnableRules();
    else if (broadcaster == thresholdValue.get())
        thresholdChanged();
    else if (broadcaster == ratioValue.get())
        ratioChanged();
}
