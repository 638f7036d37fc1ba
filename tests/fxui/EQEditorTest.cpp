// The equaliser page over a real processor, with real mouse events: the default state, adding
// bands by double-click, the Ctrl, Shift and plain drags (band-pass and soloed bands), type
// changes with their parameter sequence, the order selector, removing bands, when the displays
// run, the frequency grid, and the spectra drawn by OpenGL and read back from the frame.

#include "fx/EffectsUiConstants.h"
#include "fx/MITFilter.h"
#include "fx/VTEQV1.h"
#include "fxui/VTEQUIV1.h"

#include "tests/fxui/EffectsRackTestSupport.h"

#include <cmath>

using namespace vgk::test;

namespace
{
// First rows of the per-band parameters. Each block has eight rows, one for each band, and a
// band's row is the first row plus its index from 0: the frequency of the band labelled Q2 is row
// 69 + 1 = 70. The switches are rows 46 (effects) and 59 (equaliser).
constexpr int typeRow = 61, frequencyRow = 69, qRow = 77, gainRow = 85, orderRow = 93, activatedRow = 101, upperRow = 117;

// A key held during a drag comes together with the left button's flag, as in a real mouse event;
// the key's flag alone would describe a move with no button down.
juce::ModifierKeys withLeft (int modifier)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | modifier);
}

// Fixture that opens the effects page and keeps borrowed pointers to the equaliser editor and its
// point panel, valid while the page exists. Mouse tests work in the panel's coordinates through
// pointOf and mapX; tests that use rig.set call settle before they read a point, since points move
// only when the change has been heard.
class EQEditor : public EffectsPageTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        openPage();
        editor = page->getPanel()->getEqualiserEditor();
        ASSERT_NE (editor, nullptr);
        points = editor->getBandPoints();
    }

    /** Lets the parameter views hear of changes made elsewhere. */
    void settle() { pumpMessages (120); }

    juce::Point<float> pointOf (int band) const { return points->getPointPosition (band).toFloat(); }
    // xOfFrequency gives the x where a point is placed, one pixel to the right of the x that
    // log10FrequencyAtX takes for the same frequency. The 1 is removed here so that a double-click
    // lands on the frequency asked for.
    float mapX (float frequency) const { return points->xOfFrequency (frequency) - 1.0f; }

    int activatedBands() { return rig.eq().countActivatedBands(); }

    void chooseType (int type)
    {
        // The chooser opens on the first click and must close by itself after the second. An
        // entry's index is also the value written to the type row: 0 is the low cut, 2 the peak, 5
        // the band pass, 1 and 3 the shelves.
        click (*editor->getTypeButton());
        ASSERT_TRUE (editor->getTypeChooser()->isVisible());
        click (*editor->getTypeChooser()->getEntryButton (type));
        EXPECT_FALSE (editor->getTypeChooser()->isVisible());
    }

    VTEQUIV1* editor = nullptr;
    EQControlPanel* points = nullptr;
};
} // namespace

TEST_F (EQEditor, DefaultStateShowsBandOneOnTheZeroLineWithAFlatSum)
{
    EXPECT_EQ (points->getZeroDbLine(), 114);
    EXPECT_EQ (points->getSelectedBand(), 0);
    EXPECT_TRUE (points->isPointHighlighted (0));
    EXPECT_EQ (points->getPointPosition (0).y, 114);
    EXPECT_EQ (points->getPointPosition (0).x, juce::roundToInt (points->xOfFrequency (1000.0f)));
    // Band one is active but has 0 dB gain, so the sum has to be flat although a band is there.
    for (float db : points->getSumResponseDb())
        ASSERT_NEAR (db, 0.0f, 0.01f);
    EXPECT_EQ (editor->getBandLabel()->getText(), "Q1");
    EXPECT_EQ (editor->getBandLabel()->findColour (juce::Label::textColourId), juce::Colour (vgk::kEffectColours[1]));
    EXPECT_TRUE (editor->getGainValue()->isVisible());
    EXPECT_TRUE (editor->getQValue()->isVisible());
    EXPECT_FALSE (editor->getOrderSelector()->isVisible());
    EXPECT_FALSE (editor->getUpperFrequencyValue()->isVisible());
    EXPECT_EQ (editor->getFrequencyValue()->getTooltip(), juce::translate ("EQFreq"));

    const auto image = snapshot (*points);
    // A strip of 8 rows around y 114, the 0 dB line. More than 500 bluish pixels over 1050 columns
    // mean a line that runs along it, not just the band's point.
    EXPECT_GT (countPixels (image, { 0, 110, 1050, 8 }, [] (juce::Colour c) { return c.getBlue() > 150 && c.getRed() < 80; }), 500)
        << "the flat sum outline runs along the 0 dB line";
}

TEST_F (EQEditor, DoubleClicksAddALowCutThenPeaksUpToEightBands)
{
    doubleClick (*points, { mapX (80.0f), 60.0f });
    EXPECT_EQ (points->getSelectedBand(), 1);
    EXPECT_EQ ((int) rig.value (typeRow + 1), 0) << "low cut: no low cut existed and 80 Hz is below 100 Hz";
    EXPECT_NEAR (rig.value (frequencyRow + 1), 80.0f, 2.0f);
    EXPECT_EQ (rig.value (gainRow + 1), 0.0f);
    EXPECT_EQ (rig.value (qRow + 1), 1.0f);
    EXPECT_EQ ((int) rig.value (orderRow + 1), 2);
    // The click was at y 60, but a low cut has no gain, so the point drops to the 0 dB line.
    EXPECT_EQ (points->getPointPosition (1).y, 114);
    EXPECT_EQ (editor->getBandLabel()->getText(), "Q2");

    doubleClick (*points, { mapX (60.0f), 60.0f });
    // A low cut is made only while none exists; the same kind of click then gives a peak, which
    // does take its gain from the height of the click.
    EXPECT_EQ ((int) rig.value (typeRow + 2), 2) << "a second low band is a peak";
    EXPECT_NEAR (rig.value (gainRow + 2), points->gainAtY (60.0f), 0.01f);

    // The default band, the low cut and the peak make three; these five bring the count to the
    // limit of eight.
    for (float f : { 300.0f, 3000.0f, 5000.0f, 8000.0f, 12000.0f })
        doubleClick (*points, { mapX (f), 150.0f });
    EXPECT_EQ (activatedBands(), 8);
    doubleClick (*points, { mapX (16000.0f), 40.0f });
    EXPECT_EQ (activatedBands(), 8) << "a ninth band is not added";
    // The limit is kept in addBand itself, not only in the mouse handling: when no band is free it
    // returns -1.
    EXPECT_EQ (points->addBand (3.0f, 0.0f, 1.0f), -1);
}

TEST_F (EQEditor, CtrlDragChangesQAndLeavesThePoint)
{
    const auto p = pointOf (0);
    dragHoldingKeys (*points, p, p + juce::Point<float> (0.0f, -100.0f), 10, withLeft (juce::ModifierKeys::ctrlModifier));
    // A hundred pixels up take Q to 40, and the second drag takes it from there to 0.1. The same
    // start point p serves both, because a Ctrl drag must not move the point.
    EXPECT_NEAR (rig.value (qRow), 40.0f, 1.0e-3f);
    EXPECT_EQ (pointOf (0), p);
    dragHoldingKeys (*points, p, p + juce::Point<float> (0.0f, 100.0f), 10, withLeft (juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR (rig.value (qRow), 0.1f, 1.0e-4f);
    EXPECT_EQ (pointOf (0), p);
    EXPECT_NEAR (rig.value (frequencyRow), 1000.0f, 0.5f);
}

TEST_F (EQEditor, ShiftDragChangesOnlyTheGainOfGainBands)
{
    rig.set (gainRow, 6.0f);
    settle();
    auto p = pointOf (0);
    EXPECT_EQ (juce::roundToInt (p.y), juce::roundToInt (points->yOfGain (6.0f)));
    // The 40 pixels sideways are there to be ignored. Downwards 50 pixels are worth 18 dB (0.36 dB
    // per pixel), so 6 - 18 = -12 dB.
    dragHoldingKeys (*points, p, p + juce::Point<float> (40.0f, 50.0f), 10, withLeft (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (rig.value (gainRow), -12.0f, 0.01f) << "18 dB below the press";
    EXPECT_NEAR (rig.value (frequencyRow), 1000.0f, 0.5f);
    p = pointOf (0);
    dragHoldingKeys (*points, p, p + juce::Point<float> (0.0f, 50.0f), 10, withLeft (juce::ModifierKeys::shiftModifier));
    // Another 18 dB down would be -30 dB; the gain stops at -18 dB.
    EXPECT_NEAR (rig.value (gainRow), -18.0f, 0.01f) << "floor";

    // A low cut has no gain: Shift changes nothing.
    rig.set (typeRow, 0.0f);
    settle();
    // Read again, since a band without gain has its point elsewhere than the peak had; a press at
    // the old place could miss it.
    p = pointOf (0);
    const float frequency = rig.value (frequencyRow);
    dragHoldingKeys (*points, p, p + juce::Point<float> (60.0f, 50.0f), 10, withLeft (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (rig.value (frequencyRow), frequency);
    EXPECT_EQ (pointOf (0), p);
}

TEST_F (EQEditor, ABandPassKeepsItsWidthAtEitherEndOfTheAxis)
{
    // Both edges are set before the type, so the band already has its full range when it turns
    // into a band pass.
    rig.set (frequencyRow, 1000.0f);
    rig.set (upperRow, 2000.0f);
    rig.set (typeRow, 5.0f);
    settle();
    auto p = pointOf (0);
    // The point of a band pass stands at the geometric mean of its edges, the middle on a
    // logarithmic axis: sqrt (1000 * 2000) = 1414 Hz, log10 about 3.15.
    EXPECT_NEAR (points->log10FrequencyAtX (p.x - 1.0f), std::log10 (std::sqrt (2.0e6f)), 0.01f);

    // Goes far past the left end. The lower edge stops at 20 Hz and the upper one must stop with
    // it at about 40 Hz; if it moved on alone, the band would shrink.
    drag (*points, p, { -400.0f, p.y }, 10);
    EXPECT_NEAR (rig.value (frequencyRow), 20.0f, 0.01f);
    EXPECT_NEAR (rig.value (upperRow) / rig.value (frequencyRow), 2.0f, 0.04f);

    p = pointOf (0);
    // The same at the right end, where the upper edge is the one that meets the limit: 20000 Hz,
    // with the lower edge at about 10000 Hz.
    drag (*points, p, { 1500.0f, p.y }, 10);
    EXPECT_NEAR (rig.value (upperRow), 20000.0f, 0.5f);
    EXPECT_NEAR (rig.value (upperRow) / rig.value (frequencyRow), 2.0f, 0.04f);
    // Reads the band from the equaliser, so the ratio is proved for what is heard and not only for
    // the parameters.
    const auto s = rig.eq().getBandSettings (0);
    EXPECT_NEAR (s.frequencyEx / s.frequency, 2.0f, 0.04f) << "the equaliser holds the same band";
}

TEST_F (EQEditor, ASoloedPeakMovesOnlySideways)
{
    rig.set (gainRow, 6.0f);
    settle();
    click (*editor->getSoloSwitch());
    EXPECT_EQ (rig.eq().getSoloBand(), 0);
    EXPECT_FALSE (editor->getGainValue()->isEnabled());
    EXPECT_FALSE (points->getSoloStrip().isEmpty());

    const auto p = pointOf (0);
    // 60 pixels down would take about 21.6 dB off the gain of an ordinary band. Under solo the
    // gain and the point's height must stay, while the 120 pixels sideways still count.
    drag (*points, p, p + juce::Point<float> (120.0f, 60.0f), 10);
    EXPECT_NEAR (rig.value (gainRow), 6.0f, 0.01f);
    EXPECT_GT (rig.value (frequencyRow), 1500.0f);
    EXPECT_EQ (pointOf (0).y, p.y);

    click (*editor->getSoloSwitch());
    EXPECT_EQ (rig.eq().getSoloBand(), -1);
    EXPECT_TRUE (editor->getGainValue()->isEnabled());
}

TEST_F (EQEditor, TypeChangesWriteTheirParameterSequence)
{
    rig.set (gainRow, 5.0f);
    settle();

    chooseType (0);
    EXPECT_EQ ((int) rig.value (typeRow), 0);
    // Choosing a low cut also clears the gain of 5 dB and sets order 2, so nothing is left over
    // from the peak.
    EXPECT_EQ (rig.value (gainRow), 0.0f);
    EXPECT_EQ ((int) rig.value (orderRow), 2);
    EXPECT_TRUE (editor->getOrderSelector()->isVisible());
    // The selector shows the slope in dB per octave, 6 for each order, so order 2 reads 12.
    EXPECT_EQ (editor->getOrderSelector()->getText(), "12");
    EXPECT_TRUE (editor->getQValue()->isVisible()) << "order 2 has a Q";
    EXPECT_FALSE (editor->getGainValue()->isVisible());

    // The item's id is the order itself. The synchronous notification makes sure the parameter is
    // written before the next line reads it.
    editor->getOrderSelector()->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.value (orderRow), 1);
    EXPECT_FALSE (editor->getQValue()->isVisible()) << "order 1 has no Q";

    chooseType (2);
    chooseType (5);
    // The upper edge starts close above the lower one: 1200 Hz for the band's 1000 Hz. The test of
    // the built filter below relies on this pair.
    EXPECT_NEAR (rig.value (upperRow), 1200.0f, 0.5f);
    EXPECT_TRUE (editor->getUpperFrequencyValue()->isVisible());
    EXPECT_FALSE (editor->getQValue()->isVisible());
    EXPECT_EQ (editor->getFrequencyValue()->getTooltip(), juce::translate ("EQFreqLf"));

    // Each pass leaves -3 dB behind, so the 6 dB seen on the next pass can only come from the type
    // change, also when one shelf follows another. The last -3 dB is what the peak must then keep.
    for (int shelf : { 1, 3, 1 })
    {
        chooseType (shelf);
        EXPECT_EQ (rig.value (gainRow), 6.0f) << shelf;
        rig.set (gainRow, -3.0f);
    }
    chooseType (2);
    EXPECT_EQ (rig.value (gainRow), -3.0f) << "the peak keeps the gain";
}

TEST_F (EQEditor, ATypeChangeBuildsTheBandOnceWithEveryNewValue)
{
    // A gain that a band pass does not use, there to show up in the response if it is carried over
    // into the new filter.
    rig.set (gainRow, 6.0f);
    settle();
    chooseType (5);

    // The band-pass the new values describe (1000 to 1200 Hz, order 2), designed on its own:
    // a band built with a value left over from the peak, or before the last value arrived,
    // answers differently.
    BandPassFilter reference;
    reference.setup ((float) rig.eq().getSampleRate(), 2, 1000.0f, 1200.0f);

    std::vector<float> grid, built, expected;
    rig.eq().makeLogFrequencyGrid (200, grid);
    rig.eq().getBandResponse (0, grid, built);
    reference.getMagnitudeResponse (grid, expected);
    // The loop indexes both arrays by the size of one, so unequal sizes must end the test here.
    ASSERT_EQ (built.size(), expected.size());
    for (size_t k = 0; k < built.size(); ++k)
        ASSERT_NEAR (built[k], expected[k], 0.01f) << k;
    // Live updates have to be on when the type change is done, or later edits would not reach the
    // band.
    EXPECT_TRUE (rig.eq().getLiveBandUpdates());
}

TEST_F (EQEditor, RemovingSelectsTheHighestRemainingBandAndTheLastDisablesTheRow)
{
    doubleClick (*points, { mapX (300.0f), 60.0f });
    doubleClick (*points, { mapX (5000.0f), 60.0f });
    // Hovering is enough to select a band; no click is needed. Adding had left band 2 selected.
    mouseMove (*points, pointOf (1));
    EXPECT_EQ (points->getSelectedBand(), 1);

    click (*editor->getRemoveButton());
    EXPECT_EQ (rig.value (activatedRow + 1), -1.0f);
    // Bands are not renumbered: after band 1 goes, band 2 keeps its index and its rows, and the
    // selection goes to the highest index left, then to 0, then to -1 for none.
    EXPECT_EQ (points->getSelectedBand(), 2);
    click (*editor->getRemoveButton());
    EXPECT_EQ (points->getSelectedBand(), 0);
    click (*editor->getRemoveButton());
    EXPECT_EQ (points->getSelectedBand(), -1);
    EXPECT_EQ (activatedBands(), 0);
    EXPECT_FALSE (editor->getFrequencyValue()->isEnabled());
    EXPECT_FALSE (editor->getRemoveButton()->isEnabled());
    // With no band selected the controls are bound to no parameter, so they cannot write into the
    // rows of a band that was removed.
    EXPECT_EQ (editor->getFrequencyValue()->getParameterIndex(), -1);
    EXPECT_EQ (editor->getEnableSwitch()->getParameterIndex(), -1);
    click (*editor->getRemoveButton());   // nothing selected: ignored
    EXPECT_EQ (activatedBands(), 0);
}

TEST_F (EQEditor, TheDisplaysRunOnlyWhileShownWithTheEqualiserAndEffectsOn)
{
    EXPECT_FALSE (editor->isTimerRunning()) << "equaliser off by default";
    click (*editor->getEqualiserSwitch());
    EXPECT_EQ (rig.value (59), 1.0f);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 20);
    EXPECT_TRUE (rig.eq().analysisEnabled.load());

    // Noise through the chain: the timer brings a spectrum and a meter point.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (3);
    // 40 blocks of 512 are 20480 samples, five times the longest analysis length used in these
    // tests (4096), so one tick afterwards is sure to find a full spectrum.
    for (int block = 0; block < 40; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, 512);
    }
    editor->timerCallback();
    EXPECT_FALSE (editor->isFlat());
    EXPECT_GT (editor->getMeter()->leftLevel, -60.0f);

    for (auto off : { std::pair<int, float> { 46, 0.0f }, { 59, 0.0f } })
    {
        // Both rows are switched on first, because the pass before left one of them off.
        rig.set (59, 1.0f);
        rig.set (46, 1.0f);
        settle();
        ASSERT_TRUE (editor->isTimerRunning());
        rig.set (off.first, off.second);   // a host or preset change
        settle();
        EXPECT_FALSE (editor->isTimerRunning()) << off.first;
        EXPECT_TRUE (editor->isFlat());
        EXPECT_EQ (editor->getMeter()->leftLevel, -60.0f);
        // The analysis must stop along with the timer; otherwise the audio side would go on
        // collecting for a display that nobody reads.
        EXPECT_FALSE (rig.eq().analysisEnabled.load());
    }

    rig.set (46, 1.0f);
    rig.set (59, 1.0f);
    settle();
    ASSERT_TRUE (editor->isTimerRunning());
    page->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning()) << "page hidden";
    page->setVisible (true);
    EXPECT_TRUE (editor->isTimerRunning());
}

TEST_F (EQEditor, ANewSampleRateKeepsTheSpectrumLevel)
{
    // -20 dB relative to the analysis length lies 70/90 of the view's height above its bottom.
    const auto view = editor->getViewBounds();
    // The view covers 90 dB with 0 dB at its top, so -20 dB lies 20/90 below the top, which is
    // 70/90 above the bottom.
    const float minus20 = (float) view.getBottom() - 70.0f / 90.0f * (float) view.getHeight();
    // The effects run at the engine's rate, so the equaliser is given the rate directly.
    for (const auto& [rate, length] : { std::pair { 96000.0f, 4096 }, std::pair { 44100.0f, 2048 } })
    {
        rig.eq().setSampleRate (rate);
        settle();
        // The length grows with the rate so that the spacing of the bins stays about the same:
        // 96000 / 4096 = 23.4 Hz and 44100 / 2048 = 21.5 Hz.
        EXPECT_EQ (editor->getAnalysisLength(), length) << rate;
        // FFT magnitudes grow with the length, so -20 dB is 409.6 at 4096 but 204.8 at 2048. If
        // the editor went on dividing by 4096 after the change, 204.8 would be drawn 6 dB too low.
        EXPECT_NEAR (editor->yForMagnitude (0.1f * (float) length), minus20, 0.01f) << rate;
    }
}

TEST (FrequencyLines, TwentyEightLinesFromLeftEdgeToRightEdge)
{
    EXPECT_EQ (FrequencyLines::frequencyOfLine (0), 20.0f);
    // The indices fit a decade grid: 20 to 90 Hz are 8 lines, 100 to 900 Hz are 9 and 1 to 9 kHz
    // are 9, so 10 kHz has index 26 and 20 kHz closes the axis as 27.
    EXPECT_EQ (FrequencyLines::frequencyOfLine (26), 10000.0f) << "the last line before 20 kHz";
    EXPECT_EQ (FrequencyLines::frequencyOfLine (27), 20000.0f);
    EXPECT_FLOAT_EQ (FrequencyLines::xOfFrequency (20.0f, 1032.0f), 0.0f);
    EXPECT_NEAR (FrequencyLines::xOfFrequency (20000.0f, 1032.0f), 1032.0f, 1.0e-3f);
    for (int i = 1; i < FrequencyLines::numLines; ++i)
        EXPECT_GT (FrequencyLines::frequencyOfLine (i), FrequencyLines::frequencyOfLine (i - 1));
}

//==============================================================================
class EQSpectrumGL : public GuiTest
{
};

TEST_F (EQSpectrumGL, CurvesAreDrawnInsideTheViewAndNothingAfterAClear)
{
    EffectsRig rig;
    CapturingRack rack (*rig.processor, *rig.list);
    rack.setSize (1280, 310);
    ScopedDesktopWindow shown (rack, rackWindowPosition());
    auto* editor = rack.getEqualiserEditor();
    ASSERT_TRUE (editor->isVisible());
    rack.startGL();

    // The equaliser is off by default, so no timer tick replaces the curves set below, and any
    // difference from this frame comes from them.
    const auto baseline = rack.captureFrame();
    ASSERT_TRUE (baseline.isValid());
    ASSERT_EQ (baseline.getWidth(), 1280);
    ASSERT_TRUE (editor->hasProgram()) << "the spectrum shader builds on this machine";

    const int n = editor->getPoints();
    // The editor takes raw FFT magnitudes, so levels in dB are multiplied by the FFT size, the
    // value that stands for 0 dB.
    const float length = (float) rig.eq().getBuilder().getFftSize();
    std::vector<float> input ((size_t) n), output ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        // A bell around bin 250. Both curves peak at -20 dB (-60 + 40 and -50 + 30), while away
        // from the bell the output lies 10 dB above the input, so the two can be told apart and
        // neither comes near the top.
        const float bump = std::exp (-std::pow ((float) (k - 250) / 60.0f, 2.0f));
        input[(size_t) k] = length * std::pow (10.0f, (-60.0f + 40.0f * bump) / 20.0f);
        output[(size_t) k] = length * std::pow (10.0f, (-50.0f + 30.0f * bump) / 20.0f);
    }
    editor->setCurves (input.data(), output.data());
    const auto drawn = rack.captureFrame();

    auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), 6))
                    ++count;
        return count;
    };
    const juce::Rectangle<int> view (130, 44, 1032, 211);
    EXPECT_GT (differs (drawn, baseline, view), 5000) << "filled areas and lines inside the view";
    EXPECT_EQ (differs (drawn, baseline, { 0, 0, 1280, 40 }), 0) << "nothing above the view at these levels";
    // Rows 257 to 309, just under the view, whose last row is 254. The curves are closed along the
    // bottom edge, and that closing line must not show outside.
    EXPECT_EQ (differs (drawn, baseline, { 0, 257, 1280, 53 }), 0) << "baseline cut at the bottom edge";
    saveForInspection (drawn, "eq-spectrum-gl");

    editor->clear();
    EXPECT_EQ (differs (rack.captureFrame(), baseline, { 0, 0, 1280, 310 }), 0);
    // Guards the check above: an empty frame proves something only if the shader has drawn at all.
    EXPECT_GT (editor->getDrawnFrames(), 0);
}

TEST_F (EQEditor, TheBandRowCaptionsNameWhatItsFieldsSetForTheBandsType)
{
    // Joins the keys in the order the editor returns them, so a case fails for a wrong order as
    // well as for a missing or extra caption.
    const auto keys = [this]
    {
        juce::StringArray k;
        for (const auto& spot : editor->bandRowCaptions())
            k.add (spot.key);
        return k.joinIntoString (" ");
    };
    struct Case
    {
        int type, order;
        const char* captions;
    };
    const Case cases[] = {
        { 2, 2, "CapBand CapEffectOn CapSolo CapFilterType CapFrequency CapGain CapQ" },          // peak
        { 0, 2, "CapBand CapEffectOn CapSolo CapFilterType CapFrequency CapSlope CapQ" },         // low cut with a Q
        { 0, 1, "CapBand CapEffectOn CapSolo CapFilterType CapFrequency CapSlope" },              // first order: no Q
        { 5, 2, "CapBand CapEffectOn CapSolo CapFilterType CapFrequency CapSlope CapUpperFreq" }, // band pass
    };
    for (const auto& c : cases)
    {
        chooseType (c.type);
        // Has to follow chooseType, which sets order 2 by itself and would overwrite an order
        // chosen earlier. The peak is left out, as it has a gain field where the others have the
        // slope selector.
        if (c.type != 2)
            editor->getOrderSelector()->setSelectedId (c.order, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (keys(), juce::String (c.captions)) << "type " << c.type << ", order " << c.order;
    }
}
