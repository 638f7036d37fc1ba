#pragma once

#include "fxui/DisplayRest.h"

#include "fxui/DelayGLCore.h"
#include "fxui/DelayUICore.h"
#include "widgets/GLSubComponent.h"

/** The "Echo" page of the effects rack: edits the six-tap echo (parameters 46 and
    125..190) with its tap-point panel, the selected tap's row, tempo and grid, the two sends
    with their lock, and shows the echo's input, send and reverb-send levels on three meters
    and the recent send levels as two half-circles behind everything.

    The page is a node of the rack's OpenGL tree: while the rack renders with OpenGL, the
    rack draws this page's background and `renderGL` draws the half-circles; otherwise the
    page paints its background and the same half-circles in software. The displays run only
    while the page is shown, the echo is on (125) and the effects are in (46): then a 20 ms
    timer reads one point from each of the echo's six level histories per tick, and the echo
    feeds them; otherwise the timer stops, the feed stops, the histories are emptied, the
    half-circles collapse and the meters read -60 dB. The feed is switched only here, by that
    rule, never merely because the page was built.

    Threads: everything on the message thread except `renderGL`, `glContextCreated` and
    `glContextClosing`, which the rack's OpenGL render thread calls; they touch only the
    circle view, whose arcs reach them through its hand-over (DelayGLCore).
*/
class VTDelayUIV1 : public GLSubComponent,
                    public DelayUICore,
                    public DelayGLCore,
                    public juce::Timer
{
public:
    static constexpr int displayPeriodMs = 20;

    VTDelayUIV1 (VTPluginExtAPI& processor, VQGParameterList& parameterList, juce::Image background,
                 juce::OpenGLContext* context, juce::Rectangle<int> parentBounds);
    ~VTDelayUIV1() override;

    /** Whether the displays should run: shown (with every parent), echo on, effects in. */
    bool shouldRunDisplays() const;
    bool areDisplaysRunning() const noexcept { return displaysOn; }
    /** The instrument plays: a display at rest (a second without news) ticks fast again. */
    void wake();
    /** Meters to -60 dB, half-circles collapsed and idle, the echo's histories emptied. */
    void resetDisplays();
    void applyDisplayRule() override;

    void timerCallback() override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void renderGL (float renderScale) override;
    void glContextCreated() override;
    void glContextClosing() override;

private:
    /** Reads one reading into the meters and half-circles; true when anything drawn moved. */
    bool showNextReading();

    bool displaysOn = false;
    DisplayRest rest;
};
