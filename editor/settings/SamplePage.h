#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/DraggableComponent.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/VTEnvelopeCurve.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTStateButton.h"

class VQGParameterList;
class VTSamplerEngine;

/** The "Sample" page of the settings window: how the sampler picks among a note's
    alternative takes (separate, round robin, random), the extra takes switch, a reset of
    every group's take position, and the global sample envelope. Everything but the reset is
    a parameter; the reset moves the engine's round-robin positions back to the first take.
    Message thread. */
class SamplePage : public DraggableComponent,
                   public juce::Button::Listener
{
public:
    SamplePage (juce::Component* dragTarget, VTPluginExtAPI* processor, VQGParameterList* parameterList, VTSamplerEngine* engine);
    ~SamplePage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    FXStateButton* getCyclePlusSwitch() const noexcept { return cyclePlus.get(); }
    FXClickTextButton* getResetButton() const noexcept { return reset.get(); }
    VTRadioButton* getCycleModeButton (int i) const noexcept { return cycleModes.element (i); }

private:
    VTPluginExtAPI* processor;
    VQGParameterList* parameterList;
    VTSamplerEngine* engine;
    ComponentSlot<FXStateButton> cyclePlus;
    ComponentSlot<FXClickTextButton> reset;
    ComponentSlot<VTADSRCurve> envelope;
    VTRadioGroup cycleGroup;
    ComponentSlotArray<VTRadioButton, 3> cycleModes;
};
