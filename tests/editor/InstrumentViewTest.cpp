// The instrument view: the playable fretboard with real mouse events (capo, drags, leaving),
// the hand window, the icons, the tuners' texts, the note label and the pick's sweep times.

#include "fretboard/InstrumentBody.h"
#include "fretboard/VQGFretBoard.h"
#include "fretboard/VTPick.h"
#include "engine/VGLocalPluginController.h"

#include "tests/support/GuiTestSupport.h"

#include <vector>

using namespace vgk::test;

namespace
{
/** A controller whose queued events the test reads back. */
struct PeekingController : VGLocalPluginController
{
    PeekingController() : VGLocalPluginController (nullptr, nullptr) {}

    // Popping until the queue is empty means each call returns just what was queued since the last
    // one, oldest first, so a test can check one gesture at a time.
    std::vector<GuitarEvent> take()
    {
        std::vector<GuitarEvent> events;
        GuitarEvent e;
        while (eventQueue.pop (e))
            events.push_back (e);
        return events;
    }
};

// The list is not cleared between steps, so indexes run on through a test: the second message is
// received[1].
struct Messages : juce::ActionListener
{
    void actionListenerCallback (const juce::String& m) override { received.add (m); }
    juce::StringArray received;
};

/** The centre of a cell in the board's own coordinates. */
juce::Point<float> cellCentre (int string, int fret)
{
    // The boundary rows run opposite to the string numbers: string 5 lies between rows 0 and 1,
    // string 0 between rows 5 and 6.
    const int j = 5 - string;
    const float x = (float) (VTFretBoardV4::leftEdges[(size_t) fret] + VTFretBoardV4::rightEdges[(size_t) fret]) * 0.5f;
    const float y = (float) (VTFretBoardV4::boundaryLines[(size_t) j][(size_t) fret] + VTFretBoardV4::boundaryLines[(size_t) j + 1][(size_t) fret]) * 0.5f;
    // The tables count from another origin than the component's corner; taking off boardX and
    // boardY gives the local point that locate and the mouse helpers take.
    return { x - (float) VTFretBoardV4::boardX, y - (float) VTFretBoardV4::boardY };
}

class Fretboard : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        board = std::make_unique<VTFretBoardV4> (&controller, 0, [] { return 0; });
        board->setSize (972, 147);
        board->addActionListener (&messages);
        window = std::make_unique<ScopedDesktopWindow> (*board);
    }

    void TearDown() override
    {
        // The window holds a reference to the board, so it goes first; both must be gone before
        // the base class tears down.
        window.reset();
        board.reset();
        GuiTest::TearDown();
    }

    // The board keeps raw pointers to the controller and the listener, so they are declared before
    // it and outlive it.
    PeekingController controller;
    Messages messages;
    std::unique_ptr<VTFretBoardV4> board;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST (FretboardCells, LocateFindsStringAndFretFromTheEdgeTables)
{
    for (int s = 0; s < 6; ++s)
        for (int f = 0; f < 21; ++f)
        {
            const auto p = cellCentre (s, f);
            // The casts drop the fraction of the centre, which must still fall in the same cell.
            const auto cell = VTFretBoardV4::locate ((int) p.x, (int) p.y);
            EXPECT_EQ (cell.string, s) << s << "/" << f;
            EXPECT_EQ (cell.fret, f) << s << "/" << f;
        }
    const auto outside = VTFretBoardV4::locate (0, 0);
    EXPECT_EQ (outside.fret, -1);
    EXPECT_EQ (outside.string, -1);
}

TEST (FretboardCells, TheHandWindowStaysOnTheNeckAndIconsFollowTheArticulation)
{
    EXPECT_EQ (VQGFretBoard::windowEndFret (11, 0), 20) << "12 frets from 11 would pass fret 20";
    EXPECT_EQ (VQGFretBoard::windowEndFret (3, 1), 7);
    // A start below the neck counts as fret 0: 0 + 12 gives 12, where -4 + 12 would give 8. With 1
    // as second argument the span is 4 frets, so 3 ends at 7.
    EXPECT_EQ (VQGFretBoard::windowEndFret (-4, 0), 12);
    EXPECT_STREQ (VQGFretBoard::iconNameFor (98), "ArticulationSus_png");
    EXPECT_STREQ (VQGFretBoard::iconNameFor (15), "ArticulationHO_png");
    EXPECT_EQ (VQGFretBoard::iconNameFor (60), nullptr);
    EXPECT_EQ (VQGFretBoard::iconNameFor (73), nullptr);
}

TEST_F (Fretboard, PressingPlaysTheCellAboveTheCapoAndNamesIt)
{
    click (*board, cellCentre (3, 5));
    auto events = controller.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].type, 0);
    EXPECT_EQ (events[0].string, 3);
    EXPECT_EQ (events[0].fret, 5);
    EXPECT_EQ (events[0].velocity, 80);
    EXPECT_EQ (events[1].type, 1) << "released on mouse-up";
    ASSERT_EQ (messages.received.size(), 1);
    EXPECT_EQ (messages.received[0], "3:5");

    board->setCapo (3);
    click (*board, cellCentre (1, 2));
    EXPECT_TRUE (controller.take().empty()) << "below the capo nothing plays";
    click (*board, cellCentre (1, 5));
    events = controller.take();
    // A fatal check, since events[0] is read next.
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events[0].fret, 2) << "frets count from the capo";
    // The message counts from the capo as the event does: fret 5 less capo 3 is 2.
    EXPECT_EQ (messages.received[1], "1:2");
}

TEST_F (Fretboard, DragStopsTheHeldNoteBeforeTheNextAndLeavingStopsIt)
{
    const auto a = cellCentre (2, 3), b = cellCentre (2, 4);
    mouseDown (*board, a);
    // Two pixels to the right stay inside fret 3, so press and drag together queue a single start.
    mouseDrag (*board, a + juce::Point<float> (2.0f, 0.0f));
    auto events = controller.take();
    ASSERT_EQ (events.size(), 1u) << "one note within one cell";
    mouseDrag (*board, b);
    events = controller.take();
    ASSERT_EQ (events.size(), 2u);
    // The stop of fret 3 must come before the start of fret 4, or two notes would overlap on one
    // string.
    EXPECT_EQ (events[0].type, 1);
    EXPECT_EQ (events[0].fret, 3);
    EXPECT_EQ (events[1].type, 0);
    EXPECT_EQ (events[1].fret, 4);
    mouseUp (*board, b);
    EXPECT_EQ (controller.take().size(), 1u);
    EXPECT_EQ (board->getHeldCell().fret, -1);
}

TEST (InstrumentTexts, TunerAndPositionTextsOfTheNoteLabel)
{
    // Strings are shown as 6 less the index, and the note includes the tuning: index 2 is String
    // 4, whose D2 lowered by 2 semitones reads C2.
    EXPECT_EQ (InstrumentBody::tunerText (0, -1), "String 6, Tune -1, D#1");
    EXPECT_EQ (InstrumentBody::tunerText (5, 0), "String 1, Tune 0, E3");
    EXPECT_EQ (InstrumentBody::tunerText (2, -2), "String 4, Tune -2, C2");

    // Declared before the label so that the framework's GUI is up before the label is built and
    // outlives it.
    juce::ScopedJuceInitialiser_GUI gui;
    NoteLabel label;
    EXPECT_EQ (label.getShownText(), "--");
    label.setPosition (1, 3, 48);
    EXPECT_TRUE (label.getShownText().startsWith ("String 5, Fret 3, ")) << label.getShownText();
    label.setPosition (1, 3, 90);
    EXPECT_EQ (label.getShownText(), "--") << "a note outside 38..84";
    label.setText ("String 6, Tune -1, D#1");
    EXPECT_EQ (label.getShownText(), "String 6, Tune -1, D#1");
    // Unlike a note out of range, which resets the text to "--", a negative string leaves the
    // earlier text standing.
    label.setPosition (-1, 2, 50);
    EXPECT_EQ (label.getShownText(), "String 6, Tune -1, D#1") << "negative positions are ignored";
}

TEST (PickSweep, TheStrokeTimeFloorAndScaleApplyOnce)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VTPick pick;
    struct Case
    {
        int time, mode, sweep;
    };
    // The scale is 0.6 in mode 0 (200 gives 120) and 3.6 in mode 1 (1000 gives 3600; 29 gives
    // 104.4, kept as 104). In mode 0, 29 would give 17.4, so the floor shows as 42. Scaling twice
    // would turn 120 into 72 and fail.
    const Case cases[] = { { 29, 0, 42 }, { 29, 1, 104 }, { 200, 0, 120 }, { 1000, 1, 3600 } };
    for (const auto& c : cases)
    {
        pick.animateToTop (VTPick::strokeDuration (c.time, c.mode));
        EXPECT_EQ (pick.getLastSweepMilliseconds(), c.sweep) << c.time << "/" << c.mode;
        // Read with no messages pumped in between: the position is the sweep's target at once, 5
        // at the top and 0 at the bottom.
        EXPECT_EQ (pick.getPosition(), 5);
        pick.animateToBottom (VTPick::strokeDuration (c.time, c.mode));
        EXPECT_EQ (pick.getPosition(), 0);
    }
    pick.setPosition (3);
    // The image has its own scale of positions, so the pick's 3 is compared through positionOf.
    EXPECT_EQ (pick.getImage()->getPosition(), VTPick::positionOf (3));
}
