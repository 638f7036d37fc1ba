#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/DraggableComponent.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/ParameterForwarder.h"
#include "widgets/VTMultipleSlidersV1.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTStateButton.h"
#include "widgets/VTTextSlider.h"

#include <memory>

class VQGParameterList;
class VTSamplerEngine;
class VGLocalPluginController;

/** The "MIDI" page of the settings window: MIDI output, how generated MIDI is exported (one
    channel per string or key switches), MIDI-guitar mode with each string's channel and a
    button that reverses the channels, then the velocity response: the engine's velocity
    layer thresholds, velocity sensitivity and automatic note-off velocity.

    The options that are not parameters are written to the settings ("info") and to the
    parameter list's fields (relaxed atomics the engine and generators read) at once. The
    threshold editor changes the engine's list values in place, never its length.
    At most six strings get a channel box (the parameter list holds six channels).
    Message thread. */
class MidiPage : public DraggableComponent,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener
{
public:
    MidiPage (juce::Component* dragTarget, VTPluginExtAPI* processor, VQGParameterList* parameterList, VTSamplerEngine* engine,
              int stringCount, VGLocalPluginController* controller);
    ~MidiPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    int getChannelBoxCount() const noexcept { return channelCount; }
    VTSimpleComboBox* getChannelBox (int j) const noexcept { return j >= 0 && j < channelCount ? channelBoxes.element (j) : nullptr; }
    VTSimpleStateButton* getMidiOutSwitch() const noexcept { return midiOut.get(); }
    VTSimpleStateButton* getGuitarModeSwitch() const noexcept { return guitarMode.get(); }
    VTRadioButton* getExportButton (int i) const noexcept { return exportButtons.element (i); }
    FXClickTextButton* getInvertButton() const noexcept { return invert.get(); }
    FXStateButton* getAutoOffSwitch() const noexcept { return autoOff.get(); }
    VTMultipleSlidersV1* getThresholds() const noexcept { return thresholds.get(); }

private:
    VTSimpleStateButton* addCheckbox (ComponentSlot<VTSimpleStateButton>& slot, bool on, const char* tooltip);

    ComponentSlot<VTSimpleStateButton> midiOut;
    ComponentSlotArray<VTRadioButton, 2> exportButtons;
    ComponentSlot<VTSimpleStateButton> guitarMode;
    ComponentSlot<FXClickTextButton> invert;
    ComponentSlotArray<VTSimpleComboBox, 6> channelBoxes;
    ComponentSlot<FXStateButton> autoOff;
    ComponentSlot<VTMultipleSlidersV1> thresholds;
    ComponentSlot<VTSliderH> sensitivitySlider;
    ComponentSlot<VTTextSlider> sensitivityValue;
    VTPluginExtAPI* processor;
    VQGParameterList* parameterList;
    VTSamplerEngine* engine;
    int channelCount;
    VGLocalPluginController* controller;
    std::unique_ptr<ParameterForwarder> forwarder;
};
