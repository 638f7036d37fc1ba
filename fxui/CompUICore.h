#pragma once

#include "fxui/CPointPanel.h"
#include "presetui/PresetComponent.h"
#include "parameters/ParameterIds.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXMeter.h"
#include "widgets/FXSlider.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTStateButton.h"
#include "widgets/VTTextSlider.h"

class VTPluginExtAPI;
class VQGParameterList;
class VTCompV1;

/** The controls of the compressor editor and what they do besides writing their parameter
    (46..56): the transfer-curve panel, the compressor and effects switches, the preset strip,
    attack and release (knob and field each), the auto-gain, auto-release, soft-knee and
    peak/RMS switches, threshold and ratio fields, the three meters and the make-up fader
    and field.

    Every control is bound to its parameter and follows it on its own; the listeners here
    forward the user's changes (switches send 1 or 0) and keep the dependent views in step,
    for the user's changes and for changes made elsewhere (host, presets, the other control
    of the same parameter), which the bound controls report as change messages:
    - threshold: both handles and the curve; ratio: the ratio handle and the curve; soft
      knee: the curve;
    - auto gain on: the make-up field is disabled (the fader never is); auto release on: the
      release knob and field are disabled;
    - the compressor and effects switches: `updateDisplays`, the editor's display rule.

    Message thread only. The component that owns the children is the editor built on it.
*/
class CompUICore : public juce::Slider::Listener,
                   public juce::Button::Listener,
                   public juce::ChangeListener
{
public:
    static constexpr int bypassRow = params::fxBypassed;
    static constexpr int compressorRow = params::compressorToggle;
    static constexpr int attackRow = params::compressorAttack;
    static constexpr int releaseRow = params::compressorRelease;
    static constexpr int kneeRow = params::compressorSoftKnee;
    static constexpr int thresholdRow = params::compressorThreshold;
    static constexpr int ratioRow = params::compressorRatio;
    static constexpr int rmsRow = params::compressorRms;
    static constexpr int autoGainRow = params::compressorAutoGain;
    static constexpr int autoReleaseRow = params::compressorAutoRelease;
    static constexpr int makeupRow = params::compressorMakeup;

    CompUICore (VTPluginExtAPI& processor, VQGParameterList& parameterList);
    ~CompUICore() override;

    /** The display switch rule: run the displays or stop and reset them. */
    virtual void updateDisplays() = 0;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Enables the release and make-up controls from the auto-release and auto-gain switches. */
    void applyEnableRules();

    // The parts, for the editor and for tests.
    CPointPanel* getCurvePanel() const noexcept { return curvePanel.get(); }
    FXStateButton* getCompressorSwitch() const noexcept { return compressorSwitch.get(); }
    FXStateButton* getBypassSwitch() const noexcept { return bypassSwitch.get(); }
    PresetComponent* getPresetStrip() const noexcept { return presetStrip.get(); }
    VTKnob* getAttackKnob() const noexcept { return attackKnob.get(); }
    VTKnob* getReleaseKnob() const noexcept { return releaseKnob.get(); }
    FXStateButton* getAutoGainSwitch() const noexcept { return autoGainSwitch.get(); }
    FXStateButton* getAutoReleaseSwitch() const noexcept { return autoReleaseSwitch.get(); }
    FXStateButton* getSoftKneeSwitch() const noexcept { return softKneeSwitch.get(); }
    VTStateButton* getPeakRmsSwitch() const noexcept { return peakRmsSwitch.get(); }
    VTTextSlider* getThresholdValue() const noexcept { return thresholdValue.get(); }
    VTTextSlider* getRatioValue() const noexcept { return ratioValue.get(); }
    VTTextSlider* getAttackValue() const noexcept { return attackValue.get(); }
    VTTextSlider* getReleaseValue() const noexcept { return releaseValue.get(); }
    FXMeter* getInputMeter() const noexcept { return inputMeter.get(); }
    FXMeter* getOutputMeter() const noexcept { return outputMeter.get(); }
    FXMeter* getGainMeter() const noexcept { return gainMeter.get(); }
    FXSlider* getMakeupFader() const noexcept { return makeupFader.get(); }
    VTTextSlider* getMakeupValue() const noexcept { return makeupValue.get(); }

protected:
    /** Adds every control to the editor as a visible child, in creation order. */
    void addControls (juce::Component& editor);
    void layOutControls();
    /** Destroys the controls in reverse creation order (the editor's destructor). */
    void destroyControls();

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTCompV1& compressor;

private:
    void thresholdChanged();
    void ratioChanged();
    void kneeChanged();

    ComponentSlot<CPointPanel> curvePanel;
    ComponentSlot<FXStateButton> compressorSwitch, bypassSwitch;
    ComponentSlot<PresetComponent> presetStrip;
    ComponentSlot<VTKnob> attackKnob, releaseKnob;
    ComponentSlot<FXStateButton> autoGainSwitch, autoReleaseSwitch, softKneeSwitch;
    ComponentSlot<VTStateButton> peakRmsSwitch;
    ComponentSlot<VTTextSlider> thresholdValue, ratioValue, attackValue, releaseValue;
    ComponentSlot<FXMeter> inputMeter, outputMeter, gainMeter;
    ComponentSlot<FXSlider> makeupFader;
    ComponentSlot<VTTextSlider> makeupValue;
};
