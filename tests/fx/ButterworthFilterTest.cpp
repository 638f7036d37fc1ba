/*
 * Checks the low-, high- and band-pass filters against an analog prototype calculated here,
 * independently of their own design code. A ResponseCase goes both to makeFilter, which builds the
 * filter, and to expectedDb, which maps a frequency onto the prototype and takes its power there.
 * Later tests cover limits on settings, the 2048-sample glide that follows a repeated setup,
 * hostile input and allocation, and the last ones cover a chain of such filters run in series.
 * getMagnitude is linear and takes cycles per sample for these filters, while getMagnitudeResponse
 * takes radians per sample and gives decibels.
 */
#include "fx/MITFilter.h"
#include "fx/SwitchableFilters.h"
#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "tests/fx/FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <memory>
#include <vector>

using vgk::test::filterTestPi;

namespace
{
/** |H(j W)|^2 of the analog prototype, written from the pole rule and normalised at DC. */
double prototypePowerAt (int order, double q, double W)
{
    std::vector<std::complex<double>> poles;

    // From order 2 up, one conjugate pair is placed by q and the others keep fixed places. Order 1
    // has just the real pole added below.
    if (order >= 2)
    {
        std::complex<double> first;

        // The pair's angle starts at 0.75 pi for q 1, which puts it at -1 +- j. A larger q turns
        // it towards the imaginary axis, and at q 40 the angle is 0.525 pi and the pole about
        // -0.079 + j, a sharp resonance. Below 1 the real part stays at -1 and the imaginary part
        // shrinks, so q 0.1 gives about -1 + 0.77j.
        if (q >= 1.0)
            first = { -1.0 / std::tan (filterTestPi - (0.75 * filterTestPi - 0.225 * filterTestPi * (q - 1.0) / 39.0)), 1.0 };
        else
            first = { -1.0, std::tan (filterTestPi - (0.75 * filterTestPi + 0.225 * filterTestPi * (1.0 / q - 1.0) / 49.0)) };

        poles.push_back (first);
        poles.push_back (std::conj (first));

        // The remaining pairs lie on a circle of radius root 2, the distance of -1 + j from the
        // origin. Order 4 adds one at 90 + 67.5 = 157.5 degrees, order 6 adds two at 135 and 165,
        // and orders 2 and 3 add none.
        for (int k = 1; k <= order / 2 - 1; ++k)
        {
            const auto p = std::polar (std::sqrt (2.0), filterTestPi / 2.0 + (2 * k + 1) * filterTestPi / (2.0 * order));
            poles.push_back (p);
            poles.push_back (std::conj (p));
        }
    }

    // An odd order has one pole without a partner, on the real axis.
    if (order % 2 == 1)
        poles.push_back (-1.0);

    double power = 1.0;

    // Each factor is 1 at W = 0, which gives the normalisation at DC. A pole at -1 contributes 1/2
    // at W = 1, or -3.01 dB.
    for (const auto& p : poles)
        power *= std::norm (p) / std::norm (std::complex<double> (0.0, W) - p);

    return power;
}

enum class Kind { low, high, band };

// One filter and its settings. The band-pass takes no q, and the other two kinds ignore high.
struct ResponseCase
{
    Kind kind;
    int order;
    float q;
    float f;      // cutoff, or lower band edge
    float high;   // upper band edge
    float fs;
};

std::unique_ptr<MITFilter> makeFilter (const ResponseCase& c)
{
    if (c.kind == Kind::band)
    {
        auto f = std::make_unique<BandPassFilter>();
        // The band-pass takes its order straight after the rate, whereas the low- and high-pass
        // below take the cutoff first.
        f->setup (c.fs, c.order, c.f, c.high);
        return f;
    }

    std::unique_ptr<LHPassFilter> f;
    if (c.kind == Kind::low)
        f = std::make_unique<LowPassFilter>();
    else
        f = std::make_unique<HighPassFilter>();

    f->setup (c.fs, c.f, c.order, c.q);
    return f;
}

/** The expected magnitude in dB from the prototype and the pre-warped frequency maps. */
double expectedDb (const ResponseCase& c, double hz)
{
    // The bilinear transform bends the frequency axis by this tangent, so probe, cutoff and band
    // edges all have to go through it before they are compared.
    const double t = std::tan (filterTestPi * hz / c.fs);
    double W;

    if (c.kind == Kind::band)
    {
        // The band edges are centre -+ half the width, which is what setup's low and high are.
        const double lo = std::tan (filterTestPi * c.f / c.fs), hi = std::tan (filterTestPi * c.high / c.fs);
        // The lower edge lands on W = -1, the upper on +1 and their geometric mean on 0. The sign
        // does not matter, because the poles are symmetric about the real axis.
        W = (t * t - lo * hi) / (t * (hi - lo));
        // The band-pass has a fixed q of 0.7071. That falls in the branch below 1 and puts the
        // first pair at about -1 +- 0.988j, close to -1 +- j but not on it.
        return 10.0 * std::log10 (prototypePowerAt (c.order, 0.7071, W));
    }

    const double wc = std::tan (filterTestPi * c.f / c.fs);
    // Both maps give W = 1 at the cutoff; the high-pass is the low-pass with the ratio turned
    // over. The cutoff is not always the -3 dB point: order 2 with q 1 has a power of 4/5 there,
    // about -0.97 dB.
    W = c.kind == Kind::low ? t / wc : wc / t;
    return 10.0 * std::log10 (prototypePowerAt (c.order, c.q, W));
}

// Between them the rows reach orders 1 to 6, q from 0.1 to 40, three sample rates, and bands from
// 200 Hz wide to nearly the whole audible range.
const ResponseCase responseCases[] = {
    { Kind::low,  1, 1.0f,  1000.0f, 0.0f,     44100.0f },
    { Kind::low,  2, 1.0f,  1000.0f, 0.0f,     44100.0f },
    { Kind::low,  3, 1.0f,  5000.0f, 0.0f,     48000.0f },
    { Kind::low,  4, 1.0f,  200.0f,  0.0f,     44100.0f },
    { Kind::low,  6, 1.0f,  12000.0f, 0.0f,    96000.0f },
    { Kind::low,  2, 40.0f, 2000.0f, 0.0f,     44100.0f },
    { Kind::low,  5, 0.1f,  800.0f,  0.0f,     44100.0f },
    { Kind::high, 1, 1.0f,  1000.0f, 0.0f,     44100.0f },
    { Kind::high, 2, 1.0f,  100.0f,  0.0f,     44100.0f },
    { Kind::high, 4, 8.0f,  3000.0f, 0.0f,     44100.0f },
    { Kind::high, 6, 1.0f,  60.0f,   0.0f,     48000.0f },
    { Kind::high, 3, 0.5f,  15000.0f, 0.0f,    44100.0f },
    { Kind::band, 1, 1.0f,  500.0f,  2000.0f,  44100.0f },
    { Kind::band, 2, 1.0f,  1000.0f, 1200.0f,  44100.0f },
    { Kind::band, 4, 1.0f,  100.0f,  8000.0f,  48000.0f },
    { Kind::band, 6, 1.0f,  3000.0f, 4000.0f,  44100.0f },
    { Kind::band, 5, 1.0f,  20.0f,   20000.0f, 44100.0f },
};

// The highest probe stays below 22050 Hz, the lowest Nyquist frequency among the cases, and none
// is 0, which the band and high-pass maps would divide by.
const double probeHz[] = { 25.0, 90.0, 400.0, 1000.0, 1100.0, 2500.0, 3500.0, 7000.0, 14000.0, 19000.0 };
} // namespace

TEST (ButterworthFilters, MagnitudeResponseMatchesThePrototypeThroughTheBilinearMap)
{
    for (const auto& c : responseCases)
    {
        auto filter = makeFilter (c);
        std::vector<float> w, db;

        for (double hz : probeHz)
            w.push_back ((float) (2.0 * filterTestPi * hz / c.fs));

        filter->getMagnitudeResponse (w, db);
        ASSERT_EQ (db.size(), w.size());

        for (size_t i = 0; i < w.size(); ++i)
        {
            // The reported response stops at -100 dB, so the calculated one is cut off at the same
            // floor.
            const double expected = std::max (-100.0, expectedDb (c, probeHz[i]));
            // The tolerance widens with depth: 0.02 dB near unity, 0.028 dB at -80 dB.
            EXPECT_NEAR (db[i], expected, 0.02 + 1.0e-4 * std::fabs (expected))
                << "kind " << (int) c.kind << " order " << c.order << " q " << c.q << " f " << c.f << " at " << probeHz[i];

            // getMagnitude is linear, in cycles per sample.
            const double linear = filter->getMagnitude ((float) (probeHz[i] / c.fs));
            // Further down, expected may be the floor and not the calculated value, so the linear
            // figure is not held to it.
            if (expected > -90.0)
            {
                EXPECT_NEAR (20.0 * std::log10 (linear), expected, 0.02 + 1.0e-4 * std::fabs (expected));
            }
        }
    }
}

TEST (ButterworthFilters, OrderTwoWithQOneIsMaximallyFlat)
{
    // Poles at -1 +- j: |H|^2 = 4 / (4 + W^4), with W the pre-warped frequency over the cutoff.
    LowPassFilter f;
    f.setup (44100.0f, 1000.0f, 2, 1.0f);
    const double wc = std::tan (filterTestPi * 1000.0 / 44100.0);

    for (double hz : { 100.0, 1000.0, 1414.0, 5000.0 })
    {
        // W is 1 at 1000 Hz, giving root (4/5), about 0.894, and close to root 2 at 1414 Hz,
        // giving about 0.707.
        const double W = std::tan (filterTestPi * hz / 44100.0) / wc;
        EXPECT_NEAR (f.getMagnitude ((float) (hz / 44100.0)), std::sqrt (4.0 / (4.0 + W * W * W * W)), 1.0e-5);
    }
}

TEST (ButterworthFilters, BandPassIsUnityAtItsCentre)
{
    for (int order = 1; order <= 6; ++order)
    {
        BandPassFilter f;
        f.setup (44100.0f, order, 800.0f, 3200.0f);
        const double lo = std::tan (filterTestPi * 800.0 / 44100.0), hi = std::tan (filterTestPi * 3200.0 / 44100.0);
        // The centre is the geometric mean of the warped edges, turned back into hertz. For 800
        // and 3200 Hz that is about 1608 Hz, not the 1600 Hz of the plain geometric mean.
        const double centreHz = std::atan (std::sqrt (lo * hi)) * 44100.0 / filterTestPi;
        EXPECT_NEAR (f.getMagnitude ((float) (centreHz / 44100.0)), 1.0f, 1.0e-5f) << order;
    }
}

TEST (ButterworthFilters, MeasuredSineGainMatchesReportedMagnitude)
{
    const int bins[] = { 30, 186, 600, 1500, 3000 }; // about 160 Hz, 1 kHz, 3.2 kHz, 8 kHz, 16 kHz

    for (const auto& c : responseCases)
    {
        if (c.fs != 44100.0f)
            continue;

        for (int bin : bins)
        {
            // A new filter for each bin has had a single setup, so neither a glide nor an earlier
            // signal disturbs the measurement.
            auto filter = makeFilter (c);
            const double expectedDb = 20.0 * std::log10 (filter->getMagnitude ((float) (bin / 8192.0)));

            if (expectedDb < -80.0)
                continue; // below what a float signal path measures reliably

            const double measuredDb = 20.0 * std::log10 (vgk::test::measureSineGain (*filter, bin));
            EXPECT_NEAR (measuredDb, expectedDb, 0.05)
                << "kind " << (int) c.kind << " order " << c.order << " f " << c.f << " bin " << bin;
        }
    }
}

TEST (ButterworthFilters, SetupLimitsTheCutoff)
{
    HighPassFilter high;
    high.setup (44100.0f, 30000.0f, 4, 1.0f);
    // The upper limit expected here is 100 Hz below the Nyquist frequency of 22050 Hz; the
    // low-pass below is raised from 20 to the lower limit of 50 Hz.
    EXPECT_DOUBLE_EQ (high.getKitFilter().getParameter (vgk::SmoothedBandFilter::idFrequency), 21950.0);

    LowPassFilter low;
    low.setup (44100.0f, 20.0f, 4, 1.0f);
    EXPECT_DOUBLE_EQ (low.getKitFilter().getParameter (vgk::SmoothedBandFilter::idFrequency), 50.0);

    // The limit is where the design is made, not only the stored value.
    HighPassFilter reference;
    reference.setup (44100.0f, 21950.0f, 4, 1.0f);
    EXPECT_FLOAT_EQ (high.getMagnitude (0.45f), reference.getMagnitude (0.45f));
}

TEST (ButterworthFilters, BandEdgeChangesBelowTheirThresholdsDoNothing)
{
    BandPassFilter f;
    f.setup (44100.0f, 6, 1000.0f, 2000.0f);
    const auto before = f.getKitFilter().getParameters();

    // Half a thousandth of a hertz is still a different float at this size, so it is the threshold
    // that drops the change and not rounding.
    f.setLowFrequency (1000.0005f);
    f.setHighFrequency (1000.0f);   // not above the lower edge
    f.setHighFrequency (900.0f);
    f.setHighFrequency (2000.0f);   // unchanged

    EXPECT_EQ (f.getKitFilter().getParameters(), before);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 0);
    EXPECT_EQ (f.getLowHz(), 1000.0f);
    EXPECT_EQ (f.getHighHz(), 2000.0f);

    f.setLowFrequency (1100.0f);
    EXPECT_EQ (f.getLowHz(), 1100.0f);
    // The kit filter holds centre and width, not edges: 1100 and 2000 Hz become (1100 + 2000) / 2
    // = 1550 and 2000 - 1100 = 900.
    EXPECT_DOUBLE_EQ (f.getKitFilter().getParameter (vgk::SmoothedBandFilter::idFrequency), 1550.0);
    EXPECT_DOUBLE_EQ (f.getKitFilter().getParameter (vgk::SmoothedBandFilter::idBandwidthHz), 900.0);
}

TEST (ButterworthFilters, SetBandKeepsOrderAndRate)
{
    BandPassFilter f;
    f.setup (48000.0f, 6, 500.0f, 700.0f);
    f.setBand (2000.0f, 3000.0f);

    const auto& kit = f.getKitFilter();
    EXPECT_EQ (kit.getParameter (vgk::SmoothedBandFilter::idOrder), 6.0);
    EXPECT_EQ (kit.getParameter (vgk::SmoothedBandFilter::idSampleRate), 48000.0);
    // A band-pass needs one second-order section per order, because each prototype pole becomes
    // two. A low-pass needs about half as many.
    EXPECT_EQ (kit.getTargetDesign().numSections, 6);
}

TEST (ButterworthFilters, ParametersTheDesignLacksAreIgnored)
{
    BandPassFilter f;
    f.setup (44100.0f, 2, 500.0f, 900.0f);
    const auto before = f.getKitFilter().getParameters();

    // An ignored parameter must not start a glide either, hence the check on the remaining samples
    // below.
    f.setParameter (vgk::SmoothedBandFilter::idQ, 10.0);
    f.setParameter (3, 1.0);

    EXPECT_EQ (f.getKitFilter().getParameters(), before);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 0);

    LowPassFilter low;
    low.setup (44100.0f, 1000.0f, 2, 1.0f);
    low.setParameter (vgk::SmoothedBandFilter::idBandwidthHz, 10.0);
    EXPECT_EQ (low.getKitFilter().getRemainingTransitionSamples(), 0);
    // The low-pass does have a Q, so the same call that was ignored on the band-pass takes effect
    // here.
    low.setParameter (vgk::SmoothedBandFilter::idQ, 3.0);
    EXPECT_EQ (low.getKitFilter().getParameter (vgk::SmoothedBandFilter::idQ), 3.0);
}

TEST (ButterworthFilters, FirstSetupIsImmediateAndLaterOnesGlideOver2048Samples)
{
    // First setup: process() equals the target design run without glide.
    auto noise = vgk::test::makeNoise (512);
    LowPassFilter a, b;
    a.setup (44100.0f, 300.0f, 4, 1.0f);
    b.setup (44100.0f, 300.0f, 4, 1.0f);
    std::vector<float> left (noise), right (noise), reference (512);
    float* channels[] = { left.data(), right.data() };
    a.process (512, channels);
    // processChannel runs the target design and takes no part in a glide, so equal output shows
    // that a first setup starts none.
    b.processChannel (0, noise.data(), reference.data(), 512);
    EXPECT_EQ (left, reference);

    // Second setup: a 3 kHz tone under a 200 Hz cutoff opens up only as the glide runs.
    LowPassFilter f;
    f.setup (44100.0f, 200.0f, 6, 1.0f);
    f.setup (44100.0f, 8000.0f, 6, 1.0f);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 2048);

    std::vector<float> l (4096), r (4096);
    for (int i = 0; i < 4096; ++i)
        l[(size_t) i] = r[(size_t) i] = (float) std::sin (2.0 * filterTestPi * 3000.0 * i / 44100.0);

    for (int start = 0; start < 4096; start += 256)
    {
        float* ch[] = { l.data() + start, r.data() + start };
        f.process (256, ch);

        // This holds once, after seven blocks: 7 * 256 = 1792 samples are done and 2048 - 1792 =
        // 256 are left.
        if (start + 256 == 2048 - 256)
        {
            EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 256);
        }
    }

    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 0);

    // process works in place, so l now holds the output and this reads peaks from the filtered
    // tone.
    auto peakOf = [&l] (int from, int to)
    {
        float p = 0.0f;
        for (int i = from; i < to; ++i)
            p = std::max (p, std::fabs (l[(size_t) i]));
        return p;
    };

    // A filter set straight to 8 kHz passes the tone from the start; the gliding one, still
    // near 200 Hz, does not, and passes it at the target's gain once the glide is over.
    LowPassFilter direct;
    direct.setup (44100.0f, 8000.0f, 6, 1.0f);
    std::vector<float> dl (256), dr (256);
    for (int i = 0; i < 256; ++i)
        dl[(size_t) i] = dr[(size_t) i] = (float) std::sin (2.0 * filterTestPi * 3000.0 * i / 44100.0);
    float* dch[] = { dl.data(), dr.data() };
    direct.process (256, dch);
    float directPeak = 0.0f;
    for (float x : dl)
        directPeak = std::max (directPeak, std::fabs (x));

    EXPECT_LT (peakOf (0, 256), 0.2f * directPeak);
    // These last 512 samples start 1536 after the end of the glide, so the filter has settled, and
    // the peak of a unit sine is then the gain itself.
    EXPECT_NEAR (peakOf (3584, 4096), f.getMagnitude (3000.0f / 44100.0f), 0.01f);
}

TEST (ButterworthFilters, NewSetupDuringAGlideRestartsIt)
{
    LowPassFilter f;
    f.setup (44100.0f, 200.0f, 2, 1.0f);
    f.setup (44100.0f, 2000.0f, 2, 1.0f);

    std::vector<float> l (1024, 0.0f), r (1024, 0.0f);
    float* ch[] = { l.data(), r.data() };
    f.process (1024, ch);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 1024);

    // Half the glide is still to run; a new target starts the full 2048 again and does not finish
    // within the 1024 left.
    f.setParameter (vgk::SmoothedBandFilter::idFrequency, 4000.0);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 2048);

    // processChannel runs the target and takes no part in the glide.
    f.processChannel (0, l.data(), l.data(), 1024);
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 2048);

    // Unlike processChannel, processMono moves the glide on.
    f.processMono (1024, l.data());
    EXPECT_EQ (f.getKitFilter().getRemainingTransitionSamples(), 1024);
}

TEST (ButterworthFilters, UnconfiguredFilterPassesAudioUnchanged)
{
    // Without a setup these filters let audio through, unlike BiquadFilter, which is silent until
    // it has a design.
    BandPassFilter f;
    auto noise = vgk::test::makeNoise (512);
    std::vector<float> l (noise), r (noise);
    float* ch[] = { l.data(), r.data() };
    f.process (512, ch);
    f.processMono (512, r.data());
    EXPECT_EQ (l, noise);
    EXPECT_EQ (r, noise);
    EXPECT_EQ (f.getMagnitude (0.1f), 1.0f);
}

TEST (ButterworthFilters, ProcessMonoRunsTheFirstChannel)
{
    auto noise = vgk::test::makeNoise (2048);
    HighPassFilter stereo, mono;

    for (auto* f : { &stereo, &mono })
    {
        f->setup (44100.0f, 400.0f, 3, 2.0f);
        f->setup (44100.0f, 900.0f, 3, 2.0f); // glide as well
    }

    std::vector<float> l (noise), r (2048, 0.0f), m (noise);
    // The stereo run has a silent right channel and lasts exactly one glide, so l and m agree only
    // if processMono steps through the glide as process does.
    float* ch[] = { l.data(), r.data() };
    stereo.process (2048, ch);
    mono.processMono (2048, m.data());
    EXPECT_EQ (l, m);
}

TEST (ButterworthFilters, HostileSettingsStayStable)
{
    struct Case
    {
        const char* what;
        Kind kind;
        float fs, f, high, q;
        int order;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1000.00000001f rounds to 1000.0f, so the "equal band edges" row really has a width of zero.
    // In "tiny rate" the Nyquist frequency of 25 Hz lies below the 50 Hz minimum cutoff.
    const Case cases[] = {
        { "q far above the top",   Kind::low,  44100.0f, 1000.0f, 0.0f, 1000.0f, 6 },
        { "q zero",                Kind::high, 44100.0f, 1000.0f, 0.0f, 0.0f, 4 },
        { "q negative",            Kind::low,  44100.0f, 1000.0f, 0.0f, -3.0f, 2 },
        { "cutoff above Nyquist",  Kind::low,  32000.0f, 20000.0f, 0.0f, 1.0f, 6 },
        { "negative cutoff",       Kind::high, 44100.0f, -50.0f, 0.0f, 1.0f, 3 },
        { "tiny rate",             Kind::high, 50.0f,    1000.0f, 0.0f, 1.0f, 2 },
        { "order 0",               Kind::low,  44100.0f, 1000.0f, 0.0f, 1.0f, 0 },
        { "order 99",              Kind::low,  44100.0f, 1000.0f, 0.0f, 1.0f, 99 },
        { "NaN rate",              Kind::low,  nan,      1000.0f, 0.0f, 1.0f, 2 },
        { "NaN frequency",         Kind::band, 44100.0f, nan,     900.0f, 1.0f, 2 },
        { "equal band edges",      Kind::band, 44100.0f, 1000.0f, 1000.00000001f, 1.0f, 6 },
        { "reversed band edges",   Kind::band, 44100.0f, 3000.0f, 1000.0f, 1.0f, 4 },
        { "band above Nyquist",    Kind::band, 32000.0f, 15000.0f, 20000.0f, 1.0f, 6 },
        { "band at 0 Hz",          Kind::band, 44100.0f, 0.0f, 0.0f, 1.0f, 3 },
    };

    for (const auto& c : cases)
    {
        // ResponseCase lists its members in another order than Case, so they are passed one by
        // one.
        auto filter = makeFilter ({ c.kind, c.order, c.q, c.f, c.high, c.fs });
        auto noise = vgk::test::makeNoise (1 << 16);
        filter->processMono ((int) noise.size(), noise.data());

        float peak = 0.0f;
        // Judging the second half leaves out the starting transient and gives slow growth 32768
        // samples to become visible.
        for (size_t i = noise.size() / 2; i < noise.size(); ++i)
        {
            // Needed beside the peak check: std::max (peak, NaN) returns peak, so a NaN would
            // otherwise go unnoticed.
            ASSERT_TRUE (std::isfinite (noise[i])) << c.what;
            peak = std::max (peak, std::fabs (noise[i]));
        }

        EXPECT_LT (peak, 1000.0f) << c.what;
    }
}

TEST (ButterworthFilters, SurviveExtremeInputsSteadyAndGliding)
{
    for (Kind kind : { Kind::low, Kind::high, Kind::band })
        for (float q : { 1.0f, 40.0f })
        {
            auto filter = makeFilter ({ kind, 6, q, 200.0f, 5000.0f, 44100.0f });
            vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int, int n) { filter->process (n, ch); });

            // Retuned every block, so it never leaves its glide.
            int block = 0;
            vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int, int n)
            {
                // Odd blocks ask for 100 Hz and even ones for 12000 Hz, so each block has a new
                // target and restarts the glide.
                const double f = (++block % 2) ? 100.0 : 12000.0;
                // The cast holds because makeFilter builds a BandPassFilter for Kind::band.
                // setBand moves both edges together, to 100 and 150 Hz or 12 and 18 kHz.
                if (kind == Kind::band)
                    static_cast<BandPassFilter&> (*filter).setBand ((float) f, (float) f * 1.5f);
                else
                    filter->setParameter (vgk::SmoothedBandFilter::idFrequency, f);
                filter->process (n, ch);
            });
        }
}

TEST (ButterworthFilters, ProcessingAndRetuningDoNotAllocate)
{
    LowPassFilter low;
    HighPassFilter high;
    BandPassFilter band;
    auto left = vgk::test::makeNoise (512), right = vgk::test::makeNoise (512, 5u);
    float* channels[] = { left.data(), right.data() };

    // Counting starts after the filters and buffers exist, so the first setup is included but
    // construction is not.
    vgk::test::AllocationCounter counter;
    low.setup (44100.0f, 1000.0f, 6, 2.0f);
    high.setup (44100.0f, 100.0f, 2, 1.0f);
    band.setup (44100.0f, 6, 300.0f, 3000.0f);

    for (int i = 0; i < 8; ++i)
    {
        low.setParameter (1, 500.0 + 100.0 * i);
        high.setParameter (2, 1.0 + i);
        // Each round moves the band to 300 Hz or more and 3000 Hz, then the edges to 250 and 4000
        // Hz, so no call is dropped as unchanged and each one makes a new design.
        band.setBand (300.0f + 10.0f * (float) i, 3000.0f);
        band.setLowFrequency (250.0f);
        band.setHighFrequency (4000.0f);

        for (MITFilter* f : { (MITFilter*) &low, (MITFilter*) &high, (MITFilter*) &band })
        {
            f->process (512, channels);
            f->processMono (512, left.data());
            // Input and output are the same buffer, so the in-place case is covered too.
            f->processChannel (1, right.data(), right.data(), 512);
        }
    }

    band.reset();
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST (SwitchableFilters, EmptyListPassesAudioUnchanged)
{
    SwitchableFilters::FilterList list;
    // The chain is given the list's address and follows later changes to it, so the list has to
    // outlive the chain.
    SwitchableFilters chain (&list);
    auto noise = vgk::test::makeNoise (512);
    std::vector<float> l (noise), r (noise);
    float* ch[] = { l.data(), r.data() };
    chain.process (512, ch);
    chain.processMono (512, l.data());
    EXPECT_EQ (l, noise);
    EXPECT_EQ (r, noise);
    EXPECT_EQ (chain.getMagnitude (0.1f), 0.0f);
}

TEST (SwitchableFilters, RunsItsListInSeriesAndFollowsItsContents)
{
    // Filters carry signal state, so the chain and the reference each need their own instances
    // with equal settings.
    auto makeHigh = [] { auto f = std::make_shared<HighPassFilter>(); f->setup (44100.0f, 300.0f, 2, 1.0f); return f; };
    auto makeLow = [] { auto f = std::make_shared<LowPassFilter>(); f->setup (44100.0f, 3000.0f, 4, 2.0f); return f; };

    SwitchableFilters::FilterList list;
    SwitchableFilters chain (&list);
    list.push_back (makeHigh());
    list.push_back (makeLow());   // added after construction: the chain sees it

    auto high = makeHigh();
    auto low = makeLow();

    auto noise = vgk::test::makeNoise (1024);
    std::vector<float> l (noise), r (noise), el (noise), er (noise);
    float* ch[] = { l.data(), r.data() };
    float* expected[] = { el.data(), er.data() };

    chain.process (1024, ch);
    // The reference runs in list order. Rounding depends on that order, and the results are
    // compared exactly.
    high->process (1024, expected);
    low->process (1024, expected);

    EXPECT_EQ (l, el);
    EXPECT_EQ (r, er);
}

TEST (ButterworthFilters, OrderChangesGlideWithoutBlowingUp)
{
    // A repeated setup with another order glides through the orders in between, so sections
    // come and go during the transition; the ones that return start from silence.
    for (int from : { 1, 2, 6 })
        for (int to : { 1, 3, 6 })
        {
            LowPassFilter low;
            BandPassFilter band;
            low.setup (44100.0f, 500.0f, from, 4.0f);
            band.setup (44100.0f, from, 500.0f, 900.0f);
            // The second setup is the one that glides. Where from equals to, the order stays as it
            // was.
            low.setup (44100.0f, 500.0f, to, 4.0f);
            band.setup (44100.0f, to, 500.0f, 900.0f);

            auto a = vgk::test::makeNoise (8192), b = a;
            // 8192 samples cover the 2048 of the glide and leave 6144 on the final design.
            low.processMono ((int) a.size(), a.data());
            band.processMono ((int) b.size(), b.data());

            for (size_t i = 0; i < a.size(); ++i)
            {
                // A NaN fails this comparison as well, so no separate check for finite values is
                // needed.
                ASSERT_LT (std::fabs (a[i]), 50.0f) << from << " -> " << to << " at " << i;
                ASSERT_LT (std::fabs (b[i]), 50.0f) << from << " -> " << to << " at " << i;
            }

            // Low-pass orders 1, 3 and 6 need 1, 2 and 3 sections, an odd order using one for its
            // single real pole.
            EXPECT_EQ (low.getKitFilter().getTargetDesign().numSections, (to + 1) / 2);
            EXPECT_EQ (band.getKitFilter().getTargetDesign().numSections, to);
        }
}
