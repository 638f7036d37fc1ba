// Dialog frames and the message box, driven through the window's peer.

#include "widgets/VTAlertWindow.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTWindowWhite.h"
#include "widgets/WhiteComponent.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;

class Dialogs : public test::GuiTest
{
protected:
    /** Runs an alert modally and returns the result after `action` (or -1 when none came). */
    static int resultOf (int buttons, const std::function<void (VTAlertWindow&)>& action)
    {
        // Built through the look-and-feel's factory, so the test covers the way that JUCE itself
        // would create the alert. The cast checks that the result is the skinned class.
        auto* alert = dynamic_cast<VTAlertWindow*> (VTLookAndFeelV1::getInstance().createAlertWindow (
            "Warning", "A file with this name already exists.", "Replace", "Cancel", {},
            juce::MessageBoxIconType::WarningIcon, buttons, nullptr));
        // An ASSERT macro returns without a value and can't be used in a function returning int.
        // The null case therefore returns -2, which no test expects and which differs from the -1
        // for "no result".
        EXPECT_NE (alert, nullptr);
        if (alert == nullptr)
            return -2;

        alert->setTopLeftPosition (test::screenSlot());
        int result = -1;
        // The last argument makes the alert delete itself once dismissed, so the pointer must not
        // be used after a result has arrived.
        alert->enterModalState (true, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), true);
        // Key presses and clicks go through the window's peer, so the alert has to be on screen
        // before the action runs.
        test::pumpUntil ([alert] { return alert->isShowing(); });
        action (*alert);
        test::pumpUntil ([&result] { return result != -1; }, 1000);
        // No result means that the alert is still open and the pointer still valid, so it is
        // closed here rather than left modal for the next test.
        if (result == -1)
            alert->exitModalState (-1);
        // The callback writes to the local result and may still be queued, so it has to run before
        // this function returns.
        test::pumpMessages (10);
        return result;
    }
};

TEST_F (Dialogs, AlertReturnGivesOneEscapeAndCloseGiveZero)
{
    // With two buttons the second one is the cancel choice: it shares the result 0 with Escape and
    // the close button, while Return acts as the first button.
    EXPECT_EQ (resultOf (2, [] (VTAlertWindow& w) { test::pressKey (w, juce::KeyPress (juce::KeyPress::returnKey)); }), 1);
    EXPECT_EQ (resultOf (2, [] (VTAlertWindow& w) { test::pressKey (w, juce::KeyPress (juce::KeyPress::escapeKey)); }), 0);
    EXPECT_EQ (resultOf (2, [] (VTAlertWindow& w) { test::click (*w.getCloseButton()); }), 0);
    EXPECT_EQ (resultOf (2, [] (VTAlertWindow& w) { test::click (*w.getFirstButton()); }), 1);
    EXPECT_EQ (resultOf (2, [] (VTAlertWindow& w) { test::click (*w.getSecondButton()); }), 0);
    EXPECT_EQ (resultOf (1, [] (VTAlertWindow& w) { test::pressKey (w, juce::KeyPress (juce::KeyPress::returnKey)); }), 1);
}

TEST_F (Dialogs, AThreeButtonAlertGivesEachChoiceItsOwnResultAndCancelsWithTheCloseButton)
{
    // "Replace / Merge / Cancel": the second button is a choice, so neither it nor Escape
    // may fall on the cancel result, and its shortcut is not Escape.
    EXPECT_EQ (resultOf (3, [] (VTAlertWindow& w) { test::click (*w.getFirstButton()); }), 1);
    // With three buttons the second gives 2 instead of 0, which keeps it apart from a cancel.
    EXPECT_EQ (resultOf (3, [] (VTAlertWindow& w) { test::click (*w.getSecondButton()); }), 2);
    EXPECT_EQ (resultOf (3, [] (VTAlertWindow& w) { test::click (*w.getCloseButton()); }), 0);
    EXPECT_EQ (resultOf (3, [] (VTAlertWindow& w) { test::pressKey (w, juce::KeyPress (juce::KeyPress::escapeKey)); }), 0);
    EXPECT_EQ (resultOf (3, [] (VTAlertWindow& w)
    {
        // Checked inside the action because the alert deletes itself once the key press below has
        // dismissed it.
        EXPECT_FALSE (w.getSecondButton()->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
        test::pressKey (w, juce::KeyPress (juce::KeyPress::returnKey));
    }), 1);
}

TEST_F (Dialogs, AlertWithOneButtonLeavesEscapeToTheCaller)
{
    // No modal state is needed here, since keyPressed is called directly. Returning false marks
    // the key as unhandled, so JUCE can offer it to someone else.
    auto alert = std::make_unique<VTAlertWindow> ("Info", "Saved.", "OK", "", juce::MessageBoxIconType::InfoIcon, 1, nullptr);
    EXPECT_EQ (alert->getSecondButton(), nullptr);
    EXPECT_FALSE (alert->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (alert->keyPressed (juce::KeyPress ('x')));
}

TEST_F (Dialogs, AlertKeepsItsSizeAndLayout)
{
    VTAlertWindow alert ("Warning", "Message", "Replace", "Cancel", juce::MessageBoxIconType::WarningIcon, 2, nullptr);
    alert.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    EXPECT_EQ (alert.getWidth(), 460);
    EXPECT_EQ (alert.getHeight(), 180);
    // The buttons are 90 wide with a gap of 10, at 250 to 340 and 350 to 440, which leaves 20 to
    // the window's right edge at 460.
    EXPECT_EQ (alert.getFirstButton()->getBounds(), juce::Rectangle<int> (250, 138, 90, 20));
    EXPECT_EQ (alert.getSecondButton()->getBounds(), juce::Rectangle<int> (350, 138, 90, 20));
    EXPECT_EQ (alert.getCloseButton()->getBounds(), juce::Rectangle<int> (419, 23, 26, 26));

    const auto image = test::snapshot (alert);
    EXPECT_TRUE (test::pixelNear (image, 230, 100, juce::Colour (0xfff6f6f6))) << "the panel";
    EXPECT_TRUE (test::pixelNear (image, 230, 12, juce::Colour (0xffe2e2e2), 4)) << "the top of the title band";
    // Two pixels from the left edge lies outside the panel, where only the soft shadow is drawn.
    EXPECT_LT (test::pixelAt (image, 2, 90).getAlpha(), 140) << "the shadow margin is see-through";
}

TEST_F (Dialogs, DraggingTheBodyMovesTheWindowButNotWhenAChildTakesThePress)
{
    VTWindowWhite window ("presetWindow");
    // The window owns the body through setContentOwned, so it is not deleted here. The child lives
    // on the stack after the window, so it is destroyed first and detaches itself from the body.
    auto* body = new WhiteComponent (&window, false);
    juce::TextButton child ("child");
    body->addAndMakeVisible (child);
    child.setBounds (300, 150, 80, 30);
    window.setContentOwned (body, false);
    window.setBounds (juce::Rectangle<int> (420, 260).withPosition (test::screenSlot()));
    test::ScopedDesktopWindow shown (window, window.getPosition());

    const auto start = window.getScreenPosition();
    // The pointer travels 190 - 150 = 40 across and 150 - 120 = 30 down, and the window has to
    // follow by the same amount.
    test::drag (*body, { 150.0f, 120.0f }, { 190.0f, 150.0f });
    EXPECT_EQ (window.getScreenPosition(), start + juce::Point<int> (40, 30));

    const auto afterBody = window.getScreenPosition();
    // The press lands on the button and not on the body, so the same kind of drag leaves the
    // window where it was.
    test::drag (child, { 10.0f, 10.0f }, { 60.0f, 40.0f });
    EXPECT_EQ (window.getScreenPosition(), afterBody);
}

TEST_F (Dialogs, EscapeInAModalDialogWindowEndsWithZeroAndHides)
{
    VTWindowWhite window ("presetWindow");
    window.setContentOwned (new WhiteComponent (&window, true), false);
    window.setBounds (juce::Rectangle<int> (400, 300).withPosition (test::screenSlot()));
    test::ScopedDesktopWindow shown (window, window.getPosition());

    int result = -1;
    // The last argument is false because the window lives on the stack and must not be deleted
    // when dismissed.
    window.enterModalState (true, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // keyPressed returns before the modal callback has run, so the result is waited for by pumping
    // messages.
    test::pumpUntil ([&result] { return result != -1; });
    EXPECT_EQ (result, 0);
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.keyPressed (juce::KeyPress ('a')));
}

TEST_F (Dialogs, WhitePanelsPaintTheirBandsAndOnlySettingsHasTheInnerPanel)
{
    // At 20 x 20 there is no room for the panel, and painting must still give the band.
    WhiteComponent tiny (nullptr, false);
    tiny.setSize (20, 20);
    const auto tinyImage = test::snapshot (tiny);
    EXPECT_TRUE (test::pixelNear (tinyImage, 10, 15, juce::Colour (0xffe0e0e0), 12)) << "the band, without a panel";

    // The component's name alone selects the inner panel: "settings" gets the tinted one and any
    // other name a white one. The footer is the same for both.
    for (const auto* name : { "settings", "other" })
    {
        WhiteComponent panel (nullptr, true);
        panel.setName (name);
        panel.setSize (300, 260);
        const auto image = test::snapshot (panel);
        const auto expected = juce::String (name) == "settings" ? juce::Colour (0xfff6f4f0) : juce::Colours::white;
        EXPECT_TRUE (test::pixelNear (image, 150, 120, expected)) << name;
        EXPECT_TRUE (test::pixelNear (image, 150, 245, juce::Colour (0xffd3d3d3), 6)) << "the footer band's bottom";
    }
}
