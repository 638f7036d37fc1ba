// The toolbar's position editor and time-signature label under a real window: the fields of
// a tick in several metres, typing, dragging, the wheel, the detail text and its limits, and
// the label's input restrictions; the metre bounds every part of the product shares.

#include "riffeditor/frame/NotePositionEditor.h"
#include "riffeditor/frame/TimeSignatureLabel.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

// Checks how the position editor splits a tick into bar, beat, sixteenth and tick fields, and how
// user input turns back into a tick. The fixture gives the editor a 256-bar riff and a callback
// that logs the requested tick, so a test drives the mouse or keys and then reads the log and the
// fields. Tests that send input first put the host in a desktop window. A quarter note is 480
// ticks, so a 4/4 bar is 1920. The last two tests cover the metre label and the metre check
// without this fixture.
class PositionEditor : public FrameTest
{
protected:
    // Ticks the editor has requested, oldest first. Its size counts the requests, so tests also
    // use it to prove that an input asked for nothing or asked once.
    std::vector<int> asked;
    juce::Component host;
    std::unique_ptr<NotePositionEditor> editor;

    void SetUp() override
    {
        FrameTest::SetUp();
        riffer.setNumMeasures (256);
        // Returning the tick unchanged accepts the request as it stands, which is why later steps
        // in a test can build on the position reached by earlier ones.
        editor = std::make_unique<NotePositionEditor> (riffer, [this] (int t) { asked.push_back (t); return t; },
                                                        NotePositionEditor::noteBegin);
        host.setSize (200, 60);
        host.addAndMakeVisible (*editor);
        editor->setTopLeftPosition (40, 10);
    }
    void TearDown() override
    {
        // The editor holds a callback into this fixture and was built on the riffer, so it goes
        // before the base class tears its part down.
        editor.reset();
        FrameTest::TearDown();
    }

    // Result is in the editor's own coordinates, not the host's, so it goes with events sent to
    // the editor. Ask again after a change, since it reads the current bounds.
    juce::Point<float> centreOf (int field)
    {
        return editor->getField (field).getBounds().getCentre().toFloat();
    }
    // Joins the texts without adding separators: the dots in the expected strings come from the
    // fields themselves, and the spaces are dropped.
    juce::String shown()
    {
        juce::String text;
        for (int i = 0; i < 4; ++i)
            text << editor->getField (i).getText();
        return text.removeCharacters (" ");
    }
};
} // namespace

TEST_F (PositionEditor, FieldsFollowTheMetre)
{
    struct Case { int numerator, denominator, tick; const char* text; };
    // Bars, beats and sixteenths count from 1, the ticks from 0. In 4/4, 2170 = 1920 + 2 x 120 +
    // 10 gives 2.1.3.10. In 7/8 a bar is 7 x 240 = 1680, so 1919 leaves 239, the last tick of the
    // second sixteenth. In 32/128 a beat is 15 ticks and a bar 480, so 960 opens bar 3.
    for (const auto c : { Case { 4, 4, 2170, "2.1.3.10" }, Case { 6, 8, 1000, "1.5.1.40" }, Case { 3, 4, 0, "1.1.1.0" },
                          Case { 7, 8, 1919, "2.1.2.119" }, Case { 32, 128, 960, "3.1.1.0" } })
    {
        riffer.setTimeSignature (c.numerator, c.denominator, true);
        // Passing through -1 means the case's tick always arrives as a change of position.
        editor->setPosition (-1);
        editor->setPosition (c.tick);
        EXPECT_EQ (juce::String (c.text), shown()) << c.numerator << "/" << c.denominator << " " << c.tick;
    }

    riffer.setTimeSignature (4, 4, true);
    editor->setPosition (2170);
    // A 6/8 bar has 1440 ticks: 2170 - 1440 = 730 = 3 x 240 + 10, hence 2.4.1.10. The position is
    // not set again; updateFields has to pick up the metre.
    riffer.setTimeSignature (6, 8, true);
    editor->updateFields();
    EXPECT_EQ (juce::String ("2.4.1.10"), shown()) << "the same tick in the new metre";
}

TEST_F (PositionEditor, DetailTextNeedsFourPartsInsideTheRiff)
{
    ScopedDesktopWindow window (host);
    riffer.setTimeSignature (4, 4, true);
    editor->setPosition (2170);

    struct Case { const char* text; int tick; };
    for (const auto c : { Case { "2.1.1.0", 1920 }, Case { "0.1.1.0", -1 }, Case { "2.1.1", -1 }, Case { "1.2.3.4.5", -1 },
                          Case { "999999999.1.1.0", -1 }, Case { "257.1.1.0", -1 }, Case { "256.4.4.119", 256 * 1920 - 1 },
                          Case { "3.x.1.0", -1 } })
    {
        asked.clear();
        doubleClick (*editor, centreOf (1));
        ASSERT_TRUE (editor->getDetailEditor().isVisible()) << c.text;
        EXPECT_FALSE (editor->getField (0).isVisible());
        editor->getDetailEditor().setText (c.text);
        pressKey (editor->getDetailEditor(), juce::KeyPress (juce::KeyPress::returnKey));
        // Return closes the detail text and brings the fields back for rejected text too, so the
        // next case can open it again.
        EXPECT_FALSE (editor->getDetailEditor().isVisible()) << c.text;
        EXPECT_TRUE (editor->getField (0).isVisible());
        if (c.tick < 0)
            EXPECT_TRUE (asked.empty()) << c.text;
        else
            EXPECT_EQ (std::vector<int> { c.tick }, asked) << c.text;
    }
}

TEST_F (PositionEditor, TypedDigitsApplyOnReturn)
{
    ScopedDesktopWindow window (host);
    riffer.setTimeSignature (4, 4, true);
    editor->setPosition (2170);   // 2.1.3.10

    click (*editor, centreOf (0));
    EXPECT_EQ (0, editor->getSelectedField());
    pressKey (*editor, juce::KeyPress ('3'));
    pressKey (*editor, juce::KeyPress ('0'));
    EXPECT_TRUE (editor->isEditing());
    EXPECT_EQ (30, editor->getField (0).getValue());
    pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (1u, asked.size());
    // The typed bar replaces the bar alone: the old offset of 250 ticks inside the bar is kept.
    EXPECT_EQ (29 * 1920 + 2 * 120 + 10, asked.back());
    EXPECT_EQ (-1, editor->getSelectedField());
    EXPECT_FALSE (editor->isEditing());

    // Escape drops what was typed; a full beat field moves on to the sixteenth.
    click (*editor, centreOf (1));
    pressKey (*editor, juce::KeyPress ('4'));
    pressKey (*editor, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (1u, asked.size());
    // Still beat 1 of bar 30, so the typed 4 is gone from the field as well as from the requests.
    EXPECT_EQ (1, editor->getField (1).getValue());

    click (*editor, centreOf (1).translated (0.0f, -9.0f));   // not a double click with the last one
    pressKey (*editor, juce::KeyPress ('1'));
    pressKey (*editor, juce::KeyPress ('2'));
    pressKey (*editor, juce::KeyPress ('3'));
    EXPECT_EQ (2, editor->getSelectedField()) << "the third digit does not fit a beat";
    ASSERT_EQ (2u, asked.size());
    // Beat 12 is more than a 4/4 bar holds, yet it is accepted and carries over: 11 x 480 is two
    // bars and three beats, so the tick lies in bar 32, beat 4.
    EXPECT_EQ (29 * 1920 + 11 * 480 + 2 * 120 + 10, asked.back()) << "the full field's value is applied";

    pressKey (*editor, juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (1, editor->getSelectedField());
    pressKey (*editor, juce::KeyPress (juce::KeyPress::upKey));
    // Up adds one beat of 480 ticks to the position just applied.
    EXPECT_EQ (29 * 1920 + 12 * 480 + 2 * 120 + 10, asked.back());
}

TEST_F (PositionEditor, DragsStepTenPixelsAndTheWheelStepsOnce)
{
    ScopedDesktopWindow window (host);
    riffer.setTimeSignature (4, 4, true);
    editor->setPosition (2170);

    const auto from = centreOf (1);
    mouseDown (*editor, from);
    mouseDrag (*editor, from.translated (0.0f, -12.0f));
    mouseDrag (*editor, from.translated (0.0f, -25.0f));
    mouseUp (*editor, from.translated (0.0f, -25.0f));
    // The distance counts from the press, not from the previous event: 12 px gives one step and 25
    // px two. Releasing at the same place asks for nothing more.
    ASSERT_EQ (2u, asked.size());
    EXPECT_EQ (2170 + 480, asked[0]);
    EXPECT_EQ (2170 + 2 * 480, asked[1]) << "25 px up: two steps, 5 px pending";

    asked.clear();
    mouseWheel (*editor, centreOf (3), 1.0f);
    ASSERT_EQ (1u, asked.size()) << "heard from the field and passed up: acts once";
    EXPECT_EQ (2170 + 2 * 480 + 1, asked[0]);
}

TEST_F (PositionEditor, TheLabelTakesSevenCharactersOfDigitsAndSlash)
{
    TimeSignatureLabel label;
    label.setSize (60, 26);
    label.setText ("4/4", juce::dontSendNotification);
    ScopedDesktopWindow window (label);
    click (label);
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (nullptr, textEditor) << "one click edits";
    EXPECT_EQ (juce::String ("4/4"), textEditor->getText());
    textEditor->setText ({});
    // The letters are filtered out of the inserted text while the characters around them stay, so
    // the whole insertion is not refused.
    textEditor->insertTextAtCaret ("12/1a6b");
    EXPECT_EQ (juce::String ("12/16"), textEditor->getText());
    textEditor->insertTextAtCaret ("789");
    EXPECT_EQ (juce::String ("12/1678"), textEditor->getText()) << "an eighth character is refused";
}

TEST (TimeSignatureBounds, OnlyMetresWithWholeTickBeatsAndSaneLengths)
{
    struct Case { const char* text; bool valid; };
    // A whole note has 1920 ticks: 1/128 of it is 15, but 1/256 would be 7.5. 6/6 fails although
    // 1920 / 6 is whole, so divisibility alone is not enough. 32 beats pass and 33 do not; the
    // huge numerator would overflow an int once multiplied by the 480 ticks of its beat, and 4/0
    // must not lead to a division.
    for (const auto c : { Case { "7/8", true }, Case { "4/4", true }, Case { "32/128", true }, Case { "1/2", true },
                          Case { "6/6", false }, Case { "0/4", false }, Case { "3/1", false }, Case { "1/4096", false },
                          Case { "1/256", false }, Case { "33/4", false }, Case { "2147483647/4", false }, Case { "4/0", false } })
    {
        const auto metre = parseTimeSignatureText (c.text);
        EXPECT_EQ (c.valid, isValidTimeSignature (metre.first, metre.second)) << c.text;
    }
}
