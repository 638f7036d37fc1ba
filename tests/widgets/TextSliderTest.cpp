// The text slider: dragged, wheeled or typed, linear or logarithmic, every change one
// begin / change / end sequence at its listener.

#include "widgets/VTTextSlider.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using TextSlider = WidgetTest;

constexpr int strumTime = 19; // integer 1..1000, default 29
constexpr int width = 4;      // 10..100, default 50
} // namespace

// The slider is bound to the parameter list and shown in a real window, because the click goes
// through the window peer and typing needs keyboard focus. One slider then goes through three
// typing rounds: Return with a value in range, Escape, and Return with a value past the end.
TEST_F (TextSlider, AClickOpensTypingAndReturnSetsTheValueInOneSequence)
{
    // Set before the slider exists, so the text below proves that construction reads the list's
    // current value, 40, and not the default of 29.
    changeFromElsewhere (strumTime, 40.0f);
    SliderRecorder recorder;
    VTTextSlider slider (&recorder, 1.0, nullptr, -1, &list, strumTime, "time", false);
    slider.setSuffix ("ms");
    slider.setSize (60, 20);
    vgk::test::ScopedDesktopWindow window (slider);
    EXPECT_EQ (slider.getValueText(), "40 ms");

    vgk::test::click (slider);
    ASSERT_TRUE (slider.isEditing());
    auto* editor = slider.getTypingLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "40 ms");
    // "40 ms" has five characters, suffix included, so a selection of 5 lets the first key typed
    // replace the whole text.
    EXPECT_EQ (editor->getHighlightedRegion().getLength(), 5) << "everything selected";
    EXPECT_TRUE (recorder.events.empty());

    // Typed without the suffix: a bare number is accepted although the editor opened with "ms"
    // behind it.
    editor->setText ("12");
    vgk::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getValue(), 12.0);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "change", "end" }));
    // The last change is the new value minus the old one: 12 - 40 = -28.
    EXPECT_DOUBLE_EQ (slider.getLastChange(), -28.0);
    EXPECT_TRUE (slider.textEntered);

    // Escape leaves the value alone; typed text past the range is clamped.
    recorder.events.clear();
    // 500 lies inside 1..1000, so had Escape committed it the value would have changed visibly;
    // clamping could not hide the mistake.
    vgk::test::click (slider);
    // The editor is asked for anew in each round, since the one from the first click went away
    // when its typing ended and the old pointer must not be used again.
    slider.getTypingLabel().getCurrentTextEditor()->setText ("500");
    vgk::test::pressKey (*slider.getTypingLabel().getCurrentTextEditor(), juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getValue(), 12.0);
    EXPECT_TRUE (recorder.events.empty());

    vgk::test::click (slider);
    slider.getTypingLabel().getCurrentTextEditor()->setText ("5000");
    vgk::test::pressKey (*slider.getTypingLabel().getCurrentTextEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (slider.getValue(), 1000.0);
}

// The listener must see one begin and one end around all the drag steps. A travel of 100 pixels
// covers the whole range, here 90, so one pixel is worth 0.9. Each step starts again from the
// value at the press, not from the value the previous step left.
TEST_F (TextSlider, DraggingIsMeasuredFromThePress)
{
    SliderRecorder recorder;
    VTTextSlider slider (&recorder, 0.01, nullptr, -1, &list, width, "", false);
    slider.setBounds (0, 0, 60, 20);
    slider.setVisible (true);
    slider.setValue (30.0, juce::dontSendNotification);
    // The handlers are called through juce::Component, where they are public; being virtual, they
    // still reach the slider's own versions.
    juce::Component& target = slider;

    target.mouseDown (eventAt (slider, { 30, 10 }));
    // 50 of 100 pixels up gives 0.5 * 90 = 45, and 30 + 45 = 75.
    target.mouseDrag (eventAt (slider, { 30, -40 }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    EXPECT_NEAR (slider.getValue(), 75.0, 1e-9) << "50 pixels up: half the range";
    EXPECT_NEAR (slider.getLastChange(), 45.0, 1e-9);
    target.mouseDrag (eventAt (slider, { 30, 10 }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    EXPECT_NEAR (slider.getValue(), 75.0, 1e-9) << "no movement from the press: no step";
    // One pixel below the press gives 30 - 0.9 = 29.1, although the value stood at 75 just before.
    target.mouseDrag (eventAt (slider, { 30, 11 }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    // 0.4 of a pixel counts as no movement, so this step leaves 29.1 in place.
    target.mouseDrag (eventAt (slider, { 30, 10.4f }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    // The release lies on the press point and is not flagged as dragged, so the slider has to
    // remember the drag itself to tell it from a click that opens typing.
    target.mouseUp (eventAt (slider, { 30, 10 }));
    EXPECT_NEAR (slider.getValue(), 29.1, 1e-9);
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "begin"), 1);
    EXPECT_FALSE (slider.isEditing()) << "a drag opens no typing";
    // 29.1 - 30: measured from the press, where the step from 75 would be -45.9.
    EXPECT_NEAR (slider.getSnappedValue(), -0.9, 1e-9);
}

TEST_F (TextSlider, LogarithmicDragMultipliesAndIsRefusedWithoutARangeAboveZero)
{
    auto* parameter = list.getParameter (width);
    // The range is changed before the slider is built, as the slider is already expected to be
    // logarithmic straight after construction. The list belongs to the fixture, which is made anew
    // for each test, so the change stays here.
    parameter->minValue = 10.0f;
    parameter->maxValue = 10000.0f;
    SliderRecorder recorder;
    VTTextSlider slider (&recorder, 1.0, nullptr, -1, &list, width, "", true);
    ASSERT_TRUE (slider.isLogarithmic());
    slider.setBounds (0, 0, 60, 20);
    slider.setVisible (true);
    slider.setValue (100.0, juce::dontSendNotification);

    juce::Component& target = slider;
    target.mouseDown (eventAt (slider, { 30, 10 }));
    // 100 pixels up multiply by the whole ratio of the range, 10000 / 10 = 1000. That would make
    // 100000, which is clamped to 10000, while the last change keeps the unclamped factor.
    target.mouseDrag (eventAt (slider, { 30, -90 }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    EXPECT_DOUBLE_EQ (slider.getValue(), 10000.0);
    EXPECT_NEAR (slider.getLastChange(), 1000.0, 1e-6) << "a ratio";
    target.mouseDrag (eventAt (slider, { 30, 43.3333f }, vgk::test::leftButton(), { 30, 10 }, 1, true));
    target.mouseUp (eventAt (slider, { 30, 43 }));
    // 33 whole pixels down multiply by 1000 to the power -0.33, which is 10 to the power -0.99.
    // Applied to the 100 of the press, that gives about 10.23.
    EXPECT_NEAR (slider.getValue(), 100.0 / std::pow (10.0, 0.99), 0.5);

    // Unbound, or a range reaching 0: refused, the slider works linearly.
    VTTextSlider unbound (nullptr, 1.0, nullptr, -1, nullptr, -1, "", true);
    EXPECT_FALSE (unbound.isLogarithmic());
    VTTextSlider fromZero (nullptr, 1.0, nullptr, -1, &list, 24, "", true);
    EXPECT_FALSE (fromZero.isLogarithmic());
}

TEST_F (TextSlider, DecimalsComeFromTheInterval)
{
    struct Case { double interval; int decimals; double value; const char* text; };
    // Surplus digits are cut off toward zero, not rounded: 12.7 shows as "12" and -3.7 as "-3". An
    // interval of 0.25 needs two decimals, so 0.5 is padded to "0.50".
    const Case cases[] = {
        { 1.0, 0, 12.7, "12" }, { 0.1, 1, 0.5, "0.5" }, { 0.25, 2, 0.5, "0.50" }, { 0.01, 2, 0.5, "0.50" }, { 1.0, 0, -3.7, "-3" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VTTextSlider::decimalsForInterval (c.interval), c.decimals) << c.interval;
        VTTextSlider slider (nullptr, c.interval, nullptr, -1, nullptr, -1, "", false);
        // The fine interval also lets 12.7 and -3.7 reach the text unsnapped; with an interval of
        // 1 the value itself could be rounded first.
        slider.setRange (-10.0, 20.0, 0.001); // the decimals stay those of the first interval
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getValueText(), c.text) << c.interval;
    }
}

TEST_F (TextSlider, ResetAndLearnClicksAreConsumed)
{
    // Away from the default of 29, so that the reset is a real change and is reported to the
    // listener.
    changeFromElsewhere (strumTime, 100.0f);
    SliderRecorder recorder;
    VTTextSlider slider (&recorder, 1.0, nullptr, -1, &list, strumTime, "", false);
    slider.setBounds (0, 0, 60, 20);
    slider.setVisible (true);
    juce::Component& target = slider;

    // The reset happens on the press alone: the whole sequence is complete before any drag or
    // release arrives.
    target.mouseDown (eventAt (slider, { 30, 10 }, ctrlClick()));
    EXPECT_EQ (slider.getValue(), 29.0);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "change", "end" }));
    // 60 pixels up would add 0.6 of the range, about 599, if the press had started a drag.
    target.mouseDrag (eventAt (slider, { 30, -50 }, ctrlClick(), { 30, 10 }, 1, true));
    target.mouseUp (eventAt (slider, { 30, -50 }));
    EXPECT_EQ (slider.getValue(), 29.0) << "the consumed press drags nothing";
    EXPECT_FALSE (slider.isEditing()) << "and opens no typing";

    target.mouseDown (eventAt (slider, { 30, 10 }, altClick()));
    EXPECT_NE (slider.getAutomationWindow(), nullptr);

    // The envelope editors turn the learn click off.
    VTTextSlider quiet (nullptr, 1.0, nullptr, -1, &list, strumTime, "", false);
    quiet.midiLearnOnClick = false;
    juce::Component& quietTarget = quiet;
    quietTarget.mouseDown (eventAt (quiet, { 5, 5 }, altClick()));
    EXPECT_EQ (quiet.getAutomationWindow(), nullptr);
}

TEST_F (TextSlider, WheelStepsAndHandsTheWheelOnToThePage)
{
    struct Page : juce::Component
    {
        // Stands in for a scrolling page: it counts the wheel events the slider passes up to its
        // parent.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } page;
    page.setSize (100, 40);
    VTTextSlider slider (nullptr, 1.0, nullptr, -1, nullptr, -1, "", false);
    slider.setRange (0.0, 10.0, 1.0);
    slider.setWheelStep (1.0f);
    page.addAndMakeVisible (slider);
    slider.setBounds (10, 10, 60, 20);
    slider.setValue (9.0, juce::dontSendNotification);
    vgk::test::ScopedDesktopWindow window (page);

    // Starting at 9, the first event reaches the end at 10 and the other two change nothing, yet
    // the page receives all three.
    for (int i = 0; i < 3; ++i)
        vgk::test::mouseWheel (slider, { 30, 10 }, 0.5f);
    EXPECT_EQ (slider.getValue(), 10.0);
    EXPECT_EQ (page.wheels, 3);
    // A delta of -0.5 still moves one full wheel step, and it counts from 10: the two events spent
    // at the end leave nothing to undo.
    vgk::test::mouseWheel (slider, { 30, 10 }, -0.5f);
    EXPECT_EQ (slider.getValue(), 9.0);
}

TEST_F (TextSlider, DisabledShowsDashesOrTheValueAtHalfOpacity)
{
    juce::Component page;
    VTTextSlider slider (nullptr, 1.0, nullptr, -1, &list, strumTime, "", false);
    slider.setTextColour (0xff000000);
    page.addAndMakeVisible (slider);
    slider.setSize (60, 20);
    slider.setValue (888.0, juce::dontSendNotification);
    const auto dark = [] (juce::Colour c) { return c.getAlpha() > 200; };
    // Half opacity turns black text into an alpha of about 128, inside this band and well below
    // the 200 that counts as dark. The lower bound leaves out the faintest fringes of the glyphs.
    const auto faint = [] (juce::Colour c) { return c.getAlpha() > 20 && c.getAlpha() <= 140; };

    const auto enabled = vgk::test::snapshot (slider);
    // The slider is disabled through its parent, as happens when a whole page is switched off.
    page.setEnabled (false);
    const auto dashes = vgk::test::snapshot (slider);
    slider.setShowValueWhenDisabled (true);
    const auto halfOpacity = vgk::test::snapshot (slider);

    const int enabledInk = vgk::test::countPixels (enabled, slider.getLocalBounds(), dark);
    EXPECT_GT (enabledInk, 20);
    EXPECT_LT (vgk::test::countPixels (dashes, slider.getLocalBounds(), dark), enabledInk / 2) << "\"--\" is less ink than 888";
    EXPECT_EQ (vgk::test::countPixels (halfOpacity, slider.getLocalBounds(), dark), 0);
    EXPECT_GT (vgk::test::countPixels (halfOpacity, slider.getLocalBounds(), faint), 20);
}
