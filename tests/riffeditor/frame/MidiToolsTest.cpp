// The MIDI tools page of the riff editor's right pane under a real window: following the
// chord block under the cursor (only while the page is shown), humanize, time-stretch (and
// its refusal past the longest riff), swing quantize through the owner, the chord circle's
// lit segments and the dice as one undo step.

#include "riffeditor/frame/MidiPanel.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"
#include "tests/widgets/ListLookCheck.h"
#include "vocabulary/SharedRandom.h"

#include <set>

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

// Works the tools page with mouse and key input and checks what reaches the edit model, the riff
// and the owner's callbacks. The fixture plays the owner: its lambdas count applied tools and dice
// rolls, record measure changes and swing values, and look up the chord block at a cursor that
// tests move by assigning an int. Controls can lie below the 400 pixel page, so the helpers scroll
// to a control before using it. Most tests follow one path: put notes in the riff, set a box or
// slider, press a button, then check the transaction count, the riff and the counters.
class MidiTools : public FrameTest
{
protected:
    SortedSelectedElements selection { {}, {}, {}, {} };
    int cursor = 0;
    int toolsApplied = 0, diceApplied = 0;
    std::vector<int> measureChanges, swings;
    std::function<void (int)> quantize;
    std::unique_ptr<MidiPanel> panel;

    void SetUp() override
    {
        FrameTest::SetUp();
        // The generator is shared between tests, so without the reset the random draws of one test
        // would depend on which tests ran before it.
        sharedRandomGenerator().reset();
        riffer.setNumMeasures (4);
        panel = std::make_unique<MidiPanel> (
            riffer, selection, [this] { ++toolsApplied; }, [this] (int n)
            {
                // What the riff editor does with the edit model's measure changes.
                measureChanges.push_back (n);
                // Passes the new length on to the riffer, as the owner must, so that the riffer
                // and the riff agree on it when a stretch makes the riff longer.
                riffer.setNumMeasures (n);
            },
            [this] (int swing)
            {
                swings.push_back (swing);
                // Only the swing test installs a quantize function. Elsewhere it is empty, and
                // calling an empty std::function would throw.
                if (quantize)
                    quantize (swing);
            },
            [this] { ++diceApplied; }, [this] { return riff.findChordBlockAt (cursor); }, &cursor);
        panel->setSize (156, 400);
    }
    void TearDown() override
    {
        // The panel holds the address of cursor and callbacks that use this fixture, so it is
        // destroyed before the base class takes its own parts down.
        panel.reset();
        FrameTest::TearDown();
    }

    MidiWidgets& tools() { return panel->getWidgets(); }

    /** Scrolls the page so a control is in view, then clicks it. */
    void clickTool (juce::Component& control)
    {
        // Leaves the control about 100 pixels below the top of the page. Controls in the first 100
        // pixels clamp to a start of 0. The messages pumped next let the page move before the
        // click is aimed.
        panel->getScrollBar().setCurrentRangeStart (juce::jmax (0, control.getY() - 100));
        pumpMessages();
        click (control);
    }

    /** Moves a box's selection with the arrow keys (the way a user steps through a list). */
    void stepBox (juce::ComboBox& box, int steps)
    {
        panel->getScrollBar().setCurrentRangeStart (juce::jmax (0, box.getY() - 100));
        pumpMessages();
        // The sign of steps picks the key and its size the number of presses: -5 is five presses
        // of the up key, towards the start of the list.
        for (int i = 0; i < std::abs (steps); ++i)
            pressKey (box, juce::KeyPress (steps > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));
    }

    /** Drags a text slider up by `pixels` (100 pixels cover its range). */
    void dragSliderUp (VTTextSlider& slider, int pixels)
    {
        panel->getScrollBar().setCurrentRangeStart (juce::jmax (0, slider.getY() - 100));
        pumpMessages();
        // The value gained depends on the slider's range: 30 pixels give 30 on the time slider,
        // but 40 pixels give only 20 on the velocity slider.
        drag (slider, { 30.0f, 13.0f }, { 30.0f, 13.0f - (float) pixels });
    }

    std::vector<RiffNotePtr> stringNotes() const
    {
        return riff.collectNotes (true, true, {}); // the six string lanes
    }

    /** Whether segment i of the circle shows the accent (sampled inside the ring, clear of its
        name). */
    static bool segmentLit (const juce::Image& circleImage, int segment)
    {
        // Angles run clockwise from the top, 30 degrees a segment. The extra 0.2 radians, about 11
        // degrees, moves the sample sideways off the segment's name: segment 3 is read at about
        // 101 degrees.
        const float angle = juce::MathConstants<float>::twoPi * (float) segment / 12.0f + 0.2f;
        const float cx = (float) circleImage.getWidth() * 0.5f, cy = (float) circleImage.getHeight() * 0.5f;
        const float radius = ((float) circleImage.getHeight() * 0.5f - 12.0f) * 0.7f;
        const auto c = pixelAt (circleImage, (int) (cx + radius * std::sin (angle)), (int) (cy - radius * std::cos (angle)));
        // Accent means strong blue with little red. Testing both keeps white or grey pixels, where
        // the two channels are equal, from counting as lit.
        return c.getBlue() > 150 && c.getRed() < 80;
    }
};
} // namespace

TEST_F (MidiTools, TheListsLookLikeListsAndEveryValueStartsInOneColumn)
{
    // At its full content height the page shows every control at once, so one snapshot holds all
    // the rows without scrolling.
    panel->setSize (156, MidiWidgets::contentHeight);
    ScopedDesktopWindow window (*panel);
    // A row under the mouse could be drawn highlighted, which would disturb the pixel checks
    // below.
    moveMouseAway (*panel);
    auto& w = tools();
    VTSimpleCustomComboBox* boxes[] = { &w.getRootBox(), &w.getVelocityVariationBox(), &w.getNoteCountBox(),
                                        &w.getStyleBox(), &w.getChordTypeBox(), &w.getStretchFactorBox() };
    VTTextSlider* sliders[] = { &w.getTimeHumanizeSlider(), &w.getVelocityHumanizeSlider(), &w.getGridSwingSlider() };

    // Where the values are laid out: every slider's from the x the boxes' start at.
    const int column = boxes[0]->getX() + boxes[0]->textIndent;
    for (auto* box : boxes)
    {
        EXPECT_EQ (box->getX() + box->textIndent, column) << box->getTooltip();
        EXPECT_TRUE (box->getJustificationType().testFlags (juce::Justification::left)) << box->getTooltip();
    }
    for (auto* slider : sliders)
    {
        EXPECT_EQ (slider->getX() + slider->getTextArea().getX(), column) << slider->getTooltip();
        EXPECT_TRUE (slider->getTextJustification().testFlags (juce::Justification::left)) << slider->getTooltip();
    }

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto look = checkListLook (*panel, scale);
        EXPECT_EQ (look.listsChecked, 6);
        EXPECT_TRUE (look.problems.isEmpty()) << look.problems.joinIntoString ("\n");

        // And where they show: the first lit column of each value's text, within a glyph's
        // side bearing of the others.
        const auto image = snapshot (w, scale);
        auto firstInk = [&] (juce::Component& c)
        {
            // Bounds are relative to the parent, so for controls placed directly in the widgets
            // they index the snapshot once scaled. The area is rounded outwards to whole pixels.
            const auto area = (c.getBounds().toFloat() * scale).getSmallestIntegerContainer();
            for (int x = area.getX(); x < area.getRight(); ++x)
                for (int y = area.getY() + area.getHeight() / 4; y < area.getBottom() - area.getHeight() / 4; ++y)
                    if (pixelAt (image, x, y).getBrightness() > 0.6f)
                        return x;
            return -1;
        };
        const int reference = firstInk (*boxes[0]);
        // firstInk gives -1 when it finds no text. Without this check, rows that were all blank
        // would agree with each other and pass.
        ASSERT_GT (reference, 0);
        std::vector<juce::Component*> rows (std::begin (boxes), std::end (boxes));
        rows.insert (rows.end(), std::begin (sliders), std::end (sliders));
        // The tolerance grows with the scale, 2 pixels at 1x and 4 at 2x, so it stays the same
        // distance on the page.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_NEAR (firstInk (*rows[i]), reference, 2.0f * scale) << "row " << i << " at " << scale << "x";
    }
}

TEST_F (MidiTools, FollowsTheChordBlockUnderTheCursorOnlyWhileShown)
{
    ScopedDesktopWindow window (*panel);
    auto aMinor = addChord (1920, 3840, 1, 9);
    auto user = addChord (3840, 5760, 1, 4);
    // Overwrites the shape and type that addChord gave the block, before the cursor ever reaches
    // it, to make a chord with hand-set frets.
    user->chord.frets = { 0, 2, 2, 0, 0, 0 };
    user->chord.type = userChordType;
    panel->startFollowTimer();
    // The cursor is at 0 and the first block begins at 1920, so the running timer has nothing to
    // follow yet and the boxes stay free to use.
    pumpMessages (150);
    EXPECT_FALSE (tools().isFollowingBlock());
    EXPECT_TRUE (tools().getRootBox().isEnabled());

    cursor = 2000;
    ASSERT_TRUE (pumpUntil ([this] { return tools().isFollowingBlock(); })) << "the timer follows the cursor";
    EXPECT_EQ (9, tools().getRootBox().getSelectedItemIndex());
    EXPECT_EQ (juce::String ("A"), tools().getRootBox().displayText);
    EXPECT_EQ (juce::String ("min"), tools().getChordTypeBox().displayText);
    EXPECT_FALSE (tools().getRootBox().isEnabled());
    EXPECT_FALSE (tools().getChordTypeBox().isEnabled());
    EXPECT_EQ (aMinor->chord.frets, tools().getDiceChord().frets) << "the block's shape, unchanged";

    cursor = 4000;
    // Waits for this particular block. Waiting for isFollowingBlock would succeed at once, since
    // the page is still following the A minor block.
    ASSERT_TRUE (pumpUntil ([this, user] { return tools().getFollowedBlock() == user; }));
    EXPECT_EQ (juce::String ("User"), tools().getChordTypeBox().displayText);
    EXPECT_EQ (user->chord.frets, tools().getDiceChord().frets);

    // Back in the empty first bar the page lets go of the block: the boxes unlock and the dice
    // chord returns to the riff's key root.
    cursor = 0;
    ASSERT_TRUE (pumpUntil ([this] { return ! tools().isFollowingBlock(); }));
    EXPECT_TRUE (tools().getRootBox().isEnabled());
    EXPECT_TRUE (tools().getChordTypeBox().isEnabled());
    EXPECT_EQ (riff.getKeyRoot(), tools().getDiceChord().root);

    // Hidden, the page does not follow even though its timer was left running.
    panel->setVisible (false);
    cursor = 2000;
    // That nothing happens can't be waited for, so this pumps for a fixed time in which a visible
    // page would have picked up the block at 2000.
    pumpMessages (350);
    EXPECT_FALSE (tools().isFollowingBlock());
    EXPECT_TRUE (tools().getRootBox().isEnabled());

    // Showing the page is enough to resume following; the timer is not started again here.
    panel->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return tools().isFollowingBlock(); }));
    panel->stopFollowTimer();
    EXPECT_FALSE (panel->isFollowTimerRunning());
}

TEST_F (MidiTools, HumanizeMakesOneNewStepPerPressAndResetsTheSlidersItUsed)
{
    ScopedDesktopWindow window (*panel);
    std::vector<int> starts;
    for (int i = 0; i < 8; ++i)
    {
        // Each note starts 240 ticks after the previous one ends, and the first at 240, so a shift
        // of up to 30 ticks can't make notes collide or start before 0.
        auto n = addPitch (i * 480 + 240, i * 480 + 480, 60 + i);
        selection.setNoteSelected (true, false, n);
        starts.push_back (n->startTick);
    }

    dragSliderUp (tools().getTimeHumanizeSlider(), 30);
    ASSERT_EQ (30, (int) tools().getTimeHumanizeSlider().getValue());
    clickTool (tools().getHumanizeButton());
    ASSERT_EQ (1, model.getNumTransactions());
    EXPECT_EQ (juce::String ("Humanize Positions"), model.getTransactionName (0));
    EXPECT_EQ (0, (int) tools().getTimeHumanizeSlider().getValue());
    EXPECT_EQ (1, toolsApplied);
    int moved = 0;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        // Compares by position, so it relies on the selection keeping the notes in the order they
        // were added. The shifts are random, which is why only the limit of 30 and at least one
        // move are checked.
        const int delta = selection.selectedNotes[i]->startTick - starts[i];
        EXPECT_LE (std::abs (delta), 30);
        moved += delta != 0 ? 1 : 0;
    }
    EXPECT_GT (moved, 0);

    clickTool (tools().getHumanizeButton());
    EXPECT_EQ (1, model.getNumTransactions()) << "both sliders at 0: nothing";
    EXPECT_EQ (1, toolsApplied);

    struct Case { int time, velocity; const char* name; };
    // The first case repeats the name of the step already on top of the history, so joining steps
    // of equal name would show up as an unchanged count.
    for (const auto& c : { Case { 30, 0, "Humanize Positions" }, Case { 0, 20, "Humanize Velocities" },
                           Case { 10, 10, "Humanize Positions & Velocities" } })
    {
        // Transactions count from 0, so the old count is also the index of the step the press is
        // about to add.
        const int before = model.getNumTransactions();
        if (c.time != 0)
            dragSliderUp (tools().getTimeHumanizeSlider(), c.time);
        if (c.velocity != 0)
            dragSliderUp (tools().getVelocityHumanizeSlider(), c.velocity * 2);
        ASSERT_EQ (c.velocity, (int) tools().getVelocityHumanizeSlider().getValue());
        clickTool (tools().getHumanizeButton());
        ASSERT_EQ (before + 1, model.getNumTransactions()) << c.name << ": always a new step";
        EXPECT_EQ (juce::String (c.name), model.getTransactionName (before));
        EXPECT_EQ (0, (int) tools().getTimeHumanizeSlider().getValue());
        EXPECT_EQ (0, (int) tools().getVelocityHumanizeSlider().getValue());
    }

    selection.deselectAll();
    dragSliderUp (tools().getTimeHumanizeSlider(), 30);
    const int before = model.getNumTransactions();
    clickTool (tools().getHumanizeButton());
    EXPECT_EQ (before, model.getNumTransactions()) << "empty selection: nothing";
    // A press that does nothing leaves the slider where it was; only a humanize that ran sets it
    // back to 0.
    EXPECT_EQ (30, (int) tools().getTimeHumanizeSlider().getValue());
}

TEST_F (MidiTools, StretchByTwoGrowsTheRiffAndByHalfKeepsItsLength)
{
    ScopedDesktopWindow window (*panel);
    for (int bar = 0; bar < 4; ++bar)
        addPitch (bar * 1920, bar * 1920 + 1920, 52 + bar);
    EXPECT_EQ (juce::String ("2/3"), tools().getStretchFactorBox().getText()) << "the initial factor";

    // Three entries down from 2/3 is 2. Four bars of 1920 ticks become 15360 ticks, which is eight
    // bars, and the last note moves from 5760 to 11520.
    stepBox (tools().getStretchFactorBox(), 3);
    ASSERT_EQ (juce::String ("2"), tools().getStretchFactorBox().getText());
    clickTool (tools().getStretchButton());
    ASSERT_EQ (1, model.getNumTransactions()) << "the stretch and the riff's growth, one step";
    EXPECT_EQ (juce::String ("Time-Stretch"), model.getTransactionName (0));
    EXPECT_EQ (8, riff.getNumMeasures()) << "the stretched content ends at bar 8";
    EXPECT_EQ (std::vector<int> { 8 }, measureChanges);
    auto notes = stringNotes();
    ASSERT_EQ (4u, notes.size());
    EXPECT_EQ (3 * 3840, notes.back()->startTick);
    EXPECT_EQ (4 * 3840, notes.back()->endTick);

    // Halving brings the notes back to their first positions, but the riff stays at eight bars, so
    // the note checks and the length check differ on purpose.
    stepBox (tools().getStretchFactorBox(), -5);
    ASSERT_EQ (juce::String ("0.5"), tools().getStretchFactorBox().getText());
    clickTool (tools().getStretchButton());
    EXPECT_EQ (juce::String ("Time-Stretch"), model.getTransactionName (model.getNumTransactions() - 1)) << "a new step, same name";
    EXPECT_EQ (8, riff.getNumMeasures()) << "never shrinks";
    notes = stringNotes();
    EXPECT_EQ (3 * 1920, notes.back()->startTick);
    EXPECT_EQ (2, toolsApplied);

    model.undo();
    model.undo();
    EXPECT_EQ (4, riff.getNumMeasures()) << "undo takes back each stretch with the growth";
    EXPECT_EQ (3 * 1920, stringNotes().back()->startTick);
}

TEST_F (MidiTools, AStretchPastTheLongestRiffIsRefusedWithNothingChanged)
{
    ScopedDesktopWindow window (*panel);
    riffer.setNumMeasures (200);
    riff.setNumMeasures (200);
    auto last = addPitch (199 * 1920, 200 * 1920, 60);
    // The block ends with the last note at bar 200, so both notes and chords reach the end of the
    // riff. Doubled, that would be 400 bars, past the limit of 256.
    addChord (198 * 1920, 200 * 1920);
    stepBox (tools().getStretchFactorBox(), 3);
    ASSERT_EQ (juce::String ("2"), tools().getStretchFactorBox().getText());

    clickTool (tools().getStretchButton());
    EXPECT_EQ (0, model.getNumTransactions());
    EXPECT_EQ (200, riff.getNumMeasures());
    EXPECT_EQ (199 * 1920, last->startTick);
    EXPECT_EQ (0, toolsApplied);

    // 4/3 of 192 bars is exactly 256: that still fits.
    EXPECT_FALSE (MidiWidgets::stretchFits (riff, 1920, 3));
    riff.removeNote (last);
    last = addPitch (191 * 1920, 192 * 1920, 60);
    // The chord block counts as content too. Left ending at bar 200 it would still push the
    // stretched riff past 256, so it is shortened along with the note.
    auto block = riff.getChordBlocks().front();
    block->beginTick = 190 * 1920;
    block->endTick = 192 * 1920;
    EXPECT_TRUE (MidiWidgets::stretchFits (riff, 1920, 3));
    stepBox (tools().getStretchFactorBox(), -2);
    ASSERT_EQ (juce::String ("4/3"), tools().getStretchFactorBox().getText());
    clickTool (tools().getStretchButton());
    EXPECT_EQ (256, riff.getNumMeasures());
    EXPECT_EQ (256 * 1920, last->endTick);
}

TEST_F (MidiTools, SwingQuantizeHandsTheSliderToTheOwnerAndZeroGivesThePlainGrid)
{
    ScopedDesktopWindow window (*panel);
    auto a = addPitch (130, 400, 60);
    auto b = addPitch (620, 900, 64);
    selection.setNoteSelected (true, false, a);
    selection.setNoteSelected (true, false, b);
    // Plays the owner's part: the page only hands over the swing, and the transaction and the note
    // changes are made here.
    quantize = [this] (int swing)
    {
        model.beginNewTransaction ("Quantize", true);
        model.quantizeNotes (selection.selectedNotes, true, riffer.makeGroovePoints ((float) swing));
    };

    clickTool (tools().getQuantizeButton());
    EXPECT_EQ (std::vector<int> { 0 }, swings);
    // A sixteenth is 120 ticks, so 130 goes back to 120 (240 is farther away) and 620 goes back to
    // 600.
    EXPECT_EQ (120, a->startTick) << "plain sixteenth grid";
    EXPECT_EQ (600, b->startTick);

    dragSliderUp (tools().getGridSwingSlider(), 40);
    ASSERT_EQ (40, (int) tools().getGridSwingSlider().getValue());
    clickTool (tools().getQuantizeButton());
    // The owner gets 40 although the slider then reads 0, so the value is handed over before the
    // reset.
    EXPECT_EQ ((std::vector<int> { 0, 40 }), swings);
    EXPECT_EQ (0, (int) tools().getGridSwingSlider().getValue()) << "back to 0 after each quantize";
}

TEST_F (MidiTools, TheCircleLightsExactlyTheDiceChordsPitchClasses)
{
    ScopedDesktopWindow window (*panel);
    ASSERT_EQ (0, tools().getDiceChord().root);
    ASSERT_EQ (18, tools().getDiceChord().type) << "C madd9 at the start in C";

    // Takes a new snapshot at each call, so it can be used again after every change of root or
    // type.
    const auto litSet = [this]
    {
        const auto image = snapshot (tools().getCircle());
        std::set<int> lit;
        for (int i = 0; i < 12; ++i)
            if (segmentLit (image, i))
                lit.insert (i);
        return lit;
    };
    const auto chordSet = [this]
    {
        std::set<int> classes;
        for (int i = 0; i < 12; ++i)
            if (tools().getDiceChord().pitchClasses[(size_t) i] != 0)
                classes.insert (i);
        return classes;
    };
    EXPECT_EQ ((std::set<int> { 0, 2, 3, 7 }), litSet());
    saveForInspection (snapshot (tools().getCircle()), "midiToolsCircleCmadd9");

    stepBox (tools().getRootBox(), 2);
    ASSERT_EQ (2, tools().getDiceChord().root);
    // Two semitones up moves each class by 2: 0, 2, 3, 7 become 2, 4, 5, 9. The written-out set
    // guards against the circle and the chord being wrong in the same way.
    EXPECT_EQ ((std::set<int> { 2, 4, 5, 9 }), litSet()) << "D madd9";
    EXPECT_EQ (chordSet(), litSet());

    stepBox (tools().getChordTypeBox(), -18);
    ASSERT_EQ (0, tools().getDiceChord().type);
    EXPECT_EQ ((std::set<int> { 2, 6, 9 }), litSet()) << "D major";
}

TEST_F (MidiTools, TheDiceButtonFillsTheCursorsMeasureAsOneUndoStep)
{
    ScopedDesktopWindow window (*panel);
    auto old = addPitch (1920 + 480, 1920 + 960, 64);
    // Tick 2020 lies in the second bar, 1920 to 3839, which also holds the old note. The dice must
    // fill that bar and no other.
    cursor = 1920 + 100;

    click (tools().getDiceButton());
    ASSERT_EQ (1, model.getNumTransactions());
    EXPECT_EQ (juce::String ("Dice Generation"), model.getTransactionName (0));
    EXPECT_EQ (1, diceApplied);
    auto notes = stringNotes();
    EXPECT_EQ (8u, notes.size()) << "count \"8\" in 4/4 on a straight grid";
    for (const auto& n : notes)
    {
        EXPECT_GE (n->startTick, 1920);
        EXPECT_LT (n->startTick, 3840);
    }

    stepBox (tools().getStyleBox(), 2);
    EXPECT_EQ (2, riffer.diceStyleIndex) << "the riffer keeps the style";
    // Stepping the style box may have scrolled the page, and a plain click does not scroll, so the
    // dice button is brought back into view first.
    panel->getScrollBar().setCurrentRangeStart (0.0);
    pumpMessages();
    click (tools().getDiceButton());
    ASSERT_EQ (2, model.getNumTransactions()) << "each press its own step";
    EXPECT_EQ (juce::String ("Dice Generation"), model.getTransactionName (1));
    EXPECT_TRUE (stringNotes().empty()) << "the strum pattern replaced the arpeggio";
    EXPECT_FALSE (riff.getStrumBlocksInRange (1920, 3840).empty());

    model.undo();
    model.undo();
    notes = stringNotes();
    ASSERT_EQ (1u, notes.size());
    // Compares the pointers, so undo has to return the same note object and not merely an equal
    // one.
    EXPECT_EQ (old, notes.front()) << "two undos bring the measure back";
}

TEST_F (MidiTools, TheDiceChoicesLiveInTheRifferAcrossARebuildOfThePage)
{
    ScopedDesktopWindow window (*panel);
    stepBox (tools().getNoteCountBox(), 3);
    stepBox (tools().getVelocityVariationBox(), -2);
    EXPECT_EQ (10, riffer.diceNoteCountIndex);
    EXPECT_EQ (2, riffer.diceVelocityVariationIndex);

    // A second page on the same riffer can only know the choices from the riffer. Its callbacks
    // are left empty because no tool is pressed on it.
    MidiPanel rebuilt (riffer, selection, {}, {}, {}, {}, {}, &cursor);
    EXPECT_EQ (juce::String ("11"), rebuilt.getWidgets().getNoteCountBox().getText());
    EXPECT_EQ (juce::String ("10"), rebuilt.getWidgets().getVelocityVariationBox().getText());
}

namespace
{
/** A stand-in for the riff editor frame around the page: it counts the riff-edited calls the
    tools make through the parent lookup. */
class CountingViewer : public juce::Component,
                       public SilentRiffViewerLinks
{
public:
    CountingViewer() : SilentRiffViewerLinks (false) {}
    void notifyRiffEdited() override { ++edits; }
    int edits = 0;
};
} // namespace

TEST_F (MidiTools, AStretchTellsTheFrameAroundThePageAndTheWheelScrollsIt)
{
    CountingViewer viewer;
    viewer.setSize (156, 400);
    // As a child of the viewer, the page finds it when the tools look up through their parents for
    // someone to notify.
    viewer.addAndMakeVisible (*panel);
    ScopedDesktopWindow window (viewer);
    addPitch (0, 1920, 60);

    clickTool (tools().getStretchButton());
    EXPECT_EQ (1, viewer.edits) << "the frame refreshes after a stretch";
    stepBox (tools().getStretchFactorBox(), 3);
    riffer.setNumMeasures (256);
    // This note ends at bar 256, already the longest length, so doubling must be refused and the
    // count stays at 1.
    addPitch (255 * 1920, 256 * 1920, 62);
    clickTool (tools().getStretchButton());
    EXPECT_EQ (1, viewer.edits) << "a refused stretch tells nobody";

    // Starting from 0 means any later offset can only come from the wheel.
    panel->getScrollBar().setCurrentRangeStart (0.0);
    pumpMessages();
    mouseWheel (tools().getStyleBox(), { 40.0f, 13.0f }, -1.0f);
    EXPECT_GT (panel->getScrollBar().getCurrentRangeStart(), 0.0) << "the wheel over a box scrolls the page";
    EXPECT_EQ (-(int) panel->getScrollBar().getCurrentRangeStart(), tools().getY());
    // The fixture owns the panel and the viewer is a local, so the panel is detached before the
    // viewer goes out of scope.
    viewer.removeChildComponent (panel.get());
}
