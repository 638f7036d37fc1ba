#include "riff/VQGRiffer.h"
#include "riffeditor/maps/selection/DragToSelectUI.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "riffeditor/maps/selection/EditToolManagers.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using S = EditToolState;

/** Writes the keys into the manager's fields without recomputing, so a row's one
    setForcedTool call is the only update (and the hooks count just that change). */
void holdKeys (EditToolManager& m, const char* keys)
{
    const juce::String k (keys);
    m.altDown = k.containsChar ('A');
    m.shiftDown = k.containsChar ('S');
    m.ctrlDown = m.commandDown = k.containsChar ('C');
    m.ctrlOrShiftDown = m.ctrlDown || m.shiftDown;
}

ToolModifiers mods (const char* keys)
{
    const juce::String k (keys);
    return { k.containsChar ('A'), k.containsChar ('S'), k.containsChar ('C'), k.containsChar ('C') };
}

/** What lies under the mouse in a row of the tables. */
enum class Hover
{
    nothing,
    noteMiddle,          // a note, away from its edges
    noteEdge,            // a note, near its start or end
    chordBlock,
    chordStrumMiddle,    // a down-strum block, away from every edge
    chordStrumEdges,     // a down-strum block, near a time edge and a string edge
    chordStrumTimeEdge,
    muteStrumEdges,      // a mute strum near both edges: it has no string range to resize
    noteAndStrumString,  // a note away from its edges over a chord strum's string edge
    point
};

struct HoverFixture
{
    VQGRiffer riffer { RifferLinks {} };
    HoverFixture() { riffer.stopGeneratorThread(); }

    void apply (NoteEditToolManager& m, Hover h)
    {
        const bool note = h == Hover::noteMiddle || h == Hover::noteEdge || h == Hover::noteAndStrumString;
        m.hoveredNote = note ? riffer.createToneNote (480, 90, 2, 5) : nullptr;
        m.edgeNote = m.hoveredNote;
        m.awayFromNoteEdge = h != Hover::noteEdge;
        m.hoveredChordBlock = h == Hover::chordBlock ? std::make_shared<ChordBlock>() : nullptr;
        const bool chordStrum = h == Hover::chordStrumMiddle || h == Hover::chordStrumEdges || h == Hover::chordStrumTimeEdge
                                || h == Hover::noteAndStrumString;
        const bool muteStrum = h == Hover::muteStrumEdges;
        m.hoveredStrumBlock = chordStrum || muteStrum
                                  ? riffer.createStrumBlock (muteStrum ? VTRiffStrumBlock::typeMute1 : VTRiffStrumBlock::typeDown,
                                                             30, 100, 0, 0, 0, 0)
                                  : nullptr;
        m.edgeStrumBlock = m.hoveredStrumBlock;
        m.awayFromStrumTimeEdge = ! (h == Hover::chordStrumEdges || h == Hover::chordStrumTimeEdge || h == Hover::muteStrumEdges);
        m.awayFromStrumStringEdge = ! (h == Hover::chordStrumEdges || h == Hover::muteStrumEdges || h == Hover::noteAndStrumString);
    }

    void apply (CCEditToolManager& m, Hover h)
    {
        m.hoveredPoint = h == Hover::point ? riffer.createControlPoint (7, 0, 64.0f, 0) : nullptr;
    }
};

/** A manager with counting hooks; onLeaveState also records the state it saw. */
template <typename Manager>
struct Counted
{
    int left = 0, changed = 0;
    S seenOnLeave = S::Normal;
    Manager manager { [this] { ++left; seenOnLeave = manager.getState(); }, [this] { ++changed; } };
};

struct ToolRow
{
    S forced;
    const char* keys;
    Hover hover;
    S expected;
    S forcedAfter;
};

// Each row starts from a new manager (Normal): reaching any other state calls each hook once
// (leaving Normal commits a pending drag); staying Normal calls neither.
TEST (EditTools, NoteToolFollowsForcedToolModifiersAndHover)
{
    const ToolRow rows[] = {
        { S::Move, "", Hover::nothing, S::Normal, S::Normal },
        { S::Move, "A", Hover::noteEdge, S::Normal, S::Normal },
        { S::Draw, "", Hover::noteMiddle, S::ResizeLeftRight, S::Draw },
        { S::Draw, "AC", Hover::noteMiddle, S::ResizeLeftRight, S::Draw },
        { S::Draw, "", Hover::nothing, S::Draw, S::Draw },
        { S::Erase, "", Hover::noteEdge, S::Erase, S::Erase },
        { S::Mute, "S", Hover::noteEdge, S::Mute, S::Mute },
        { S::Strum, "A", Hover::nothing, S::Strum, S::Strum },
        { S::Normal, "AC", Hover::nothing, S::Split, S::Normal },
        { S::Normal, "AC", Hover::noteMiddle, S::Split, S::Normal },
        { S::Normal, "AS", Hover::noteMiddle, S::Normal, S::Normal },
        { S::Normal, "A", Hover::nothing, S::Draw, S::Normal },
        { S::Normal, "A", Hover::noteMiddle, S::Duplicate, S::Normal },
        { S::Normal, "A", Hover::chordBlock, S::Duplicate, S::Normal },
        { S::Normal, "A", Hover::chordStrumMiddle, S::Duplicate, S::Normal },
        { S::Normal, "S", Hover::noteEdge, S::Normal, S::Normal },
        { S::Normal, "SC", Hover::noteEdge, S::ResizeLeftRight, S::Normal },
        { S::Normal, "C", Hover::noteEdge, S::ResizeLeftRight, S::Normal },
        { S::Normal, "", Hover::noteEdge, S::ResizeLeftRight, S::Normal },
        { S::Normal, "", Hover::noteMiddle, S::Normal, S::Normal },
        { S::Normal, "", Hover::chordStrumMiddle, S::Normal, S::Normal },
        { S::Normal, "", Hover::chordStrumEdges, S::ResizeUpDown, S::Normal },
        { S::Normal, "", Hover::chordStrumTimeEdge, S::ResizeLeftRight, S::Normal },
        { S::Normal, "", Hover::muteStrumEdges, S::ResizeLeftRight, S::Normal },
        { S::Normal, "", Hover::noteAndStrumString, S::ResizeUpDown, S::Normal },
        { S::Normal, "S", Hover::chordStrumEdges, S::Normal, S::Normal },
        { S::Normal, "", Hover::nothing, S::Normal, S::Normal },
    };
    HoverFixture fixture;
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("row " + std::to_string (index++));
        Counted<NoteEditToolManager> c;
        fixture.apply (c.manager, row.hover);
        holdKeys (c.manager, row.keys);
        c.manager.setForcedTool (row.forced);
        EXPECT_EQ (c.manager.getState(), row.expected);
        EXPECT_EQ (c.manager.getForcedTool(), row.forcedAfter);
        const int hooks = row.expected == S::Normal ? 0 : 1;
        EXPECT_EQ (c.left, hooks);
        EXPECT_EQ (c.changed, hooks);
    }
}

TEST (EditTools, ControllerToolKeepsEveryForcedToolAndDuplicatesOverAPoint)
{
    const ToolRow rows[] = {
        { S::Move, "", Hover::nothing, S::Move, S::Move },
        { S::Move, "A", Hover::point, S::Move, S::Move },
        { S::Draw, "", Hover::point, S::Draw, S::Draw },
        { S::Erase, "A", Hover::point, S::Erase, S::Erase },
        { S::Normal, "A", Hover::point, S::Duplicate, S::Normal },
        { S::Normal, "AC", Hover::nothing, S::Draw, S::Normal },
        { S::Normal, "", Hover::point, S::Normal, S::Normal },
        { S::Normal, "SC", Hover::point, S::Normal, S::Normal },
    };
    HoverFixture fixture;
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("row " + std::to_string (index++));
        Counted<CCEditToolManager> c;
        fixture.apply (c.manager, row.hover);
        holdKeys (c.manager, row.keys);
        c.manager.setForcedTool (row.forced);
        EXPECT_EQ (c.manager.getState(), row.expected);
        EXPECT_EQ (c.manager.getForcedTool(), row.forcedAfter);
        const int hooks = row.expected == S::Normal ? 0 : 1;
        EXPECT_EQ (c.left, hooks);
        EXPECT_EQ (c.changed, hooks);
    }
}

// The frame hands every tool choice to both machines: Move means plain selecting in the maps
// (and is forgotten there), while the controller lane keeps it.
TEST (EditTools, ChoosingMoveResetsTheMapsAndStaysMoveInTheLane)
{
    Counted<NoteEditToolManager> maps;
    Counted<CCEditToolManager> lane;
    maps.manager.setForcedTool (S::Draw);
    lane.manager.setForcedTool (S::Draw);
    maps.manager.setForcedTool (S::Move);
    lane.manager.setForcedTool (S::Move);
    EXPECT_EQ (maps.manager.getState(), S::Normal);
    EXPECT_EQ (maps.manager.getForcedTool(), S::Normal);
    EXPECT_EQ (lane.manager.getState(), S::Move);
    EXPECT_EQ (lane.manager.getForcedTool(), S::Move);
    EXPECT_EQ (maps.changed, 2);
    EXPECT_EQ (maps.left, 1);
}

// A gesture in steps, with the hooks counted from the start: onLeaveState only when leaving
// Normal or Duplicate (seeing the old state), onStateChanged on every change, nothing at all
// while the state stays.
TEST (EditTools, HooksRunOnlyOnAChangeAndLeavingDuplicateCommitsFirst)
{
    struct Step
    {
        const char* keys;
        Hover hover;
        S expected;
        int left, changed;
        S seenOnLeave;
    };
    const Step steps[] = {
        { "", Hover::nothing, S::Normal, 0, 0, S::Normal },
        { "A", Hover::noteMiddle, S::Duplicate, 1, 1, S::Normal },
        { "A", Hover::noteMiddle, S::Duplicate, 1, 1, S::Normal },
        { "A", Hover::nothing, S::Draw, 2, 2, S::Duplicate },
        { "AC", Hover::nothing, S::Split, 2, 3, S::Duplicate },
        { "AC", Hover::noteEdge, S::Split, 2, 3, S::Duplicate },
        { "", Hover::noteEdge, S::ResizeLeftRight, 2, 4, S::Duplicate },
        { "", Hover::noteMiddle, S::Normal, 2, 5, S::Duplicate },
        { "", Hover::noteMiddle, S::Normal, 2, 5, S::Duplicate },
        { "A", Hover::chordBlock, S::Duplicate, 3, 6, S::Normal },
        { "", Hover::chordBlock, S::Normal, 4, 7, S::Duplicate },
    };
    HoverFixture fixture;
    Counted<NoteEditToolManager> c;
    int index = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("step " + std::to_string (index++));
        fixture.apply (c.manager, step.hover);
        c.manager.setModifiers (mods (step.keys));
        c.manager.updateState();
        EXPECT_EQ (c.manager.getState(), step.expected);
        EXPECT_EQ (c.left, step.left);
        EXPECT_EQ (c.changed, step.changed);
        EXPECT_EQ (c.seenOnLeave, step.seenOnLeave);
    }
}

TEST (EditTools, ModifiersAreReadFromTheFrameworksKeys)
{
    const auto m = toolModifiersFrom (juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (m.alt);
    EXPECT_TRUE (m.ctrl);
    EXPECT_TRUE (m.command); // the same key as Ctrl here
    EXPECT_FALSE (m.shift);

    Counted<NoteEditToolManager> c;
    c.manager.setModifiers (toolModifiersFrom (juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (c.manager.shiftDown);
    EXPECT_TRUE (c.manager.ctrlOrShiftDown);
    EXPECT_FALSE (c.manager.ctrlDown);
}

//==============================================================================
struct EditToolCursors : vgk::test::GuiTest
{
};

TEST_F (EditToolCursors, EightImagesWithTheirTipsAtTheHotspots)
{
    struct Slot
    {
        S state;
        juce::Point<int> hotspot;
    };
    const Slot slots[] = { { S::Move, { 13, 13 } }, { S::Mute, { 13, 13 } },     { S::Draw, { 7, 20 } },  { S::Erase, { 9, 17 } },
                           { S::Duplicate, { 7, 6 } }, { S::Split, { 5, 6 } }, { S::Glue, { 7, 16 } }, { S::Strum, { 13, 23 } } };
    const auto& set = getEditToolCursorSet();
    EXPECT_EQ (&set, &getEditToolCursorSet());
    for (const auto& slot : slots)
    {
        SCOPED_TRACE ("state " + std::to_string ((int) slot.state));
        const auto& image = set.images[(size_t) slot.state];
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 52);
        EXPECT_EQ (image.getHeight(), 52);
        EXPECT_EQ (set.hotspots[(size_t) slot.state], slot.hotspot);
        // The tip lies on the hotspot's on-screen pixel: its 2 x 2 image pixels are all
        // covered (a pointed tip only partly), one of them fully.
        const int x = slot.hotspot.x * 2, y = slot.hotspot.y * 2;
        int strongest = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
            {
                const int alpha = image.getPixelAt (x + dx, y + dy).getAlpha();
                EXPECT_GE (alpha, 64) << "pixel " << x + dx << ", " << y + dy;
                strongest = std::max (strongest, alpha);
            }
        EXPECT_GE (strongest, 200);
        // A cursor, not a tile: the corners stay clear.
        EXPECT_EQ (image.getPixelAt (0, 51).getAlpha(), 0);
        EXPECT_GT (vgk::test::countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() == 0; }), 52 * 52 / 3);
    }
    for (const auto empty : { S::Normal, S::ResizeLeftRight, S::ResizeUpDown })
        EXPECT_FALSE (set.images[(size_t) empty].isValid());
}

TEST_F (EditToolCursors, SystemCursorsForNormalAndResizeAndDefaultBeyondTheTable)
{
    const auto& set = getEditToolCursorSet();
    EXPECT_EQ (getEditToolCursor (set, S::Normal, 1.0f), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (getEditToolCursor (set, S::ResizeLeftRight, 2.0f), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (getEditToolCursor (set, S::ResizeUpDown, 1.0f), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (getEditToolCursor (set, static_cast<S> (11), 1.0f), juce::MouseCursor());
    EXPECT_EQ (getEditToolCursor (set, static_cast<S> (-1), 1.0f), juce::MouseCursor());
    const auto draw = getEditToolCursor (set, S::Draw, 1.0f);
    EXPECT_NE (draw, juce::MouseCursor());
    EXPECT_NE (draw, juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// The system gets the image at 26 * scale pixels, so the hotspot goes with it.
TEST_F (EditToolCursors, HotspotFollowsTheDisplayScale)
{
    const auto& set = getEditToolCursorSet();
    EXPECT_EQ (editToolCursorHotspot (set, S::Draw, 1.0f), juce::Point<int> (7, 20));
    EXPECT_EQ (editToolCursorHotspot (set, S::Draw, 2.0f), juce::Point<int> (14, 40));
    EXPECT_EQ (editToolCursorHotspot (set, S::Strum, 3.0f), juce::Point<int> (39, 69));
    EXPECT_EQ (editToolCursorHotspot (set, S::Move, std::numeric_limits<float>::quiet_NaN()), juce::Point<int> (13, 13));
}

//==============================================================================
/** A small surface with three items and a rubber band, driven like the maps drive theirs. */
struct BandSurface final : juce::Component, DragToSelectFeature
{
    std::array<juce::Rectangle<int>, 3> items { { { 20, 20, 20, 10 }, { 120, 20, 20, 10 }, { 20, 80, 20, 10 } } };
    std::array<bool, 3> selected {}, muted {};
    S tool = S::Normal;
    juce::Point<int> anchor;

    void selectInsideRect() override
    {
        for (size_t i = 0; i < items.size(); ++i)
            selected[i] = items[i].intersects (selectionRect);
    }
    void muteInsideRect() override
    {
        for (size_t i = 0; i < items.size(); ++i)
            muted[i] = muted[i] || items[i].intersects (selectionRect);
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        paintSelectionRectangle (g);
    }
    void mouseDown (const juce::MouseEvent& e) override { anchor = e.getPosition(); }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        setSelectionRectFromDrag (anchor, e.getPosition());
        repaint();
    }
    void mouseUp (const juce::MouseEvent&) override
    {
        applySelectionRect (tool);
        repaint();
    }
};

struct RubberBand : vgk::test::GuiTest
{
};

TEST_F (RubberBand, DragSelectsWhatItCoversAndPaintsTheBand)
{
    BandSurface surface;
    surface.setSize (200, 120);
    vgk::test::ScopedDesktopWindow window (surface);

    // Dragged up and to the left: the band is the same rectangle either way round.
    vgk::test::mouseDown (surface, { 60.0f, 100.0f });
    vgk::test::mouseDrag (surface, { 30.0f, 50.0f });
    vgk::test::mouseDrag (surface, { 10.0f, 10.0f });
    EXPECT_EQ (surface.selectionRect, juce::Rectangle<int> (10, 10, 50, 90));

    const auto image = vgk::test::snapshot (surface, 1.0f);
    EXPECT_TRUE (vgk::test::pixelNear (image, 35, 55, juce::Colour (0xff171717)));  // the faint fill
    // The outline (white at 0xcc) lies over the fill: 0xcc + 0x17 * (1 - 0xcc / 0xff).
    EXPECT_TRUE (vgk::test::pixelNear (image, 10, 40, juce::Colour (0xffcfcfcf)));
    EXPECT_TRUE (vgk::test::pixelNear (image, 59, 40, juce::Colour (0xffcfcfcf)));
    EXPECT_TRUE (vgk::test::pixelNear (image, 100, 40, juce::Colours::black));     // outside

    vgk::test::mouseUp (surface, { 10.0f, 10.0f });
    EXPECT_EQ (surface.selected, (std::array<bool, 3> { true, false, true }));
    EXPECT_EQ (surface.muted, (std::array<bool, 3> {}));
    EXPECT_TRUE (surface.selectionRect.isEmpty());
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (surface, 1.0f)));

    // With the Mute tool the band mutes instead, and leaves the selection alone.
    surface.tool = S::Mute;
    vgk::test::drag (surface, { 110.0f, 5.0f }, { 190.0f, 40.0f });
    EXPECT_EQ (surface.muted, (std::array<bool, 3> { false, true, false }));
    EXPECT_EQ (surface.selected, (std::array<bool, 3> { true, false, true }));

    // Any other tool only clears the band.
    surface.tool = S::Draw;
    vgk::test::drag (surface, { 5.0f, 5.0f }, { 195.0f, 115.0f });
    EXPECT_EQ (surface.muted, (std::array<bool, 3> { false, true, false }));
    EXPECT_TRUE (surface.selectionRect.isEmpty());
}

TEST_F (RubberBand, ABandWithNoWidthOrHeightPaintsNothing)
{
    BandSurface surface;
    surface.setSize (100, 60);
    for (const auto band : { juce::Rectangle<int> (10, 10, 0, 40), juce::Rectangle<int> (10, 10, 40, 0) })
    {
        surface.selectionRect = band;
        EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (surface, 1.0f)));
    }
    surface.selectionRect = { 10, 10, 1, 1 };
    EXPECT_FALSE (vgk::test::isSingleColour (vgk::test::snapshot (surface, 1.0f)));
}

} // namespace
