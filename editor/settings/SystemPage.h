#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/DraggableComponent.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/FXLabel.h"
#include "widgets/ParameterForwarder.h"
#include "widgets/VTEnvelopeCurve.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTTextSlider.h"

#include <memory>

class VQGParameterList;
class VTSamplerEngine;

/** The "System" page of the settings window: the sample library's folder (Browse), master
    tune, the voice limit with a live read-out of the voices sounding and the sample memory,
    pitch-bend range and poly bend, and the modulation wheel's envelope, range and automatic
    modulation. Every control but the folder is bound to its parameter; its switches send 1
    on and -1 off.

    The read-out runs every 500 ms while the page exists (shown or not): the voice limit
    cannot be changed while voices sound. A chosen folder goes to the processor, which
    stores and reloads it; when it accepts, the desktop's "SamplePath" value (only when it
    already exists) takes the folder above it.

    Message thread. It reads the engine's voice count and memory figures (atomics) and
    writes nothing the audio thread reads except through the processor's parameter path. */
class SystemPage : public DraggableComponent,
                   public juce::Button::Listener,
                   public juce::Timer
{
public:
    SystemPage (juce::Component* dragTarget, VTPluginExtAPI* processor, VQGParameterList* parameterList, VTSamplerEngine* engine);
    ~SystemPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    /** What a chosen folder does (the chooser's answer; empty: cancelled). */
    void folderChosen (const juce::String& path);

    /** "812.50MB": megabytes with two decimals. */
    static juce::String memoryText (float megabytes);

    /** The desktop value the folder's parent is stored in. */
    static juce::String samplePathKey();

    VTSimpleLabel* getFolderLabel() const noexcept { return folderLabel.get(); }
    VTSimpleLabel* getVoicesLabel() const noexcept { return voicesLabel.get(); }
    VTSimpleLabel* getMemoryLabel() const noexcept { return memoryLabel.get(); }
    FXClickTextButton* getBrowseButton() const noexcept { return browse.get(); }
    VTSliderH* getVoiceLimitSlider() const noexcept { return maxVoicesSlider.get(); }
    VTTextSlider* getVoiceLimitValue() const noexcept { return maxVoicesValue.get(); }
    FXStateButton* getPolyBendSwitch() const noexcept { return polyBend.get(); }
    FXStateButton* getAutoModSwitch() const noexcept { return autoMod.get(); }
    const juce::FileChooser* getChooser() const noexcept { return chooser.get(); }

private:
    VTSliderH* addSlider (ComponentSlot<VTSliderH>& slot, int index, const char* title);
    VTTextSlider* addValue (ComponentSlot<VTTextSlider>& slot, int index, const juce::String& name, const char* title);
    FXStateButton* addSwitch (ComponentSlot<FXStateButton>& slot, int index, const char* tooltip);
    VTSimpleLabel* addLabel (ComponentSlot<VTSimpleLabel>& slot, const char* title, const juce::String& text);

    VTPluginExtAPI* processor;
    VTSamplerEngine* engine;
    VQGParameterList* parameterList;
    std::unique_ptr<ParameterForwarder> forwarder;
    std::unique_ptr<juce::FileChooser> chooser;
    ComponentSlot<FXClickTextButton> browse;
    ComponentSlot<VTSimpleLabel> folderLabel;
    ComponentSlot<VTSliderH> masterTuneSlider;
    ComponentSlot<VTTextSlider> masterTuneValue;
    ComponentSlot<VTSliderH> maxVoicesSlider;
    ComponentSlot<VTTextSlider> maxVoicesValue;
    ComponentSlot<VTSimpleLabel> voicesLabel, memoryLabel;
    ComponentSlot<VTSliderH> bendRangeSlider;
    ComponentSlot<VTTextSlider> bendRangeValue;
    ComponentSlot<FXStateButton> polyBend;
    ComponentSlot<VTAHDSCurve> modEnvelope;
    ComponentSlot<VTTextSlider> modTime, modPitchRange, modVolumeRange;
    ComponentSlot<FXStateButton> autoMod;
};
