// The chord lane under a real window, in a viewport as the riff viewer shows it: adding,
// splitting, gluing, resizing, moving and copying blocks with the mouse and the tools, the
// undo steps they make, the menu's commands, and paint visiting only the visible blocks.

#include "riffeditor/frame/ChordComponent.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tests/riffeditor/RiffViewTestSupport.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

constexpr float ppt = 1.0f / 32.0f;   // 60 px a 4/4 bar: the lane fits the test window

// The lane goes on reading pixelsPerTick after SetUp, as the paint test relies on, so these
// members stand before it and outlive it. The tests place blocks with addChord, which makes no
// undo step; transaction 0 is therefore the first edit done with the mouse or a menu command.
class ChordLane : public FrameTest
{
protected:
    float pixelsPerTick = ppt, zoom = 1.0f, minZoom = 0.1f;
    NoteEditToolManager tools { {}, {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    juce::ScrollBar horizontal { false };
    std::unique_ptr<ChordComponent> lane;
    std::unique_ptr<VTViewport> viewport;
    juce::Component frame;

    void SetUp() override
    {
        FrameTest::SetUp();
        riffer.setNumMeasures (8);
        riffer.setQuantize (4);   // 1/16: 120 ticks
        lane = std::make_unique<ChordComponent> (riffer, pixelsPerTick, zoom, minZoom, tools, selection);
        viewport = std::make_unique<VTViewport> (lane.get(), &horizontal, nullptr);
        horizontal.addListener (viewport.get());
        // Eight bars of 1920 ticks are 15360 ticks or 480 px; 20 px more leave 10 px before tick 0
        // and 10 px after the riff's end.
        const int width = (int) std::ceil (riffer.getLengthTicks() * ppt) + 20;
        lane->setSize (width, ChordComponent::laneHeight);
        frame.setSize (width, ChordComponent::laneHeight);
        frame.addAndMakeVisible (*viewport);
        viewport->setBounds (0, 0, width, ChordComponent::laneHeight);
        horizontal.setSize (width, 12);
        horizontal.setRangeLimits (0.0, width, juce::dontSendNotification);
        horizontal.setCurrentRange (0.0, width, juce::sendNotificationSync);
    }
    void TearDown() override
    {
        // Goes backwards through SetUp: the scroll bar drops its pointer to the viewport before
        // the viewport goes, and the viewport goes before the lane it shows.
        horizontal.removeListener (viewport.get());
        viewport.reset();
        lane.reset();
        FrameTest::TearDown();
    }

    // Tick 0 lies 10 px in, so tick 1920 gives x = 1920 / 32 + 10 = 70. One pixel is 32 ticks.
    static juce::Point<float> at (int tick) { return { (float) tick * ppt + 10.0f, 10.0f }; }

    /** A press and release delivered straight to the lane: for modifier keys (the test
        display reports none) and for presses close to the previous one, which the window
        would count as a double click. */
    void press (int tick, juce::ModifierKeys mods = riffviews::left())
    {
        const auto p = at (tick);
        lane->mouseMove (riffviews::mouseEventAt (*lane, p, mods.withoutMouseButtons()));
        lane->mouseDown (riffviews::mouseEventAt (*lane, p, mods));
        lane->mouseUp (riffviews::mouseEventAt (*lane, p, mods.withoutMouseButtons()));
    }
    void useTool (EditToolState tool) { tools.setForcedTool (tool); }

    std::vector<std::pair<int, int>> blocks()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& b : riff.getChordBlocks())
            out.emplace_back (b->beginTick, b->endTick);
        return out;
    }
    using Ranges = std::vector<std::pair<int, int>>;
};
} // namespace

TEST_F (ChordLane, DrawingAddsABlockFittedToTheBarAndItsNeighbours)
{
    ScopedDesktopWindow window (frame);
    useTool (EditToolState::Draw);

    click (*lane, at (2600));
    EXPECT_EQ ((Ranges { { 1920, 3840 } }), blocks());
    EXPECT_EQ (juce::String ("Add Chord Block"), model.getTransactionName (0));

    addChord (5760, 6500);   // bar 4 starts inside it
    addChord (7200, 7400);   // and this one cuts the new block short
    // The click falls inside the first of these blocks, yet a block is added. The bar runs from
    // 5760 to 7680; the begin moves up to 6500, where that block ends, and the end comes back to
    // 7200.
    click (*lane, at (6000));
    EXPECT_EQ ((Ranges { { 1920, 3840 }, { 5760, 6500 }, { 6500, 7200 }, { 7200, 7400 } }), blocks());

    addChord (7680, 12000);  // reaches past the bar line after the click
    const auto before = blocks();
    // The bar here is 9600 to 11520. The block over the click ends at 12000, so a begin pushed to
    // that end would lie past the bar line.
    click (*lane, at (9700));
    EXPECT_EQ (before, blocks()) << "no room: nothing added";
}

TEST_F (ChordLane, DoubleClickAddsWithNormalAndAsksForThePicker)
{
    ScopedDesktopWindow window (frame);
    useTool (EditToolState::Erase);
    doubleClick (*lane, at (500));
    EXPECT_TRUE (blocks().empty());

    useTool (EditToolState::Normal);
    // The frame reads the request in its own mouse-down handler, after the lane's.
    struct Frame : juce::MouseListener
    {
        explicit Frame (ChordComponent& l) : lane (l) {}
        void mouseDown (const juce::MouseEvent&) override
        {
            // A double click brings two mouse-downs, so the flag is set here and not cleared again
            // by a press that asks for nothing.
            if (lane.takePickerRequest())
            {
                requested = true;
                pressed = lane.getPressedBlock();
            }
        }
        ChordComponent& lane;
        bool requested = false;
        ChordBlockPtr pressed;
    } probe (*lane);
    // JUCE calls a component's own mouseDown before its listeners, so the lane has handled the
    // press when the probe asks. The probe is taken off before it goes out of scope.
    lane->addMouseListener (&probe, false);
    doubleClick (*lane, at (500));
    lane->removeMouseListener (&probe);
    const bool requested = probe.requested;
    EXPECT_EQ ((Ranges { { 0, 1920 } }), blocks());
    EXPECT_TRUE (requested);
    EXPECT_EQ (riff.getChordBlocks().front(), probe.pressed) << "the picker opens on the new block";
}

TEST_F (ChordLane, SplitNeedsAGridStepOnEachSide)
{
    ScopedDesktopWindow window (frame);
    addChord (0, 1920, 0, 7);
    useTool (EditToolState::Split);

    // Tick 32 is 32 / 120 = 0.27 of a grid step and snaps to 0, which would leave an empty left
    // part. A split needs a cut strictly inside the block.
    for (const int tick : { 0, 32 })
        press (tick);
    EXPECT_EQ ((Ranges { { 0, 1920 } }), blocks()) << "at the begin, or snapped onto it";

    // 128 / 120 = 1.07 snaps to 120. The right part, which lies under the pointer, becomes both
    // the selected and the hovered block.
    press (128);
    EXPECT_EQ ((Ranges { { 0, 120 }, { 120, 1920 } }), blocks());
    ASSERT_EQ (1u, selection.selectedChordBlocks.size());
    EXPECT_EQ (120, selection.selectedChordBlocks[0]->beginTick);
    EXPECT_EQ (selection.selectedChordBlocks[0], tools.hoveredChordBlock);
    EXPECT_EQ (7, selection.selectedChordBlocks[0]->chord.root) << "the same chord";

    // 1856 / 120 = 15.47 snaps down to 1800, so the right part keeps exactly one grid step.
    mouseMove (*lane, at (1856));
    click (*lane, at (1856));
    EXPECT_EQ ((Ranges { { 0, 120 }, { 120, 1800 }, { 1800, 1920 } }), blocks());
    EXPECT_EQ (juce::String ("Split Chord Block"), model.getTransactionName (1));
}

TEST_F (ChordLane, GlueReachesAcrossAGapAndNotPastTheLast)
{
    ScopedDesktopWindow window (frame);
    addChord (0, 960, 0, 2);
    addChord (1920, 3840, 1, 9);
    useTool (EditToolState::Glue);

    mouseMove (*lane, at (2500));
    click (*lane, at (2500));
    EXPECT_EQ ((Ranges { { 0, 960 }, { 1920, 3840 } }), blocks()) << "the last block has nothing to glue";

    mouseMove (*lane, at (500));
    // The glued block runs from its own begin to the end of the next one and so takes in the empty
    // stretch from 960 to 1920.
    click (*lane, at (500));
    ASSERT_EQ ((Ranges { { 0, 3840 } }), blocks());
    EXPECT_EQ (2, riff.getChordBlocks()[0]->chord.root) << "keeps its own chord";
    model.undo();
    EXPECT_EQ ((Ranges { { 0, 960 }, { 1920, 3840 } }), blocks()) << "one undo step";
}

TEST_F (ChordLane, EdgeResizesStopAtNeighboursTheRiffEndAndOneGridStep)
{
    ScopedDesktopWindow window (frame);
    addChord (0, 960);
    addChord (1920, 3840);
    addChord (5760, 7680);

    // Two pixels into the block from its begin or its end, close enough to grab that edge. Where
    // two blocks touch, the side decides which one is resized. The same offset at both ends of a
    // drag cancels out.
    const juce::Point<float> right (2.0f, 0.0f), left (-2.0f, 0.0f);
    drag (*lane, at (1920) + right, at (200) + right);
    EXPECT_EQ ((Ranges { { 0, 960 }, { 960, 3840 }, { 5760, 7680 } }), blocks()) << "stops at the previous end";
    // The offset picks the second block's begin, not the first block's end at the same tick. 1500
    // lies halfway between 1440 and 1560, and the begin lands on 1440.
    drag (*lane, at (960) + right, at (1500) + right);
    EXPECT_EQ ((Ranges { { 0, 960 }, { 1440, 3840 }, { 5760, 7680 } }), blocks());
    EXPECT_EQ (1, model.getNumTransactions()) << "two begin resizes in a row are one step";
    EXPECT_EQ (juce::String ("Change Chord Block Begin"), model.getTransactionName (0));

    drag (*lane, at (3840) + left, at (7000) + left);
    EXPECT_EQ ((Ranges { { 0, 960 }, { 1440, 5760 }, { 5760, 7680 } }), blocks()) << "stops at the next begin";
    EXPECT_EQ (juce::String ("Change Chord Block End"), model.getTransactionName (1));
    drag (*lane, at (7680) + left, at (15360) + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ ((Ranges { { 0, 960 }, { 1440, 5760 }, { 5760, 15360 } }), blocks()) << "stops at the riff's end";
    drag (*lane, at (960) + left, at (0) + left);
    EXPECT_EQ ((Ranges { { 0, 120 }, { 1440, 5760 }, { 5760, 15360 } }), blocks()) << "one grid step at least";
}

TEST_F (ChordLane, MovesStayInsideTheRiffAndCutUnselectedBlocks)
{
    ScopedDesktopWindow window (frame);
    addChord (1920, 3840);
    // The drag asks for 100 - 2500 = -2400 ticks, which would put the begin at -480. It is held at
    // 0 and the block keeps its 1920 ticks.
    drag (*lane, at (2500), at (100));
    EXPECT_EQ ((Ranges { { 0, 1920 } }), blocks());
    EXPECT_EQ (juce::String ("Move Chord Blocks"), model.getTransactionName (model.getNumTransactions() - 1));
    // The latest begin that keeps the full length is 15360 - 1920 = 13440.
    drag (*lane, at (500), at (14500));
    EXPECT_EQ ((Ranges { { 13440, 15360 } }), blocks());

    // Dropped into an unselected block: that block ends at the moved begin; an unselected
    // block beginning inside the new range shortens the moved one.
    addChord (0, 3840);
    addChord (4800, 5760);
    // The move is -11520 ticks, so 13440 becomes 1920, inside the block from 0 to 3840, which is
    // cut back.
    drag (*lane, at (14016), at (2496));
    EXPECT_EQ ((Ranges { { 0, 1920 }, { 1920, 3840 }, { 4800, 5760 } }), blocks());
    // 1920 ticks to the right gives 3840 to 5760, and the unselected begin at 4800 cuts the moved
    // end.
    drag (*lane, at (2500), at (4420));
    EXPECT_EQ ((Ranges { { 0, 1920 }, { 3840, 4800 }, { 4800, 5760 } }), blocks());
}

TEST_F (ChordLane, SelectedNeighboursMoveTogetherAndKeepTheirLengths)
{
    ScopedDesktopWindow window (frame);
    addChord (1920, 2880);
    addChord (2880, 3840);
    click (*lane, at (2000));
    press (3000, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ (2u, selection.selectedChordBlocks.size());
    // 608 ticks snap to 600 for both blocks. The first one's new range, 2520 to 3480, covers the
    // second's old begin at 2880, so a selected block must not count as an obstacle.
    drag (*lane, at (2336), at (2944));   // more than a double-click distance from the last press
    EXPECT_EQ ((Ranges { { 2520, 3480 }, { 3480, 4440 } }), blocks());
}

TEST_F (ChordLane, ACopyDragBackToItsOriginLeavesNothing)
{
    ScopedDesktopWindow window (frame);
    addChord (1920, 3840);
    tools.setModifiers ({ true, false, false, false });   // Alt, as the frame reports it
    const auto from = at (2500);
    mouseDown (*lane, from);
    mouseDrag (*lane, from.translated (60.0f, 0.0f));
    EXPECT_EQ (2u, riff.getChordBlocks().size()) << "the copy follows the pointer";
    // Back at the start the copy would lie exactly on its original, so it is dropped, and the
    // selection must not go on holding it.
    mouseDrag (*lane, from);
    mouseUp (*lane, from);
    EXPECT_EQ ((Ranges { { 1920, 3840 } }), blocks());
    EXPECT_EQ (0, model.getNumTransactions());
    EXPECT_TRUE (selection.selectedChordBlocks.empty());

    // From 10 to 130 px is a move of 120 px or 3840 ticks, so the copy of the block at 1920 lands
    // at 5760.
    drag (*lane, from.translated (10.0f, 0.0f), from.translated (130.0f, 0.0f));
    EXPECT_EQ ((Ranges { { 1920, 3840 }, { 5760, 7680 } }), blocks());
    EXPECT_EQ (juce::String ("Copy Move Chord Blocks"), model.getTransactionName (0));
    model.undo();
    EXPECT_EQ ((Ranges { { 1920, 3840 } }), blocks()) << "one undo removes the copy";
}

TEST_F (ChordLane, SelectSameChordsMatchesRootTypeAndBass)
{
    ScopedDesktopWindow window (frame);
    // The third block differs from this one only in its bass, so a match that ignored the bass
    // would select it as well.
    auto slash = addChord (0, 960);
    slash->chord.bass = 4;
    auto same = addChord (1920, 2880);
    same->chord.bass = 4;
    addChord (3840, 4800);                // C, bass C
    addChord (5760, 6720, 1, 0);          // C minor
    click (*lane, at (500), rightButton());
    // The right click opened a real menu. It is closed here and the command is handed over by
    // number, so the menu block has to survive the closing.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_EQ (slash, lane->getMenuBlock());
    lane->handleMenuResult (1);
    EXPECT_EQ ((std::vector<ChordBlockPtr> { slash, same }), selection.selectedChordBlocks);

    // The second command gives the menu block's chord to the other selected blocks.
    auto minor = riff.getChordBlocks()[3];
    selection.selectChordBlock (minor);
    lane->handleMenuResult (2);
    EXPECT_EQ (4, minor->chord.bass);
    EXPECT_EQ (0, minor->chord.type);
    EXPECT_EQ (juce::String ("Update Chords"), model.getTransactionName (model.getNumTransactions() - 1));
}

TEST_F (ChordLane, EraseRemovesTheBlockAndShiftExtendsASelection)
{
    ScopedDesktopWindow window (frame);
    addChord (0, 960);
    addChord (960, 1920);
    addChord (1920, 2880);
    click (*lane, at (100));
    press (2000, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (3u, selection.selectedChordBlocks.size()) << "the range between is taken in";

    click (*lane, at (1500));   // a selected block: the selection stays
    EXPECT_EQ (3u, selection.selectedChordBlocks.size());
    useTool (EditToolState::Erase);
    // About 3 px from the last click, so it goes straight to the lane and not through the window.
    press (1400);
    EXPECT_TRUE (blocks().empty()) << "a selected block takes the whole selection with it";
    EXPECT_EQ (juce::String ("Delete Chord Block"), model.getTransactionName (0));
}

TEST_F (ChordLane, PaintVisitsOnlyTheVisibleBlocksAndDrawsThem)
{
    // The lane reads this member again, so a block of 240 ticks is now 24 px wide. The 2000 blocks
    // lie end to end without gaps.
    pixelsPerTick = 0.1f;
    riffer.setNumMeasures (256);
    for (int i = 0; i < 2000; ++i)
        riff.addChordBlock (riffer.createChordBlock (i % 8, i % 12, { i * 240, i * 240 + 240 }));
    const int width = (int) std::ceil (riffer.getLengthTicks() * ppt) + 20;
    lane->setSize (width, ChordComponent::laneHeight);
    viewport->setSize (800, ChordComponent::laneHeight);
    horizontal.setRangeLimits (0.0, width, juce::dontSendNotification);
    horizontal.setCurrentRange (20000.0, 800.0, juce::sendNotificationSync);

    const auto image = snapshot (*viewport);
    // 800 px at 24 px a block: about 34 blocks on screen.
    EXPECT_LE (lane->getBlocksVisitedInLastPaint(), 36);
    // 800 / 24 = 33.3, so the view touches 34 or 35 blocks, and the bounds leave one more on
    // either side.
    EXPECT_GE (lane->getBlocksVisitedInLastPaint(), 33);
    EXPECT_GT (countPixelsNear (image, { 0, 0, 800, 20 }, juce::Colour (0xff787878), 8), 100) << "outlines drawn";
    EXPECT_GT (countPixels (image, { 0, 0, 800, 20 }, [] (juce::Colour c) { return c.getBrightness() > 0.9f; }), 50) << "names";
}

TEST_F (ChordLane, MovingWhileThePlayerRendersIsRaceFree)
{
    ScopedDesktopWindow window (frame);
    addChord (1920, 3840);
    riffer.startGeneratorThread();
    for (int i = 0; i < 4; ++i)
    {
        riffer.markDirty (riffDirtyChordMarkers);
        // 30 px are 960 ticks, so the block takes turns between x 70 to 130 and x 100 to 160. The
        // starts 100, 109, 118 and 127 lie on it in their rounds.
        const juce::Point<float> from (100.0f + 9.0f * (float) i, 10.0f);   // on the block, off its edges
        drag (*lane, from, from.translated (i % 2 == 0 ? 30.0f : -30.0f, 0.0f), 12);
    }
    // The thread stops before the blocks are read, so the checks cannot race with it. Moves right
    // and left cancel out in pairs, and unlike two begin resizes in a row they stay separate undo
    // steps.
    riffer.stopGeneratorThread();
    EXPECT_EQ ((Ranges { { 1920, 3840 } }), blocks());
    EXPECT_EQ (4, model.getNumTransactions());
}
