#pragma once

#include "editor/VTMidiKeyboardV1.h"
#include "fxui/VTPeakMeterV4.h"
#include "widgets/ComponentSlot.h"
#include "widgets/PageCaption.h"
#include "widgets/FXComboBox.h"
#include "widgets/VTIndexButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTStateButton.h"
#include "widgets/VTTextSlider.h"

class VTPluginExtAPI;
class VQGParameterList;
class VTSamplerEngine;

/** The main page under the instrument view: microphone and master faders with the
    microphone mode, pan, doubling, the five layer faders, resonance release, capo with its
    logic switch, seven articulation buttons, play mode, automatic legato, open string
    first, stroke noise, fingering sound, sustain pedal, pitch-bend and vibrato wheels, the
    output meter and the on-screen keyboard. 1280 x 310.

    Every control but the articulation buttons is bound to its parameter and follows it by
    itself; the page forwards the user's changes to the processor. The articulation buttons
    send their key-switch note (note on, then off, velocity 30) through the plug-in
    controller like host MIDI; their lit state follows the play-mode code (update flag 15).

    Message thread only. The meter reads the engine's published output peaks.
*/
class VQGMainPanel : public juce::Component,
                     public juce::ChangeListener,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::ComboBox::Listener
{
public:
    static constexpr int numArticulations = 7;

    VQGMainPanel (const void* backgroundData, int backgroundSize, VTPluginExtAPI* processor, VQGParameterList* parameterList,
                  VTSamplerEngine* engine);
    ~VQGMainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Lights the articulation buttons of the current play-mode code (108: sustain and palm
        mute), then repaints the keyboard. */
    void updateArticulationButtons();
    /** The play mode box and auto legato are enabled only while the riffer is not playing. */
    void updatePlayControls();
    void repaintKeyboard();

    /** The key-switch note of articulation button i (sustain, palm mute, natural harmonic,
        SIO, LS, HP, SG). */
    static int articulationNote (int index) noexcept;

    VTStateButton* getArticulationButton (int i) const noexcept { return articulations.element (i); }
    VTPeakMeterV4* getMeter() const noexcept { return meter.get(); }
    VTMidiKeyboardComponentV1* getKeyboardViewport() const noexcept { return keyboard.get(); }
    VTMidiKeyboardV1* getKeyboard() const noexcept;
    VTBender* getPitchBend() const noexcept { return pitchBend.get(); }
    VTKnob* getDoublingWidth() const noexcept { return doublingWidth.get(); }
    VTComboBoxV1* getPlayMode() const noexcept { return playMode.get(); }
    VTComboBoxV1* getMicMode() const noexcept { return micMode.get(); }
    VTIndexButton* getAutoLegato() const noexcept { return autoLegato.get(); }
    VTIndexButton* getCapoLogic() const noexcept { return capoLogic.get(); }
    VTKnob* getKnob (int parameterIndex) const noexcept;
    /** The title image: the captions of the controls right of x 307, in the interface language
        of the page's construction (Chinese, else English). */
    const juce::Image& getTitleImage() const noexcept { return titleImage; }
    /** The captions the page draws itself: the controls left of the title image and below it. */
    static const std::vector<vgk::captions::Spot>& drawnCaptions();

private:
    void buildArticulations();
    void buildFaders();
    void buildKnobsAndSwitches();
    void buildKeyboardAndMeter();
    void buildSelectors();
    VTKnob* addKnob (ComponentSlot<VTKnob>& slot, double step, const char* image, int index, const char* tooltip);
    VTTextSlider* addValue (ComponentSlot<VTTextSlider>& slot, double step, int index, const juce::String& name,
                            const char* tooltip);
    VTStateButton* addSwitch (ComponentSlot<VTStateButton>& slot, const char* image, int index, const char* tooltip);
    void setParameter (int index, float value, VTAutomationControl* source);
    static int boundIndex (juce::Component*);

    juce::Image backgroundImage, titleImage;
    VTPluginExtAPI* processor;
    VQGParameterList* parameterList;
    VTSamplerEngine* engine;

    ComponentSlotArray<VTStateButton, numArticulations> articulations;
    ComponentSlotArray<VTKnob, 3> mixerFaders;
    ComponentSlotArray<VTTextSlider, 3> mixerValues;
    ComponentSlot<VTKnob> pan, doublingWidth, release, capo;
    ComponentSlot<VTTextSlider> panValue, doublingValue, releaseValue, capoValue;
    ComponentSlot<VTStateButton> doublingSwitch;
    ComponentSlotArray<VTKnob, 5> layerFaders;
    ComponentSlotArray<VTTextSlider, 5> layerValues;
    ComponentSlot<VTStateButton> fingeringSound;
    ComponentSlot<VTBender> pitchBend;
    ComponentSlot<VTKnob> vibrato;
    ComponentSlot<VTMidiKeyboardComponentV1> keyboard;
    ComponentSlot<VTPeakMeterV4> meter;
    ComponentSlot<VTStateButton> sustainPedal;
    ComponentSlot<VTComboBoxV1> playMode;
    ComponentSlot<VTIndexButton> autoLegato;
    ComponentSlot<VTStateButton> openStringFirst, strokeNoise;
    ComponentSlot<VTComboBoxV1> micMode;
    ComponentSlot<VTIndexButton> capoLogic;
};
