// The undo history page under a real window: rows named by their transactions, done rows
// white, undone rows grey with the first undone one on the accent band, clicks that jump
// through the history, the Undo and Redo buttons and the list's size.

#include "riffeditor/frame/HistoryPanel.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

// Plays a user at the history page: edits go straight into the edit model, mouse events go to the
// panel, and the tests compare the model's next index with what the list paints and how tall it
// is. The next index is the number of done transactions, so the row with that number is the first
// undone one. The panel's callback counts jumps and button presses that changed something, not
// edits. Each test's window is a local, so it is gone before TearDown destroys the panel.
class HistoryPage : public FrameTest
{
protected:
    int historyChanges = 0;
    std::unique_ptr<HistoryPanel> panel;

    void SetUp() override
    {
        FrameTest::SetUp();
        riffer.setNumMeasures (8);
        panel = std::make_unique<HistoryPanel> (model, [this] { ++historyChanges; });
        panel->setSize (156, 200);
    }
    void TearDown() override
    {
        panel.reset();
        FrameTest::TearDown();
    }

    // Adds one 240-tick note as its own named transaction, so one call gives one row, then pumps
    // messages to let the panel catch up.
    void edit (const juce::String& name, int tick)
    {
        model.beginNewTransaction (name, true);
        auto n = riffer.createToneNote (tick, 100, 2, 3);
        n->endTick = tick + 240;
        n->renderMidi();
        model.addNote (n);
        pumpMessages();
    }

    /** Pixels of a text colour inside row i of the list. */
    int textPixels (const juce::Image& image, int row, juce::Colour colour)
    {
        // Row 2 is searched from y 56 to 73, inside its span of 52 to 77; the tolerance of 40 lets
        // softened glyph edges count.
        return countPixels (image, { 9, row * 26 + 4, 100, 18 },
                            [colour] (juce::Colour c) { return coloursClose (c, colour, 40); });
    }
};
} // namespace

TEST_F (HistoryPage, ThreeEditsTwoUndosShowDoneUndoneAndTheRedoBand)
{
    ScopedDesktopWindow window (*panel);
    edit ("Add Note", 0);
    edit ("Move Note", 480);
    edit ("Delete Note", 960);
    EXPECT_EQ (3, panel->getList().getCachedCount());

    click (panel->getUndoButton());
    click (panel->getUndoButton());
    EXPECT_EQ (1, model.getNextIndex());
    EXPECT_EQ (2, historyChanges);

    const auto image = snapshot (panel->getList());
    // x 130 lies right of the area textPixels searches, which ends at 108, so these samples read
    // bare row background.
    EXPECT_TRUE (pixelNear (image, 130, 2, juce::Colour (0xff282828)));
    EXPECT_TRUE (pixelNear (image, 130, 26 + 2, juce::Colour (0xff006088)));
    EXPECT_TRUE (pixelNear (image, 130, 52 + 2, juce::Colour (0xff282828)));
    EXPECT_GT (textPixels (image, 0, juce::Colours::white), 10);
    EXPECT_EQ (0, textPixels (image, 1, juce::Colours::white));
    EXPECT_EQ (0, textPixels (image, 2, juce::Colours::white));
    EXPECT_GT (textPixels (image, 2, juce::Colour (0xff808080)), 10);
    saveForInspection (image, "historyRows");
}

TEST_F (HistoryPage, ClicksJumpThroughTheHistory)
{
    ScopedDesktopWindow window (*panel);
    for (int i = 0; i < 4; ++i)
        edit ("Edit " + juce::String (i), i * 480);

    // A click on row r takes the next index to r. Here that is four undos, yet one callback for
    // the whole jump.
    click (panel->getList(), { 60.0f, 13.0f });
    EXPECT_EQ (0, model.getNextIndex()) << "row 0 undoes everything";
    EXPECT_EQ (1, historyChanges);
    EXPECT_TRUE (riff.getLane (riffLanes::firstStringLane + 2).isEmpty());

    click (panel->getList(), { 60.0f, 26.0f * 2 + 13.0f });
    EXPECT_EQ (2, model.getNextIndex());

    click (panel->getList(), { 60.0f, 26.0f * 2 + 13.0f });
    EXPECT_EQ (2, model.getNextIndex());
    EXPECT_EQ (2, historyChanges) << "clicking the band's own row does nothing";

    click (panel->getList(), { 60.0f, (float) panel->getList().getHeight() - 3.0f });
    EXPECT_EQ (4, model.getNextIndex()) << "below the last row redoes everything";
    EXPECT_EQ (3, historyChanges);

    click (panel->getRedoButton());
    EXPECT_EQ (3, historyChanges) << "nothing to redo: no callback";
    edit ("Edit 4", 2400);
    click (panel->getList(), { 60.0f, 13.0f });
    click (panel->getUndoButton());
    EXPECT_EQ (0, model.getNextIndex());
    EXPECT_EQ (4, historyChanges) << "nothing to undo: no callback";
}

TEST_F (HistoryPage, TheListGrowsWithTheHistoryAndShrinksWhenANewEditDropsUndoneRows)
{
    ScopedDesktopWindow window (*panel);
    const int viewHeight = 200 - HistoryPanel::bottomBarHeight;
    EXPECT_EQ (viewHeight, panel->getList().getHeight()) << "never shorter than the viewport";
    EXPECT_EQ (UndoRedoEditor::listWidth, panel->getList().getWidth());

    for (int i = 0; i < 8; ++i)
        edit ("Edit " + juce::String (i), i * 240);
    // Eight rows of 26 pixels plus one spare row make 234, which leaves a place below the last row
    // to click.
    EXPECT_EQ (26 * 9, panel->getList().getHeight());
    EXPECT_DOUBLE_EQ (26.0 * 9, panel->getScrollBar().getRangeLimit().getEnd());

    mouseWheel (panel->getList(), { 60.0f, 60.0f }, -1.0f);
    EXPECT_DOUBLE_EQ (50.0, panel->getScrollBar().getCurrentRangeStart());
    EXPECT_EQ (-50, panel->getList().getY()) << "the viewport follows its bar";

    // Row 3 spans y 78 to 103, still in view after the 50 pixel scroll. The jump leaves three
    // edits done, the new one drops the five undone, and 3 + 1 gives 4. Five row heights, 130
    // pixels, fit the viewport again.
    click (panel->getList(), { 60.0f, 26.0f * 3 + 13.0f });
    edit ("After", 3000);
    EXPECT_EQ (4, model.getNumTransactions());
    EXPECT_EQ (viewHeight, panel->getList().getHeight());
}

TEST_F (HistoryPage, TheHoveredRowKeepsItsHighlightAfterTheMouseLeaves)
{
    ScopedDesktopWindow window (*panel);
    edit ("Add Note", 0);
    edit ("Move Note", 480);
    // y 30 falls in row 1 (26 to 51). Both edits are done, so no accent band covers the hover
    // colour.
    mouseMove (panel->getList(), { 60.0f, 30.0f });
    EXPECT_EQ (1, panel->getList().getHoveredRow());
    moveMouseAway (panel->getList());
    EXPECT_EQ (1, panel->getList().getHoveredRow());
    EXPECT_TRUE (pixelNear (snapshot (panel->getList()), 130, 28, juce::Colour (0xff3c3c3c)));
}
