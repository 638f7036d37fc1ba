// A text field costs nothing while nobody types in it: its caret blinks only while it has the
// keyboard focus, and it does not keep the desktop polling the pointer, unless it is told that
// clicks outside it dismiss a virtual keyboard. Real text editors in a real window, focused and
// left with real mouse presses.

#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
class QuietTextFields : public GuiTest
{
};

juce::CaretComponent* caretOf (juce::Component& c) { return findDescendant<juce::CaretComponent> (c); }

/** The caret's blink: a private timer of the framework's, reached by the one cast that may
    name it. */
juce::Timer& blinkOf (juce::CaretComponent& caret) { return *(juce::Timer*) &caret; }

struct TwoFields : juce::Component
{
    TwoFields()
    {
        for (auto* field : { &first, &second })
            addAndMakeVisible (*field);
        first.setBounds (10, 10, 200, 24);
        second.setBounds (10, 50, 200, 24);
        first.setText ("first");
        second.setText ("second");
        setSize (220, 90);
    }

    juce::TextEditor first, second;
};
} // namespace

TEST_F (QuietTextFields, ACaretBlinksOnlyWhileItsFieldHasTheFocus)
{
    TwoFields fields;
    ScopedDesktopWindow window (fields);
    pumpMessages (100);
    auto* firstCaret = caretOf (fields.first);
    auto* secondCaret = caretOf (fields.second);
    ASSERT_NE (firstCaret, nullptr);
    ASSERT_NE (secondCaret, nullptr);
    EXPECT_FALSE (blinkOf (*firstCaret).isTimerRunning()) << "no field has the focus yet";
    EXPECT_FALSE (blinkOf (*secondCaret).isTimerRunning());

    // A click into the first field: its caret blinks, on and off.
    mouseDown (fields.first, { 30.0f, 12.0f });
    mouseUp (fields.first, { 30.0f, 12.0f });
    ASSERT_TRUE (fields.first.hasKeyboardFocus (false));
    EXPECT_TRUE (blinkOf (*firstCaret).isTimerRunning());
    EXPECT_TRUE (pumpUntil ([&] { return firstCaret->isVisible(); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! firstCaret->isVisible(); }));
    EXPECT_TRUE (pumpUntil ([&] { return firstCaret->isVisible(); }));
    EXPECT_FALSE (blinkOf (*secondCaret).isTimerRunning());

    // Into the second: the first caret goes out and stops, the second blinks.
    mouseDown (fields.second, { 30.0f, 12.0f });
    mouseUp (fields.second, { 30.0f, 12.0f });
    ASSERT_TRUE (fields.second.hasKeyboardFocus (false));
    EXPECT_TRUE (pumpUntil ([&] { return ! blinkOf (*firstCaret).isTimerRunning(); }));
    EXPECT_FALSE (firstCaret->isVisible());
    EXPECT_TRUE (blinkOf (*secondCaret).isTimerRunning());
    EXPECT_TRUE (pumpUntil ([&] { return secondCaret->isVisible(); }));

    // Back into the first: it blinks again.
    mouseDown (fields.first, { 30.0f, 12.0f });
    mouseUp (fields.first, { 30.0f, 12.0f });
    EXPECT_TRUE (blinkOf (*firstCaret).isTimerRunning());
    EXPECT_TRUE (pumpUntil ([&] { return firstCaret->isVisible(); }));
}

TEST_F (QuietTextFields, TextFieldsLeaveTheDesktopsPointerPollOffUnlessAVirtualKeyboardAsks)
{
    ASSERT_FALSE (desktopPointerPoll().isTimerRunning()) << "something before this test listens to the desktop";
    {
        TwoFields fields;
        ScopedDesktopWindow window (fields);
        mouseDown (fields.first, { 30.0f, 12.0f });
        mouseUp (fields.first, { 30.0f, 12.0f });
        EXPECT_FALSE (desktopPointerPoll().isTimerRunning());

        // A field whose outside clicks dismiss a virtual keyboard hears every press again: a
        // press elsewhere makes it inactive for text input, a press on it active.
        fields.second.setClicksOutsideDismissVirtualKeyboard (true);
        EXPECT_TRUE (desktopPointerPoll().isTimerRunning());
        mouseDown (fields.second, { 30.0f, 12.0f });
        mouseUp (fields.second, { 30.0f, 12.0f });
        EXPECT_TRUE (fields.second.isTextInputActive());
        mouseDown (fields.first, { 30.0f, 12.0f });
        mouseUp (fields.first, { 30.0f, 12.0f });
        EXPECT_FALSE (fields.second.isTextInputActive());

        fields.second.setClicksOutsideDismissVirtualKeyboard (false);
        EXPECT_FALSE (desktopPointerPoll().isTimerRunning());
        EXPECT_TRUE (fields.second.isTextInputActive());
        fields.second.setClicksOutsideDismissVirtualKeyboard (true);
    }
    EXPECT_FALSE (desktopPointerPoll().isTimerRunning()) << "gone with its field";
}
