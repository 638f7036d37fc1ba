// Filmstrip knobs, the bar slider, tuning pegs, the pitch-bend wheel, the effect fader and
// the threshold handles.

#include "resources/VGKResources.h"
#include "widgets/FXSlider.h"
#include "widgets/VTMultipleSlidersV1.h"
#include "widgets/VTSliderAndKnob.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using Sliders = WidgetTest;

constexpr int masterVolume = 2;  // 0..2, default 1, automatable and resettable
constexpr int cycleMode = 220;   // 0..2, not automatable
constexpr int pitchBend = 15;    // -1..1
} // namespace

// Frames are read through getFrameIndex, so the arithmetic is checked apart from the drawing.
// Snapshots are then used just to tell a drawn knob from a blank one.
TEST_F (Sliders, KnobShowsTheFrameOfItsValueAndNothingWithoutAUsableStrip)
{
    VTKnob knob (nullptr, 0.01, vgk::res::Knob01_png, vgk::res::Knob01_pngSize, &list, masterVolume, {}, {});
    knob.setSize (54, 58);
    EXPECT_EQ (knob.getFrameCount(), 31);

    struct Case { double value; int frame; };
    // The expected frames come from value / 2 * 30, rounded down: 1.0 gives 15, 0.99 gives 14.85
    // and so 14, 0.06 gives 0.9 and so 0, and 0.07 gives 1.05 and so 1. Rounding to the nearest
    // frame would fail on 0.99 and 0.06.
    const Case cases[] = { { 0.0, 0 }, { 2.0, 30 }, { 1.0, 15 }, { 0.99, 14 }, { 0.06, 0 }, { 0.07, 1 } };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), c.frame) << c.value;
    }
    EXPECT_FALSE (vgk::test::isSingleColour (vgk::test::snapshot (knob)));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (knob.getTooltip(), list.getParameter (masterVolume)->description);

    // A knob taller than half its strip, and an unbound knob, draw nothing.
    knob.setSize (54, 2000);
    // -1 stands for "no frame", which keeps it apart from frame 0, the picture of the minimum.
    EXPECT_EQ (knob.getFrameIndex(), -1);
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (knob)));
    // The strip is the one that worked above and the size is usable again, so the missing binding
    // (null list, parameter -1) is what leaves this knob blank.
    VTKnob unbound (nullptr, 0.01, vgk::res::Knob01_png, vgk::res::Knob01_pngSize, nullptr, -1, {}, {});
    unbound.setSize (54, 58);
    EXPECT_EQ (unbound.getFrameIndex(), -1);
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (unbound)));
}

TEST_F (Sliders, ModifierPressesResetOrLearnAndStillStartTheDrag)
{
    // The start of 0.2 differs from the default of 1, so a reset can be seen. Each case also
    // leaves room above the value, because the drag that follows must raise it.
    struct Case { const char* what; int parameter; float start; juce::ModifierKeys mods; bool window; bool reset; };
    const Case cases[] = {
        { "ctrl resets", masterVolume, 0.2f, ctrlClick(), false, true },
        { "alt learns", masterVolume, 0.2f, altClick(), true, false },
        { "right button learns", masterVolume, 0.2f, vgk::test::rightButton(), true, false },
        { "right button on a parameter without learn", cycleMode, 1.0f, vgk::test::rightButton(), false, false },
    };
    for (const auto& c : cases)
    {
        // The parameter is set before the knob is built, so the knob has to pick up its start
        // value from the list.
        changeFromElsewhere (c.parameter, c.start);
        SliderRecorder recorder;
        VTKnob knob (&recorder, 0.01, vgk::res::Knob01_png, vgk::res::Knob01_pngSize, &list, c.parameter, {}, {});
        knob.setBounds (0, 0, 54, 58);
        knob.setVisible (true);
        // The mouse handlers are called through juce::Component, where they are public, whatever
        // access the knob gives its overrides.
        juce::Component& target = knob;
        target.mouseDown (eventAt (knob, { 27, 29 }, c.mods));
        vgk::test::pumpMessages();
        EXPECT_EQ (knob.getAutomationWindow() != nullptr, c.window) << c.what;
        // After Ctrl the value is the default, 1.0. In the other cases the press alone must leave
        // it where it started.
        EXPECT_NEAR (knob.getValue(), c.reset ? list.getParameter (c.parameter)->defaultValue : c.start, 1e-6) << c.what;

        // The drag runs from the press.
        const auto before = knob.getValue();
        // The pointer goes from y 29 to y 9, 20 pixels up, with the modifiers still held. A press
        // that was swallowed by reset or learn would leave the drag without a starting point and
        // the value unchanged.
        target.mouseDrag (eventAt (knob, { 27, 9 }, c.mods, { 27, 29 }, 1, true));
        target.mouseUp (eventAt (knob, { 27, 9 }, c.mods.withoutMouseButtons(), { 27, 29 }));
        EXPECT_GT (knob.getValue(), before) << c.what;
    }
}

TEST_F (Sliders, PegTakesOnlyClicksOnItsMetal)
{
    ChangeRecorder body;
    VTTuner peg (nullptr, 1.0, vgk::res::VGKTuner1_png, vgk::res::VGKTuner1_pngSize, &list, masterVolume);
    peg.addChangeListener (&body);
    peg.setSize (36, 33);
    EXPECT_FALSE (peg.hitTest (0, 0)) << "the transparent corner";
    EXPECT_FALSE (peg.hitTest (-1, 5));
    // The peg is 36 pixels wide, so its columns are 0 to 35. Columns -1 and 36 are the first ones
    // outside on either side and must be refused without reading a pixel there.
    EXPECT_FALSE (peg.hitTest (36, 5));
    EXPECT_TRUE (peg.hitTest (18, 4)) << "the post";

    juce::Component& target = peg;
    target.mouseDown (eventAt (peg, { 18, 4 }));
    target.mouseUp (eventAt (peg, { 18, 4 }));
    // The change message comes through the message loop, so the test has to pump before it can be
    // counted.
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return body.messages == 1; }));

    VTTuner bare (nullptr, 1.0, nullptr, -1, &list, masterVolume);
    bare.setSize (36, 33);
    // Without an image there is no metal to hit, so even the middle of the peg refuses the click.
    EXPECT_FALSE (bare.hitTest (18, 16));
}

TEST_F (Sliders, BenderSpringsBackToTheCentreWhenReleasedAnywhere)
{
    // Real events: a drag of the wheel, released outside it.
    struct Listener : juce::Slider::Listener
    {
        // Notes the spring flag during the callback, next to the value it belongs to; read
        // afterwards, it could not be matched to a value. The cast result is used unchecked, so
        // attach this listener to a VTBender and no other slider.
        void sliderValueChanged (juce::Slider* s) override
        {
            values.push_back (s->getValue());
            springing.push_back (dynamic_cast<VTBender*> (s)->isSpringingBack());
        }
        std::vector<double> values;
        std::vector<bool> springing;
    } listener;

    juce::Component panel;
    panel.setSize (100, 200);
    VTBender bender (&listener, 0.01, vgk::res::Wheel01_png, vgk::res::Wheel01_pngSize, &list, pitchBend, {}, {});
    panel.addAndMakeVisible (bender);
    bender.setBounds (40, 60, 11, 66);
    // Declared after the panel and the bender, so it is destroyed before the components it shows.
    vgk::test::ScopedDesktopWindow window (panel);

    // The drag starts near the middle of the 11 by 66 wheel. Its end is at x 40 + 70 = 110 in the
    // panel, which is 100 wide, so the button is released outside the panel too.
    vgk::test::drag (bender, { 5, 33 }, { 70, -20 }, 6);
    // Two calls are the minimum: one for the drag and one for the return to 0. The check is fatal
    // because back() and max_element below need a filled vector.
    ASSERT_GE (listener.values.size(), 2u);
    EXPECT_DOUBLE_EQ (bender.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (listener.values.back(), 0.0) << "told before the release returns";
    // The flag is up during the last call, so a listener can tell the return from a movement by
    // the user.
    EXPECT_TRUE (listener.springing.back());
    // The return to 0 proves nothing unless the wheel had left the centre first.
    EXPECT_GT (*std::max_element (listener.values.begin(), listener.values.end()), 0.2);
}

TEST_F (Sliders, BarSliderFillsUpToItsValue)
{
    VTSliderH bar (nullptr, 0.01, &list, masterVolume);
    bar.setSize (100, 15);
    // 0.5 of 2 is a quarter, so 25 of the 100 pixels are filled: x 10 lies in the filled part and
    // x 60 in the empty one.
    bar.setValue (0.5, juce::dontSendNotification); // a quarter of 0..2
    const auto image = vgk::test::snapshot (bar);
    EXPECT_TRUE (vgk::test::pixelNear (image, 10, 7, juce::Colour (0xff00b0ee)));
    EXPECT_TRUE (vgk::test::pixelNear (image, 60, 7, juce::Colour (0xffacacac)));
    // Row 2 stays transparent while row 7 is painted, so the bar is thinner than the component.
    EXPECT_EQ (image.getPixelAt (50, 2).getAlpha(), 0);
    EXPECT_EQ (bar.getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
}

TEST_F (Sliders, EffectFaderIsGrabbedByItsThumbAndTalksToItsListener)
{
    SliderRecorder recorder;
    FXSlider fader (&recorder, 0.01, vgk::res::FXSlider01_png, vgk::res::FXSlider01_pngSize, &list, masterVolume);
    fader.setBounds (0, 0, 14, 229);
    fader.setVisible (true);
    // The travel is the height less 38, here 191 pixels. The positions below follow from it.
    EXPECT_EQ (fader.getTravel(), 229 - 38);
    fader.setValue (1.0, juce::dontSendNotification);
    // 1.0 is half of 0..2, and half of 191 is 95.5, cut to 95.
    EXPECT_EQ (fader.getThumbTop(), 95);

    struct Case { float pressY; bool grabs; };
    // The grab area begins exactly at the thumb's top: 94 misses and 95 grabs. It still holds at
    // 165 and has ended by 171.
    const Case cases[] = { { 94, false }, { 95, true }, { 95 + 70, true }, { 95 + 76, false }, { 20, false } };
    juce::Component& target = fader;
    for (const auto& c : cases)
    {
        // A press without a drag sends no "change", so the value stays 1.0 and the thumb's top
        // stays at 95 for the next case.
        recorder.events.clear();
        target.mouseDown (eventAt (fader, { 7, c.pressY }));
        EXPECT_EQ (fader.isDragging(), c.grabs) << c.pressY;
        target.mouseUp (eventAt (fader, { 7, c.pressY }));
        EXPECT_EQ (recorder.events, c.grabs ? (std::vector<std::string> { "begin", "end" }) : std::vector<std::string> {}) << c.pressY;
    }

    // Half a travel up raises the value by half the range; far beyond clamps.
    recorder.events.clear();
    target.mouseDown (eventAt (fader, { 7, 100 }));
    // 191 / 2 = 95.5 pixels up is half the travel and adds half the range: 1.0 + 1.0 = 2.0.
    target.mouseDrag (eventAt (fader, { 7, 100 - 191 / 2.0f }, vgk::test::leftButton(), { 7, 100 }, 1, true));
    EXPECT_NEAR (fader.getValue(), 2.0, 0.02);
    // 800 pixels below the press is several times the travel, so the value has to stop at 0.
    target.mouseDrag (eventAt (fader, { 7, 900 }, vgk::test::leftButton(), { 7, 100 }, 1, true));
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.0);
    target.mouseUp (eventAt (fader, { 7, 900 }));
    // One "begin" and one "end" enclose the gesture however many drags lie between them, with one
    // "change" for each of the two drags.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "change", "change", "end" }));

    // Reset and learn stop there.
    for (const auto mods : { ctrlClick(), altClick() })
    {
        // The fader stands at 0 for the Ctrl press, so the thumb's top is at 191 and y 200 lies on
        // it: a plain press there would grab. The reset then lifts the thumb to 95, so the Alt
        // press misses it and must still open the window.
        recorder.events.clear();
        target.mouseDown (eventAt (fader, { 7, 200 }, mods));
        target.mouseUp (eventAt (fader, { 7, 200 }, mods));
        EXPECT_FALSE (fader.isDragging());
        EXPECT_TRUE (recorder.events.empty());
    }
    EXPECT_NE (fader.getAutomationWindow(), nullptr);
    // Ctrl brought the value from 0 to the default without an event to the recorder, and the Alt
    // press left it there.
    EXPECT_DOUBLE_EQ (fader.getValue(), 1.0);

    // No travel: nothing drawn and nothing to grab.
    fader.setBounds (0, 0, 14, 30);
    // 30 pixels of height less 38 gives a travel of -8, which counts as none.
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (fader)));
    target.mouseDown (eventAt (fader, { 7, 5 }));
    EXPECT_FALSE (fader.isDragging());
}

TEST_F (Sliders, ThresholdHandlesKeepTheirValuesDecreasing)
{
    struct ResetCase { int count; std::vector<int> values; };
    // The sets are chosen by the number of handles: with three, 47 drops out and 31 stays last, so
    // it is not the first three of the four-handle set.
    const ResetCase resets[] = { { 4, { 95, 63, 47, 31 } }, { 3, { 95, 63, 31 } }, { 1, { 63 } } };
    for (const auto& r : resets)
    {
        std::vector<int> values ((size_t) r.count, 10);
        // The handles write into the caller's vector through this pointer, so the vector has to
        // outlive them.
        VTMultipleSlidersV1 handles (&values);
        handles.setSize (141, 30);
        handles.mouseDown (eventAt (handles, { 50, 5 }, ctrlClick()));
        EXPECT_EQ (values, r.values);
        handles.mouseDown (eventAt (handles, { 50, 5 }));
        EXPECT_EQ (values, r.values) << "a press without Ctrl does nothing";
    }

    std::vector<int> values { 95, 63, 47, 31 };
    VTMultipleSlidersV1 handles (&values);
    handles.setSize (141, 30); // one pixel per value
    EXPECT_EQ (handles.handleX (0), 31);

    // The first handle dragged to the far left stops at 125.
    handles.mouseMove (eventAt (handles, { 35, 5 }));
    EXPECT_EQ (handles.getSelected(), 0);
    // One pixel per event asks for one value after another, up to the limit and beyond it.
    for (int x = 34; x >= 0; --x)
        handles.mouseDrag (eventAt (handles, { (float) x, 5 }, vgk::test::leftButton(), { 35, 5 }, 1, true));
    EXPECT_EQ (values[0], 125);

    // A jump past a neighbour is dropped; a step between the neighbours is taken.
    handles.mouseMove (eventAt (handles, { 65, 5 }));
    EXPECT_EQ (handles.getSelected(), 1);
    handles.mouseDrag (eventAt (handles, { 0, 5 }, vgk::test::leftButton(), { 65, 5 }, 1, true));
    // A move to x 0 would carry the second handle past the first, which stands at 125. The move is
    // ignored as a whole, so the value stays 63 and is not pulled to the nearest allowed one.
    EXPECT_EQ (values[1], 63);
    handles.mouseDrag (eventAt (handles, { 55, 5 }, vgk::test::leftButton(), { 65, 5 }, 1, true));
    // 74 lies between the neighbours 125 and 47, so this move is accepted.
    EXPECT_EQ (values[1], 74);
    EXPECT_EQ (values, (std::vector<int> { 125, 74, 47, 31 }));

    // The last handle never reaches 0.
    handles.mouseMove (eventAt (handles, { (float) handles.handleX (3) + 2, 5 }));
    // x 140 is the last column of the 141-pixel component, as far right as the pointer can go
    // inside it.
    handles.mouseDrag (eventAt (handles, { 140, 5 }, vgk::test::leftButton(), { 0, 5 }, 1, true));
    EXPECT_GE (values[3], 1);
    EXPECT_FALSE (vgk::test::isSingleColour (vgk::test::snapshot (handles)));
}
