// The reverb's FFT convolution: exact against a direct convolution for calls of any length
// and responses of any length, through every stage of partitions, with nothing allocated;
// the response's levelling and resampling; the crossfade to a new engine and the engines
// handed back for freeing; nothing allocated on the audio side.

#include "fx/PartitionedConvolution.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> noise (int n, std::uint32_t seed)
{
    return vgk::test::halfScaleNoise (n, seed);
}

/** A decaying stereo response whose channels differ. */
juce::AudioBuffer<float> response (int length)
{
    return vgk::test::decayingNoiseResponse (length, 7u, 3.0f);
}

// The reference result: each output sums x[n - k] * h[k] directly, with input before the start
// taken as zero. It returns as many samples as x, so the tail after the input ends is left out.
// The sum is kept in double and rounded once, which keeps its own error small beside the tolerance
// used.
std::vector<float> direct (const std::vector<float>& x, const float* h, int length)
{
    std::vector<float> y (x.size(), 0.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (int k = 0; k < length && k <= (int) n; ++k)
            sum += (double) x[n - (size_t) k] * h[k];
        y[n] = (float) sum;
    }
    return y;
}

/** Runs `numChannels` (1 or 2) channels through the engine in calls whose lengths cycle
    through `calls`; counts what the calls allocate into `allocations`. */
std::vector<std::vector<float>> run (PartitionedConvolution& engine, const std::vector<float>& left,
                                     const std::vector<float>& right, const std::vector<int>& calls,
                                     int numChannels = 2, std::size_t* allocations = nullptr)
{
    std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> (left.size(), 0.0f));
    // Created after the output vectors, so their storage is not counted, only what happens in the
    // loop.
    vgk::test::AllocationCounter counter;
    size_t start = 0;
    for (size_t c = 0; start < left.size(); ++c)
    {
        // The last call takes what is left: 14000 samples in calls of 512 end with one of 176.
        const int n = (int) std::min ((size_t) calls[c % calls.size()], left.size() - start);
        const float* in[] = { left.data() + start, right.data() + start };
        // For one channel the second pointer repeats the first, which keeps the index inside out;
        // numChannels tells the engine how many to use.
        float* o[] = { out[0].data() + start, out[(size_t) numChannels - 1].data() + start };
        engine.process (in, o, numChannels, n);
        start += (size_t) n;
    }
    if (allocations != nullptr)
        *allocations = counter.count();
    return out;
}

std::vector<std::vector<float>> runStereo (PartitionedConvolution& engine, const std::vector<float>& left,
                                           const std::vector<float>& right, const std::vector<int>& calls)
{
    return run (engine, left, right, calls);
}

float worstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (PartitionedConvolution, MatchesADirectConvolutionForEveryCallSizeAndResponseLength)
{
    // Responses shorter than the smallest partition, ending exactly on a stage's edge (the
    // 64-frame plan's first stage ends at 256, the head at 2048) and long enough for several
    // partitions of the largest stage; calls of one size, and calls of varying length up to
    // the most the engine was built for; two channels, then the left one alone.
    struct Calls { int maxCall; std::vector<int> lengths; };
    const Calls callPlans[] = {
        { 1, { 1 } },     { 7, { 7 } },       { 64, { 64 } },     { 100, { 100 } },
        { 512, { 512 } }, { 2048, { 2048 } },
        { 64, { 64, 1, 63, 30 } },
        { 512, { 17, 512, 1, 300, 511 } },
        { 2048, { 2048, 5, 1500, 64, 2047 } },
    };
    const int lengths[] = { 40, 256, 2048, 9000 };
    // The input outlasts the longest response, 9000 frames, by 5000, so its last partitions are
    // reached too. Separate seeds make a mix-up of left and right show.
    const auto left = noise (14000, 1), right = noise (14000, 2);

    for (const int length : lengths)
    {
        const auto r = response (length);
        // The engine is given the raw response and levels it, so the direct convolution has to use
        // the levelled copy. With equal rates the frame count stays at length.
        const auto levelled = PartitionedConvolution::prepareImpulse (r, 44100.0, 44100.0);
        const auto expectedLeft = direct (left, levelled.getReadPointer (0), length);
        const auto expectedRight = direct (right, levelled.getReadPointer (1), length);

        for (const auto& plan : callPlans)
        {
            SCOPED_TRACE (testing::Message() << "response of " << length << " frames, calls of up to "
                                             << plan.maxCall << " (" << plan.lengths.size() << " lengths)");
            PartitionedConvolution engine (r, 44100.0, 44100.0, plan.maxCall);
            // Starts at 1 so that the check for 0 fails if run does not write the count.
            std::size_t allocations = 1;
            const auto stereo = run (engine, left, right, plan.lengths, 2, &allocations);
            EXPECT_LT (worstDifference (stereo[0], expectedLeft), 2e-5f);
            EXPECT_LT (worstDifference (stereo[1], expectedRight), 2e-5f);
            EXPECT_EQ (allocations, 0u) << "processing allocates and frees nothing";

            // The mono pass reuses this engine, so any history left by the stereo pass would break
            // the match. An exact match can be asked for because both passes use the same call
            // lengths.
            engine.reset();
            const auto mono = run (engine, left, right, plan.lengths, 1);
            EXPECT_EQ (worstDifference (mono[0], stereo[0]), 0.0f) << "a reset leaves no tail; mono is the left";
        }
    }
}

TEST (PartitionedConvolution, LevelsTheLouderChannelAndResamples)
{
    juce::AudioBuffer<float> click (1, 100);
    // A new AudioBuffer's samples are not set to zero, and leftovers would change the energy that
    // sets the level.
    click.clear();
    click.setSample (0, 10, 0.7f);
    const auto levelled = PartitionedConvolution::prepareImpulse (click, 44100.0, 44100.0);
    // The gain here is 0.125 / 0.7, about 0.179. It brings the sum of squares to 0.125 squared, or
    // 1/64, the same figure as the energy bound below.
    EXPECT_FLOAT_EQ (levelled.getSample (0, 10), 0.125f) << "one click levels to an eighth";

    const auto r = response (44100);
    const auto at88 = PartitionedConvolution::prepareImpulse (r, 44100.0, 88200.0);
    EXPECT_EQ (at88.getNumSamples(), 88200);
    EXPECT_EQ (at88.getNumChannels(), 2);
    float energy = 0.0f;
    for (int i = 0; i < at88.getNumSamples(); ++i)
        energy += at88.getSample (0, i) * at88.getSample (0, i);
    // Only an upper limit, so it holds whichever channel is the louder; the margin covers rounding
    // over 88200 terms.
    EXPECT_LE (energy, 1.0f / 64.0f + 1e-4f);

    PartitionedConvolution engine (r, 44100.0, 88200.0, 512);
    EXPECT_EQ (engine.getImpulseLength(), 88200);
}

TEST (PartitionedConvolution, MonoCallsUseTheLeftResponse)
{
    const auto r = response (3000);
    PartitionedConvolution stereo (r, 44100.0, 44100.0, 256), mono (r, 44100.0, 44100.0, 256);
    const auto x = noise (6144, 3);
    const auto both = runStereo (stereo, x, x, { 256 });
    std::vector<float> out (x.size());
    for (size_t start = 0; start < x.size(); start += 256)
    {
        // Each array has one pointer, so the engine must not touch a second channel when told
        // there is one. The 6144 samples make exactly 24 calls, so none runs past the end.
        const float* in[] = { x.data() + start };
        float* o[] = { out.data() + start };
        mono.process (in, o, 1, 256);
    }
    EXPECT_EQ (worstDifference (out, both[0]), 0.0f);
}

TEST (CrossfadingConvolution, FadesToANewEngineAndHandsTheOldOneBackWithoutAllocating)
{
    constexpr double rate = 44100.0;
    CrossfadingConvolution convolution;
    convolution.prepare (rate, 512);

    juce::AudioBuffer<float> one (2, 1), two (2, 1);
    one.setSample (0, 0, 1.0f);
    one.setSample (1, 0, 1.0f);
    two.setSample (0, 0, -1.0f);
    two.setSample (1, 0, -1.0f);
    // A one-sample response is just a gain, levelled from 1 to 0.125, so a constant input of 1
    // gives a constant 0.125, or -0.125 from the second engine. The fade's weights can then be
    // read straight off the output.
    convolution.installNow (std::make_unique<PartitionedConvolution> (one, rate, rate, 512));
    EXPECT_EQ (convolution.getCurrentImpulseLength(), 1);

    std::vector<float> ones (512, 1.0f), outL (512), outR (512);
    const float* in[] = { ones.data(), ones.data() };
    float* out[] = { outL.data(), outR.data() };
    convolution.process (in, out, 2, 512);
    EXPECT_FLOAT_EQ (outL[100], 0.125f);

    // Building an engine allocates, so it is done before counting starts.
    auto next = std::make_unique<PartitionedConvolution> (two, rate, rate, 512);
    const int fade = (int) std::floor (0.05 * rate);   // 2205 frames
    std::vector<float> heard;
    // Six blocks give 3072 frames: the fade of 2205 ends in the fifth and leaves 867 frames of the
    // new engine alone.
    heard.reserve (6 * 512);
    {
        vgk::test::AllocationCounter counter;
        ASSERT_TRUE (convolution.offer (next));
        EXPECT_EQ (next, nullptr);
        for (int block = 0; block < 6; ++block)
        {
            convolution.process (in, out, 2, 512);
            heard.insert (heard.end(), outL.begin(), outL.end());   // reserved: no allocation
        }
        EXPECT_EQ (counter.count(), 0u) << "the audio side allocates and frees nothing";
    }

    // A linear fade from +0.125 to -0.125 over 50 ms, then the new engine alone.
    EXPECT_NEAR (heard[0], 0.125f * (1.0f - 2.0f / (float) fade), 1e-6f);
    // At frame 1102 the new engine's weight is 1103/2205, just over half, so the opposite outputs
    // almost cancel.
    EXPECT_NEAR (heard[(size_t) fade / 2], 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ (heard[(size_t) fade + 10], -0.125f);
    EXPECT_FALSE (convolution.isCrossfading());

    // The finished fade leaves the old engine waiting. The first take passes it to the caller, to
    // be destroyed outside process, and a second take finds nothing.
    ASSERT_TRUE (convolution.hasRetired());
    auto old = convolution.takeRetired();
    ASSERT_NE (old, nullptr);
    EXPECT_EQ (convolution.takeRetired(), nullptr);
}

TEST (CrossfadingConvolution, RefusesANewEngineDuringAFadeAndFadesInFromSilence)
{
    constexpr double rate = 48000.0;
    CrossfadingConvolution convolution;
    convolution.prepare (rate, 256);
    juce::AudioBuffer<float> click (2, 1);
    click.setSample (0, 0, 1.0f);
    click.setSample (1, 0, 1.0f);

    std::vector<float> ones (256, 1.0f), outL (256), outR (256);
    const float* in[] = { ones.data(), ones.data() };
    float* out[] = { outL.data(), outR.data() };
    convolution.process (in, out, 2, 256);
    EXPECT_EQ (outL[10], 0.0f) << "no engine: silence, never the input";

    auto first = std::make_unique<PartitionedConvolution> (click, rate, rate, 256);
    auto second = std::make_unique<PartitionedConvolution> (click, rate, rate, 256);
    ASSERT_TRUE (convolution.offer (first));
    EXPECT_FALSE (convolution.offer (second)) << "one crossfade at a time";
    // An accepted offer empties the caller's pointer, but a refused one leaves it alone, so the
    // same engine can be offered again at the end of this test.
    EXPECT_NE (second, nullptr);

    convolution.process (in, out, 2, 256);
    // A 50 ms fade at 48000 Hz takes 2400 frames, so this block climbs only from about 0.00005 to
    // 0.013.
    EXPECT_LT (outL[0], 0.001f);
    EXPECT_GT (outL[255], outL[0]);

    convolution.reset();   // ends the fade at once
    convolution.process (in, out, 2, 256);
    // Had the fade gone on, this frame would be the 267th of 2400 and give about 0.014 instead of
    // the full level.
    EXPECT_FLOAT_EQ (outL[10], 0.125f);
    EXPECT_TRUE (convolution.offer (second));
}
