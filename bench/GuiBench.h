#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <string>

/** Helpers of the GUI benchmarks (bench/GuiBench.cpp and later ones).

    `ensureGuiRunning` sets up the framework's GUI once (this thread becomes the message
    thread); `paintComponent` paints a component and its children in software into an image at
    a scale, the way the screen and the snapshots get it:

        static void BM_MyKnob (benchmark::State& state)
        {
            vgk::bench::ensureGuiRunning();
            MyKnob knob;
            knob.setSize (54, 58);
            for (auto _ : state)
                benchmark::DoNotOptimize (vgk::bench::paintComponent (knob, (float) state.range (0)));
        }
        BENCHMARK (BM_MyKnob)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

    Benchmarks that open windows need a display: run `make bench` under scripts/with-xvfb.sh.
*/
class Vgk2AudioProcessor;

namespace vgk::bench
{

void ensureGuiRunning();

juce::Image paintComponent (juce::Component& component, float scale);

/** For its lifetime, OpenGL on a software renderer is kept (true) or left for the software
    paint as the product decides with nothing set (false): VGK_GL_ALLOW_SOFTWARE, which this
    program sets for every benchmark, is set or unset and put back afterwards. */
class ScopedSoftwareOpenGL
{
public:
    explicit ScopedSoftwareOpenGL (bool allowed);
    ~ScopedSoftwareOpenGL();

private:
    std::string previous;
    bool wasSet = false;
};

/** Runs pending messages for about `milliseconds`. */
void pumpMessages (int milliseconds);

/** The process's resident memory now, in MiB (/proc/self/statm). */
double residentMiB();

/** The instrument the effects-page benchmarks share: the snapshot tool's, built once (sets
    up the GUI first). */
Vgk2AudioProcessor& effectsBenchInstrument();

/** The 2560 x 620 page ground the editor hands the effects rack: plain graphite. */
juce::Image effectsRackGround();

/** Shows a wrapped effects page on the desktop with its OpenGL rendering on and times one
    rendered frame per iteration (a frame that does not come within 5 s ends the wait). */
template <typename WrappedPage>
void timeRenderedFrames (benchmark::State& state, WrappedPage& page)
{
    auto* rack = page.getPanel();
    page.addToDesktop (0);
    page.setVisible (true);
    page.setRendering (true);
    for (auto _ : state)
    {
        const int target = rack->getRenderedFrames() + 1;
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        rack->requestFrame();   // the rack draws on demand
        while (rack->getRenderedFrames() < target && juce::Time::getMillisecondCounter() < end)
            pumpMessages (1);
    }
    page.setRendering (false);
}

} // namespace vgk::bench
