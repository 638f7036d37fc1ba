#pragma once

#include "fxui/PointsPanel.h"
#include "presetui/PresetComponent.h"
#include "parameters/VTAutomationControl.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXComboBox.h"
#include "widgets/FXLabel.h"
#include "widgets/FXMeter.h"
#include "widgets/FXSlider.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTTextSlider.h"

class VTPluginExtAPI;
class VQGParameterList;
class VTDelayV1;

/** The controls of the echo editor and what they do: the effects and echo switches, the
    three meters, the two send faders with their values and the send lock, the preset strip,
    the tap-point panel, the grid selector, the tempo value with its sync switch and the row
    of the selected tap (name, switch, time, level, pan, feedback, low and high cut, remove),
    which is rebound to the tap's parameters whenever the selection changes.

    User changes go to the processor with the control as their source (toggles send +1 and
    -1); as a view over the tap parameters 131..190 it hears of changes made elsewhere (host,
    presets, undo) and refreshes the panel's points and the row once per batch. Whether the
    displays run is the editor's decision (`applyDisplayRule`), asked for whenever the
    effects or echo switch changes, by a click or through its binding.

    Message thread only. The component that owns the children is the editor built on it.
*/
class DelayUICore : public juce::Slider::Listener,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener,
                    public juce::ChangeListener,
                    public MultiParametersAutomationControl
{
public:
    DelayUICore (VTPluginExtAPI& processor, VQGParameterList& parameterList, VTDelayV1& echo);
    ~DelayUICore() override;

    /** Rebinds and refreshes the tap row for the panel's selection; disables it without one. */
    void refreshTapControls();
    /** The tempo value shows the host tempo while synced, else parameter 127 (rounded). */
    void updateTempoDisplay();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void parameterChanged (int index) override;
    using MultiParametersAutomationControl::parameterChanged;

    // The parts, for the editor and for tests.
    FXStateButton* getBypassSwitch() const noexcept { return bypassSwitch.get(); }
    FXStateButton* getEchoSwitch() const noexcept { return echoSwitch.get(); }
    FXMeter* getInputMeter() const noexcept { return inputMeter.get(); }
    FXMeter* getSendMeter() const noexcept { return sendMeter.get(); }
    FXMeter* getReverbSendMeter() const noexcept { return reverbSendMeter.get(); }
    FXSlider* getSendFader() const noexcept { return sendFader.get(); }
    VTTextSlider* getSendValue() const noexcept { return sendValue.get(); }
    FXSlider* getReverbSendFader() const noexcept { return reverbSendFader.get(); }
    VTTextSlider* getReverbSendValue() const noexcept { return reverbSendValue.get(); }
    PresetComponent* getPresetStrip() const noexcept { return presetStrip.get(); }
    PointsPanel* getPointsPanel() const noexcept { return pointsPanel.get(); }
    FXComboBox* getGridSelector() const noexcept { return gridSelector.get(); }
    VTTextSlider* getTempoValue() const noexcept { return tempoValue.get(); }
    FXStateButton* getTempoSyncSwitch() const noexcept { return tempoSync.get(); }
    FXLabel* getTapLabel() const noexcept { return tapLabel.get(); }
    FXStateButton* getTapSwitch() const noexcept { return tapSwitch.get(); }
    VTTextSlider* getPanValue() const noexcept { return panValue.get(); }
    VTTextSlider* getFeedbackValue() const noexcept { return feedbackValue.get(); }
    FXStateButton* getLowCutSwitch() const noexcept { return lowCutSwitch.get(); }
    VTTextSlider* getLowCutValue() const noexcept { return lowCutValue.get(); }
    FXStateButton* getHighCutSwitch() const noexcept { return highCutSwitch.get(); }
    VTTextSlider* getHighCutValue() const noexcept { return highCutValue.get(); }
    FXClickButton* getRemoveButton() const noexcept { return removeButton.get(); }
    VTTextSlider* getTimeValue() const noexcept { return timeValue.get(); }
    FXStateButton* getSendLockSwitch() const noexcept { return sendLock.get(); }
    VTTextSlider* getVolumeValue() const noexcept { return volumeValue.get(); }

protected:
    /** Runs or stops the displays (timer, the echo's display feed, meters and arcs). */
    virtual void applyDisplayRule() = 0;

    void handlePendingRefresh() override;
    /** Adds the controls to the editor in their z-order, the tempo value set from the tempo. */
    void addControls (juce::Component& editor);
    void layOutControls (int editorHeight);
    int selectedTap() const;

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTDelayV1& echo;

private:
    void writeToggle (FXStateButton& toggle);
    void removeSelectedTap();
    void followTempoSync();

    ComponentSlot<FXStateButton> bypassSwitch, echoSwitch;
    ComponentSlot<FXMeter> inputMeter, sendMeter, reverbSendMeter;
    ComponentSlot<FXSlider> sendFader, reverbSendFader;
    ComponentSlot<VTTextSlider> sendValue, reverbSendValue;
    ComponentSlot<PresetComponent> presetStrip;
    ComponentSlot<PointsPanel> pointsPanel;
    ComponentSlot<FXComboBox> gridSelector;
    ComponentSlot<FXLabel> tapLabel;
    ComponentSlot<FXStateButton> tapSwitch;
    ComponentSlot<FXLabel> panIcon;
    ComponentSlot<VTTextSlider> panValue;
    ComponentSlot<FXLabel> feedbackIcon;
    ComponentSlot<VTTextSlider> feedbackValue;
    ComponentSlot<FXStateButton> lowCutSwitch;
    ComponentSlot<VTTextSlider> lowCutValue;
    ComponentSlot<FXStateButton> highCutSwitch;
    ComponentSlot<VTTextSlider> highCutValue;
    ComponentSlot<FXClickButton> removeButton;
    ComponentSlot<VTTextSlider> timeValue;
    ComponentSlot<VTTextSlider> tempoValue;
    ComponentSlot<FXStateButton> tempoSync;
    ComponentSlot<FXStateButton> sendLock;
    ComponentSlot<FXLabel> volumeIcon;
    ComponentSlot<VTTextSlider> volumeValue;
    bool tapsChanged = false;
};
