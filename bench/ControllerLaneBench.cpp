// The controller lane on a 200-measure riff with 6,000 notes in the velocity lane and five
// rows of 10,000 points each, in a 1,280 x 200 lane: a five-row paint at 1x and 2x (also
// during a group drag of 1,000 points), a 100 px scroll step with its repaint, the hover
// search, a group drag step of 1,000 points and its commit, and a pencil step over 200
// velocity elements.

#include "bench/GuiBench.h"
#include "bench/RiffBenchNotes.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/controllerlane/ControllerMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int viewWidth = 1280, laneHeight = 200, pointsPerLane = 10000;

// One instance holds a filled riff and the lane showing it in a viewport, without a window. The
// map and the ruler work through pointers and references to the members declared at the end, so a
// benchmark can change currentRow after construction and the map sees it.
struct LaneBench : juce::Component, SilentRiffViewerLinks
{
    LaneBench() : SilentRiffViewerLinks (true)
    {
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (200);
        riffer.snapToGrid = false;
        auto& riff = riffer.getRiff();
        // The fixed seed scatters the same notes on every run, which keeps timings comparable.
        juce::Random random (11);
        const int length = riffer.getLengthTicks();
        vgk::bench::addScatteredNotes (riffer, random, 6000, 20, 100);
        // The velocity lane is built from the riff's notes, so this has to follow the scattering
        // above.
        riff.getVelocityLane().rebuild (riff);
        // Indexed by row: currentRow 1 gives lane 2, and the -1 at row 2 stands for the velocity
        // lane.
        riff.getSlotLanes() = { 0, 2, -1, 12, 65 };
        riff.getSlotVisibility() = { true, true, true, true, true };
        for (const int lane : { 0, 2, 12, 65, 8 })
        {
            auto& controller = *riff.getControllerLane (lane);
            controller.reserve (pointsPerLane);
            // The sine swings 0.45 of the span around its middle, so values stay between 5% and
            // 95% of the range: a controller running from 0 to 127 would get about 6.4 to 120.7.
            // One wave takes about 126 points.
            const float span = controller.maxValue - controller.minValue;
            // Ticks rise by a whole-number step, so points arrive in time order, and since the
            // division rounds down the last one stays inside the riff.
            for (int i = 0; i < pointsPerLane; ++i)
                controller.insertPoint (riffer.createControlPoint (lane, i * (length / pointsPerLane),
                                                                   controller.minValue + span * (0.5f + 0.45f * std::sin ((float) i * 0.05f)),
                                                                   i % 3 == 0 ? 0 : 1));
        }

        map = std::make_unique<ControllerMap> (ControllerMapContext {&riffer, &ppt, &currentRow, &keyTarget, &ruler, &selection });
        view = std::make_unique<VTViewport> (map.get(), &horizontal, nullptr);
        addAndMakeVisible (*view);
        // The view follows the scroll bar as its listener; with synchronous notification it has
        // moved by the time setCurrentRange returns.
        horizontal.addListener (view.get());
        setSize (viewWidth, laneHeight);
        view->setSize (viewWidth, laneHeight);
        horizontal.setSize (viewWidth, 12);
        // The 100 is only a starting width. The scroll limits and the ruler read the map's width
        // after updateWidth, so they must come later.
        map->setSize (100, laneHeight);
        map->updateWidth();
        horizontal.setRangeLimits (0.0, map->getWidth(), juce::dontSendNotification);
        // Needs the limits set first, because the bar confines its range to them. Starting a third
        // of the way in leaves points on both sides of the view.
        horizontal.setCurrentRange (map->getWidth() / 3.0, viewWidth, juce::sendNotificationSync);
        ruler.setSize (map->getWidth(), MapHeadComponent::preferredHeight);
        ruler.updateBarGrid();
    }
    ~LaneBench() override
    {
        // The map goes while the viewport showing it still exists, and the view is unregistered
        // before it is destroyed, as the scroll bar outlives it.
        map.reset();
        horizontal.removeListener (view.get());
    }

    /** The first visible x of the lane, and the tick there. */
    float firstVisibleX() const { return (float) view->getViewPositionX(); }

    // Positions are in the map's own coordinates, so callers add firstVisibleX() to reach
    // something on screen. The left button counts as down even for hover moves.
    juce::MouseEvent event (juce::Point<float> p, juce::Point<float> down, bool dragged)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 map.get(), map.get(), juce::Time(), down, juce::Time(), 1, dragged);
    }

    /** Hovers a point in the view, selects it and the 999 points after it, and presses on it.
        (Points lie about 4 px apart, so the hovered one may be the neighbour of the aimed one.) */
    juce::Point<float> pressOnAThousandPoints()
    {
        const int lane = riffer.getRiff().getSlotLanes()[(size_t) currentRow];
        const auto& controller = *riffer.getRiff().getControllerLane (lane);
        const auto& points = controller.getPoints();
        const auto aimed = controller.lowerBound (map->xToTick (firstVisibleX() + 100.0f));
        const auto at = map->positionToScreen (lane, { (*aimed)->tick, (*aimed)->value });
        // The move makes the map pick its hovered point, which is read back below; the press then
        // lands on the same spot.
        map->mouseMove (event (at, at, false));
        const auto hovered = controller.findPoint (map->getHoveredPoint().get());
        // The view starts near point 3,333 of 10,000, so a full thousand normally follows; the
        // minimum stops the range at the end of the lane.
        std::vector<ControlPointPtr> chosen (hovered, std::min (hovered + 1000, points.end()));
        selectControlPoints (selection.getControlPointSelection (lane), chosen);
        map->mouseDown (event (at, at, false));
        return at;
    }


    VQGRiffer riffer { RifferLinks {} };
    float ppt = riffScale::pixelsPerTickAtZoom1, zoom = 1.0f;
    const float iconMinZoom = 0.08f;
    bool keyTarget = false, linked = false;
    int currentRow = 1, playPosition = 0;
    SortedSelectedElements selection { {}, {}, {}, {} };
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, nullptr, &playPosition, [] {} };
    juce::ScrollBar horizontal { false };
    std::unique_ptr<ControllerMap> map;
    std::unique_ptr<VTViewport> view;
};

/** Range 0: scale (1 or 2); range 1: 1 while a group drag of 1,000 points runs. */
void BM_ControllerLanePaint (benchmark::State& state)
{
    // The message manager has to be running before any component is built.
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    if (state.range (1) != 0)
    {
        const auto at = b.pressOnAThousandPoints();
        // No mouseUp follows, so the drag is still in progress during every timed paint.
        b.map->mouseDrag (b.event (at.translated (30.0f, 10.0f), at, true));
    }
    vgk::bench::paintComponent (*b.view, (float) state.range (0));   // fonts load once
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.view, (float) state.range (0)));
}
BENCHMARK (BM_ControllerLanePaint)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

void BM_ControllerLaneScrollStep (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    int step = 100;
    for (auto _ : state)
    {
        b.horizontal.setCurrentRangeStart (b.horizontal.getCurrentRangeStart() + step, juce::sendNotificationSync);
        // Alternating +100 and -100 keeps the view around its starting place, however many
        // iterations run.
        step = -step;
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*b.view, 1.0f));
    }
}
BENCHMARK (BM_ControllerLaneScrollStep)->Unit (benchmark::kMillisecond);

void BM_ControllerLaneHover (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    const float first = b.firstVisibleX();
    float x = first;
    for (auto _ : state)
    {
        // Offsets run 0, 3, 6 up to 1,278 and then return to 0, so the pointer stays within the
        // visible 1,280 px.
        x = x + 3.0f > first + (float) viewWidth ? first : x + 3.0f;
        b.map->mouseMove (b.event ({ x, 100.0f }, { x, 100.0f }, false));
    }
}
BENCHMARK (BM_ControllerLaneHover)->Unit (benchmark::kMicrosecond);

void BM_ControllerLaneGroupDragStep (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    const auto at = b.pressOnAThousandPoints();
    float dx = 10.0f;
    for (auto _ : state)
    {
        b.map->mouseDrag (b.event (at.translated (dx, 0.0f), at, true));
        // Each offset counts from the press, not from the previous step: 10, 17, 24 up to 206,
        // then 10 again. The drag therefore stays bounded and every step differs from the last.
        dx = dx > 200.0f ? 10.0f : dx + 7.0f;
    }
}
BENCHMARK (BM_ControllerLaneGroupDragStep)->Unit (benchmark::kMillisecond);

void BM_ControllerLaneGroupDragCommit (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    for (auto _ : state)
    {
        // Only the mouseUp is timed; selecting, pressing and dragging happen with the clock
        // stopped.
        state.PauseTiming();
        const auto at = b.pressOnAThousandPoints();
        b.map->mouseDrag (b.event (at.translated (30.0f, 5.0f), at, true));
        state.ResumeTiming();
        b.map->mouseUp (b.event (at.translated (30.0f, 5.0f), at, true));
        state.PauseTiming();
        // Undoing the commit and clearing the selection gives the next iteration the same points
        // to press on.
        b.riffer.getEditModel().undo();
        b.selection.deselectAll();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone and
// repeat the longer untimed set-up as often.
BENCHMARK (BM_ControllerLaneGroupDragCommit)->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_ControllerLanePencilStep (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    LaneBench b;
    b.currentRow = 2;   // the velocity lane
    b.map->getToolManager().setForcedTool (EditToolState::Draw);
    // 6,000 notes over 200 measures: 200 elements lie under about 6.7 measures (1,500 px).
    const float x0 = b.firstVisibleX() + 10.0f, x1 = x0 + 1500.0f;
    const juce::Point<float> start (x0, 150.0f);
    b.map->mouseDown (b.event (start, start, false));
    bool right = true;
    for (auto _ : state)
    {
        // Every step sweeps the full 1,500 px, rising to y 40 on the way right and falling to y
        // 150 on the way back, all within one unreleased stroke.
        b.map->mouseDrag (b.event ({ right ? x1 : x0, right ? 40.0f : 150.0f }, start, true));
        right = ! right;
    }
}
BENCHMARK (BM_ControllerLanePencilStep)->Unit (benchmark::kMillisecond);
} // namespace
