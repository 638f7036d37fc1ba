#pragma once

#include "fxui/DisplayRest.h"

#include "fxui/CompUICore.h"
#include "fxui/WaveUIGL.h"
#include "widgets/GLSubComponent.h"

/** The "Compressor" page of the effects rack: edits the compressor (parameters 46..56) and
    shows what it does: the transfer curve with its handles over the scrolling input, output
    and gain-reduction history, and the input, gain-reduction and output meters.

    The displays run only while the page is shown, the compressor is on (47) and the effects
    are in (46): then a 13 ms timer takes one point from each of the compressor's meter
    queues, scrolls the history by one point (whether or not a point came, so the trace
    keeps moving) and moves the meters every 4th tick; the compressor feeds its queues only
    while its meter flag is set. Otherwise the timer stops, the flag is cleared, the queues
    are drained and the history and meters fall back (levels to -60 dB, reduction to 0 dB).

    The page is a node of the rack's OpenGL tree: while the rack renders with OpenGL it draws
    the page's background and then `renderGL` draws the history; otherwise the page paints
    both in software.

    Threads: everything on the message thread except `renderGL`, `glContextCreated` and
    `glContextClosing`, which the rack's OpenGL render thread calls; they touch only the
    history's render side (WaveUIGL's hand-over).
*/
class VTCompUIV1 : public GLSubComponent,
                   public CompUICore,
                   public WaveUIGL,
                   public juce::Timer
{
public:
    static constexpr int timerMs = 13;
    static constexpr int ticksPerMeterUpdate = 4;
    static constexpr float emptyLevelDb = -70.0f;

    VTCompUIV1 (VTPluginExtAPI& processor, VQGParameterList& parameterList, juce::Image background,
                juce::OpenGLContext* context, juce::Rectangle<int> rackView);
    ~VTCompUIV1() override;

    void updateDisplays() override;
    bool areDisplaysRunning() const noexcept { return running; }
    /** The instrument plays: a display at rest (a second without news) ticks fast again. */
    void wake();

    void timerCallback() override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void renderGL (float renderScale) override;
    void glContextCreated() override;
    void glContextClosing() override;

    /** The values last read from the meter queues: input and output (left, right) and the
        gain reduction, in dB. */
    float getLastInput (int channel) const noexcept { return lastInput[channel & 1]; }
    float getLastOutput (int channel) const noexcept { return lastOutput[channel & 1]; }
    float getLastGainReduction() const noexcept { return lastGainReduction; }

private:
    bool shownInRack() const;
    bool paintsWave() const noexcept;
    void resetDisplays();

    float lastInput[2] { emptyLevelDb, emptyLevelDb }, lastOutput[2] { emptyLevelDb, emptyLevelDb };
    float lastGainReduction = 0.0f;
    int ticks = 0;
    bool running = false;
    DisplayRest rest;
};
