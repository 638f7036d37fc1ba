// The strum pattern grid with real mouse events over a sequencer of its own: inserting,
// grabbing, clearing the way, dragging length and velocity, deleting, and the pixels of its
// beat lines, notes and playing highlight.

#include "editor/VTStrumSEQMap.h"
#include "control/VTSequencer.h"

#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class StrumGrid : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        sequencer.setEditedPattern (&pattern);
        grid = std::make_unique<VTStrumSEQMap> (&counter, sequencer, &velocity, &label);
        holder.setSize (320, 240);
        holder.addAndMakeVisible (*grid);
        window = std::make_unique<ScopedDesktopWindow> (holder);
    }

    void TearDown() override
    {
        window.reset();
        grid.reset();
        GuiTest::TearDown();
    }

    /** The centre of a cell. */
    static juce::Point<float> cell (int column, int row)
    {
        return { column * 18.0f + 9.0f, row * 16.0f + 8.0f };
    }

    static int rowOf (int note)
    {
        for (int r = 0; r < 14; ++r)
            if (vgk::seq::gridKeys[(size_t) r] == note)
                return r;
        return -1;
    }

    std::vector<std::array<int, 4>> notes() const
    {
        std::vector<std::array<int, 4>> result;
        for (const auto& n : pattern.notes)
            result.push_back ({ n.note, n.velocity, n.beginStep, n.endStep });
        return result;
    }

    VTSequencer sequencer { nullptr, nullptr };
    VTSEQPattern pattern;
    int velocity = 90;
    juce::Label label;
    ChangeCounter counter;
    juce::Component holder;
    std::unique_ptr<VTStrumSEQMap> grid;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST_F (StrumGrid, ClickInsertsAOneStepNoteAndAClickOnANoteOnlyGrabsIt)
{
    EXPECT_EQ (grid->getBounds(), juce::Rectangle<int> (0, 0, 288, 224));
    click (*grid, { 3 * 18.0f + 1.0f, 8 * 16.0f + 2.0f });
    using Notes = std::vector<std::array<int, 4>>;
    EXPECT_EQ (notes(), (Notes { { 71, 90, 3, 3 } }));
    pumpMessages();
    EXPECT_EQ (counter.changes, 1);
    sequencer.onTick();   // the audio thread takes the committed copy at its next step
    ASSERT_NE (sequencer.getActivePattern(), nullptr);
    EXPECT_EQ (sequencer.getActivePattern()->notes.size(), 1u);

    // Far enough from the first press not to make a double click.
    click (*grid, { 3 * 18.0f + 17.0f, 8 * 16.0f + 14.0f });
    pumpMessages();
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (label.getText(), "Single | Vel: 90");

    // A default velocity of 0 would sound as a note-off: new notes take at least 1.
    velocity = 0;
    click (*grid, cell (5, 0));
    EXPECT_EQ (pattern.notes.back().velocity, 1);
}

TEST_F (StrumGrid, AStrokeClearsTheWaySingleStringsOnOtherStringsStay)
{
    struct Case
    {
        const char* what;
        VTSEQPattern::Note existing;
        int column, note;
        std::array<int, 2> existingAfter;   // begin, end; {-1, -1} removed
    };
    const Case cases[] = {
        { "stroke over a single string 2..6", { 64, 100, 2, 6 }, 4, 72, { 2, 3 } },
        { "string 1 over string 2, 2..6", { 69, 100, 2, 6 }, 4, 71, { 2, 6 } },
        { "mute over a stroke starting there", { 74, 100, 4, 5 }, 4, 77, { -1, -1 } },
        { "single over a stroke starting there", { 74, 100, 4, 5 }, 4, 62, { -1, -1 } },
        { "single over a mute covering it", { 78, 100, 1, 8 }, 4, 65, { 1, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pattern.notes = { c.existing };
        click (*grid, cell (c.column, rowOf (c.note)));
        const auto it = std::find_if (pattern.notes.begin(), pattern.notes.end(),
                                      [&c] (const auto& n) { return n.note == c.existing.note; });
        if (c.existingAfter[0] < 0)
            EXPECT_EQ (it, pattern.notes.end());
        else
        {
            ASSERT_NE (it, pattern.notes.end());
            EXPECT_EQ (it->beginStep, c.existingAfter[0]);
            EXPECT_EQ (it->endStep, c.existingAfter[1]);
        }
        EXPECT_EQ (pattern.notes.back().note, c.note);
        EXPECT_EQ (pattern.notes.back().beginStep, c.column);
    }
}

TEST_F (StrumGrid, DraggingSetsLengthAndVelocityWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        int startVelocity;
        int dy;
        bool shift;
        int expected;
    };
    const Case cases[] = {
        { "up 50", 60, -50, false, 110 },
        { "up 50 with Shift", 60, -50, true, 70 },
        { "far up", 100, -80, false, 127 },
        { "far down", 20, 60, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pattern.notes = { { 72, c.startVelocity, 2, 2 } };
        const auto from = cell (2, rowOf (72));
        // The drag carries Shift in its own events: the test display's keyboard state cannot
        // be held down, so the pointer is not moved on the server, whose motion would not.
        const auto mods = c.shift ? leftButton().withFlags (juce::ModifierKeys::shiftModifier) : leftButton();
        dragHoldingKeys (*grid, from, from.translated (0.0f, (float) c.dy), 1, mods);
        EXPECT_EQ (pattern.notes.front().velocity, c.expected);
    }

    // Right over a later stroke: the end stops before it; left: never before the begin.
    pattern.notes = { { 72, 100, 1, 1 }, { 76, 100, 5, 5 } };
    drag (*grid, cell (1, rowOf (72)), cell (9, rowOf (72)));
    EXPECT_EQ (pattern.notes.front().endStep, 4);
    drag (*grid, cell (4, rowOf (72)), cell (2, rowOf (72)));
    EXPECT_EQ (pattern.notes.front().endStep, 2);
    drag (*grid, cell (2, rowOf (72)), { -5.0f, cell (0, rowOf (72)).y });
    EXPECT_EQ (pattern.notes.front().endStep, 1);
    EXPECT_EQ (pattern.notes.front().beginStep, 1);

    // A single string passes over a string it does not share.
    pattern.notes = { { 71, 100, 1, 1 }, { 64, 100, 3, 3 } };
    drag (*grid, cell (1, rowOf (71)), cell (6, rowOf (71)));
    EXPECT_EQ (pattern.notes.front().endStep, 6);
}

TEST_F (StrumGrid, DoubleClickDeletesTheNoteUnderIt)
{
    pattern.notes = { { 76, 100, 2, 5 } };
    doubleClick (*grid, cell (4, rowOf (76)));
    EXPECT_TRUE (pattern.notes.empty());

    // Outside the grid nothing happens.
    pattern.notes = { { 76, 100, 2, 5 } };
    mouseDown (*grid, { -3.0f, 20.0f });
    mouseUp (*grid, { -3.0f, 20.0f });
    EXPECT_EQ (pattern.notes.size(), 1u);
}

TEST_F (StrumGrid, BeatLinesNotesAndThePlayingHighlightArePainted)
{
    pattern.notes = { { 72, 127, 0, 1 }, { 62, 0, 14, 40 } };
    sequencer.commitPattern();
    auto image = snapshot (*grid);
    const juce::Colour line (0xff3c3c3c);
    for (int x : { 70, 142, 214 })
        EXPECT_TRUE (pixelNear (image, x, 100, line)) << x;
    EXPECT_FALSE (pixelNear (image, 71, 100, line));

    // Velocity 127: red 254, blue 1 at alpha 212; velocity 0: blue.
    EXPECT_TRUE (pixelNear (image, 10, 7 * 16 + 6, VTStrumSEQMap::velocityColour (127), 3));
    EXPECT_EQ (VTStrumSEQMap::velocityColour (127), juce::Colour ((juce::uint8) 254, 0, 1, (juce::uint8) 212));
    // A note past the step count ends at the last step.
    const int row13 = 13 * 16 + 6;
    EXPECT_TRUE (pixelNear (image, 280, row13, VTStrumSEQMap::velocityColour (0), 3));
    EXPECT_FALSE (pixelNear (image, 286, row13, VTStrumSEQMap::velocityColour (0), 3));

    // Playing: the notes under the sounding step turn white.
    static const double step = 1.0;
    sequencer.start (1.0, 1.0, &step, 0.0, true, false);
    sequencer.onTick();   // step 0 sounds
    EXPECT_TRUE (sequencer.isPlayingNow());
    EXPECT_EQ (sequencer.getStepCounter(), 1);
    image = snapshot (*grid);
    EXPECT_TRUE (pixelNear (image, 10, 7 * 16 + 6, juce::Colours::white.withAlpha ((juce::uint8) 178), 3));
    sequencer.stop();
    EXPECT_FALSE (sequencer.isPlayingNow());
    saveForInspection (snapshot (*grid, 2.0f), "strum-grid");
}
