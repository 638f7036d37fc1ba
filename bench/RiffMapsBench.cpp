// The riff editor's note maps and time ruler on a 200-measure 4/4 riff with 6,000 notes and
// 400 strum blocks, in a 1,280 x 700 view: a paint of the visible part of either map at 1x
// and 2x (also at the smallest zoom), a 100 px scroll step with its repaint, the ruler's grid
// rebuild and paint, a hover test, and a move step of 1,000 selected notes with relinking.

#include "bench/GuiBench.h"
#include "bench/RiffBenchNotes.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/notemaps/PianoRollMap.h"
#include "riffeditor/maps/notemaps/StringMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int viewWidth = 1280, viewHeight = 700;

// One riff behind three viewports, for the piano roll, the string map and the ruler, which share a
// horizontal scroll bar so that one range change moves them all. The maps and the ruler are handed
// addresses of members here, so the object has to stay where it was built.
struct MapsBench : juce::Component, SilentRiffViewerLinks
{
    /** A zoom of 0 means the smallest the editor allows: the whole riff across the view. */
    explicit MapsBench (float zoomValue) : SilentRiffViewerLinks (false), zoom (zoomValue)
    {
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (200);
        // Needs the measure count set first. At 1,920 ticks a measure, 200 measures are 384,000
        // ticks, and 1,260 px over them gives about 0.0033 px per tick. Dividing by the scale at
        // zoom 1 turns that into a zoom, and the product for ppt below turns it back.
        minimumZoom = (float) (viewWidth - 20) / (float) riffer.getLengthTicks() / riffScale::pixelsPerTickAtZoom1;
        if (zoom <= 0.0f)
            zoom = minimumZoom;
        // A fixed seed gives each benchmark and each run the same notes.
        juce::Random random (7);
        // Velocities run from 40 to 119. With 384,000 ticks the starts wrap at 383,520, so the
        // last seven of the 6,000 notes land at the riff's beginning, from tick 32 on.
        vgk::bench::addScatteredNotes (riffer, random, 6000, 40, 80);
        // Comes after the notes because it ends by linking them along their strings. 400 blocks of
        // 960 ticks cover the same 384,000 ticks.
        vgk::bench::addStrumRowAndLink (riffer, 400);
        ppt = zoom * riffScale::pixelsPerTickAtZoom1;

        // The context is a local, but what it points to are members declared before the maps, so
        // they are still there when the maps are destroyed.
        RiffMapContext c;
        c.riffer = &riffer;
        c.pixelsPerTick = &ppt;
        c.zoom = &zoom;
        c.minimumZoom = &minimumZoom;
        c.playbackRunning = &playing;
        c.playPosition = &playPosition;
        c.noteLabelMode = &labelMode;
        c.theme = &theme;
        c.timeRuler = &ruler;
        c.toolManager = &tools;
        c.selection = &selection;
        c.auditionEnabled = [this] { return audition; };
        pane = std::make_unique<PianoRollViewLeftPane> (riffer, &verticalScale, [] (int, int, bool) {}, [] (int) {});
        stringPane = std::make_unique<StringViewLeftPane> (riffer, [] (int) {});
        stringPane->setSize (89, viewHeight);
        pianoRoll = std::make_unique<PianoRollMap> (c, *pane, [] {});
        stringMap = std::make_unique<StringMap> (c, *stringPane, [] {});
        pianoRoll->setConnectNotesInString (true);
        // Only the piano roll gets the vertical bar; the string map and the ruler scroll sideways
        // alone.
        pianoView = std::make_unique<VTViewport> (pianoRoll.get(), &horizontal, &vertical);
        stringView = std::make_unique<VTViewport> (stringMap.get(), &horizontal, nullptr);
        rulerView = std::make_unique<VTViewport> (&ruler, &horizontal, nullptr);
        for (auto* v : { pianoView.get(), stringView.get(), rulerView.get() })
        {
            addAndMakeVisible (*v);
            horizontal.addListener (v);
        }
        vertical.addListener (pianoView.get());
        setSize (viewWidth, viewHeight);
        pianoView->setSize (viewWidth, viewHeight);
        stringView->setSize (viewWidth, viewHeight);
        rulerView->setSize (viewWidth, MapHeadComponent::preferredHeight);
        horizontal.setSize (viewWidth, 12);
        vertical.setSize (12, viewHeight);
        // The maps take their widths from the zoom here, before the scroll limits and the ruler's
        // width are read from them.
        pianoRoll->updateZoomAndWidth();
        stringMap->updateZoomAndWidth();
        horizontal.setRangeLimits (0.0, pianoRoll->getWidth(), juce::dontSendNotification);
        // Starts a third of the way in, away from the riff's edges. JUCE keeps the range inside
        // its limits, so a map no wider than the view starts at 0 instead.
        horizontal.setCurrentRange (pianoRoll->getWidth() / 3.0, viewWidth, juce::sendNotificationSync);
        // The limit is at least the view's height, so a map lower than the view has nothing to
        // scroll.
        vertical.setRangeLimits (0.0, juce::jmax (pianoRoll->getHeight(), viewHeight), juce::dontSendNotification);
        vertical.setCurrentRange (0.0, viewHeight, juce::sendNotificationSync);
        // The ruler is made as wide as the piano roll so that one scroll position means the same
        // tick in both, and its grid is built only once it has that size.
        ruler.setSize (pianoRoll->getWidth(), MapHeadComponent::preferredHeight);
        ruler.updateBarGrid();
    }
    ~MapsBench() override
    {
        // Done while the viewports still exist: they are destroyed before the scroll bars, which
        // would otherwise keep pointers to them.
        for (auto* v : { pianoView.get(), stringView.get(), rulerView.get() })
            horizontal.removeListener (v);
        vertical.removeListener (pianoView.get());
    }


    VQGRiffer riffer { RifferLinks {} };
    float zoom, ppt = 0, minimumZoom = 0.0f, verticalScale = 1.0f;
    const float iconMinZoom = 0.08f;
    bool playing = false, audition = false, linked = false;
    int playPosition = 0, labelMode = 0, theme = 1;
    NoteEditToolManager tools { [] {}, [] {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    // Declared after the riffer and the values whose addresses it takes, so they are constructed
    // before it and destroyed after it.
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, nullptr, &playPosition, [] {} };
    juce::ScrollBar horizontal { false }, vertical { true };
    std::unique_ptr<PianoRollViewLeftPane> pane;
    std::unique_ptr<StringViewLeftPane> stringPane;
    std::unique_ptr<PianoRollMap> pianoRoll;
    std::unique_ptr<StringMap> stringMap;
    std::unique_ptr<VTViewport> pianoView, stringView, rulerView;
};

/** Range 0: scale (1 or 2); range 1: 1 for the smallest zoom. */
void BM_PianoRollPaint (benchmark::State& state)
{
    // Called before the fixture, whose constructor already creates components.
    vgk::bench::ensureGuiRunning();
    MapsBench b (state.range (1) != 0 ? 0.0f : 1.0f);
    vgk::bench::paintComponent (*b.pianoView, (float) state.range (0));   // fonts and images load once
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.pianoView, (float) state.range (0)));
}
BENCHMARK (BM_PianoRollPaint)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

void BM_StringMapPaint (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (state.range (1) != 0 ? 0.0f : 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.stringView, (float) state.range (0)));
}
BENCHMARK (BM_StringMapPaint)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

void BM_PianoRollScrollStep (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (1.0f);
    int step = 100;
    for (auto _ : state)
    {
        // The synchronous notification scrolls the viewports before the paint below. The step
        // alternates between +100 and -100, so the view swaps between two positions however many
        // passes run.
        b.horizontal.setCurrentRangeStart (b.horizontal.getCurrentRangeStart() + step, juce::sendNotificationSync);
        step = -step;
        // Part of the timed step, though only the piano roll is painted afterwards.
        b.ruler.updateBarGrid();
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.pianoView, 1.0f));
    }
}
BENCHMARK (BM_PianoRollScrollStep)->Unit (benchmark::kMillisecond);

void BM_RulerGridRebuild (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (1.0f);
    for (auto _ : state)
        b.ruler.updateBarGrid();
}
BENCHMARK (BM_RulerGridRebuild)->Unit (benchmark::kMicrosecond);

void BM_RulerPaint (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (1.0f);
    // Paints the viewport, so the ruler is clipped to the view rather than drawn over the riff's
    // whole width.
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.rulerView, 1.0f));
}
BENCHMARK (BM_RulerPaint)->Unit (benchmark::kMillisecond);

void BM_MapHoverTest (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (1.0f);
    auto& map = *b.pianoRoll;
    // The events are built by hand and given straight to the map, so no real mouse movement or
    // JUCE dispatch is involved; the source only completes the event.
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Positions are relative to the whole map, not the view. As the view starts a third of the way
    // in, this is 20 px from its left edge. Steps of 3 px up to 1,278 past it give 427 positions
    // before the sweep repeats.
    const float first = (float) map.getWidth() / 3.0f + 20.0f;
    float x = first;
    for (auto _ : state)
    {
        // Across the visible part of the view, over notes and gaps.
        x = x + 3.0f > first + (float) viewWidth ? first : x + 3.0f;
        map.mouseMove (juce::MouseEvent (source, { x, 300.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &map, &map,
                                         juce::Time(), { x, 300.0f }, juce::Time(), 1, false));
    }
}
BENCHMARK (BM_MapHoverTest)->Unit (benchmark::kMicrosecond);

void BM_MoveStepOfAThousandNotes (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    MapsBench b (1.0f);
    auto& model = b.riffer.getEditModel();
    std::vector<RiffNotePtr> notes;
    // Takes notes string by string, so the selection fills from the first string lanes. The inner
    // test is needed because the outer one is checked only between lanes. The pointers are copied
    // out, so the moves don't work from a lane's own list.
    for (int lane = riffLanes::firstStringLane; lane < riffLanes::numLanes && notes.size() < 1000; ++lane)
        for (const auto& n : b.riffer.getRiff().getLane (lane).getNotes())
            if (notes.size() < 1000)
                notes.push_back (n);
    // Opened once, outside the loop, so all the steps fall in one transaction, as in a single
    // drag.
    model.beginNewTransaction ("Move Notes", true);
    int delta = 120;
    for (auto _ : state)
    {
        const auto range = model.moveNotes (notes, delta);
        // Relinks only the ticks the move reports as touched; jmax keeps the end from falling
        // before the beginning.
        b.riffer.getRiff().linkAllStringNotes (range.begin, juce::jmax (range.begin, range.end));
        // Moves of +120 and -120 ticks alternate, so the notes don't drift along the riff as
        // passes add up.
        delta = -delta;
    }
}
BENCHMARK (BM_MoveStepOfAThousandNotes)->Unit (benchmark::kMillisecond);
} // namespace
