// The impulse-response waterfall: the analyser's window and level, the bin width taken from the
// impulse's own rate, the slices of short and empty impulses, and the curves for each
// pre-delay zone (which are flat, which are spectra, how opaque each is painted).

#include "fxui/ImpulseWaterfallUI.h"

#include "tests/support/GuiTestSupport.h"

#include <cmath>

using namespace vgk::test;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A decaying noise burst with a resonance: a spectrum with shape in every slice. */
juce::AudioBuffer<float> roomImpulse (int length, double rate = 44100.0)
{
    juce::AudioBuffer<float> b (2, length);
    juce::Random random (7);
    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        const float decay = (float) std::exp (-3.0 * t);
        const float tone = (float) std::sin (twoPi * 700.0 * t);
        const float v = decay * (0.6f * (random.nextFloat() * 2.0f - 1.0f) + 0.4f * tone);
        b.setSample (0, i, v);
        b.setSample (1, i, -v);
    }
    return b;
}

juce::AudioBuffer<float> sine (int length, double frequency, double rate)
{
    juce::AudioBuffer<float> b (1, length);
    for (int i = 0; i < length; ++i)
        b.setSample (0, i, (float) std::sin (twoPi * frequency * (double) i / rate));
    return b;
}

class IRSpectrum : public GuiTest
{
protected:
    IRSpectrumUI view;
};
} // namespace

TEST (IRSpectrumAnalyser, WindowSumsToTheLengthAndAFullScaleSineOnABinReadsMinusSix)
{
    IRSpectrumAnalyser analyser (44100.0f);
    double sum = 0.0;
    for (float w : analyser.getWindow())
        sum += w;
    EXPECT_NEAR (sum, 2048.0, 0.01);

    const auto s = sine (2048, 46.0 * 44100.0 / 2048.0, 44100.0);
    const auto table = analyser.analyse (s.getReadPointer (0), 2048);
    ASSERT_EQ ((int) table->values.size(), 1025);
    EXPECT_NEAR (table->values[46], -6.02, 0.01);
    EXPECT_NEAR (table->lookup (46.0 * 44100.0 / 2048.0), -6.02, 0.01);
    EXPECT_LT (table->values[30], -100.0) << "far from the sine only the window's leakage floor";
    EXPECT_DOUBLE_EQ (table->getStep(), 44100.0 / 2048.0);

    const auto silent = analyser.analyse (nullptr, 0);
    for (double v : silent->values)
        ASSERT_EQ (v, IRSpectrumAnalyser::floorDb);
}

TEST_F (IRSpectrum, BinWidthComesFromTheImpulsesOwnRate)
{
    // A 12 kHz tone in a 48 kHz impulse lies on bin 512 of 48000 / 2048 Hz; at a fixed 44.1 kHz
    // bin width the waterfall would put it 9 % too high.
    const auto tone = sine (48000, 12000.0, 48000.0);
    view.setImpulse (tone, 48000.0);
    ASSERT_EQ (view.getNumSpectra(), 9);
    const auto& spectrum = view.getSpectrum (0);
    EXPECT_DOUBLE_EQ (spectrum.getStep(), 48000.0 / 2048.0);
    EXPECT_NEAR (spectrum.lookup (12000.0), -25.0, 0.01) << "the normalised peak sits at the tone";
    EXPECT_LT (spectrum.lookup (12000.0 * 44100.0 / 48000.0), -60.0);

    // The frequency grid reaches up to the impulse's own Nyquist frequency.
    const int last = view.gridPoints (0) - 1;
    EXPECT_NEAR (view.gridFrequency (0, 0), 50.0, 0.1);
    EXPECT_GT (view.gridFrequency (0, last), 22000.0);
    EXPECT_LT (view.gridFrequency (0, last), 24000.0);
}

TEST_F (IRSpectrum, ShortImpulsesAreZeroPaddedAndAnEmptyOneGivesFlatLines)
{
    // 3000 samples: the slices start every 150 samples, so from the first one on they run
    // past the end. Each must equal the analysis of the slice padded with zeros by hand.
    const auto shortOne = roomImpulse (3000);
    view.setImpulse (shortOne, 44100.0);
    ASSERT_EQ (view.getNumSpectra(), 9);

    IRSpectrumAnalyser reference (44100.0f);
    std::vector<float> padded (2048, 0.0f);
    const int start = 9 * 150;
    std::copy (shortOne.getReadPointer (0) + start, shortOne.getReadPointer (0) + 3000, padded.begin());
    const auto expected = reference.analyse (padded.data(), 2048);
    const double offset = expected->values[100] - view.getSpectrum (8).values[100];   // the normalisation shift
    for (int k = 0; k < 1025; k += 16)
        ASSERT_NEAR (view.getSpectrum (8).values[(size_t) k] + offset, expected->values[(size_t) k], 1.0e-6) << "bin " << k;

    for (int length : { 1, 100 })
    {
        juce::AudioBuffer<float> tiny (1, length);
        tiny.clear();
        tiny.setSample (0, 0, 1.0f);
        view.setImpulse (tiny, 44100.0);
        view.refresh();
        ASSERT_EQ (view.getNumSpectra(), 9);
    }
    juce::AudioBuffer<float> empty;
    view.setImpulse (empty, 44100.0);
    view.refresh();
    for (int i = 0; i < IRSpectrumUI::numCurves; ++i)
        EXPECT_TRUE (view.isFlatCurve (i)) << "curve " << i;
    const auto image = snapshot (view);
    EXPECT_GT (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 12 * 300)
        << "the flat lines are painted";
}

TEST_F (IRSpectrum, PreDelayZonesPutFlatLinesBeforeTheSpectra)
{
    view.setImpulse (roomImpulse (88200), 44100.0);
    const auto frontAlpha = [] (int zone, int i) { return juce::roundToInt (juce::jlimit (0.0, 1.0, 1.0 - 0.9 / 11.0 * (i - zone)) * 255.0); };
    for (int zone : { 0, 1, 3 })
    {
        view.setPreDelayZone (zone);
        view.refresh();
        for (int i = 0; i < IRSpectrumUI::numCurves; ++i)
        {
            const bool spectrum = i >= zone && i < zone + 9;
            EXPECT_EQ (view.isFlatCurve (i), ! spectrum) << "zone " << zone << " curve " << i;
            EXPECT_EQ (view.getCurve (i).getBounds().getBottom(), (float) (124 + 5 * i)) << "baseline of curve " << i;
            const int alpha = i < zone ? juce::roundToInt ((i + 1) * 0.1 * 255.0) : frontAlpha (zone, i);
            EXPECT_EQ (view.getCurveAlpha (i), alpha);
        }
    }
    EXPECT_EQ (view.getCurveAlpha (0), 26);
    EXPECT_EQ (view.getCurveAlpha (1), 51);
    EXPECT_EQ (view.getCurveAlpha (2), 77);

    // Zone 0: the backmost spectrum stands tallest, the front ones lose 15 % per step.
    view.setPreDelayZone (0);
    view.refresh();
    EXPECT_LT (view.getCurve (0).getBounds().getY(), 124.0f - 60.0f);
    EXPECT_GT (view.getCurve (8).getBounds().getY(), view.getCurve (0).getBounds().getY() + 40.0f);
    // The curves start left of the view and step 10 px right per curve.
    EXPECT_EQ (view.getCurve (0).getBounds().getX(), 11.0f);
    EXPECT_EQ (view.getCurve (11).getBounds().getRight(), 478.0f);
}

TEST_F (IRSpectrum, NothingIsPaintedBeforeTheFirstImpulse)
{
    view.refresh();
    const auto image = snapshot (view);
    EXPECT_EQ (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}
