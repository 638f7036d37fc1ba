// Two-state, radio and momentary buttons, and how the bound ones follow their parameter.

#include "widgets/FXRadioButton.h"
#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTDStateButton.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTStateButton.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using StateButtons = WidgetTest;

constexpr int strumToggle = 17;   // automatable, resettable switch, default off
constexpr int fretSound = 12;     // a switch that is not automatable, default on
constexpr int bendRange = 214;    // integer 1..12
} // namespace

TEST_F (StateButtons, ModifierClicksFollowEachClassesOrder)
{
    // toggleAfter true means the press left the button alone, since it starts on. clicks is the
    // number of times the owner was told.
    struct Case
    {
        const char* what;
        bool fxButton;
        int parameter;
        juce::ModifierKeys mods;
        bool opensWindow;
        bool toggleAfter;
        int clicks;
    };
    // Every button starts on (the parameter is set on before the press).
    const Case cases[] = {
        { "state button: ctrl + right click learns first", false, strumToggle, ctrlRightClick(), true, true, 0 },
        { "fx button: ctrl + right click resets first", true, strumToggle, ctrlRightClick(), false, false, 1 },
        { "state button: ctrl click resets", false, strumToggle, ctrlClick(), false, false, 1 },
        { "fx button: alt click learns", true, strumToggle, altClick(), true, true, 0 },
        { "right click on a parameter without learn toggles", false, fretSound, vgk::test::rightButton(), false, false, 1 },
        { "plain click toggles", true, strumToggle, vgk::test::leftButton(), false, false, 1 },
    };

    const auto png = stripPng (52, 52, 2);
    for (const auto& c : cases)
    {
        // Set before the button is built, so the button has to read its first state from the
        // parameter.
        changeFromElsewhere (c.parameter, 1.0f);
        ButtonRecorder recorder;
        std::unique_ptr<juce::Button> button;
        if (c.fxButton)
            button = std::make_unique<FXStateButton> (&recorder, png.first, png.second, &list, c.parameter);
        else
            button = std::make_unique<VTStateButton> (&recorder, png.first, png.second, &list, c.parameter, 0, juce::String());
        button->setSize (26, 26);
        button->setVisible (true);
        // Fatal, because a button that started off would make the later state checks meaningless.
        ASSERT_TRUE (button->getToggleState()) << c.what;

        modifierClick (*button, c.mods);

        // The automation control is a separate base class from juce::Button, so the cast goes
        // across the hierarchy. The result is used unchecked: a button class added to this table
        // has to derive from both.
        auto* control = dynamic_cast<VTAutomationControl*> (button.get());
        EXPECT_EQ (control->getAutomationWindow() != nullptr, c.opensWindow) << c.what;
        EXPECT_EQ (button->getToggleState(), c.toggleAfter) << c.what;
        EXPECT_EQ (recorder.clicks, c.clicks) << c.what;
    }
}

TEST_F (StateButtons, BoundButtonsFollowTheirParameterWithoutClickingAndTellTheirOwner)
{
    ChangeRecorder owner;
    // One object takes both kinds of notice, so the test can tell a click by the user from a
    // button that merely followed its parameter.
    struct OwnerListener : juce::Button::Listener, juce::ChangeListener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int clicks = 0, changes = 0;
    } listener;

    const auto png = stripPng (52, 52, 2);
    FXStateButton fx (&listener, png.first, png.second, &list, 47); // an effects switch: off reads -1
    VTStateButton state (&listener, png.first, png.second, &list, strumToggle, 0, "Strum");
    // The off value here is -1, so a button that took anything but zero as on would fail.
    EXPECT_FALSE (fx.getToggleState());
    EXPECT_EQ (state.getTooltip(), list.getParameter (strumToggle)->description);

    changeFromElsewhere (47, 1.0f);
    changeFromElsewhere (strumToggle, 1.0f);
    EXPECT_TRUE (fx.getToggleState());
    EXPECT_TRUE (state.getToggleState());
    // A change from elsewhere must not look like a click, or an owner that answers clicks by
    // writing the parameter would write it again.
    EXPECT_EQ (listener.clicks, 0);
    // One change message from each of the two buttons. The test never registers for them itself,
    // so the buttons do that for the listener they are given.
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return listener.changes == 2; }));

    // The owner writes through the processor with the button as source: the button is not
    // refreshed by its own change, the other button of the parameter is.
    VTStateButton twin (nullptr, png.first, png.second, &list, strumToggle, 0, {});
    // The forwarder plays the owner: it answers the click by writing the button's state to the
    // parameter.
    state.addListener (&forwarder);
    // A synchronous notification runs the forwarder inside this call, so the write has happened
    // before the refreshes are delivered.
    state.setToggleState (false, juce::sendNotificationSync);
    deliverRefreshes();
    EXPECT_EQ (list.getParameterValue (strumToggle), 0.0f);
    EXPECT_FALSE (twin.getToggleState());
    ASSERT_FALSE (processor.sources.empty());
    // The change carries the address of the button that caused it, which is how that button can be
    // left out of the refresh.
    EXPECT_EQ (processor.sources.back(), &state);
}

TEST_F (StateButtons, RadioGroupFollowsAParameterWithAMinimumOfOne)
{
    // Gives the Ctrl click below a known target: a reset must end at the first button.
    list.getParameter (bendRange)->defaultValue = 1.0f;
    // Comes before the buttons exist, so the group has to start at 2 from the parameter and not
    // from a click.
    changeFromElsewhere (bendRange, 2.0f);

    // The buttons keep a pointer to the group. It is declared before them and so destroyed after
    // them.
    VTRadioGroup group;
    ChangeRecorder changes;
    ButtonRecorder clicks;
    const auto png = stripPng (40, 40, 2);
    juce::Component panel;
    panel.setSize (200, 40);
    std::vector<std::unique_ptr<VTRadioButton>> buttons;
    for (int value = 1; value <= 3; ++value)
    {
        // Building a button also enters it in the group; nothing else here adds it. Its value is
        // the parameter's value, counted from 1, not its index in the vector.
        buttons.push_back (std::make_unique<VTRadioButton> (&clicks, &group, value, png.first, png.second, &list, bendRange, juce::String (value)));
        buttons.back()->addChangeListener (&changes);
        buttons.back()->setBounds ((value - 1) * 30, 0, 20, 20);
        panel.addAndMakeVisible (*buttons.back());
    }
    EXPECT_EQ (group.buttons.size(), 3);
    EXPECT_EQ (group.currentValue, 2);
    EXPECT_TRUE (buttons[1]->getToggleState());
    // The parameter number doubles as the JUCE radio group id, so buttons of one parameter that
    // share a parent exclude each other.
    EXPECT_EQ (buttons[0]->getRadioGroupId(), bendRange);
    EXPECT_EQ (buttons[0]->textOffsetX, -2);

    changeFromElsewhere (bendRange, 3.0f);
    EXPECT_TRUE (buttons[2]->getToggleState());
    EXPECT_FALSE (buttons[1]->getToggleState());

    vgk::test::ScopedDesktopWindow window (panel);
    const int before = changes.messages;
    // The press is on the third button, but the reset goes to the default of 1, so the first
    // button lights up and the pressed one goes out.
    modifierClick (*buttons[2], ctrlClick());
    EXPECT_TRUE (buttons[0]->getToggleState());
    EXPECT_FALSE (buttons[2]->getToggleState());
    EXPECT_EQ (group.currentValue, 1);
    // A reset reaches the owner as a change message and not as a click.
    EXPECT_EQ (clicks.clicks, 0);
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return changes.messages > before; }));

    // A plain click makes the button's value current before the owner hears of it.
    int seenValue = 0;
    struct Reader : juce::Button::Listener
    {
        VTRadioGroup* group; int* seen;
        // Reads the group during the click itself. A look after the click would not show whether
        // the value was there in time.
        void buttonClicked (juce::Button*) override { *seen = group->currentValue; }
    } reader;
    reader.group = &group;
    reader.seen = &seenValue;
    // Added last, so the reading also depends on the button setting its value before it calls its
    // listeners.
    buttons[1]->addListener (&reader);
    vgk::test::click (*buttons[1]);
    // seenValue began at 0, which belongs to no button, so 2 must have been read during the click.
    EXPECT_EQ (seenValue, 2);

    // Values without a button, and negative values.
    group.setValue (9);
    EXPECT_TRUE (buttons[1]->getToggleState());
    // A value without a button is still kept: currentValue becomes 9 while the button for 2 stays
    // lit, so the two need not agree.
    EXPECT_EQ (group.currentValue, 9);
    // A negative value, unlike 9, switches the lit button off and leaves none on.
    group.setValue (-1);
    for (auto& b : buttons)
        EXPECT_FALSE (b->getToggleState());
}

TEST_F (StateButtons, MomentaryButtonReportsOneClickPerPressAtThePress)
{
    ButtonRecorder recorder;
    const auto png = stripPng (40, 40, 2);
    juce::Component panel;
    panel.setSize (100, 60);
    VTDStateButton button (&recorder, png.first, png.second);
    panel.addAndMakeVisible (button);
    button.setBounds (0, 0, 20, 20);
    vgk::test::ScopedDesktopWindow window (panel);

    vgk::test::mouseDown (button, { 10, 10 });
    // Counted before the release, while an ordinary JUCE button reports its click when the mouse
    // goes up.
    EXPECT_EQ (recorder.clicks, 1);
    EXPECT_TRUE (button.isPressed());
    EXPECT_EQ (frameAt (vgk::test::snapshot (button), 10, 10), 1);
    vgk::test::mouseDrag (button, { 80, 50 });
    // The release is at 80, 50, outside the 20 by 20 button. It must end the pressed state all the
    // same and add no second click.
    vgk::test::mouseUp (button, { 80, 50 });
    EXPECT_EQ (recorder.clicks, 1);
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (frameAt (vgk::test::snapshot (button), 10, 10), 0);
}

TEST_F (StateButtons, SimpleStateButtonFramesFollowTheStripLayout)
{
    struct Case { int frames; bool toggled; int state; int expectedFrame; };
    // state: 0 normal, 1 hover, 2 down
    const Case cases[] = {
        { 2, false, 0, 0 }, { 2, true, 0, 1 }, { 2, true, 1, 1 },
        { 3, false, 0, 0 }, { 3, true, 1, 1 }, { 3, false, 1, 1 }, { 3, true, 2, 2 },
    };
    for (const auto& c : cases)
    {
        const auto png = stripPng (40, 40, c.frames);
        VTSimpleStateButton button (nullptr, png.first, png.second, 0);
        button.setSize (20, 20);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // The state is set directly, so no real pointer is needed for hover and down.
        button.setState (c.state == 0 ? juce::Button::buttonNormal : c.state == 1 ? juce::Button::buttonOver : juce::Button::buttonDown);
        EXPECT_EQ (frameAt (vgk::test::snapshot (button), 10, 10), c.expectedFrame) << c.frames << " frames, state " << c.state;
    }

    // Disabled: half opacity.
    const auto png = stripPng (40, 40, 2);
    juce::Component parent;
    VTSimpleStateButton button (nullptr, png.first, png.second, 0);
    parent.addAndMakeVisible (button);
    button.setSize (20, 20);
    // The parent is disabled, not the button: JUCE counts a component as disabled when a parent
    // is.
    parent.setEnabled (false);
    // Half of 255 is 127.5, so 128 is expected, with a margin of 2 for rounding.
    EXPECT_NEAR (vgk::test::snapshot (button).getPixelAt (10, 10).getAlpha(), 128, 2);
}

TEST_F (StateButtons, RadioTabIsSwitchedOnlyByItsOwner)
{
    ButtonRecorder recorder;
    const auto png = stripPng (60, 30, 2);
    FXRadioButton tab (&recorder, png.first, png.second);
    tab.setSize (30, 15);
    vgk::test::ScopedDesktopWindow window (tab);
    vgk::test::click (tab);
    // The owner hears of the click, yet the tab keeps its state and its frame. The tab waits for
    // the owner to switch it.
    EXPECT_EQ (recorder.clicks, 1);
    EXPECT_FALSE (tab.getToggleState());
    EXPECT_EQ (frameAt (vgk::test::snapshot (tab), 5, 5), 0);
    // Switched without a notification, as an owner answering a click would do, so that no further
    // click comes of it.
    tab.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (frameAt (vgk::test::snapshot (tab), 5, 5), 1);
}
