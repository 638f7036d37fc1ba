// The vibrating string, the star rating, the loading spinner and the keyboard's frame.

#include "engine/VTMidiKeyboardState.h"
#include "widgets/VTMidiKeyboardComponentV1.h"
#include "widgets/VTSpinner.h"
#include "widgets/VTStarsV4.h"
#include "widgets/VTString.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using SmallWidgets = WidgetTest;

/** Counts its paints. */
template <typename Base>
struct Counted : Base
{
    using Base::Base;
    // The count goes up before the real paint runs, so the widget draws as usual.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Base::paint (g);
    }
    int paints = 0;
};

/** A keyboard of a given range that counts its skin reloads. */
class StandInKeyboard : public SkinnableMidiKeyboard
{
public:
    StandInKeyboard (VTMidiKeyboardState& state, int first, int last)
        : SkinnableMidiKeyboard (state, juce::MidiKeyboardComponent::horizontalKeyboard)
    {
        // A fixed key width makes the scroll positions predictable: an octave has seven white
        // keys, so it takes 140 pixels.
        setKeyWidth (20.0f);
        setAvailableRange (first, last);
        setScrollButtonsVisible (false);
        // The total width depends on the key width and the range, so the size has to be set after
        // both.
        setSize ((int) getTotalKeyboardWidth(), 102);
    }
    // Replaces the image loading by a count, so the tests need no skin images.
    void loadSkinImages() override { ++reloads; }
    int reloads = 0;
};
} // namespace

TEST_F (SmallWidgets, StringFlickersWhileVibratingAndIsQuietAtRest)
{
    const auto png = stripPng (60, 10, 3);
    Counted<VTString> string (png.first, png.second);
    string.setSize (30, 5);

    std::vector<int> frames;
    EXPECT_FALSE (string.isAnimating()) << "a string at rest runs no timer";
    string.setVibrating (true);
    EXPECT_TRUE (string.isAnimating());
    for (int i = 0; i < 5; ++i)
    {
        // Ticks are given by hand, so the order of frames does not depend on the clock.
        string.timerCallback();
        frames.push_back (string.getFrame());
        EXPECT_EQ (frameAt (vgk::test::snapshot (string), 15, 2), string.getFrame());
    }
    // The strip has three frames, and the first tick leaves frame 0 for frame 1. After frame 2 the
    // sequence wraps to 0.
    EXPECT_EQ (frames, (std::vector<int> { 1, 2, 0, 1, 2 }));
    string.setVibrating (false);
    // The rest frame and the stopped timer are checked after one more tick, which brings the
    // string back to frame 0.
    string.timerCallback();
    EXPECT_EQ (string.getFrame(), 0);
    EXPECT_FALSE (string.isAnimating()) << "back at rest, the timer stops";

    bool self = true, children = true;
    string.getInterceptsMouseClicks (self, children);
    // Both flags went in as true, so false must have come from the string. Clicks on it pass
    // through to what lies below.
    EXPECT_FALSE (self);
}

TEST_F (SmallWidgets, StringsAtRestAndAHiddenSpinnerRepaintNothing)
{
    // An open page with six strings at rest and the hidden spinner, for two seconds.
    juce::Component page;
    page.setSize (900, 200);
    // The page keeps pointers to its children, so the strings are held by unique_ptr: their
    // addresses stay the same when the vector grows.
    std::vector<std::unique_ptr<Counted<VTString>>> strings;
    const auto png = stripPng (60, 10, 3);
    for (int i = 0; i < 6; ++i)
    {
        strings.push_back (std::make_unique<Counted<VTString>> (png.first, png.second));
        page.addAndMakeVisible (*strings.back());
        strings.back()->setBounds (0, 20 + i * 25, 899, 20);
    }
    Counted<VTSpinner> spinner (0);
    // Unlike addAndMakeVisible, this leaves the spinner hidden.
    page.addChildComponent (spinner);
    spinner.setBounds (425, 60, 50, 50);
    vgk::test::ScopedDesktopWindow window (page);
    // Gives the window time for its first paints, which are expected and must not be counted. The
    // counters are set to 0 after it.
    vgk::test::pumpMessages (300);

    for (auto& s : strings)
        s->paints = 0;
    spinner.paints = 0;
    vgk::test::pumpMessages (2000);
    for (auto& s : strings)
        EXPECT_EQ (s->paints, 0);
    EXPECT_EQ (spinner.paints, 0);
    EXPECT_FALSE (spinner.isAnimating());

    for (auto& s : strings)
        EXPECT_FALSE (s->isAnimating());
    // The counterpart to the zeros above: a string that does vibrate must raise its count, which
    // shows that paints reach the counter at all.
    strings[2]->setVibrating (true);
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return strings[2]->paints >= 3; }));
}

TEST_F (SmallWidgets, StarsFollowSidewaysDragsAndClearWithARightClick)
{
    ChangeRecorder listener;
    VTStarsV4 stars (&listener);
    EXPECT_EQ (stars.getWidth(), 75);
    EXPECT_EQ (stars.getHeight(), 26);
    EXPECT_TRUE (stars.getWantsKeyboardFocus());

    struct Case { int start; float dx; int rating; };
    // 75 pixels for five stars makes 15 pixels a star. 15 adds one star and 7 adds none; -22 takes
    // one away, from 3 to 2. -200 from 2 stops at 0, and 60 from 4 would give 8 and stops at 5.
    const Case cases[] = { { 2, 15.0f, 3 }, { 2, -200.0f, 0 }, { 2, 7.0f, 2 }, { 4, 60.0f, 5 }, { 3, -22.0f, 2 } };
    for (const auto& c : cases)
    {
        stars.setRating (c.start);
        stars.mouseDown (eventAt (stars, { 30, 13 }));
        stars.mouseDrag (eventAt (stars, { 30 + c.dx, 13 }, vgk::test::leftButton(), { 30, 13 }, 1, true));
        EXPECT_EQ (stars.getRating(), c.rating) << c.start << " " << c.dx;
        // One pixel from the press gives back the starting rating, so a drag is measured from the
        // press and not added to the previous drag.
        stars.mouseDrag (eventAt (stars, { 31, 13 }, vgk::test::leftButton(), { 30, 13 }, 1, true));
        EXPECT_EQ (stars.getRating(), c.start) << "back near the press position";
        stars.mouseUp (eventAt (stars, { 30, 13 }));
    }

    // Delivers the messages still waiting from the drags, so that they do not count against the
    // number taken next.
    vgk::test::pumpMessages();
    const int before = listener.messages;
    stars.setRating (9);
    EXPECT_EQ (stars.getRating(), 5);
    stars.setRating (-3);
    EXPECT_EQ (stars.getRating(), 0);
    stars.mouseDown (eventAt (stars, { 30, 13 }, vgk::test::rightButton()));
    // Pumped before the comparison, so a message sent by mistake would have arrived by then.
    vgk::test::pumpMessages();
    EXPECT_EQ (listener.messages, before) << "setRating and clearing a 0 rating tell nobody";

    stars.setRating (3);
    auto handler = stars.createAccessibilityHandler();
    EXPECT_EQ (handler->getTitle(), "Rating");
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "3 Stars");
    // Alt and click clears as the right button does. This time the rating falls from 3 to 0, a
    // real change, so one message follows.
    stars.mouseDown (eventAt (stars, { 30, 13 }, altClick()));
    EXPECT_EQ (stars.getRating(), 0);
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return listener.messages == before + 1; }));
}

TEST_F (SmallWidgets, SpinnerStepsAroundTheRingWithoutReturningToTheStart)
{
    VTSpinner spinner (0);
    ASSERT_EQ (spinner.getPhases().size(), 13u);
    EXPECT_NEAR (spinner.getPhases().back(), 0.9996f, 0.0002f);

    spinner.timerCallback(); // before the first paint: an empty petal
    EXPECT_TRUE (spinner.getPetalPath().isEmpty());

    spinner.setSize (50, 50);
    // The petal path stays empty until a paint, so the spinner needs a size and one snapshot
    // before its steps are looked at.
    vgk::test::snapshot (spinner);
    std::vector<int> steps { spinner.getStepIndex() };
    for (int i = 0; i < 13; ++i)
    {
        spinner.timerCallback();
        steps.push_back (spinner.getStepIndex());
    }
    EXPECT_EQ (steps.front(), 1);
    // The first entry is 1 and twelve ticks later it is 1 again, so the cycle has twelve steps
    // although there are thirteen phases. Index 0 is left out after the start.
    EXPECT_EQ (steps[12], 1) << "the thirteenth step shows phase 1 again";
    EXPECT_EQ (std::count (steps.begin(), steps.end(), 0), 0);

    // Visible: animating; hidden: still, and the step is kept.
    juce::Component page;
    page.setSize (100, 100);
    page.addChildComponent (spinner);
    // The page itself is never shown, so the animation follows the spinner's own visible flag.
    spinner.setVisible (true);
    EXPECT_TRUE (spinner.isAnimating());
    const int kept = spinner.getStepIndex();
    spinner.setVisible (false);
    EXPECT_FALSE (spinner.isAnimating());
    EXPECT_EQ (spinner.getStepIndex(), kept);
    // The spinner was declared before the page and outlives it, so it is taken out before the page
    // is destroyed.
    page.removeChildComponent (&spinner);

    VTSpinner dots (1);
    dots.setSize (50, 50);
    vgk::test::snapshot (dots);
    const auto dot = dots.getPetalPath().getBounds();
    // For a size of 50 the width is 1 + 4.55 = 5.55 pixels.
    EXPECT_NEAR (dot.getWidth(), 0.02f * 50.0f + 50.0f / 11.0f, 0.01f);
    // 50 - 50 / 3.8 / 2 puts the dot's top at about 43.42.
    EXPECT_NEAR (dot.getY(), 50.0f - 50.0f / 3.8f / 2.0f, 0.01f);
}

TEST_F (SmallWidgets, KeyboardFrameReloadsTheSkinAndStartsAtItsFirstOctave)
{
    VTMidiKeyboardState state;
    int skin = 0;
    struct Case { int first; int expectedX; };
    // Keys are 20 pixels wide. From note 21 the white keys 21 and 23 come before the C at 24,
    // which makes 40 pixels; 260 is thirteen keys. A keyboard that starts at 24 or above stays at
    // its left edge.
    const Case cases[] = { { 24, 0 }, { 21, 40 }, { 0, 260 }, { 36, 0 } };
    for (const auto& c : cases)
    {
        StandInKeyboard* made = nullptr;
        // The frame calls this factory to get its keyboard and owns the result. The raw pointer in
        // made is for looking at it and is valid while this frame lives.
        VTMidiKeyboardComponentV1 frame (state, &skin, [&] (VTMidiKeyboardState& s, int* skinSetting)
        {
            EXPECT_EQ (skinSetting, &skin);
            auto keyboard = std::make_unique<StandInKeyboard> (s, c.first, 127);
            made = keyboard.get();
            return keyboard;
        });
        frame.setSize (980, 133);
        ASSERT_EQ (frame.getKeyboard(), made);
        EXPECT_FALSE (frame.isVerticalScrollBarShown());
        // Scrolls away from the start, so the position read after the reload must have been set by
        // the reload.
        frame.setViewPosition (300, 0);
        frame.reloadSkin();
        EXPECT_EQ (made->reloads, 1);
        EXPECT_EQ (frame.getViewPositionX(), c.expectedX) << c.first;
    }
    // The raw position may be negative. The case of 36 above shows the viewport turning it into 0.
    EXPECT_EQ (VTMidiKeyboardComponentV1::startPositionFor (36, 20.0f), -100) << "clamped by the viewport";

    // Numbers are given for the C notes, 0, 12 and so on up to 120, which makes eleven. The octave
    // is note / 12 - 2: 60 gives 3 and 120 gives 8.
    const auto numbers = VTMidiKeyboardComponentV1::octaveNumbers (0, 127);
    ASSERT_EQ (numbers.size(), 11u);
    EXPECT_EQ (numbers.front(), std::make_pair (0, juce::String ("-2")));
    EXPECT_EQ (numbers[5], std::make_pair (60, juce::String ("3")));
    EXPECT_EQ (numbers.back(), std::make_pair (120, juce::String ("8")));
    // There is no C between 121 and 127, so the list is empty. The range 24 to 30 has one, at its
    // inclusive lower end.
    EXPECT_TRUE (VTMidiKeyboardComponentV1::octaveNumbers (121, 127).empty());
    EXPECT_EQ (VTMidiKeyboardComponentV1::octaveNumbers (24, 30).size(), 1u);

    // Moving the bar moves the keys and the numbers with them (real events on the bar).
    VTMidiKeyboardComponentV1 frame (state, &skin, [] (VTMidiKeyboardState& s, int*) { return std::make_unique<StandInKeyboard> (s, 0, 127); });
    frame.setSize (980, 133);
    vgk::test::ScopedDesktopWindow window (frame);
    // Notes 0 to 127 have 75 white keys, 1500 pixels in a frame of 980, so the bar has room to
    // move.
    vgk::test::drag (frame.getHorizontalScrollBar(), { 20, 7 }, { 220, 7 });
    EXPECT_GT (frame.getViewPositionX(), 0);
}

TEST_F (SmallWidgets, KeysPlayedOnTheFramesKeyboardReachTheProcessorsKeyboardState)
{
    VTMidiKeyboardState state;
    int skin = 0;
    VTMidiKeyboardComponentV1 frame (state, &skin, [] (VTMidiKeyboardState& s, int*) { return std::make_unique<StandInKeyboard> (s, 21, 108); });
    auto* keyboard = frame.getKeyboard();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (&keyboard->getSource(), &state);

    // The notes are played into the keyboard's own on-screen state, not into the processor's, so
    // they have to be passed on to turn up below.
    keyboard->getOnScreenState().noteOn (1, 60, 0.5f);
    keyboard->getOnScreenState().noteOff (1, 60, 0.0f);

    juce::MidiBuffer buffer;
    // The buffer goes in empty, so the events found in it must come from the keys played above.
    state.processNextMidiBuffer (buffer, 0, 64, true);
    std::vector<juce::MidiMessage> seen;
    for (const auto metadata : buffer)
        seen.push_back (metadata.getMessage());
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_TRUE (seen[0].isNoteOn());
    EXPECT_EQ (seen[0].getNoteNumber(), 60);
    EXPECT_TRUE (seen[1].isNoteOff());
    // The note-off has been applied as well, so no key is left hanging in the shared state.
    EXPECT_FALSE (state.isNoteOn (1, 60));
}
