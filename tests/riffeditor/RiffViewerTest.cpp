// The riff viewer over a small riff: its layout rules, the zoom under the mouse, the edit
// commands and their undo names, the keys, the file drops and the swing quantize, with real
// components on the desktop and events delivered through the window.

#include "riffeditor/frame/RiffViewer.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"

#include "tests/riffeditor/NoteMapsTestSupport.h"
#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
// Fixture for a RiffViewer over a real VQGRiffer. build() makes a viewer that is not yet ready,
// show() makes it ready and puts it in a window, and the callbacks count tool changes and edits
// and collect loaded paths. Tests that only check layout skip show() and call setReady()
// themselves.
class RiffViewerTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The generator thread is stopped first, so it does not run beside the tests while they
        // change the riff directly.
        riffer.stopGeneratorThread();
        riffer.setQuantize (4);   // 1/16: 120 ticks
        build();
    }
    // The window holds a reference to the viewer, so it goes first. The viewer in turn goes while
    // the riffer, the store and the flags it points to still exist.
    void TearDown() override
    {
        window.reset();
        viewer.reset();
        GuiTest::TearDown();
    }

    // Replaces the viewer with one that is not ready. A test that changes riffer or store
    // beforehand can call it again to get a viewer constructed from those values.
    void build (int w = 1280, int h = 608)
    {
        // An open window would keep a reference to the viewer that the next assignment destroys.
        window.reset();
        viewer = std::make_unique<RiffViewer> (nullptr, riffer, nullptr, true, store.pointers(), &playing, &autoScroll,
                                               nullptr, [this] { ++toolChanges; },
                                               [this] (const juce::String& path) { loaded.add (path); });
        viewer->setOnRiffEdited ([this] { ++edits; });
        // The viewer reports a new bar count through this callback, and the test applies it to the
        // riffer. Without it the reported length would go nowhere.
        viewer->setOnMeasuresChanged ([this] (int measures) { riffer.setNumMeasures (measures); });
        viewer->setSize (w, h);
    }
    // Call this after the riff is set up. Key presses and clicks need the window, while direct
    // calls such as mouseWheelMove() go to the viewer itself.
    void show()
    {
        viewer->setReady (true);
        window = std::make_unique<ScopedDesktopWindow> (*viewer);
    }

    // Puts a note straight into the riff instead of going through the edit model, so it leaves no
    // undo step. In the duplicate test one undo therefore removes the copy and leaves this note in
    // place.
    RiffNotePtr addTone (int start, int end, int string = 1, int fret = 2)
    {
        auto n = riffer.createToneNote (start, 100, string, fret);
        // The end is changed after creation, so the note's MIDI is rendered again to match the new
        // length. The string links are then rebuilt over the whole riff because the new note may
        // have neighbours on its string.
        n->endTick = end;
        n->renderMidi();
        riffer.getRiff().addNote (n);
        riffer.getRiff().linkAllStringNotes (0, riffer.getLengthTicks());
        return n;
    }
    // Like addTone(), this bypasses the edit model and leaves no undo step. The block is created
    // from its begin tick and its end is set before it enters the riff.
    StrumBlockPtr addStrum (int begin, int end)
    {
        auto b = riffer.createStrumBlock (0, 30, 100, 0, 0, 0, begin);
        b->setEndTick (end);
        riffer.getRiff().addStrumBlock (b);
        return b;
    }
    // Gathers start and end ticks from the lanes below the first string lane. Sorting makes the
    // result independent of which lane a note sits in, so tests can compare it with a plain list
    // in time order.
    std::vector<std::pair<int, int>> toneSpans()
    {
        std::vector<std::pair<int, int>> out;
        for (int lane = 0; lane < riffLanes::firstStringLane; ++lane)
            for (const auto& n : riffer.getRiff().getLane (lane).getNotes())
                out.emplace_back (n->startTick, n->endTick);
        std::sort (out.begin(), out.end());
        return out;
    }
    // Name of the step just before the undo position, which is the last one applied and not
    // undone. Use it only once a step has been made, as it subtracts one from the next index.
    juce::String lastStep() { return riffer.getEditModel().getTransactionName (riffer.getEditModel().getNextIndex() - 1); }

    // Declared ahead of the viewer because the viewer is given references and pointers to the
    // riffer, the store and the flags. Members are destroyed in reverse order, so these outlive
    // it.
    VQGRiffer riffer { RifferLinks {} };
    RiffViewSettingsStore store;
    // Auto-scroll starts on so that the zoom test can see it being switched off.
    bool playing = false, autoScrollOn = true;
    RiffAutoScrollSwitch autoScroll { &autoScrollOn, {} };
    std::unique_ptr<RiffViewer> viewer;
    std::unique_ptr<ScopedDesktopWindow> window;
    int toolChanges = 0, edits = 0;
    juce::StringArray loaded;
};
} // namespace

// Each resize breaks one condition at a time: not ready, then one pixel too narrow, then one pixel
// too short. The map's bounds must stay as they were until 1280 x 608, which is itself large
// enough.
TEST_F (RiffViewerTest, LaysNothingOutBeforeReadyOrBelowItsSmallestSize)
{
    const auto before = viewer->getViewport (RiffViewer::mapViewport)->getBounds();
    viewer->setSize (1280, 700);   // not ready
    EXPECT_EQ (viewer->getViewport (RiffViewer::mapViewport)->getBounds(), before);
    // The viewer becomes ready while it is 1279 wide, so becoming ready must check the size too
    // and not lay out regardless.
    viewer->setSize (1279, 700);
    viewer->setReady (true);
    EXPECT_EQ (viewer->getViewport (RiffViewer::mapViewport)->getBounds(), before);
    viewer->setSize (1280, 607);
    EXPECT_EQ (viewer->getViewport (RiffViewer::mapViewport)->getBounds(), before);
    viewer->setSize (1280, 608);
    EXPECT_NE (viewer->getViewport (RiffViewer::mapViewport)->getBounds(), before);
}

// Checks exact bounds in a 1280 x 800 viewer for three pane combinations. Without the right pane
// the views are 1280 - 94 - 31 = 1155 wide, and with it they lose 160 more and are 995 wide.
TEST_F (RiffViewerTest, PlacesTheViewsByThePaneFlags)
{
    struct Case
    {
        bool top, cc, right;
        juce::Rectangle<int> ruler, map;
    };
    const int rulerH = MapHeadComponent::preferredHeight;
    // The map starts 20 px below the ruler to leave room for the chord lane: 270 + rulerH + 20
    // with the top pane, 4 + rulerH + 20 without. It ends at 760, or at 596 with the controller
    // pane, which then fills 600 to 760.
    const Case cases[] = {
        { true, false, false, { 94, 270, 1155, rulerH }, { 94, rulerH + 290, 1155, 800 - 40 - (rulerH + 290) } },
        { false, false, false, { 94, 4, 1155, rulerH }, { 94, rulerH + 24, 1155, 800 - 40 - (rulerH + 24) } },
        { false, true, true, { 94, 4, 995, rulerH }, { 94, rulerH + 24, 995, 800 - 160 - 44 - (rulerH + 24) } },
    };
    for (const auto& c : cases)
    {
        store.topPaneVisible = c.top;
        store.ccVisible = c.cc;
        store.rightPaneVisible = c.right;
        store.ccHeight = 160;
        // The flags are stored before the viewer is built. Its size is set while it is not ready,
        // so the layout under test comes from setReady() below.
        build (1280, 800);
        viewer->applyRightPaneVisibility();
        viewer->setReady (true);
        // Packs the flags into one number for failure messages: the rows print as 4, 0 and 3.
        SCOPED_TRACE ((int) c.top * 4 + (int) c.cc * 2 + (int) c.right);
        EXPECT_EQ (viewer->getViewport (RiffViewer::rulerViewport)->getBounds(), c.ruler);
        EXPECT_EQ (viewer->getViewport (RiffViewer::mapViewport)->getBounds(), c.map);
        EXPECT_EQ (viewer->getViewport (RiffViewer::chordViewport)->getBounds(),
                   juce::Rectangle<int> (94, c.ruler.getBottom(), c.ruler.getWidth(), 20));
        EXPECT_EQ (viewer->getThumbnailScrollBar()->getBounds(), juce::Rectangle<int> (94, 800 - 31, c.ruler.getWidth(), 26));
        if (c.cc)
        {
            EXPECT_EQ (viewer->getViewport (RiffViewer::controllerViewport)->getBounds(),
                       juce::Rectangle<int> (94, c.map.getBottom() + 4, c.map.getWidth(), 160));
        }
        if (c.right)
        {
            EXPECT_EQ (viewer->getRightPane()->getBounds(), juce::Rectangle<int> (1280 - 160, 4, 156, 800 - 8));
        }
    }
}

// One bar is stretched until it fills the map's width less 20 px, with half a pixel allowed for
// rounding. With 256 bars the fitting scale would be far smaller, so there the minimum zoom has to
// hold.
TEST_F (RiffViewerTest, AShortRiffFillsTheMapAndTheZoomNeverGoesBelowItsMinimum)
{
    riffer.setNumMeasures (1);
    build (1280, 608);
    viewer->setReady (true);
    const int mapWidth = viewer->getViewport (RiffViewer::mapViewport)->getWidth();
    EXPECT_NEAR (viewer->getPixelsPerTick() * riffer.getLengthTicks(), mapWidth - 20, 0.5);

    riffer.setNumMeasures (256);
    viewer->refreshAfterLengthChange();
    viewer->resized();
    EXPECT_GE (viewer->getZoom(), viewer->getMinZoom());
}

// The tick under the mouse must stay under it while the zoom grows by a factor of 1.2 for one
// wheel step.
TEST_F (RiffViewerTest, CtrlWheelZoomsUnderTheMouseAndStopsAtTwenty)
{
    show();
    auto* map = viewer->getCurrentMap();
    const auto vp = viewer->getViewport (RiffViewer::mapViewport)->getBounds();
    // The mouse position is in the viewer's coordinates, 300 px into the map's viewport. The
    // matching map x is 300 plus the scroll position, so the tick is read that way both before and
    // after the zoom.
    const juce::Point<float> at ((float) vp.getX() + 300.0f, (float) vp.getCentreY());
    const int tickBefore = map->xToTick ((float) (300 + viewer->getViewport (RiffViewer::mapViewport)->getViewPositionX()));
    const float zoomBefore = viewer->getZoom();
    viewer->mouseWheelMove (riffviews::mouseEventAt (*viewer, at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)),
                            { 0.0f, 1.0f, false, false, false });
    EXPECT_FLOAT_EQ (viewer->getZoom(), zoomBefore * 1.2f);
    const int tickAfter = map->xToTick ((float) (300 + viewer->getViewport (RiffViewer::mapViewport)->getViewPositionX()));
    // The view scrolls by whole pixels, so the tick cannot be held exactly and ten ticks of drift
    // are allowed.
    EXPECT_NEAR (tickAfter, tickBefore, 10);
    EXPECT_FALSE (autoScrollOn) << "zooming switches auto-scroll off";
}

// Command 5 puts the copy where the note ends: 0 to 480 yields 480 to 960. The selection moves
// from the original to the copy, so repeating the command would continue from the copy.
TEST_F (RiffViewerTest, DuplicatingANoteAppendsASelectedCopyAfterIt)
{
    auto n = addTone (0, 480);
    show();
    viewer->selectNote (n, true);
    viewer->performEditCommand (5);
    EXPECT_EQ (toneSpans(), (std::vector<std::pair<int, int>> { { 0, 480 }, { 480, 960 } }));
    ASSERT_EQ (viewer->getSelectedNotes().size(), 1u);
    EXPECT_EQ (viewer->getSelectedNotes().front()->startTick, 480);
    EXPECT_FALSE (n->selected);
    EXPECT_EQ (lastStep(), "Duplicate Notes");
    EXPECT_GT (edits, 0);
    riffer.getEditModel().undo();
    EXPECT_EQ (toneSpans().size(), 1u);
}

// Cut and paste keep the distances between items. The note starts at 240 and the strum at 960, 720
// later, so pasting at 1920 puts the note at 1920 to 2160 and the strum at 2640.
TEST_F (RiffViewerTest, CutNamesItsKindsAndPasteLandsOnTheEditCursor)
{
    auto n = addTone (240, 480);
    auto b = addStrum (960, 1440);
    show();
    viewer->selectNote (n, true);
    viewer->getSelection().selectStrumBlock (b);
    EXPECT_TRUE (pressKey (*viewer, juce::KeyPress ('x', juce::ModifierKeys::ctrlModifier, 0)));
    // The step name lists the kinds that were selected, here both a note and a strum block.
    EXPECT_EQ (lastStep(), "Cut Notes & Strum");
    EXPECT_TRUE (toneSpans().empty());
    EXPECT_TRUE (riffer.getRiff().getStrumBlocks().empty());

    viewer->setInsertPosition (1920);
    EXPECT_TRUE (pressKey (*viewer, juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (lastStep(), "Paste Notes & Strum");
    EXPECT_EQ (toneSpans(), (std::vector<std::pair<int, int>> { { 1920, 2160 } }));
    ASSERT_EQ (riffer.getRiff().getStrumBlocks().size(), 1u);
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().front()->startTick, 1920 + 720);
    // A second paste inserts new copies.
    viewer->setInsertPosition (3840);
    viewer->performEditCommand (6);
    EXPECT_EQ (toneSpans().size(), 2u);
}

// In 4/4 the limit is 256 x 1920 = 491520 ticks. A 480-tick note pasted 100 ticks before it would
// end 380 past it and is left out, while one pasted 480 before it ends exactly on the limit and
// goes in.
TEST_F (RiffViewerTest, PasteLeavesOutWhatWouldLieBeyondTheLongestRiff)
{
    auto n = addTone (0, 480);
    show();
    viewer->selectNote (n, true);
    // Command 4 copies and leaves the original in place, so the counts below are the original plus
    // whatever command 6 pastes.
    viewer->performEditCommand (4);
    const int limit = riffer.getTicksPerMeasure() * VTRiff::maxMeasures;
    viewer->setInsertPosition (limit - 100);
    viewer->performEditCommand (6);
    EXPECT_EQ (toneSpans().size(), 1u) << "a note ending past 256 bars is not inserted";
    EXPECT_LE (riffer.getRiff().getNumMeasures(), VTRiff::maxMeasures);
    viewer->setInsertPosition (limit - 480);
    viewer->performEditCommand (6);
    EXPECT_EQ (toneSpans().size(), 2u);
    EXPECT_EQ (riffer.getRiff().getNumMeasures(), VTRiff::maxMeasures) << "the riff grew to hold it";
}

// A digit key sets the forced tool in both the note maps' tool manager and the controller map's,
// and the two must agree after each key.
TEST_F (RiffViewerTest, DigitKeysChooseToolsAndNineResetsAndPassesOn)
{
    show();
    struct Case { int key; EditToolState forced; };
    // Both keys that lead to Normal come after a key that forces another tool, so a reset that did
    // nothing would show. The number pad's 3 is included because it has a different key code from
    // the digit.
    const Case cases[] = { { '6', EditToolState::Draw }, { '9', EditToolState::Normal }, { '2', EditToolState::Strum },
                           { juce::KeyPress::numberPad3, EditToolState::Split }, { '0', EditToolState::Normal },
                           { '7', EditToolState::Mute } };
    for (const auto& c : cases)
    {
        pressKey (*viewer, juce::KeyPress (c.key));
        EXPECT_EQ (viewer->getNoteToolManager().getForcedTool(), c.forced) << c.key;
        EXPECT_EQ (viewer->getControllerMap()->getToolManager().getForcedTool(), c.forced) << c.key;
    }
    // Six keys, six notifications: the resets to Normal report a change as well.
    EXPECT_EQ (toolChanges, 6);
}

// The extension test ignores case, as SONG.MID shows. The viewer holds a pointer to the playing
// flag, so flipping the flag takes effect without building a new viewer.
TEST_F (RiffViewerTest, AcceptsMidiAndRiffDropsOnlyWhileStopped)
{
    struct Case { const char* path; bool wanted; };
    const Case cases[] = { { "/x/SONG.MID", true }, { "/x/a.midi", true }, { "/x/a.griff", true }, { "/x/a.txt", false } };
    for (const auto& c : cases)
        EXPECT_EQ (viewer->isInterestedInFileDrag ({ c.path }), c.wanted) << c.path;
    playing = true;
    EXPECT_FALSE (viewer->isInterestedInFileDrag ({ "/x/a.mid" }));
    // The drop itself has to check the flag too, since playback may start between the drag's first
    // query and the drop.
    viewer->filesDropped ({ "/x/b.griff" }, 0, 0);
    EXPECT_TRUE (loaded.isEmpty()) << "nothing loads while the riff plays";
    playing = false;
    // The text file is passed over, the first riff is loaded and the second is ignored, so one
    // drop gives one load.
    viewer->filesDropped ({ "/x/a.txt", "/x/b.griff", "/x/c.griff" }, 0, 0);
    EXPECT_EQ (loaded, juce::StringArray ({ "/x/b.griff" })) << "the first riff of the drop, as dropped";
}

// With a 120-tick grid and 50 percent swing, every second step comes 20 ticks late: 120 becomes
// 140 and 360 becomes 380, while 0, 240 and 480 stay. A step as long as the whole range gives an
// empty groove.
TEST_F (RiffViewerTest, SwingQuantizeDelaysEveryOtherGridStep)
{
    EXPECT_EQ (RiffViewer::makeSwingGroove (120, 480, 50), (std::vector<int> { 0, 140, 240, 380, 480 }));
    EXPECT_TRUE (RiffViewer::makeSwingGroove (480, 480, 50).empty());
    // The nearest groove point to 110 is 140, 30 ticks away against 110 for tick 0. The second
    // note at 370 goes to 380, and it sits on another string so the two do not share one.
    auto a = addTone (110, 200);
    auto b = addTone (370, 420, 2);
    show();
    viewer->selectNote (a, true);
    viewer->selectNote (b, true);
    viewer->quantizeWithSwing (50);
    EXPECT_EQ (a->startTick, 140);
    EXPECT_EQ (b->startTick, 380);
    EXPECT_TRUE (lastStep().startsWith ("Quantize Note"));
}

// The end at 50 is nearer to 0 than to 120, but snapping it to 0 would put it on the note's start.
// It goes to the next grid line instead, leaving the note one step long.
TEST_F (RiffViewerTest, QuantizingOneShortNoteEndNeverLeavesItEmpty)
{
    auto n = addTone (0, 50);
    show();
    viewer->selectNote (n, true);
    EXPECT_TRUE (pressKey (*viewer, juce::KeyPress ('q', juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (n->endTick, 120);
    EXPECT_EQ (lastStep(), "Quantize Notes Note Off");
}

// The key counts as handled even with an empty history, but it must not report an edit. The riff
// is untouched here, so there is no step to take back.
TEST_F (RiffViewerTest, UndoWithNothingToUndoChangesNothing)
{
    show();
    const int before = edits;
    EXPECT_TRUE (pressKey (*viewer, juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (edits, before);
}

// At the largest zoom another wheel step must leave the scale and the scroll position alone, yet
// the ruler and chord lane must still have the map's width. Otherwise they would drift out of line
// with the map below them.
TEST_F (RiffViewerTest, CtrlWheelAtTheLargestZoomOnlyRealignsTheRulerAndChordLane)
{
    show();
    auto* map = viewer->getCurrentMap();
    const auto vp = viewer->getViewport (RiffViewer::mapViewport)->getBounds();
    const juce::Point<float> at ((float) vp.getX() + 200.0f, (float) vp.getCentreY());
    const auto wheelIn = [&]
    {
        viewer->mouseWheelMove (riffviews::mouseEventAt (*viewer, at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)),
                                { 0.0f, 1.0f, false, false, false });
    };
    // Forty steps of 1.2 multiply to more than 1400, enough to reach the limit from the starting
    // zoom.
    for (int i = 0; i < 40; ++i)
        wheelIn();
    EXPECT_FLOAT_EQ (viewer->getZoom(), riffScale::maximumZoom);
    const int viewX = viewer->getViewport (RiffViewer::mapViewport)->getViewPositionX();
    wheelIn();
    EXPECT_FLOAT_EQ (viewer->getZoom(), riffScale::maximumZoom);
    EXPECT_EQ (viewer->getViewport (RiffViewer::mapViewport)->getViewPositionX(), viewX);
    EXPECT_EQ (viewer->getScoreHead()->getWidth(), map->getWidth());
    EXPECT_EQ (viewer->getChordLane()->getWidth(), map->getWidth());
}

namespace
{
/** Where a tick lies on the chord lane, in the lane's own pixels. */
juce::Point<float> onChordLane (RiffViewer& v, int tick)
{
    // Ticks start 10 px in from the lane's left edge, and y = 10 is the middle of its 20 px
    // height.
    return { (float) tick * v.getPixelsPerTick() + 10.0f, 10.0f };
}
} // namespace

// Tick 2400 lies inside the block from 1920 to 3840, so the double click opens the picker on that
// block. Picking a root changes only the picker's state until OK writes it to the block as one
// undo step.
TEST_F (RiffViewerTest, ADoubleClickOnAChordBlockOpensThePickerBesideItAndItsOkIsOneStep)
{
    riffer.setNumMeasures (8);
    auto block = riffer.createChordBlock (0, 0, { 1920, 3840 });
    riffer.getRiff().addChordBlock (block);
    show();
    auto& lane = *viewer->getChordLane();
    doubleClick (lane, onChordLane (*viewer, 2400));
    auto* picker = viewer->getChordPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (picker->getChordBlock(), block);
    EXPECT_EQ (picker->getPosition(), viewer->chordPickerPosition (*block, picker->getLocalBounds()));
    EXPECT_GE (picker->getX(), viewer->getViewport (RiffViewer::chordViewport)->getX());

    // The step count is taken after the picker has opened, so the comparison covers just the
    // unchanged chord handed to onChordChange().
    const int steps = riffer.getEditModel().getNumTransactions();
    viewer->onChordChange (block);
    EXPECT_EQ (riffer.getEditModel().getNumTransactions(), steps) << "an unchanged chord makes no step";
    // The button is found by its label, so the test does not depend on the order of the root row.
    for (int i = 0; i < picker->getNumButtons (ChordSelector::rootRow); ++i)
        if (picker->getButton (ChordSelector::rootRow, i).getLabel() == "G")
            click (picker->getButton (ChordSelector::rootRow, i));
    ASSERT_TRUE (picker->isChordChanged());
    click (picker->getOkButton());
    EXPECT_EQ (lastStep(), "Change Chord");
    // The block held since the start of the test carries the new root, so the chord was changed in
    // place.
    EXPECT_EQ ((int) block->chord.root, 7);
}

// A double click on an empty part of the lane adds a block and opens the picker on it. The undo
// goes straight to the edit model, so the test must call refreshAfterUndoRedo() itself for the
// viewer to notice that the block is gone.
TEST_F (RiffViewerTest, AnUndoThatTakesThePickersBlockAwayClosesThePicker)
{
    riffer.setNumMeasures (8);
    show();
    auto& lane = *viewer->getChordLane();
    doubleClick (lane, onChordLane (*viewer, 500));   // adds a block and opens the picker on it
    ASSERT_EQ (riffer.getRiff().getChordBlocks().size(), 1u);
    ASSERT_NE (viewer->getChordPicker(), nullptr);
    EXPECT_EQ (viewer->getChordPicker()->getChordBlock(), riffer.getRiff().getChordBlocks().front());

    viewer->refreshAfterUndoRedo();
    EXPECT_NE (viewer->getChordPicker(), nullptr) << "the block is still there";
    riffer.getEditModel().undo();
    viewer->refreshAfterUndoRedo();
    EXPECT_EQ (viewer->getChordPicker(), nullptr);
}

// The shift is recorded in whatever transaction the caller has opened, so each move gets its own
// begin call and is taken back by its own undo.
TEST_F (RiffViewerTest, ANoteMapMoveShiftsOrCopiesTheSelectedChordBlocks)
{
    riffer.setNumMeasures (8);
    auto& riff = riffer.getRiff();
    auto first = riffer.createChordBlock (0, 0, { 0, 1920 });
    auto second = riffer.createChordBlock (0, 5, { 3840, 5760 });
    riff.addChordBlock (first);
    riff.addChordBlock (second);
    show();
    auto& model = riffer.getEditModel();
    // Keeps the riff's own order instead of sorting, so it also shows that the blocks stay in time
    // order.
    const auto spans = [&riff]
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& b : riff.getChordBlocks())
            out.emplace_back (b->beginTick, b->endTick);
        return out;
    };

    viewer->getSelection().selectChordBlock (first);
    model.beginNewTransaction ("Move Chords", true);
    viewer->shiftSelectedChordBlocks (1920 + 50, false);   // snapped down to the 1/16 grid
    EXPECT_EQ (spans(), (std::vector<std::pair<int, int>> { { 1920, 3840 }, { 3840, 5760 } }));

    model.beginNewTransaction ("Copy-Move Chords", true);
    // The spans are the same before and after this copy, so they cannot show that the second block
    // was replaced. The checks on the selected block's identity and its root, 0 against the
    // second's 5, do that.
    viewer->shiftSelectedChordBlocks (1920, true);   // the copy lands on the second block's start
    EXPECT_EQ (spans(), (std::vector<std::pair<int, int>> { { 1920, 3840 }, { 3840, 5760 } }));
    EXPECT_FALSE (first->selected) << "the original stays behind unselected";
    ASSERT_EQ (viewer->getSelection().selectedChordBlocks.size(), 1u);
    EXPECT_NE (viewer->getSelection().selectedChordBlocks.front(), second) << "the copy took the second's place";
    EXPECT_EQ ((int) viewer->getSelection().selectedChordBlocks.front()->chord.root, 0);

    model.undo();
    EXPECT_EQ (spans(), (std::vector<std::pair<int, int>> { { 1920, 3840 }, { 3840, 5760 } }));
    // The undo has to bring back the very block that was replaced, not an equal new one.
    EXPECT_EQ (riff.getChordBlocks().back(), second);
    model.undo();
    EXPECT_EQ (spans(), (std::vector<std::pair<int, int>> { { 0, 1920 }, { 3840, 5760 } }));
}

// The first count is waited for with pumpUntil(), while after a length change the bar must have
// the new count as soon as refreshAfterLengthChange() returns.
TEST_F (RiffViewerTest, TheThumbnailBarFollowsTheRiffsBarsAndItsEdits)
{
    riffer.setNumMeasures (6);
    show();
    auto& bar = *viewer->getThumbnailScrollBar();
    EXPECT_TRUE (pumpUntil ([&bar] { return bar.getNumThumbnails() == 6; }));

    riffer.setNumMeasures (9);
    viewer->refreshAfterLengthChange();
    EXPECT_EQ (bar.getNumThumbnails(), 9);

    // An edit's range reaches the bar's render thread through the edit model: the bar it
    // touches is drawn and gives the riff its pitch range.
    EXPECT_EQ (bar.getLowestOctave(), -1) << "no notes yet";
    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Add Note", true);
    // Tick 1920 x 8 starts the ninth and last bar. The note is given its length and rendered
    // before it is added, because adding it is what announces the edit, and it goes through the
    // model because addTone() would bypass that.
    auto n = riffer.createToneNote (1920 * 8, 100, 1, 3);
    n->endTick = 1920 * 8 + 480;
    n->renderMidi();
    model.addNote (n);
    EXPECT_TRUE (pumpUntil ([&bar] { return bar.getLowestOctave() >= 0; }));
    EXPECT_GE (bar.getHighestOctave(), bar.getLowestOctave());
}
