#pragma once

#include "fxui/DisplayRest.h"

#include "fxui/EQUICore.h"
#include "presetui/PresetComponent.h"
#include "widgets/FXMeter.h"
#include "widgets/FXSlider.h"
#include "widgets/GLSubComponent.h"

class VTWaveHistory;

/** The module half of the equaliser editor: the equaliser and effects switches, the preset
    strip, the make-up gain fader and value and the output meter. Whether the displays run
    is the editor's decision (`updateActivity`). Message thread only. */
class EQPanel : public EQUICore
{
public:
    EQPanel (VTPluginExtAPI& processor, VQGParameterList& parameterList, VTEQV1& equaliser);
    ~EQPanel() override;

    /** Runs or stops the spectrum, the meter and the equaliser's analysis. */
    virtual void updateActivity() = 0;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    FXStateButton* getEqualiserSwitch() const noexcept { return equaliserSwitch.get(); }
    FXStateButton* getBypassSwitch() const noexcept { return bypassSwitch.get(); }
    PresetComponent* getPresetStrip() const noexcept { return presetStrip.get(); }
    FXSlider* getMakeupFader() const noexcept { return makeupFader.get(); }
    VTTextSlider* getMakeupValue() const noexcept { return makeupValue.get(); }
    FXMeter* getMeter() const noexcept { return meter.get(); }

protected:
    void addModuleChildren (juce::Component& editor);
    void layOutModuleControls (int editorHeight);

    ComponentSlot<FXStateButton> equaliserSwitch;
    ComponentSlot<PresetComponent> presetStrip;
    ComponentSlot<FXStateButton> bypassSwitch;
    ComponentSlot<FXSlider> makeupFader;
    ComponentSlot<VTTextSlider> makeupValue;
    ComponentSlot<FXMeter> meter;
};

/** The "EQ" page of the effects rack: edits the eight-band equaliser (parameters 46 and
    59..124) and shows its live input and output spectra behind the band points.

    The page is a node of the rack's OpenGL tree: while the rack renders with OpenGL, the
    rack draws this page's background and then `renderGL` draws the spectra; otherwise the
    page paints its background and the same spectra in software. The displays run only
    while the page is shown, the equaliser is on (59) and the effects are in (46): then a
    20 ms timer (the equaliser's display rate) moves one analysis block per curve and one
    meter point per tick, and the equaliser analyses; otherwise the timer stops, the
    analysis stops, the curves fall flat and the meter reads -60 dB.

    Threads: everything on the message thread except `renderGL`, `glContextCreated` and
    `glContextClosing`, which the rack's OpenGL render thread calls; they touch only the
    spectrum record, whose curves reach them through its hand-over (EQGLCore).
*/
class VTEQUIV1 : public EQPanel,
                 public juce::Timer,
                 public EQGLCore,
                 public GLSubComponent
{
public:
    static constexpr int pointRadius = 9;

    VTEQUIV1 (VTPluginExtAPI& processor, VQGParameterList& parameterList, juce::Image background,
              juce::OpenGLContext* context, juce::Rectangle<int> parentBounds);
    ~VTEQUIV1() override;

    void updateActivity() override;
    bool isActive() const noexcept { return active; }
    /** The instrument plays: a display at rest (a second without news) ticks fast again. */
    void wake();

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void renderGL (float renderScale) override;
    void glContextClosing() override;
    void glContextCreated() override;

private:
    void clearDisplays();

    VTWaveHistory& leftLevel;
    VTWaveHistory& rightLevel;
    bool active = false;
    DisplayRest rest;
};
