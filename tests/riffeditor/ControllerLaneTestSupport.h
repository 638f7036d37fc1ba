/*
 * Builds a riffer, controller map, left pane, viewport and ruler that share one row, zoom and
 * selection, then turns ticks and values into mouse events on the map. A test adds points or
 * notes, finds a spot with at(), and runs press, dragTo and release in that order, since the last
 * two report the point that press stored. Results are read back as lane points or as the lanes
 * queued for rendering, which reading also empties.
 */
#pragma once

// The controller lane as the riff viewer arranges it, for tests: the lane in a viewport under
// the recording viewer double, with its left pane, the time ruler's grid and the selection,
// driven by hand-built mouse events.

#include "riffeditor/maps/controllerlane/ControllerLeftPane.h"
#include "riffeditor/maps/controllerlane/ControllerMap.h"
#include "tests/riffeditor/NoteMapsTestSupport.h"

namespace vgk::test::riffviews
{

struct ControllerLaneHarness
{
    static constexpr int laneHeight = 200;

    explicit ControllerLaneHarness (bool runGenerator = false)
    {
        // With the generator thread stopped, queued items wait for takeDirtyLanes instead of
        // competing with a running consumer.
        if (! runGenerator)
            riffer.stopGeneratorThread();
        riffer.setQuantize (4);   // 1/16: 120 ticks
        riffer.snapToGrid = false;
        // currentRow starts at 1, so lane() gives 2 here. A test that switches row gets its lane
        // number from this list.
        riffer.getRiff().getSlotLanes() = { 0, 2, -1, 65, 8 };
        riffer.getRiff().getSlotVisibility() = { true, true, true, true, true };

        // The map receives addresses of harness members. They are declared before it, so they are
        // destroyed after it.
        map = std::make_unique<ControllerMap> (ControllerMapContext {&riffer, &ppt, &currentRow, &keyTarget, &ruler, &selection });
        map->setSize (100, laneHeight);
        map->updateWidth();
        pane = std::make_unique<ControllerLeftPane> (riffer, &currentRow, selection, [this] { ++paneChanges; });
        pane->setSize (89, laneHeight);

        viewer.setSize (1200, 400);
        host = std::make_unique<ViewportHost> (*map, 1000, laneHeight);
        viewer.addAndMakeVisible (*host->viewport);
        viewer.addAndMakeVisible (*pane);
        // The ruler copies the map's width, so updateWidth has to run first, and the bar grid is
        // laid out once that width is set.
        ruler.setSize (map->getWidth(), MapHeadComponent::preferredHeight);
        ruler.updateBarGrid();
        if (! runGenerator)
            takeDirtyLanes();   // what construction asked the player for
    }

    ~ControllerLaneHarness()
    {
        map.reset();   // commits what a gesture left pending while the riff still lives
    }

    ControlPointPtr addPoint (int lane, int tick, float value, int curve = 1)
    {
        // The point goes straight into the lane, not through the edit model.
        auto p = riffer.createControlPoint (lane, tick, value, curve);
        riffer.getRiff().getControllerLane (lane)->insertPoint (p);
        return p;
    }
    std::vector<std::pair<int, float>> pointsOf (int lane) const
    {
        std::vector<std::pair<int, float>> out;
        for (const auto& p : riffer.getRiff().getControllerLane (lane)->getPoints())
            out.emplace_back ((int) p->tick, p->value);
        return out;
    }
    std::shared_ptr<VTRiffToneNote> addTone (int start, int end, int string, int fret, int velocity = 100)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        // The end tick is set before the MIDI is rendered, and the velocity lane is rebuilt once
        // the riff holds the note.
        n->renderMidi();
        riffer.getRiff().addNote (n);
        riffer.getRiff().getVelocityLane().rebuild (riffer.getRiff());
        return n;
    }

    int lane() const { return riffer.getRiff().getSlotLanes()[(size_t) currentRow]; }
    juce::Point<float> at (int tick, float value) const
    {
        // The y uses the scale of the current row's lane, so set currentRow before asking for a
        // point.
        return { map->tickToX (tick), (float) map->valueToY (lane(), value) };
    }

    void move (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        map->mouseMove (mouseEventAt (*map, p, mods));
    }
    void press (juce::Point<float> p, juce::ModifierKeys mods = left(), int clicks = 1)
    {
        pressPoint = p;
        // The hover move comes first and carries no modifiers, even when the press does.
        move (p);
        map->mouseDown (mouseEventAt (*map, p, mods, clicks, false, p));
    }
    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        map->mouseDrag (mouseEventAt (*map, p, mods, 1, true, pressPoint));
    }
    void release (juce::Point<float> p)
    {
        map->mouseUp (mouseEventAt (*map, p, {}, 1, true, pressPoint));
    }
    void dragGesture (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left())
    {
        press (from, mods);
        // A drag from (0, 0) to (100, 40) passes through (50, 20), so the map sees two drag
        // events.
        dragTo ((from + to) / 2.0f, mods);
        dragTo (to, mods);
        release (to);
    }

    bool wasLaneRendered (int laneIndex)
    {
        // This empties the queue, so asking about a second lane afterwards returns false. Use
        // takeDirtyLanes to check several lanes at once.
        const auto lanes = takeDirtyLanes();
        return std::find (lanes.begin(), lanes.end(), laneIndex) != lanes.end();
    }
    /** The lanes the player was asked to re-render since the last call. */
    std::vector<int> takeDirtyLanes()
    {
        std::vector<int> out;
        int kind = 0, id = 0;
        // Items of other kinds are taken off the queue too and dropped.
        while (riffer.takeDirtyItem (kind, id))
            if (kind == MidiGeneratorBase::dirtyElement)
                out.push_back (id);
        return out;
    }

    VQGRiffer riffer { RifferLinks {} };
    float ppt = riffScale::pixelsPerTickAtZoom1, zoom = 1.0f;
    const float iconMinZoom = 0.08f;
    int currentRow = 1, playPosition = 0, paneChanges = 0;
    bool keyTarget = true, linked = false;
    SortedSelectedElements selection { {}, {}, {}, {} };
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, nullptr, &playPosition, [] {} };
    RecordingViewer viewer;
    std::unique_ptr<ControllerMap> map;
    std::unique_ptr<ControllerLeftPane> pane;
    std::unique_ptr<ViewportHost> host;
    juce::Point<float> pressPoint;
};

} // namespace vgk::test::riffviews
