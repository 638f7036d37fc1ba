#pragma once

#include "fxui/DisplayRest.h"

#include "fxui/ImpulseWaterfallUI.h"
#include "presetui/PresetComponent.h"
#include "parameters/VTAutomationControl.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXLabel.h"
#include "widgets/FXMeter.h"
#include "widgets/FXRadioButton.h"
#include "widgets/FXSlider.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTTextSlider.h"

#include <array>
#include <set>

class VTPluginExtAPI;
class VQGParameterList;
class VTReverbV1;
class VTWaveHistory;

/** The "Reverb" page of the effects rack: edits the convolution reverb (parameters 191..200
    and the effects switch 46), chooses one of the four built-in impulse responses with image
    tabs, names the impulse in use, draws the waterfall of its spectrum and shows input and
    output meters. Painted in software: the rack's OpenGL frames draw nothing for it.

    Every control is bound to its parameter; the page listens to all of them (and is itself
    bound to 194, the impulse type) so that changes from the host or a preset update the
    tabs, the name and the waterfall. The name and tabs follow the type the reverb really
    uses, so the user file of a preset shows as "3rd Party" with no tab on.

    Twins (a knob and a value field on one parameter: size, pre-delay, bass, treble) follow
    each other while dragged and write the parameter once, when the drag ends; a change that
    is not part of a drag (a wheel step without drag notification, a screen reader) writes at
    once. The send fader and field and the volume field write on every change.

    Displays run while the page is shown, the reverb is on (191) and the effects are in (46):
    a 50 ms timer moves one meter point per channel and the reverb feeds its meters;
    otherwise the timer stops, the feed stops, the queues are emptied and the meters read
    -60 dB. The waterfall is recomputed on an impulse change (type, size, shelves) from a
    copy of the impulse the reverb hands out; while the page is hidden the recomputation
    waits until it shows.

    Message thread only.
*/
class VTReverbUIV1 : public juce::ImageComponent,
                     public juce::Slider::Listener,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public juce::Timer,
                     public VTAutomationControl
{
public:
    static constexpr int timerMs = 50;
    static constexpr float meterFloorDb = -60.0f;

    VTReverbUIV1 (VTPluginExtAPI& processor, VQGParameterList& parameterList, juce::Image background);
    ~VTReverbUIV1() override;

    /** The rack's overlay: the image shown instead of the background while it is switched on. */
    void setSecondImage (juce::Image overlay);
    void showSecondImage (bool show);
    bool isShowingSecondImage() const noexcept { return showingSecond; }

    /** Applies the rule of when the displays run (the rack calls it when it is shown or hidden). */
    void updateActivity();
    bool isActive() const noexcept { return active; }
    /** The instrument plays: a display at rest (a second without news) ticks fast again. */
    void wake();

    /** The pre-delay zone of a pre-delay in milliseconds: 0 below 125, 1 below 250, 2 below
        375, 3 from there. */
    static int preDelayZoneFor (float milliseconds) noexcept;

    void visibilityChanged() override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void parameterChanged() override;

    //==============================================================================
    // The parts, for the rack and for tests.
    FXMeter* getInputMeter() const noexcept { return inputMeter.get(); }
    FXMeter* getOutputMeter() const noexcept { return outputMeter.get(); }
    PresetComponent* getPresetStrip() const noexcept { return presetStrip.get(); }
    FXStateButton* getBypassSwitch() const noexcept { return bypassSwitch.get(); }
    FXStateButton* getReverbSwitch() const noexcept { return reverbSwitch.get(); }
    VTKnob* getSizeKnob() const noexcept { return sizeKnob.get(); }
    VTKnob* getPreDelayKnob() const noexcept { return preDelayKnob.get(); }
    VTKnob* getBassKnob() const noexcept { return bassKnob.get(); }
    VTKnob* getTrebleKnob() const noexcept { return trebleKnob.get(); }
    FXRadioButton* getImpulseTab (int i) const noexcept { return tabs.element (i); }
    FXLabel* getImpulseName() const noexcept { return impulseName.get(); }
    VTTextSlider* getSizeValue() const noexcept { return sizeValue.get(); }
    VTTextSlider* getPreDelayValue() const noexcept { return preDelayValue.get(); }
    VTTextSlider* getBassValue() const noexcept { return bassValue.get(); }
    VTTextSlider* getTrebleValue() const noexcept { return trebleValue.get(); }
    FXSlider* getSendFader() const noexcept { return sendFader.get(); }
    VTTextSlider* getSendValue() const noexcept { return sendValue.get(); }
    VTTextSlider* getVolumeValue() const noexcept { return volumeValue.get(); }
    FXStateButton* getBassSwitch() const noexcept { return bassSwitch.get(); }
    FXStateButton* getTrebleSwitch() const noexcept { return trebleSwitch.get(); }
    FXStateButton* getSendLock() const noexcept { return sendLock.get(); }
    IRSpectrumUI* getSpectrum() const noexcept { return spectrum.get(); }
    /** Waterfall recomputations so far (tests). */
    int getSpectrumUpdates() const noexcept { return spectrumUpdates; }

private:
    void buildControls();
    void addChildren();
    void resetDisplays();
    /** The other control of a twin pair, or null for a control that is not a twin. */
    juce::Slider* twinOf (juce::Slider* slider) const;
    /** Writes a slider's value to its parameter, then brings the waterfall or the pre-delay
        zone up to date as the parameter asks. */
    void writeSlider (juce::Slider* slider);
    void updateImpulseDisplay();
    void showImpulseName (const juce::String& name);
    void refreshSpectrum();
    void refreshPreDelayZone();

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTReverbV1& reverb;
    juce::Image backgroundImage, secondImage;
    bool showingSecond = false;

    ComponentSlot<FXMeter> inputMeter, outputMeter;
    ComponentSlot<PresetComponent> presetStrip;
    ComponentSlot<FXStateButton> bypassSwitch;
    ComponentSlot<VTKnob> sizeKnob, preDelayKnob, trebleKnob, bassKnob;
    ComponentSlot<FXStateButton> reverbSwitch;
    ComponentSlotArray<FXRadioButton, 4> tabs;
    ComponentSlot<FXLabel> impulseName, preDelayIcon;
    ComponentSlot<VTTextSlider> sizeValue, preDelayValue, bassValue, trebleValue;
    ComponentSlot<FXSlider> sendFader;
    ComponentSlot<VTTextSlider> sendValue;
    ComponentSlot<FXLabel> volumeIcon;
    ComponentSlot<VTTextSlider> volumeValue;
    ComponentSlot<FXStateButton> bassSwitch, trebleSwitch, sendLock;
    ComponentSlot<IRSpectrumUI> spectrum;

    std::array<VTWaveHistory*, 4> levels {};   // input left, input right, output left, output right
    std::array<float, 4> lastLevels {};
    std::set<juce::Slider*> dragging;
    bool active = false;
    DisplayRest rest;
    bool spectrumStale = true;
    int spectrumUpdates = 0;
    juce::AudioBuffer<float> impulseCopy;
};
