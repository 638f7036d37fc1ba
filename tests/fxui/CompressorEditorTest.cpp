// The compressor page over a real processor, with real mouse events: the curve's pixel map
// and its path, threshold and ratio drags (with the 0 dB threshold that would divide by
// zero), the handles' tooltips, the enable rules of auto gain and auto release, when the
// displays run and what stopping them resets, the meters of a mono compressor, and the level
// history drawn by OpenGL (read back from the frame) and in software.

#include "fx/VTCompV1.h"
#include "fxui/VTCompUIV1.h"

#include "tests/fxui/EffectsRackTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace vgk::test;

namespace
{
// Parameter rows as rig.value and rig.set take them. Row 46 reads the other way round from its
// name here: 1 lets the effects run and 0 bypasses them. The tests also use rows 54 (auto gain)
// and 55 (auto release) as plain numbers.
constexpr int bypassRow = 46, compressorRow = 47, releaseRow = 49, kneeRow = 50, thresholdRow = 51, ratioRow = 52;

/** Noise at about -12 dBFS through the compressor of the effects chain, block by block. */
void playNoise (EffectsRig& rig, int blocks, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, 512);
    // The generator is made anew with a fixed seed on each call, so every call plays the same
    // samples and the level checks repeat exactly.
    juce::Random random (3);
    for (int b = 0; b < blocks; ++b)
    {
        // nextFloat lies in 0 to 1, so the samples lie within -0.25 to 0.25. The -12 dBFS is thus
        // the peak level (20 log10 0.25 = -12.04); the average level is lower.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, (random.nextFloat() - 0.5f) * 0.5f);
        // Calls the compressor directly on the test's thread, not through the module's
        // processSliced, so the blocks are done when playNoise returns and the test can tick the
        // timer at once.
        rig.module().getCompressor().process (buffer.getArrayOfWritePointers(), channels, 512);
    }
}

class CompressorEditor : public EffectsPageTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Has to come before openPage, so that the page opens on the compressor; the visibility
        // assertion below depends on it.
        rig.module().shownEditor = 0;
        openPage();
        editor = page->getPanel()->getCompressorEditor();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (editor->isVisible());
        panel = editor->getCurvePanel();
    }

    /** Lets the bound controls hear of changes made elsewhere. */
    void settle() { pumpMessages (120); }

    juce::Point<float> centreOf (juce::Point<int> p) const { return p.toFloat(); }

    void switchOn()
    {
        // The switch toggles, so it is clicked only while the row is off; a second click would
        // turn the compressor off again. The ASSERT leaves only this helper, not the test that
        // called it.
        if (rig.value (compressorRow) <= 0.5f)
            click (*editor->getCompressorSwitch());
        ASSERT_EQ (rig.value (compressorRow), 1.0f);
    }

    // Not a pure query: readMeters takes a reading out of the queue when there is one and returns
    // false when there is none. Calling this until it returns true therefore drains the queue.
    bool queuesEmpty()
    {
        float in[2] {}, out[2] {}, reduction = 0.0f;
        return ! rig.module().getCompressor().readMeters (in, out, reduction);
    }

    VTCompUIV1* editor = nullptr;
    CPointPanel* panel = nullptr;
};
} // namespace

TEST (CPointPanelMap, DecibelsToPixelsAndBack)
{
    struct Case
    {
        double inDb, outDb;
        float px, py;
    };
    // The map puts 60 dB on 209 pixels, 3.48333 pixels per dB, with 0 dB at x 219 and y 9. Input
    // grows to the right and output grows upwards, so -18 dB gives x = 219 - 62.7 = 156.3 and y =
    // 9 + 62.7 = 71.7.
    for (const auto& c : { Case { 0.0, 0.0, 219.0f, 9.0f }, Case { -60.0, -60.0, 10.0f, 218.0f },
                           Case { -18.0, -18.0, 219.0f - 3.48333f * 18.0f, 9.0f + 3.48333f * 18.0f },
                           Case { 0.0, -9.0, 219.0f, 9.0f + 3.48333f * 9.0f } })
    {
        const auto p = CPointPanel::pixelOf (c.inDb, c.outDb);
        EXPECT_NEAR (p.x, c.px, 1.0e-3f) << c.inDb;
        EXPECT_NEAR (p.y, c.py, 1.0e-3f) << c.outDb;
        // The way back is checked from the unrounded position; the whole-pixel version loses up to
        // a pixel, about 0.29 dB.
        EXPECT_NEAR (CPointPanel::inputDbAtX (p.x), c.inDb, 1.0e-4);
        EXPECT_NEAR (CPointPanel::outputDbAtY (p.y), c.outDb, 1.0e-4);
    }
    // 156.3 and 71.7 become 156 and 71. Rounding would give 72 for y, so the handle tests below
    // must use the same truncating function for their expected points.
    EXPECT_EQ (CPointPanel::pixelPointOf (-18.0, -18.0), juce::Point<int> (156, 71)) << "truncated toward zero";
}

TEST_F (CompressorEditor, TheCurveIsTheCompressorsPathMappedToPixels)
{
    EXPECT_EQ (rig.value (thresholdRow), -18.0f);
    EXPECT_EQ (rig.value (ratioRow), 2.0f);
    EXPECT_EQ (panel->getThresholdPoint(), CPointPanel::pixelPointOf (-18.0, -18.0));
    // The ratio handle sits at 0 dB input, at the output the curve reaches there: threshold -
    // threshold / ratio = -18 + 18 / 2 = -9 dB.
    EXPECT_EQ (panel->getRatioPoint(), CPointPanel::pixelPointOf (0.0, -9.0));

    const auto& path = panel->getCurvePath();
    const auto bounds = path.getBounds();
    // Below the threshold output equals input, so the path starts at -60 dB in and out, the lower
    // left corner (10, 218) of the map.
    EXPECT_NEAR (bounds.getX(), 10.0f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 218.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 219.0f, 0.01f);
    // The curve never falls, so its highest pixel is its right end: -9 dB at y = 9 + 31.35 =
    // 40.35.
    EXPECT_NEAR (bounds.getY(), CPointPanel::pixelOf (0.0, -9.0).y, 0.01f) << "ends at threshold - threshold / ratio";

    // The soft knee, switched by a real click, rounds the corner: the path no longer passes
    // through the threshold point.
    const auto corner = CPointPanel::pixelOf (-18.0, -18.0);
    auto distanceToCorner = [corner] (const juce::Path& p)
    {
        juce::Point<float> nearest;
        // getNearestPoint returns the distance along the path, which is not wanted here; the point
        // itself comes back through its second argument.
        p.getNearestPoint (corner, nearest);
        return nearest.getDistanceFrom (corner);
    };
    EXPECT_LT (distanceToCorner (path), 0.05f);
    click (*editor->getSoftKneeSwitch());
    EXPECT_EQ (rig.value (kneeRow), 1.0f);
    // The path is fetched again after the click, and a gap of more than 2 pixels sets real
    // rounding apart from the 0.05 pixel tolerance of the hard corner.
    EXPECT_GT (distanceToCorner (panel->getCurvePath()), 2.0f);

    const auto image = snapshot (*panel);
    EXPECT_GT (countPixelsNear (image, { 0, 0, 230, 228 }, juce::Colour (CPointPanel::curveColour), 40), 150);
    // One row of 500 pixels at the handle's height. The line is dashed, so more than 300 white
    // pixels are asked for, not all 500.
    EXPECT_GT (countPixelsNear (image, { 300, panel->getRatioPoint().y, 500, 1 }, juce::Colours::white, 2), 300)
        << "the ratio's dashed line runs across the history";
}

TEST_F (CompressorEditor, RatioDragsSetTheRatioFromTheHandlesHeight)
{
    const auto start = panel->getRatioPoint();
    const auto t = panel->getThresholdPoint();

    // The handles are near (156, 71) and (219, 40), so this press at x 600 must grab neither, and
    // the drag must leave both parameters alone.
    drag (*panel, { 600.0f, 120.0f }, { 600.0f, 20.0f }, 5);
    EXPECT_EQ (panel->getDragMode(), CPointPanel::noDrag) << "a press beside the handles";
    EXPECT_EQ (rig.value (ratioRow), 2.0f);
    EXPECT_EQ (rig.value (thresholdRow), -18.0f);

    // The target height, y 77, stands for about -19.5 dB, lower than the -18 dB threshold, an
    // output that no ratio from 1 upwards gives at 0 dB input. A single step keeps the drag from
    // passing through valid heights on its way, which would write a ratio.
    drag (*panel, centreOf (start), { (float) start.x, (float) t.y + 6.0f }, 1);
    EXPECT_EQ (rig.value (ratioRow), 2.0f) << "below the threshold's height: nothing";
    EXPECT_EQ (panel->getRatioPoint(), start);

    // The ratio comes from threshold / (threshold - output). Truncation puts the threshold handle
    // at y 71, or -17.8 dB, so the quotient is -18 / -0.2, about 90, and it is held at 8.
    drag (*panel, centreOf (start), { (float) start.x, (float) t.y }, 6);
    EXPECT_EQ (rig.value (ratioRow), 8.0f) << "at the threshold's height: the largest ratio";
    // The handle goes where the written ratio puts it, not where the mouse stopped: ratio 8 gives
    // -15.75 dB, y 63, while the drag ended at y 71.
    EXPECT_EQ (panel->getRatioPoint().y, CPointPanel::pixelPointOf (0.0, -18.0 + 18.0 / 8.0).y);
    EXPECT_EQ (panel->getRatioHandle().getTooltip(), "Ratio:8.0");

    const auto high = panel->getRatioPoint();
    // At y 9 the output is 0 dB and the quotient is -18 / -18 = 1. The drag starts from the
    // handle's new place, since a press at the old one could miss it.
    drag (*panel, centreOf (high), { (float) high.x, 9.0f }, 6);
    EXPECT_NEAR (rig.value (ratioRow), 1.0f, 1.0e-5f) << "at the 0 dB line: no compression";
    EXPECT_FALSE (panel->isRatioHighlighted());
    EXPECT_EQ (panel->getDragMode(), CPointPanel::noDrag);
}

TEST_F (CompressorEditor, AtAZeroDecibelThresholdRatioDragsWriteNothing)
{
    rig.set (thresholdRow, 0.0f);
    settle();
    // With the threshold at 0 dB both handles fall on the same pixel, because 0 - 0 / 2 is 0 as
    // well. The ratio formula gives 0 / 0 at this height and 0 at any other, neither of them a
    // usable ratio.
    EXPECT_EQ (panel->getThresholdPoint(), juce::Point<int> (219, 9));
    const auto r = panel->getRatioPoint();
    for (float y : { 9.0f, 40.0f, 100.0f, 3.0f })
    {
        // The one pixel to the side keeps the pass for y 9 a real drag; without it the start and
        // the end would be the same point.
        drag (*panel, centreOf (r), { (float) r.x + 1.0f, y }, 4);
        EXPECT_EQ (rig.value (ratioRow), 2.0f) << y;
    }
    EXPECT_TRUE (std::isfinite (rig.module().getCompressor().getRatio()));
}

TEST_F (CompressorEditor, AThresholdDragCarriesTheRatioHandleAndASubPixelDragSendsNothing)
{
    const auto t = panel->getThresholdPoint();
    mouseDown (*panel, centreOf (t));
    // Moves 0.5 pixel in all and stays inside the pixel that was pressed. Since the handle stands
    // at a truncated position, reading this as a move would shift the threshold from -18 to about
    // -17.8 dB on a mere click.
    mouseDrag (*panel, centreOf (t) + juce::Point<float> (0.3f, 0.4f));
    mouseUp (*panel, centreOf (t) + juce::Point<float> (0.3f, 0.4f));
    EXPECT_EQ (rig.value (thresholdRow), -18.0f) << "less than a pixel";

    // The mouse ends at y 106, which is about -27.85 dB. Its x, 126, would mean another level
    // (about -26.7 dB), so the check shows which axis is read; the handle then returns to the
    // diagonal at x = 122 or so.
    drag (*panel, centreOf (t), centreOf (t) + juce::Point<float> (-30.0f, 35.0f), 7);
    const double expected = CPointPanel::outputDbAtY (t.y + 35);
    EXPECT_NEAR (rig.value (thresholdRow), expected, 1.0e-4) << "only the height counts";
    EXPECT_EQ (rig.value (ratioRow), 2.0f);
    EXPECT_EQ (panel->getThresholdPoint(), CPointPanel::pixelPointOf (rig.value (thresholdRow), rig.value (thresholdRow)));
    const double t2 = rig.value (thresholdRow);
    // The ratio stays 2 while the threshold moves, so its handle must move to half the new
    // threshold, about -13.9 dB.
    EXPECT_EQ (panel->getRatioPoint(), CPointPanel::pixelPointOf (0.0, t2 - t2 / 2.0));

    // Above 0 dB is out of range: the last accepted value stays.
    const auto now = panel->getThresholdPoint();
    // y -20 lies 29 pixels over the 0 dB line, about +8.3 dB. The drag passes through valid
    // heights first, so only the upper limit is checked, not an exact value.
    drag (*panel, centreOf (now), { (float) now.x, -20.0f }, 4);
    EXPECT_LE (rig.value (thresholdRow), 0.0f);
}

TEST_F (CompressorEditor, TheHandlesTooltipsAndTheValueFieldsFollowEachOther)
{
    EXPECT_EQ (panel->getThresholdHandle().getTooltip(), "Threshold:-18.0dB");
    EXPECT_EQ (panel->getRatioHandle().getTooltip(), "Ratio:2.0");
    EXPECT_EQ (editor->getThresholdValue()->getValueText(), "-18.0 dB");
    EXPECT_EQ (editor->getRatioValue()->getValueText(), "2.0 :1");

    rig.set (thresholdRow, -30.0f);
    rig.set (ratioRow, 4.0f);
    settle();
    EXPECT_EQ (panel->getThresholdPoint(), CPointPanel::pixelPointOf (-30.0, -30.0));
    // -30 + 30 / 4 = -22.5 dB, so the handle and the end of the curve must both use the new
    // threshold and the new ratio together.
    EXPECT_EQ (panel->getRatioPoint(), CPointPanel::pixelPointOf (0.0, -22.5));
    EXPECT_EQ (panel->getThresholdHandle().getTooltip(), "Threshold:-30.0dB");
    EXPECT_NEAR (panel->getCurvePath().getBounds().getY(), CPointPanel::pixelOf (0.0, -22.5).y, 0.01f);
}

TEST_F (CompressorEditor, AutoGainDisablesOnlyTheMakeupFieldAndAutoReleaseBothReleaseControls)
{
    for (auto* c : std::initializer_list<juce::Component*> { editor->getMakeupValue(), editor->getMakeupFader(),
                                                             editor->getReleaseKnob(), editor->getReleaseValue() })
        EXPECT_TRUE (c->isEnabled());

    click (*editor->getAutoGainSwitch());
    EXPECT_EQ (rig.value (54), 1.0f);
    // The makeup field and the makeup fader are treated differently: auto gain greys out the field
    // while the fader stays usable. Auto release below disables the knob and the field alike.
    EXPECT_FALSE (editor->getMakeupValue()->isEnabled());
    EXPECT_TRUE (editor->getMakeupFader()->isEnabled());
    EXPECT_TRUE (editor->getReleaseKnob()->isEnabled());

    click (*editor->getAutoReleaseSwitch());
    EXPECT_EQ (rig.value (55), 1.0f);
    EXPECT_FALSE (editor->getReleaseKnob()->isEnabled());
    EXPECT_FALSE (editor->getReleaseValue()->isEnabled());
    EXPECT_TRUE (editor->getAttackKnob()->isEnabled());

    // From the host: the rules follow the parameters.
    rig.set (54, 0.0f);
    rig.set (55, 0.0f);
    // The enable rules are applied when the controls hear of the parameter change, so the messages
    // must run before the states are read.
    settle();
    EXPECT_TRUE (editor->getMakeupValue()->isEnabled());
    EXPECT_TRUE (editor->getReleaseKnob()->isEnabled());
    EXPECT_TRUE (editor->getReleaseValue()->isEnabled());

    // A release drag on the knob reaches the parameter as one gesture.
    const float before = rig.value (releaseRow);
    // Twenty pixels upwards raise the value. Auto release has to be off by now, since a disabled
    // knob takes no drag.
    drag (*editor->getReleaseKnob(), { 27.0f, 29.0f }, { 27.0f, 9.0f }, 5);
    EXPECT_GT (rig.value (releaseRow), before);
}

TEST_F (CompressorEditor, TheDisplaysRunOnlyWhileShownWithTheCompressorAndEffectsOn)
{
    auto& comp = rig.module().getCompressor();
    EXPECT_FALSE (editor->isTimerRunning()) << "compressor off by default";
    EXPECT_FALSE (comp.areMetersEnabled());
    switchOn();
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 13);
    EXPECT_TRUE (comp.areMetersEnabled());

    // Levels arrive: the history scrolls every tick, the meters move on every 4th.
    playNoise (rig, 8);
    // Ticks are made by calling timerCallback directly, so the test does not depend on real time.
    // The newest history column is the last one, getNumPoints() - 1.
    editor->timerCallback();
    EXPECT_FALSE (editor->isDrawingDisabled());
    const float input = editor->getTraceValue (WaveUIGL::inputHistory, editor->getNumPoints() - 1);
    EXPECT_GT (input, -30.0f);
    EXPECT_LT (editor->getTraceValue (WaveUIGL::gainReductionHistory, editor->getNumPoints() - 1), -0.5f)
        << "-12 dB noise over a -18 dB threshold";
    // With the tick above this makes four in a row, which contain one meter update wherever the
    // divider by 4 happens to stand.
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    EXPECT_GT (editor->getInputMeter()->leftLevel, -30.0f);
    EXPECT_GT (editor->getInputMeter()->rightLevel, -30.0f);
    EXPECT_LT (editor->getGainMeter()->leftLevel, -0.5f);

    // Nothing queued: the history still scrolls, flat.
    while (! queuesEmpty()) {}
    // With an empty queue the tick repeats the last levels. Comparing the last two columns shows
    // this: a jump to the floor would make them differ.
    editor->timerCallback();
    const int n = editor->getNumPoints();
    EXPECT_EQ (editor->getTraceValue (WaveUIGL::inputHistory, n - 1), editor->getTraceValue (WaveUIGL::inputHistory, n - 2));

    // The state each way of stopping must leave: no timer, no feed from the compressor, no old
    // readings that would show at the next start, and meters at rest. Rest is -60 dB for the level
    // meters but 0 dB for the gain meter, which shows reduction.
    auto expectStopped = [&] (const char* why)
    {
        EXPECT_FALSE (editor->isTimerRunning()) << why;
        EXPECT_FALSE (comp.areMetersEnabled()) << why;
        EXPECT_TRUE (queuesEmpty()) << why;
        EXPECT_TRUE (editor->isDrawingDisabled()) << why;
        EXPECT_EQ (editor->getInputMeter()->leftLevel, -60.0f) << why;
        EXPECT_EQ (editor->getOutputMeter()->rightLevel, -60.0f) << why;
        EXPECT_EQ (editor->getGainMeter()->leftLevel, 0.0f) << why;
    };

    // A host or preset change of 46 or 47 stops and resets the displays.
    for (int row : { bypassRow, compressorRow })
    {
        // Both rows are set on every pass, because the pass before left one of them at 0.
        rig.set (bypassRow, 1.0f);
        rig.set (compressorRow, 1.0f);
        settle();
        ASSERT_TRUE (editor->isTimerRunning()) << row;
        playNoise (rig, 8);
        // Four ticks move the meters away from their resting values; otherwise the reset could not
        // be told from meters that had never moved.
        for (int i = 0; i < 4; ++i)
            editor->timerCallback();
        // Brings new readings after the last manual tick, so that stopping has a queue to empty.
        playNoise (rig, 1);
        rig.set (row, 0.0f);
        settle();
        expectStopped (row == bypassRow ? "effects bypassed" : "compressor off");
    }

    // Hiding the page (another tab) stops it; showing it again restarts.
    rig.set (compressorRow, 1.0f);
    rig.set (bypassRow, 1.0f);
    settle();
    ASSERT_TRUE (editor->isTimerRunning());
    playNoise (rig, 2);
    click (*page->getPanel()->getTab (1));
    expectStopped ("page hidden");
    click (*page->getPanel()->getTab (0));
    EXPECT_TRUE (editor->isTimerRunning());
    // Here the editor's own visibility is not touched, only that of a component above it, so the
    // timer has to follow whether the editor is really showing.
    page->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning()) << "the whole effects page hidden";
}

TEST_F (CompressorEditor, AMonoCompressorLeavesTheRightMetersAtTheirLastValue)
{
    switchOn();
    playNoise (rig, 8, 1);
    for (int i = 0; i < 4; ++i)
        editor->timerCallback();
    EXPECT_GT (editor->getInputMeter()->leftLevel, -30.0f);
    EXPECT_GT (editor->getOutputMeter()->leftLevel, -40.0f);
    // -70 is the value the meters hold before any reading arrives. It differs from the -60 that a
    // stop writes, so this also shows that the right side was not reset or fed a copy of the left.
    EXPECT_EQ (editor->getInputMeter()->rightLevel, -70.0f);
    EXPECT_EQ (editor->getOutputMeter()->rightLevel, -70.0f);
}

TEST_F (CompressorEditor, TheHistoryIsPaintedInSoftwareWhenOpenGLIsOff)
{
    const auto view = editor->getWaveBounds();
    const auto before = snapshot (*editor);
    // push takes the gain reduction first and then the two levels. The compressor is off, so no
    // timer tick adds columns between these. The reduction runs as a sawtooth from -6 to -25 dB.
    for (int i = 0; i < 200; ++i)
        editor->push (-6.0f - (float) (i % 20), -14.0f + 4.0f * std::sin ((float) i * 0.2f), -22.0f);
    const auto after = snapshot (*editor);

    // Only the view's columns are compared. Rows more than two above the view's top count as
    // above, everything lower as changed, which leaves the edge itself some room.
    int changed = 0, above = 0;
    for (int y = 0; y < 310; ++y)
        for (int x = view.getX(); x < view.getRight(); ++x)
            if (! coloursClose (before.getPixelAt (x, y), after.getPixelAt (x, y), 3))
                (y < view.getY() - 2 ? above : changed) += 1;
    EXPECT_GT (changed, 20000) << "the filled levels";
    EXPECT_EQ (above, 0);
    EXPECT_GT (countPixels (after, view, [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() < 60; }), 300)
        << "the gain-reduction line";
    saveForInspection (after, "compressor-software");
}

//==============================================================================
class CompressorWaveGL : public GuiTest
{
};

TEST_F (CompressorWaveGL, TheHistoryIsDrawnInsideTheViewAndNothingAfterAClear)
{
    EffectsRig rig;
    rig.module().shownEditor = 0;
    CapturingRack rack (*rig.processor, *rig.list);
    rack.setSize (1280, 310);
    ScopedDesktopWindow shown (rack, rackWindowPosition());
    auto* editor = rack.getCompressorEditor();
    ASSERT_TRUE (editor->isVisible());
    rack.startGL();

    // Taken before any push; every later count is a difference from this frame. The compressor
    // stays off, so only the test's own calls change the history.
    const auto baseline = rack.captureFrame();
    ASSERT_TRUE (baseline.isValid());
    ASSERT_TRUE (editor->hasWaveProgram()) << "the waveform shader builds on this machine";

    for (int i = 0; i < 333; ++i)
        editor->push (-8.0f, -12.0f + 6.0f * std::sin ((float) i * 0.1f), -20.0f);
    const auto drawn = rack.captureFrame();

    auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), 3))
                    ++count;
        return count;
    };
    const auto view = editor->getWaveBounds();
    EXPECT_GT (differs (drawn, baseline, view), 40000) << "areas and lines inside the view";
    // The strips outside the view stop a pixel or so short of its edges, so blending at the border
    // cannot spoil a count that must be exactly 0.
    EXPECT_EQ (differs (drawn, baseline, { 0, 0, 1280, view.getY() - 1 }), 0) << "levels below 0 dB stay inside";
    EXPECT_EQ (differs (drawn, baseline, { 0, view.getBottom() + 1, 1280, 310 - view.getBottom() - 1 }), 0)
        << "the floor row is cut at the bottom edge";
    EXPECT_EQ (differs (drawn, baseline, { 0, 0, view.getX() - 1, 310 }), 0);

    // The gain-reduction line lies 8 dB under the top edge.
    const int lineY = juce::roundToInt (editor->yOfLevel (-8.0f));
    EXPECT_GT (countPixels (drawn, { view.getX(), lineY - 2, view.getWidth(), 5 },
                            [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() < 60; }), 500);
    saveForInspection (drawn, "compressor-wave-gl");

    // Levels at the floor leave nothing of the areas; no reduction puts the line on the
    // top edge; a level above 0 dB draws above the view.
    for (int i = 0; i < 333; ++i)
        editor->push (0.0f, WaveUIGL::floorDb, -80.0f);
    const auto floor = rack.captureFrame();
    // Checks the scrolling as well: 333 new columns must push out all of the 333 drawn before, or
    // their filled areas would still differ here. Three rows at the top are left to the reduction
    // line.
    EXPECT_EQ (differs (floor, baseline, { 0, view.getY() + 3, 1280, 310 - view.getY() - 3 }), 0);
    EXPECT_GT (differs (floor, baseline, { view.getX(), view.getY() - 1, view.getWidth(), 3 }), 600);
    editor->push (0.0f, 6.0f, -80.0f);
    // The new column enters at the right edge, so the last 8 columns are enough. The area ends 5
    // rows above the view, clear of the reduction line on its top edge.
    EXPECT_GT (differs (rack.captureFrame(), baseline, { view.getRight() - 8, view.getY() - 25, 8, 20 }), 0);

    editor->clear();
    EXPECT_EQ (differs (rack.captureFrame(), baseline, { 0, 0, 1280, 310 }), 0);
    // Shows that the shader really drew during the test; a frame equal to the baseline would
    // otherwise also come from a history that is never painted.
    EXPECT_GT (editor->getWaveFramesDrawn(), 0);
}

TEST_F (CompressorWaveGL, OpeningAndClosingThePageWhileTheCompressorPlays)
{
    EffectsRig rig;
    rig.set (compressorRow, 1.0f);
    std::atomic<bool> running { true };
    // The thread uses rig and running by reference, so it must be joined before they go out of
    // scope. The checks below are EXPECTs for that reason: an ASSERT would return before the join,
    // and destroying a joinable std::thread ends the program.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (7);
        while (running.load())
        {
            // Peaks of 0.3 are about -10.5 dBFS, above the -18 dB threshold and well above the -30
            // dB the meter check waits for.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.6f - 0.3f);
            rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, 256);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        rig.module().shownEditor = 0;
        auto page = std::make_unique<FXPanelWrapped> (rig.processor.get(), rig.list, rackGround());
        page->setVisible (true);
        auto window = std::make_unique<ScopedDesktopWindow> (*page, rackWindowPosition());
        auto* rack = page->getPanel();
        auto* editor = rack->getCompressorEditor();
        page->setRendering (true);
        EXPECT_TRUE (drawFrames (*rack, 2));
        EXPECT_TRUE (editor->isTimerRunning());
        // Nothing calls timerCallback here: the editor's own timer has to fetch the readings that
        // the audio thread produces while the messages are pumped.
        EXPECT_TRUE (pumpUntil ([editor] { return editor->getInputMeter()->leftLevel > -30.0f; }))
            << "the meters follow the playing compressor";
        // The rounds visit tabs 1, 2, 3 and 1 again, so each of the other pages takes the
        // compressor's place at least once.
        click (*rack->getTab (1 + round % 3));
        EXPECT_FALSE (rig.module().getCompressor().areMetersEnabled());
        click (*rack->getTab (0));
        EXPECT_TRUE (rig.module().getCompressor().areMetersEnabled());
        // The window holds a reference to the page, so it has to go first. The audio thread goes
        // on playing through both steps, which is the point of the test.
        window.reset();
        page.reset();
        EXPECT_FALSE (rig.module().getCompressor().areMetersEnabled()) << "the editor's end stops the feed";
    }
    running = false;
    audio.join();
}
