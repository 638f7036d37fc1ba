// The tab player's cost per engine sample while it plays a beat with twelve running note
// modules after a strum, the notation strip's repaint of the visible part of a 500-measure
// track at 1x and 2x (software renderer), and the Tab page built and painted once over a
// loaded song (what showing the page first costs).

#include "bench/GuiBench.h"
#include "control/VTStrummer.h"
#include "engine/VGLocalPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"
#include "widgets/ImageLoading.h"
#include "tabui/VTTabPanelV1.h"
#include "tabui/VTTabNotationView.h"
#include "tab/VTTabPlayer.h"
#include "tools/snapshot/subjects/TabSongBuilder.h"

#include <benchmark/benchmark.h>

namespace
{
using B = vgk::tabsong::TabSongBuilder;

/** A strummed chord, then six bent notes with tremolo picking: twelve modules. */
TabLoadResult twelveModuleSong()
{
    B song;
    song.addTrack();
    song.addMeasure();
    // The beats of 4, 2 and 4 are a quarter, a half and a quarter, which together fill one 4/4
    // measure.
    song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
    std::vector<TabNote> notes;
    // One note on each of the six strings, each with a bend and a tremolo: 6 x 2 gives the twelve
    // modules.
    for (int s = 1; s <= 6; ++s)
    {
        auto n = B::note (s, 5);
        // The bend climbs from 0 to 4 by position 600 and then holds 4 until 1200.
        n.effects.bend = { true, 1, 100, { { 0, 0 }, { 600, 4 }, { 1200, 4 } } };
        n.effects.hasTremoloPicking = true;
        n.effects.tremoloPickingDuration.value = 32;
        notes.push_back (n);
    }
    song.addBeat (2, notes);
    song.addBeat (4);
    return song.finishAsLoad();
}
} // namespace

static void BM_TabPlayerTickPerSample (benchmark::State& state)
{
    std::atomic<int> stringChannels[6] = { 0, 1, 2, 3, 4, 5 };
    VTSamplerEngine engine (2, 4096, nullptr, stringChannels);
    VQGParameterList list { nullptr, &engine, nullptr };
    list.applyAllParameters();
    VTStrummer strummer (&engine);
    VGLocalPluginController controller (nullptr, &engine);
    // Both fields state the same tempo, 120 beats per minute: 2 beats per second is 2 / 44100 per
    // sample and 0.002 per millisecond. The player gets a pointer to the first one, so it has to
    // be set before the start.
    list.beatsPerSample = 2.0 / 44100.0;
    list.beatsPerMillisecond = 0.002;

    TabPlayerLinks links;
    links.engine = &engine;
    links.controller = &controller;
    links.parameters = &list;
    links.strummer = &strummer;
    VTTabPlayer player (links);
    player.installSong (twelveModuleSong());
    list.setParameterNotifying (40, 1.0f, true, false);   // loop

    player.start (1.0, 1.0, &list.beatsPerSample, 0.0, true, false);
    // Into the second beat, where the twelve modules run.
    for (int k = 0; k < 22050 + 100; ++k)
        player.tick();
    // Read before the timing starts, so it shows how many modules run at the sample where
    // measuring begins.
    state.counters["modules"] = (double) player.getModuleCount();

    for (auto _ : state)
        benchmark::DoNotOptimize (player.tick());

    state.SetItemsProcessed (state.iterations());
    // The player, the strummer and the controller are declared after the engine and so are
    // destroyed before it; emptying the engine here happens while they all still exist.
    engine.removeAllGenerators();
}
BENCHMARK (BM_TabPlayerTickPerSample);

static void BM_TabStripRepaintOf500Measures (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();

    B song;
    song.addTrack();
    // Each measure adds up to a whole note: 1/8 + 1/8 + 1/16 + 1/16 + 1/8 + 1/4 + 1/4. The m % 20
    // varies one fret from 0 to 19, so the measures are not all alike.
    for (int m = 0; m < 500; ++m)
    {
        song.addMeasure();
        song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
        song.addBeat (8, { B::note (2, 12), B::note (4, 10) });
        song.addBeat (16, { B::note (1, m % 20) });
        song.addBeat (16, { B::note (1, 3) });
        song.addBeat (8, { B::note (3, 5) });
        song.addBeat (4, { B::note (5, 3) });
        song.addBeat (4);
    }
    // Empty links are enough here, because the player only supplies the song and the position and
    // is never ticked.
    VTTabPlayer player { TabPlayerLinks {} };
    player.installSong (song.finishAsLoad());
    // Goes to about the middle of the track, so the painted part has many measures on both sides.
    player.jumpTo (250, 0);

    juce::Viewport viewport;
    viewport.setSize (1188, 162);
    VTTab tab (player, &viewport, nullptr);
    tab.syncToPlayer();

    const float scale = (float) state.range (0);
    // Taken once, after the sync, so every iteration paints the same area.
    const auto view = viewport.getViewArea();
    // The software image type keeps JUCE's own renderer at work on every platform. A view of 1188
    // x 162 at scale 2 needs 2376 x 324 pixels.
    juce::Image image (juce::Image::ARGB, (int) (view.getWidth() * scale), (int) (view.getHeight() * scale), true,
                       juce::SoftwareImageType());
    for (auto _ : state)
    {
        // The image has an alpha channel and is reused, so without the clear each frame would
        // blend over the one before. The clear is part of the measured time.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Set after the scale, so the offset is in component units; it brings the view's top left
        // corner to the image's corner. The clip that follows is then in the strip's own
        // coordinates and limits the painting to the visible part.
        g.setOrigin (-view.getX(), -view.getY());
        g.reduceClipRegion (view);
        tab.paintEntireComponent (g, true);
    }
    state.counters["width"] = (double) tab.getWidth();
}
BENCHMARK (BM_TabStripRepaintOf500Measures)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_TabPageBuildAndFirstPaint (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VQGParameterList list;
    list.applyAllParameters();
    TabPlayerLinks links;
    links.parameters = &list;
    // Points into the parameter list, which is declared before the player and therefore outlives
    // it.
    links.hasSongFlag = &list.tabHasSong;
    VTTabPlayer player (links);

    B song;
    song.addTrack();
    for (int m = 0; m < 64; ++m)
    {
        song.addMeasure();
        song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
        song.addBeat (8, { B::note (2, 12), B::note (4, 10) });
        song.addBeat (4, { B::note (1, m % 20) });
        song.addBeat (2, { B::note (3, 5) });
    }
    player.installSong (song.finishAsLoad());

    // Loaded outside the loop, so fetching this background is not counted as a cost of the page.
    const auto ground = loadNamedImage ("TabBG01_png");
    for (auto _ : state)
    {
        // A new page in every iteration, so its construction, first paint and destruction are all
        // timed.
        VTTabPanelV1 page (ground, player, nullptr, list, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize (vgk::bench::paintComponent (page, (float) state.range (0)));
    }
}
BENCHMARK (BM_TabPageBuildAndFirstPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
