/*
 * Checks a spectrum and level history that takes audio in blocks as two streams, input (flag true)
 * and output (flag false), and hands its results to a reader through FIFOs. push collects samples
 * until a hop is full, then a smoothed frame is queued; output blocks also feed the left and right
 * level queues. The tests push a known signal, drain the queues with readSpectra or readNext, and
 * compare with figures that follow from the sample rate. Others pin down clearing, the absence of
 * allocation in push, and finite results on extreme input.
 */
#include "fx/VTEQHistory.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Two floats per display point, the layout that readSpectra fills here. The tests look only at y,
// the magnitude.
struct XY { float x, y; };

constexpr double twoPi = 6.283185307179586;

/** Pushes numBlocks blocks of a sine (both channels) as input and output. */
void pushSine (VTEQHistory& history, double fs, double hz, int numBlocks, int blockSize = 512, double amplitude = 1.0)
{
    // The vectors are never resized, so the pointers in channels stay valid while each block
    // overwrites the samples.
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    const float* channels[] = { left.data(), right.data() };
    // The counter is static, so the phase runs on across blocks and across calls with the same
    // rate and frequency. Restarting at 0 would put a jump into a frame that spans two calls. It
    // also means a test cannot assume that its first sample is sin(0).
    static long long t = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++t)
            left[(size_t) i] = right[(size_t) i] = (float) (amplitude * std::sin (twoPi * hz * (double) t / fs));

        history.push (channels, 2, blockSize, true);
        history.push (channels, 2, blockSize, false);
    }
}

/** The newest spectrum waiting in the output FIFO. */
std::vector<XY> newestOutputSpectrum (VTEQHistory& history)
{
    // Both vectors start as zeros, so an empty FIFO yields 501 zero points. Each read overwrites
    // the one before, which leaves the last spectrum in output, and the loop ends because reading
    // takes entries out of the queue.
    std::vector<XY> input (501), output (501);

    while (history.getOutputFifo().numReady() > 0)
        history.readSpectra (input.data(), output.data(), 501);

    return output;
}

int peakIndex (const std::vector<XY>& s)
{
    // Of equal maxima the first wins, so an all-zero spectrum gives index 0.
    return (int) (std::max_element (s.begin(), s.end(), [] (XY a, XY b) { return a.y < b.y; }) - s.begin());
}
} // namespace

TEST (VTEQHistory, StartsAt44100WithItsGridAndCoefficients)
{
    VTEQHistory history;
    const auto& builder = history.getBuilder();

    EXPECT_EQ (history.getPoints(), 501);
    EXPECT_EQ (builder.getFftSize(), 2048);
    // 44100 / 15 = 2940, so fifteen frames a second.
    EXPECT_EQ (history.getCollector (true).hop, 2940);
    // 232 bins of 44100 / 2048 Hz reach about 4996 Hz, just short of 5 kHz.
    EXPECT_EQ (builder.getSplineBins(), 232);
    EXPECT_NEAR (history.getAttackCoefficient(), 0.99319, 1.0e-5);
    EXPECT_NEAR (history.getReleaseCoefficient(), 0.22076, 1.0e-5);
    // 44100 / 50 = 882, so fifty level points a second.
    EXPECT_EQ (history.getLeftLevel().getSamplesPerPoint(), 882);

    const auto& f = builder.getDisplayFrequencies();
    ASSERT_EQ (f.size(), 501u);
    EXPECT_NEAR (f.front(), 20.0, 1.0e-9);
    EXPECT_NEAR (f.back(), 20000.0, 1.0e-6);
    // On a logarithmic grid the middle point is the geometric mean of the two ends, here about
    // 632.46 Hz.
    EXPECT_NEAR (f[250], std::sqrt (20.0 * 20000.0), 1.0e-6);
    // 20000 * 2048 / 44100 is about 928.8; the cast drops the fraction, so the last point reads
    // bin 928.
    EXPECT_EQ (builder.getDisplayBins()[500], (int) (20000.0 * 2048 / 44100.0));

    // The window has unit mean.
    double sum = 0.0;

    for (float w : builder.getWindow())
        sum += w;

    // A mean of 1 is what puts the peak of a unit sine at half the FFT size, the level the sine
    // tests expect.
    EXPECT_NEAR (sum / 2048.0, 1.0, 1.0e-5);
}

TEST (VTEQHistory, FramesCompleteOnceEveryHop)
{
    // The hop is the rate divided by 15 with the fraction dropped: 64000 / 15 = 4266.67 gives
    // 4266. The first frame needs the fewest 512-sample blocks that reach the hop, and
    // positionAfter is the surplus: at 48 kHz 7 * 512 = 3584, and 3584 - 3200 = 384. At 192 kHz 25
    // blocks are exactly 12800, so the position wraps to 0.
    struct Case { double rate; int fftSize, hop, blocksToFirstFrame, positionAfter; };
    const Case cases[] = {
        { 44100.0, 2048, 2940, 6, 132 },   // 3072 ≥ 2940
        { 48000.0, 2048, 3200, 7, 384 },
        { 32000.0, 1024, 2133, 5, 427 },
        { 22050.0, 1024, 1470, 3, 66 },
        { 88200.0, 4096, 5880, 12, 264 },
        { 96000.0, 4096, 6400, 13, 256 },
        { 64000.0, 8192, 4266, 9, 342 },   // the frame is longer than the hop
        { 192000.0, 8192, 12800, 25, 0 },
    };

    for (const auto& c : cases)
    {
        VTEQHistory history;
        history.setSampleRate (c.rate);
        EXPECT_EQ (history.getBuilder().getFftSize(), c.fftSize) << c.rate;
        EXPECT_EQ (history.getCollector (true).hop, c.hop) << c.rate;

        std::vector<float> block (512, 0.1f);
        const float* channels[] = { block.data() };

        for (int b = 1; b <= c.blocksToFirstFrame; ++b)
        {
            history.push (channels, 1, 512, true);
            // Checked after each block, so a frame that comes too early fails as well as one that
            // comes late.
            EXPECT_EQ (history.getInputFifo().numReady(), b == c.blocksToFirstFrame ? 1 : 0) << c.rate << " block " << b;
        }

        EXPECT_EQ (history.getCollector (true).position, c.positionAfter) << c.rate;
        EXPECT_EQ (history.getOutputFifo().numReady(), 0) << "the streams are separate";

        // Over a long run: exactly one frame per hop.
        const int moreBlocks = 200;

        for (int b = 0; b < moreBlocks; ++b)
        {
            history.push (channels, 1, 512, true);
            std::vector<XY> in (501), out (501);
            // Reading after each push keeps the queue from filling up; the spectra themselves are
            // not examined here.
            history.readSpectra (in.data(), out.data(), 501);
        }

        const long long total = 512LL * (c.blocksToFirstFrame + moreBlocks);
        // The surplus carries over from hop to hop, so the position is the running total modulo
        // the hop. At 44.1 kHz 206 blocks are 105472 samples: 35 hops of 2940 and 2572 over.
        // Restarting at 0 after each frame would drift away from this.
        EXPECT_EQ (history.getCollector (true).position, (int) (total % c.hop)) << c.rate;
    }
}

TEST (VTEQHistory, SinePeakLandsOnItsFrequency)
{
    struct Case { double rate, hz; };
    const Case cases[] = {
        { 44100.0, 1000.0 },    // spline region
        { 44100.0, 250.0 },
        { 44100.0, 8000.0 },    // bin region
        { 48000.0, 3000.0 },
        { 32000.0, 12000.0 },
        { 96000.0, 440.0 },
        { 64000.0, 1000.0 },
        { 64000.0, 10000.0 },
    };

    for (const auto& c : cases)
    {
        VTEQHistory history;
        history.setSampleRate (c.rate);
        // At 44.1 kHz 44100 / 512 truncates to 86, and one more makes 87 blocks or 44544 samples,
        // just past the 44100 that 15 hops need.
        pushSine (history, c.rate, c.hz, (int) (c.rate / 512.0) + 1); // a second: 15 frames

        const auto s = newestOutputSpectrum (history);
        const auto& f = history.getBuilder().getDisplayFrequencies();
        const int peak = peakIndex (s);
        const double binWidth = history.getBuilder().getBinWidth();

        // The tolerance is the larger of 1.5 % of the frequency and one bin. At 44.1 kHz a bin of
        // the 2048-point FFT is about 21.5 Hz, so the 250 Hz sine is allowed one bin (1.5 % would
        // be 3.75 Hz) and the 8 kHz sine 120 Hz.
        EXPECT_NEAR (f[(size_t) peak], c.hz, std::max (c.hz * 0.015, binWidth)) << c.rate << " Hz, sine " << c.hz;

        // A unit sine with a unit-mean window: |X| ≈ N/2 at the peak (within the window's
        // scalloping loss and the display grid's coarseness).
        const double expected = history.getBuilder().getFftSize() / 2.0;
        // With 2048 points the expected peak is 1024, so 716.8 to 1075.2 passes.
        EXPECT_GT (s[(size_t) peak].y, 0.7 * expected) << c.rate << " / " << c.hz;
        EXPECT_LT (s[(size_t) peak].y, 1.05 * expected) << c.rate << " / " << c.hz;

        // Far from the peak, only the window's sidelobes (below −90 dB) and rounding remain.
        // A frame that was not one contiguous stretch of signal would leak far more.
        for (size_t k = 0; k < s.size(); ++k)
        {
            // Points within an octave of the tone on either side are skipped, since the main lobe
            // and its skirts lie there.
            if (f[k] < c.hz / 2.0 || f[k] > c.hz * 2.0)
            {
                ASSERT_LT (s[k].y, 1.0e-3 * expected) << c.rate << " / " << c.hz << " at " << f[k] << " Hz";
            }
        }
    }
}

TEST (VTEQHistory, DisplayPointsAboveNyquistAreZero)
{
    VTEQHistory history;
    // Nyquist is 16 kHz at this rate, below the 20 kHz end of the display range, so the top points
    // have no bin to show.
    history.setSampleRate (32000.0);
    pushSine (history, 32000.0, 1000.0, 70);

    const auto s = newestOutputSpectrum (history);
    const auto& f = history.getBuilder().getDisplayFrequencies();

    for (size_t k = 0; k < s.size(); ++k)
    {
        if (f[k] > 16000.0)
        {
            // Exact equality: these points must hold zero itself, not a small leftover.
            EXPECT_EQ (s[k].y, 0.0f) << f[k];
        }
    }
}

TEST (VTEQHistory, SmoothingRisesFastAndFallsSlowly)
{
    VTEQHistory history;
    // Six blocks are 3072 samples, enough for exactly one frame of 2940, so the level seen next
    // comes from a single attack step.
    pushSine (history, 44100.0, 1000.0, 6);
    // This is a reference to the live spectrum, so the later push shows through it. The level to
    // compare with is therefore copied into first.
    const auto& smoothed = history.getSmoothedSpectrum (false);
    const auto& f = history.getBuilder().getDisplayFrequencies();
    // The first display point at or above 1 kHz.
    const size_t k = (size_t) (std::lower_bound (f.begin(), f.end(), 1000.0) - f.begin());
    const double first = smoothed[k];
    EXPECT_GT (first, 500.0);

    // Silence: one frame's release keeps (1 − 0.22076) of the level.
    std::vector<float> silence (2940, 0.0f);
    const float* channels[] = { silence.data() };
    // 132 samples were left over from the sine, so the second frame completes 2808 samples into
    // the silence. That is longer than the 2048-point FFT, and just one release step is applied.
    history.push (channels, 1, 2940, false);
    EXPECT_NEAR (smoothed[k] / first, 1.0 - history.getReleaseCoefficient(), 0.02);
}

TEST (VTEQHistory, OutputLevelsArePeakMagnitudesEvery882Samples)
{
    VTEQHistory history;
    history.spectrumEnabled = false;

    std::vector<float> left (882, 0.01f), right (882, 0.01f);
    left[100] = -0.5f;    // a negative peak counts
    right[800] = 0.25f;
    const float* channels[] = { left.data(), right.data() };

    history.push (channels, 2, 882, true);
    EXPECT_EQ (history.getLeftLevel().numReady(), 0) << "input blocks do not meter";

    // One sample short of a level point, with both peaks already inside.
    history.push (channels, 2, 881, false);
    EXPECT_EQ (history.getLeftLevel().numReady(), 0);
    // The 882nd sample comes in a one-channel block, yet both meters must finish their point
    // together, the right one with the peak it has held since sample 800.
    history.push (channels + 0, 1, 1, false);
    ASSERT_EQ (history.getLeftLevel().numReady(), 1);
    ASSERT_EQ (history.getRightLevel().numReady(), 1);
    EXPECT_NEAR (history.getLeftLevel().readNext(), 20.0f * std::log10 (0.5f), 1.0e-4f);
    EXPECT_NEAR (history.getRightLevel().readNext(), 20.0f * std::log10 (0.25f), 1.0e-4f);

    // One channel: the right meter stays at its floor.
    std::vector<float> mono (882, 0.5f);
    const float* monoChannels[] = { mono.data() };
    history.push (monoChannels, 1, 882, false);
    EXPECT_NEAR (history.getLeftLevel().readNext(), 20.0f * std::log10 (0.5f), 1.0e-4f);
    EXPECT_NEAR (history.getRightLevel().readNext(), -70.0f, 1.0e-4f);

    // Reading an empty queue gives the floor of -70 dB, so a reader needs no check of its own
    // first.
    EXPECT_EQ (history.getLeftLevel().readNext(), -70.0f) << "empty";
}

TEST (VTEQHistory, DisabledPartsProduceNothingAndResetEmptiesTheLevels)
{
    VTEQHistory history;
    history.levelsEnabled = false;
    history.spectrumEnabled = false;
    // 20 blocks are 10240 samples, enough for three frames and eleven level points if the parts
    // were on.
    pushSine (history, 44100.0, 1000.0, 20);
    EXPECT_EQ (history.getLeftLevel().numReady(), 0);
    EXPECT_EQ (history.getInputFifo().numReady(), 0);
    EXPECT_EQ (history.getOutputFifo().numReady(), 0);

    history.levelsEnabled = true;
    pushSine (history, 44100.0, 1000.0, 4);
    EXPECT_GT (history.getLeftLevel().numReady(), 0);
    history.reset();
    EXPECT_EQ (history.getLeftLevel().numReady(), 0);
    EXPECT_EQ (history.getRightLevel().numReady(), 0);
}

TEST (VTEQHistory, PushDoesNotAllocateAtAnyRate)
{
    const double rates[] = { 44100.0, 32000.0, 64000.0, 96000.0, 192000.0 };

    for (double fs : rates)
    {
        VTEQHistory history;
        history.setSampleRate (fs);
        std::vector<float> left (512, 0.0f), right (512, 0.0f);
        const float* channels[] = { left.data(), right.data() };
        std::vector<XY> in (501), out (501);

        // The counter starts after construction, the rate change and the test's own vectors, so
        // only work in the loop is counted.
        vgk::test::AllocationCounter counter;

        for (int b = 0; b < 200; ++b)
        {
            for (int i = 0; i < 512; ++i)
                left[(size_t) i] = right[(size_t) i] = (float) std::sin (0.01 * (b * 512 + i));

            history.push (channels, 2, 512, true);
            history.push (channels, 2, 512, false);
            history.readSpectra (in.data(), out.data(), 501);
        }

        EXPECT_EQ (counter.count(), 0u) << fs;
        // At 192 kHz the 200 blocks are 102400 samples, eight hops of 12800. Since out starts as
        // zeros, a positive value shows that a frame was delivered, without which the zero count
        // would prove little.
        EXPECT_GT (out[250].y, 0.0f) << "frames were built at " << fs;
    }
}

TEST (VTEQHistory, SurvivesExtremeInputs)
{
    VTEQHistory history;
    std::vector<XY> in (501), out (501);
    int badSpectrumValues = 0, spectra = 0;

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        history.push (ch, numChannels, n, true);
        history.push (ch, numChannels, n, false);

        if (history.readSpectra (in.data(), out.data(), 501))
        {
            ++spectra;

            // Values are counted as bad if they are NaN, infinite, negative, or non-zero but below
            // 1e-30, where a decay is sinking towards denormal numbers.
            for (int k = 0; k < 501; ++k)
                for (float v : { in[(size_t) k].y, out[(size_t) k].y })
                    if (! std::isfinite (v) || v < 0.0f || (v != 0.0f && v < 1.0e-30f))
                        ++badSpectrumValues;
        }

        // What the meters show goes back into the block, so it is checked too.
        const float l = history.getLeftLevel().readNext(), r = history.getRightLevel().readNext();

        // Overwriting is possible only now, after both pushes have read the block. An empty level
        // queue contributes the finite floor value.
        for (int i = 0; i < n; ++i)
            ch[0][i] = l;

        for (int c = 1; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                ch[c][i] = r;
    });

    // Guards the count below: without spectra it would be zero for lack of anything to check.
    EXPECT_GT (spectra, 10);
    EXPECT_EQ (badSpectrumValues, 0);
}

TEST (VTEQHistory, NoToneAboveTheSplineFallsBetweenDisplayPoints)
{
    // Above 5 kHz the display points lie several bins apart; a tone anywhere between two
    // of them must still show at (nearly) its full height.
    for (double hz = 6000.0; hz < 6400.0; hz += 23.0)
    {
        VTEQHistory history;
        // Twelve blocks are 6144 samples, two frames. Neighbouring display points differ by a
        // factor of about 1.0139, so near 6 kHz they are some 83 Hz or nearly four bins apart, and
        // the 23 Hz steps place tones at many positions between them.
        pushSine (history, 44100.0, hz, 12);
        const auto s = newestOutputSpectrum (history);
        EXPECT_GT (s[(size_t) peakIndex (s)].y, 0.85 * 1024.0) << hz;
    }
}

TEST (VTEQHistory, AReaderSideClearEmptiesTheQueuesAndTheAudioSideZeroesItsSpectraBeforeItsNextPush)
{
    VTEQHistory history;
    history.setSampleRate (44100.0);
    pushSine (history, 44100.0, 1000.0, 40);
    ASSERT_GT (history.getInputFifo().numReady(), 0);
    ASSERT_GT (history.getLeftLevel().numReady(), 0);
    // A copy, so that it can be compared with the live spectrum after the clear.
    const auto peak = *std::max_element (history.getSmoothedSpectrum (true).begin(), history.getSmoothedSpectrum (true).end());
    ASSERT_GT (peak, 0.0);

    // The reader may empty the queues, but it only leaves a request for the spectra, which belong
    // to the side that pushes. Zeroing them here could collide with a push in progress.
    history.clearFromReader();
    EXPECT_EQ (history.getInputFifo().numReady(), 0);
    EXPECT_EQ (history.getOutputFifo().numReady(), 0);
    EXPECT_EQ (history.getLeftLevel().numReady(), 0);
    EXPECT_EQ (history.getRightLevel().numReady(), 0);
    EXPECT_TRUE (history.isClearPending()) << "the audio side's buffers are its own until it pushes";
    EXPECT_EQ (*std::max_element (history.getSmoothedSpectrum (true).begin(), history.getSmoothedSpectrum (true).end()), peak);

    // The next block starts from silence: a tiny input leaves a tiny spectrum, no old peak.
    std::vector<float> quiet (64, 1.0e-6f);
    // 64 samples cannot complete a hop even if the position were kept: 40 blocks leave 2840, and
    // 2904 is still below 2940. The exact zero checked below is therefore the cleared state, not a
    // newly built frame.
    const float* channels[] = { quiet.data() };
    vgk::test::AllocationCounter counter;
    history.push (channels, 1, 64, true);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_FALSE (history.isClearPending());
    EXPECT_EQ (*std::max_element (history.getSmoothedSpectrum (true).begin(), history.getSmoothedSpectrum (true).end()), 0.0);
}
