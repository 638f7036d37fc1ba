// The envelope editors: values to point positions (the fourth-root time map), the drawn
// shape, drags that write one parameter, resets and MIDI learn.

#include "widgets/VTEnvelopeCurve.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
class EnvelopeCurve : public WidgetTest
{
protected:
    // The five parameters lie next to each other from 223 to 227 in argument order, so point i of
    // the ADSR curve belongs to parameter 223 + i.
    void setAdsr (float start, float attack, float decay, float sustain, float release)
    {
        const float values[] = { start, attack, decay, sustain, release };
        for (int i = 0; i < 5; ++i)
            changeFromElsewhere (223 + i, values[i]);
    }

    // Turns a point into pixels: x has a margin of 6, and y counts upwards from a baseline at
    // pixel 106, so a height of 90 lands on pixel 16. Moving here selects the point, which later
    // presses and drags act on.
    void hoverPoint (VTEnvelopeCurve& curve, int i)
    {
        const auto& p = curve.getPoint (i);
        curve.mouseMove (eventAt (curve, { p.x + 6.0f, 106.0f - p.y }));
    }

    // In JUCE's iterator x1, y1 is the end of a move or line element, but a control point in a
    // curved one, so this suits paths that finish with a line. An empty path gives the origin.
    static juce::Point<float> lastPoint (const juce::Path& path)
    {
        juce::Point<float> last;
        for (juce::Path::Iterator it (path); it.next();)
            last = { it.x1, it.y1 };
        return last;
    }
};
} // namespace

TEST_F (EnvelopeCurve, TimesMapToTheirSpanByTheFourthRoot)
{
    struct Case { float attack; float segment; };
    // Times run from 1 to 9000 over segments of 15 to 120 pixels. The third case lies 1/16 into
    // the range, whose fourth root is 1/2. Halfway between 15 and 120 is 67.5, and the expected
    // segment is the whole pixel, 67.
    const Case cases[] = { { 1.0f, 15.0f }, { 9000.0f, 120.0f }, { 1.0f + 8999.0f / 16.0f, 67.0f } };
    for (const auto& c : cases)
    {
        setAdsr (0.0f, c.attack, 1.0f, 0.0f, 1.0f);
        VTADSRCurve curve (&processor, list, 223, 227);
        EXPECT_FLOAT_EQ (curve.getPoint (0).x, 6.0f) << "start at its minimum";
        EXPECT_FLOAT_EQ (curve.getPoint (1).x - curve.getPoint (0).x, c.segment) << c.attack;
        EXPECT_FLOAT_EQ (curve.getPoint (3).x, curve.getPoint (2).x + 15.0f) << "the sustain point follows the decay";
        // The handle starts 8 pixels left of its point, after the margin of 6 is added. An attack
        // of 1 puts the point at 6 + 15 = 21 and the handle at 19.
        EXPECT_EQ (curve.getPointComponent (1).getX(), (int) (curve.getPoint (1).x + 6 - 8));
    }
}

TEST_F (EnvelopeCurve, SustainSetsTheHeightOfTheDecayEnd)
{
    struct Case { bool adsr; float sustain; float height; };
    // The ADSR sustain is in decibels: -6.0206 dB is a factor of 0.5, so 90 becomes 45, and -99 dB
    // is practically 0. The AHDS sustain is a percentage, so 50 also gives 45.
    const Case cases[] = { { true, -99.0f, 0.0f }, { true, -6.0206f, 45.0f }, { true, 0.0f, 90.0f }, { false, 50.0f, 45.0f }, { false, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        std::unique_ptr<VTEnvelopeCurve> curve;
        if (c.adsr)
        {
            setAdsr (35.0f, 1.0f, 500.0f, c.sustain, 200.0f);
            curve = std::make_unique<VTADSRCurve> (&processor, list, 223, 227);
        }
        else
        {
            changeFromElsewhere (232, c.sustain);
            curve = std::make_unique<VTAHDSCurve> (&processor, list, 228, 232);
        }
        // The AHDS curve has an extra hold point, which moves its sustain from index 3 to 4. The
        // point before it is the decay's end and must have the same height.
        const int sustain = c.adsr ? 3 : 4;
        EXPECT_NEAR (curve->getPoint (sustain).y, c.height, 0.01f) << c.sustain;
        EXPECT_NEAR (curve->getPoint (sustain - 1).y, c.height, 0.01f) << c.sustain;
        EXPECT_FLOAT_EQ (curve->getPoint (1).y, 90.0f);
    }
}

TEST_F (EnvelopeCurve, TheDrawnReleaseEndsOnTheBaselineAtTheReleasePoint)
{
    setAdsr (35.0f, 100.0f, 500.0f, -6.0f, 200.0f);
    VTADSRCurve curve (&processor, list, 223, 227);
    curve.setSize (515, 125);
    const auto path = curve.createCurvePath();
    const auto end = lastPoint (path);
    // The path starts on a whole pixel, so the expected end adds the distance between the points
    // to the truncated start, within a tolerance of one pixel.
    EXPECT_NEAR (end.x, (int) (curve.getPoint (0).x + 6) + (curve.getPoint (4).x - curve.getPoint (0).x), 1.0f);
    EXPECT_NEAR (end.y, 106.0f, 0.5f);

    // The attack peaks at the top, the decay settles on the sustain level.
    const auto bounds = path.getBounds();
    // The peak is 90 above the baseline, so the path's top is at 106 - 90 = 16.
    EXPECT_NEAR (bounds.getY(), 16.0f, 0.5f);
    EXPECT_FALSE (vgk::test::isSingleColour (vgk::test::snapshot (curve)));

    VTAHDSCurve ahds (&processor, list, 228, 232);
    ahds.setSize (515, 125);
    EXPECT_FALSE (ahds.createCurvePath().isEmpty());
}

TEST_F (EnvelopeCurve, DraggingTheAttackMovesTheLaterPointsButWritesOnlyTheAttack)
{
    setAdsr (20.0f, 100.0f, 500.0f, -6.0f, 200.0f);
    VTADSRCurve curve (&processor, list, 223, 227);
    curve.setSize (515, 125);
    float before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = curve.getPoint (i).x;

    // A drag moves the selected point, so the attack has to be hovered first. Only the selected
    // point's text slider is shown.
    hoverPoint (curve, 1);
    ASSERT_EQ (curve.getSelected(), 1);
    EXPECT_TRUE (curve.getPointComponent (1).isHighlighted());
    EXPECT_TRUE (curve.getTextSlider (1).isVisible());
    EXPECT_FALSE (curve.getTextSlider (0).isVisible());

    // Drops the calls made so far, so that the count below covers the drag alone.
    processor.parameterCalls.clear();
    const auto from = juce::Point<float> (before[1] + 6.0f, 16.0f);
    curve.mouseDrag (eventAt (curve, from + juce::Point<float> (20.0f, 0.0f), vgk::test::leftButton(), from, 1, true));

    // Each point's x builds on the one before, so all four from the attack onwards shift by 20
    // although only parameter 224 is written.
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR (curve.getPoint (i).x - before[i], 20.0f, 1.0f) << i;
    EXPECT_FLOAT_EQ (curve.getPoint (0).x, before[0]);
    ASSERT_EQ (processor.parameterCalls.size(), 1u);
    EXPECT_EQ (processor.parameterCalls[0].index, 224);
    EXPECT_GT (list.getParameterValue (224), 100.0f);
    EXPECT_EQ (list.getParameterValue (225), 500.0f);

    // The sustain point moves up and down only.
    hoverPoint (curve, 3);
    const auto at = juce::Point<float> (curve.getPoint (3).x + 6.0f, 106.0f - curve.getPoint (3).y);
    curve.mouseDrag (eventAt (curve, at + juce::Point<float> (30.0f, -20.0f), vgk::test::leftButton(), at, 1, true));
    // A sustain of -6 dB is a height of about 45, and 20 pixels up makes 65. Reading it back gives
    // 20 * log10 (65 / 90), about -2.8 dB.
    EXPECT_NEAR (curve.getPoint (3).y, 65.0f, 1.0f);
    EXPECT_NEAR (list.getParameterValue (226), 20.0f * std::log10 (65.0f / 90.0f), 0.3f);
    // Still measured from the original press, 200 pixels down goes far below the baseline. The
    // height stops at 0, where the logarithm has no value, and the parameter takes -99 instead.
    curve.mouseDrag (eventAt (curve, at + juce::Point<float> (0.0f, 200.0f), vgk::test::leftButton(), at, 1, true));
    EXPECT_FLOAT_EQ (list.getParameterValue (226), -99.0f);
}

TEST_F (EnvelopeCurve, CtrlResetsThePointUnderThePointerOrEveryPoint)
{
    for (const bool selectOne : { true, false })
    {
        // Each value differs from its default, so a reset and an untouched parameter can't be
        // confused.
        setAdsr (1.0f, 2000.0f, 3000.0f, -40.0f, 4000.0f);
        VTADSRCurve curve (&processor, list, 223, 227);
        curve.setSize (515, 125);
        if (selectOne)
            hoverPoint (curve, 2);
        else
            curve.mouseMove (eventAt (curve, { 400, 10 }));

        // The press is at 1, 1, away from the points, so what gets reset depends on the point
        // selected by the last mouse move and not on where the press lands.
        curve.mouseDown (eventAt (curve, { 1, 1 }, ctrlClick()));
        vgk::test::pumpMessages();
        const float defaults[] = { 35.0f, 1.0f, 500.0f, 0.0f, 200.0f };
        const float set[] = { 1.0f, 2000.0f, 3000.0f, -40.0f, 4000.0f };
        for (int i = 0; i < 5; ++i)
        {
            const bool reset = ! selectOne || i == 2;
            EXPECT_FLOAT_EQ (list.getParameterValue (223 + i), reset ? defaults[i] : set[i]) << i << (selectOne ? " one" : " all");
            EXPECT_FLOAT_EQ (curve.getPoint (i).value, reset ? defaults[i] : set[i]);
        }
    }
}

TEST_F (EnvelopeCurve, RightClickOnAPointOpensItsMidiLearnWindow)
{
    VTAHDSCurve curve (&processor, list, 228, 232);
    curve.setSize (515, 125);
    curve.mouseMove (eventAt (curve, { 500, 10 }));
    // With no point under the pointer, a right click opens nothing.
    curve.mouseDown (eventAt (curve, { 500, 10 }, vgk::test::rightButton()));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (curve.getPointComponent (i).getAutomationWindow(), nullptr);

    hoverPoint (curve, 3);
    curve.mouseDown (eventAt (curve, { 1, 1 }, vgk::test::rightButton()));
    ASSERT_NE (curve.getPointComponent (3).getAutomationWindow(), nullptr);
    // Point 3 belongs to parameter 228 + 3 = 231.
    EXPECT_EQ (curve.getPointComponent (3).getParameterIndex(), 231);
}

TEST_F (EnvelopeCurve, ParameterChangesElsewhereMoveThePointsAndTheTextSliders)
{
    VTAHDSCurve curve (&processor, list, 228, 232);
    curve.setSize (515, 125);
    EXPECT_EQ (curve.getTextSlider (4).getTextValueSuffix(), "%");
    EXPECT_EQ (curve.getTextSlider (1).getTextValueSuffix(), "ms");
    changeFromElsewhere (232, 50.0f);
    // The change reaches the curve through the message loop, so the value is waited for before the
    // layout is computed from it.
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return curve.getPoint (4).value == 50.0f; }));
    curve.layout();
    EXPECT_NEAR (curve.getPoint (4).y, 45.0f, 0.01f);
    EXPECT_EQ (curve.getTextSlider (4).getValue(), 50.0);

    // Typing into a point's text slider writes the parameter with the slider as source.
    processor.sources.clear();
    // The synchronous notification makes the parameter change before the next line reads it.
    // Slider 2 belongs to 228 + 2 = 230.
    curve.getTextSlider (2).setValue (300.0, juce::sendNotificationSync);
    EXPECT_EQ (list.getParameterValue (230), 300.0f);
    ASSERT_FALSE (processor.sources.empty());
    EXPECT_EQ (processor.sources.back(), &curve.getTextSlider (2));
}
