/*
 * Checks that audio made at 44.1 or 48 kHz reaches a host at other rates with its pitch, level and
 * timing kept. Some tests drive a converter directly, some render a sine end to end and measure
 * its spectrum, and those on RendererFixture follow host frame counts and message offsets into
 * engine frames. The converters hold state between calls, so a caller asks how much input the next
 * output needs, supplies that much, and may get a different answer for the same output count
 * later. Calling create again moves the same renderer and engine to a new rate, which the loops
 * over rates rely on.
 */
#include "EngineTestSupport.h"
#include "engine/SRCChain.h"
#include "engine/SRCCoefficients.h"
#include "engine/SincResampler.h"
#include "engine/VTRenderer.h"
#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace vgk::test;

namespace
{
struct ToneMeasure
{
    double peakHz = 0;
    double levelDb = 0;     // relative to the generated amplitude
    double worstSpurDb = 0; // largest component away from the tone, relative to it
    double engineRate = 0;
};

/** Renders a sine through the engine and the renderer at a host rate and measures the host
    output with a Blackman-Harris window (tone placed on an analysis bin). */
ToneMeasure measureTone (int hostRate, double toneHz, int hostBlock = 480, int numChannels = 2)
{
    constexpr int order = 14;
    constexpr int n = 1 << order;

    // The sine passes through the same path as real voices: the engine calls them at its own rate
    // and the renderer converts the result to hostRate.
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    SineVoices voices;
    engine.setVoices (&voices);
    VTRenderer renderer;
    renderer.create (hostRate, engine);

    // Rounding to a bin gives the window a whole number of cycles, so the peak is read without
    // leakage error. For 1000 Hz at 88200 Hz, 1000 * 16384 / 88200 = 185.8 becomes bin 186, and
    // the tone actually played is 1001.3 Hz.
    const int bin = (int) std::lround (toneHz * n / hostRate);
    const double f = (double) bin * hostRate / n;
    const float amplitude = 0.5f;
    // The engine rate is known once create has run, so the sine can only be set after it; with the
    // host rate here the pitch would be off by the conversion ratio.
    voices.setSine (f, renderer.getEngineRate(), amplitude);

    std::vector<float> out[2];
    for (auto& o : out)
        o.assign ((size_t) (n + 3 * n / 4), 0.0f);

    // Odd host blocks, so the converters carry state across uneven chunks.
    for (int pos = 0; pos < (int) out[0].size(); pos += hostBlock)
    {
        const int len = std::min (hostBlock, (int) out[0].size() - pos);
        // Both pointers are valid even when numChannels is 1; the analysis below reads the first
        // channel alone.
        float* ch[2] = { out[0].data() + pos, out[1].data() + pos };
        renderer.render (ch, numChannels, len);
    }

    // JUCE's frequency-only transform works in place and needs room for twice the transform size,
    // although only the first n values are input.
    std::vector<float> data ((size_t) 2 * n, 0.0f);
    // The first 3 * n / 4 = 12288 frames are left out of the analysis, so the converters' start-up
    // transient does not count as spurious tones.
    const size_t skip = out[0].size() - (size_t) n;
    double windowSum = 0;
    for (int i = 0; i < n; ++i)
    {
        const double x = 2.0 * 3.14159265358979323846 * i / n;
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        windowSum += w;
        data[(size_t) i] = (float) (out[0][skip + (size_t) i] * w);
    }

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    // Bin 0 is left out of the search, so an offset at DC cannot be taken for the tone.
    int peak = 1;
    for (int k = 1; k < n / 2; ++k)
        if (data[(size_t) k] > data[(size_t) peak])
            peak = k;

    ToneMeasure m;
    m.engineRate = renderer.getEngineRate();
    m.peakHz = (double) peak * hostRate / n;
    const double tone = data[(size_t) bin];
    // A windowed sine of amplitude A peaks at A * windowSum / 2 in the spectrum, so doubling and
    // dividing by windowSum gives A back. A tone of 0.5 that passes unchanged therefore reads 0
    // dB.
    m.levelDb = 20.0 * std::log10 (2.0 * tone / windowSum / amplitude);

    // The tiny start value keeps the logarithm finite if every bin searched is exactly zero.
    double worst = 1e-30;
    // The window spreads a component over about four bins on either side. Starting at bin 4 skips
    // what DC spreads, and the gap of eight bins skips the tone's own skirt, so what remains is
    // images, aliases and noise.
    for (int k = 4; k < n / 2; ++k)
        if (std::abs (k - bin) > 8)
            worst = std::max (worst, (double) data[(size_t) k]);
    m.worstSpurDb = 20.0 * std::log10 (worst / tone);
    return m;
}

// One row of the measurement table. The tone has to lie below half the host rate, since the
// analysis reads bins below n / 2 only.
struct ToneCase
{
    int hostRate;
    int engineRate;
    double toneHz;
    double expectedLevelDb;   // the chain's passband droop at this tone
    double levelToleranceDb;
    double spurFloorDb;       // largest image or alias allowed anywhere in the host band
};

// The fixed half-band chains reach about -54 dB of image rejection with their four
// coefficients; the polyphase chains and the sinc resampler do far better.
constexpr double halfBandFloor = -50.0;
constexpr double polyphaseFloor = -70.0;
constexpr double sincFloor = -100.0;

// The rows cover the polyphase, half-band and sinc routes. Only the 32 and 64 kHz rows expect a
// loss: 12 kHz at a 32 kHz host comes out 2.24 dB low, about 0.77 of its amplitude, and that loss
// is part of the expected sound rather than an error.
const ToneCase toneCases[] = {
    { 32000, 48000, 1000.0, 0.0, 0.1, polyphaseFloor },
    { 32000, 48000, 5000.0, -0.37, 0.1, polyphaseFloor },
    { 32000, 48000, 12000.0, -2.24, 0.2, polyphaseFloor },
    { 64000, 48000, 1000.0, 0.0, 0.1, polyphaseFloor },
    { 64000, 48000, 12000.0, -0.56, 0.2, polyphaseFloor },
    { 88200, 44100, 1000.0, 0.0, 0.05, halfBandFloor },
    { 88200, 44100, 12000.0, 0.0, 0.05, halfBandFloor },
    { 96000, 48000, 5000.0, 0.0, 0.05, halfBandFloor },
    { 176400, 44100, 5000.0, 0.0, 0.05, halfBandFloor },
    { 192000, 48000, 12000.0, 0.0, 0.05, halfBandFloor },
    { 22050, 44100, 1000.0, 0.0, 0.05, sincFloor },
    { 22050, 44100, 8000.0, 0.0, 0.05, sincFloor },
    { 11025, 44100, 1000.0, 0.0, 0.05, sincFloor },
    { 8000, 48000, 1000.0, 0.0, 0.05, sincFloor },
    { 37800, 44100, 12000.0, 0.0, 0.05, sincFloor },
    { 50000, 48000, 5000.0, 0.0, 0.05, sincFloor },
    { 352800, 44100, 12000.0, 0.0, 0.05, sincFloor },
    { 384000, 48000, 1000.0, 0.0, 0.05, sincFloor },
    { 47999, 48000, 5000.0, 0.0, 0.05, sincFloor },   // too many phases: interpolated tables
    { 44056, 44100, 12000.0, 0.0, 0.05, sincFloor },
};
} // namespace

TEST (RateConversion, SineKeepsItsFrequencyAndLevelWithoutAliasesThroughEveryChain)
{
    for (const auto& c : toneCases)
    {
        const auto m = measureTone (c.hostRate, c.toneHz);
        // One bin is the finest step peakHz can take: 1.95 Hz at 32 kHz and 23.4 Hz at 384 kHz.
        // The played tone is itself up to half a bin from toneHz, so a tighter tolerance would
        // fail without cause.
        const double binWidth = (double) c.hostRate / (1 << 14);
        const std::string name = std::to_string (c.hostRate) + " Hz, tone " + std::to_string ((int) c.toneHz);

        EXPECT_EQ (m.engineRate, c.engineRate) << name;
        EXPECT_NEAR (m.peakHz, c.toneHz, binWidth) << name;
        EXPECT_NEAR (m.levelDb, c.expectedLevelDb, c.levelToleranceDb) << name;
        EXPECT_LT (m.worstSpurDb, c.spurFloorDb) << name;
    }
}

TEST (RateConversion, MonoOutputMatchesTheStereoLeftChannel)
{
    // One rate for each kind of converter, since each has its own mono and stereo processing:
    // polyphase at 32 kHz, half-band at 96 kHz and sinc at 22.05 kHz.
    for (int rate : { 32000, 96000, 22050 })
    {
        const auto stereo = measureTone (rate, 1000.0, 480, 2);
        const auto mono = measureTone (rate, 1000.0, 480, 1);
        EXPECT_NEAR (mono.levelDb, stereo.levelDb, 1e-6) << rate;
        EXPECT_NEAR (mono.worstSpurDb, stereo.worstSpurDb, 1e-3) << rate;
    }
}

// The comparisons are exact because a coefficient that is off in its last bit already changes the
// filter's output.
TEST (RateConversion, AllpassCoefficientsAreTheTableFloats)
{
    EXPECT_EQ (halfBandAllpassPaths[0][0], (float) 0.11079999804496765);
    EXPECT_EQ (halfBandAllpassPaths[0][1], (float) 0.642799973487854);
    EXPECT_EQ (halfBandAllpassPaths[1][0], (float) 0.3650999963283539);
    EXPECT_EQ (halfBandAllpassPaths[1][1], (float) 0.8852999806404114);

    // The flat table takes the two paths in turn: [0][0], [1][0], [0][1], [1][1]. Filling it path
    // by path would hand the second path's first coefficient to the wrong filter.
    const float interleaved[] = { 0.11079999804496765f, 0.3650999963283539f, 0.642799973487854f, 0.8852999806404114f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (halfBandAllpassCoefficients[i], interleaved[i]);
}

TEST (RateConversion, PolyphaseDecimatorPhaseTablesAndInputCounts)
{
    // Two outputs are made from three inputs. The first needs two inputs and the second one more,
    // so 1024 outputs are 512 such pairs and need 512 * 3 = 1536 inputs.
    PolyphaseDecimator d (2, 3, std::make_shared<SRCFilter> (96000.0, 18000.0, 6));
    EXPECT_EQ (d.getPhaseStart(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (d.getInputsPerOutput(), (std::vector<int> { 2, 1 }));
    EXPECT_EQ (d.requiredInput (1), 2);
    EXPECT_EQ (d.requiredInput (2), 3);
    EXPECT_EQ (d.requiredInput (1024), 1536);

    // After one output the next one needs a single input frame.
    float in[2] = { 0, 0 }, out[1];
    // The decimator now stands at its second phase. One output takes the remaining single input,
    // and two outputs take that one and the two of the next pair's first output, three in all.
    d.processMono (in, 2, out, 1);
    EXPECT_EQ (d.requiredInput (1), 1);
    EXPECT_EQ (d.requiredInput (2), 3);
}

TEST (RateConversion, OddOutputCountsJoinWithoutAGap)
{
    // A small spike on every seventh sample rides on the sine, so a sample lost, repeated or
    // shifted at a join changes the result clearly.
    std::vector<float> input (1000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) std::sin (0.05 * (double) i) + (i % 7 == 0 ? 0.3f : 0.0f);

    TwoXInterpolator whole;
    std::vector<float> expected (2000);
    whole.processMono (input.data(), 1000, expected.data(), 2000);

    TwoXInterpolator pieces;
    std::vector<float> got;
    int consumed = 0;
    // The odd counts stop in the middle of an output pair. One output uses one input and leaves
    // its partner pending; the next seven are that partner and six from three new inputs, which
    // makes eight outputs from four inputs.
    const int chunks[] = { 1, 7, 2, 333, 101, 1000 };
    for (int k = 0; got.size() < 2000; ++k)
    {
        // The list is run through twice, and the last count is cut from 1000 to 112 so that the
        // total is exactly 2000.
        const int outCount = std::min (chunks[k % 6], 2000 - (int) got.size());
        const int need = pieces.requiredInput (outCount);
        std::vector<float> out ((size_t) outCount);
        pieces.processMono (input.data() + consumed, need, out.data(), outCount);
        consumed += need;
        got.insert (got.end(), out.begin(), out.end());
        // Two outputs come from each input, so one is held back exactly when the total delivered
        // so far is odd.
        EXPECT_EQ (pieces.getPending(), (int) (got.size() % 2)) << k;
    }

    ASSERT_EQ (got.size(), expected.size());
    // Equality is exact: cutting the output into pieces must run the same arithmetic on the same
    // state, not merely come close.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ (got[i], expected[i]) << i;
}

TEST (RateConversion, EngineRatesOfHostRates)
{
    // Whole multiples and fractions keep to their family: 352800 is 8 * 44100 and 16000 is 48000 /
    // 3. 32000 and 64000 are 2/3 and 4/3 of 48000. Others here go to the closer rate, as 37800
    // does to 44100, and 1, which divides both, gives 44100.
    const std::pair<int, int> cases[] = {
        { 32000, 48000 }, { 44100, 44100 }, { 48000, 48000 }, { 64000, 48000 }, { 88200, 44100 },
        { 96000, 48000 }, { 176400, 44100 }, { 192000, 48000 }, { 22050, 44100 }, { 11025, 44100 },
        { 24000, 48000 }, { 16000, 48000 }, { 8000, 48000 }, { 37800, 44100 }, { 50000, 48000 },
        { 352800, 44100 }, { 384000, 48000 }, { 47999, 48000 }, { 1, 44100 },
    };
    for (auto [host, engineRate] : cases)
        EXPECT_EQ (SRCChain::engineRateFor (host), engineRate) << host;
}

// ----- the renderer -----------------------------------------------------------------------------

namespace
{
// An engine with a recording control module and configurator, so that tests can see which messages
// fired at which engine sample and how long the engine's blocks were. The engine is declared first
// because the module is built on it, and so it is also destroyed after it.
struct RendererFixture : ::testing::Test
{
    VTSamplerEngine engine { 2, 4096, nullptr, nullptr };
    RecordingControlModule module { engine };
    RecordingConfigurator configurator;
    VTRenderer renderer;
    std::vector<float> left = std::vector<float> (8192, 0.0f), right = std::vector<float> (8192, 0.0f);

    RendererFixture() { engine.setConfigurator (&configurator); }

    // Renders to the start of the buffers on each call, over the previous output; frames may be at
    // most 8192, the size of the buffers.
    void render (int frames)
    {
        float* ch[2] = { left.data(), right.data() };
        renderer.render (ch, 2, frames);
    }
};
} // namespace

TEST_F (RendererFixture, EngineRatesRenderStraightIntoTheHostBuffer)
{
    for (int rate : { 44100, 48000 })
    {
        renderer.create (rate, engine);
        EXPECT_FALSE (renderer.isConverting());
        EXPECT_EQ (engine.getSampleRate(), (float) rate);
        EXPECT_EQ (engine.getPositionScale(), 1.0f);

        // The engine and module are reused for the second rate, so what the first pass left has to
        // go or the count of fired messages would be wrong.
        engine.clearControlMessages();
        module.fired.clear();
        engine.addControlMessage (noteOn (60, 301));
        render (512);
        ASSERT_EQ (module.fired.size(), 1u);
        EXPECT_EQ (module.fired[0].sample, 301);
    }
}

TEST_F (RendererFixture, At96kHzAMessageAtHostOffset301FiresAtEngineSample150)
{
    renderer.create (96000.0, engine);
    EXPECT_TRUE (renderer.isConverting());
    EXPECT_EQ (engine.getSampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ (engine.getPositionScale(), 0.5f);

    engine.addControlMessage (noteOn (60, 301));
    render (1024);
    ASSERT_EQ (module.fired.size(), 1u);
    EXPECT_EQ (module.fired[0].subBlock, 0);
    // The offset is scaled and cut to a whole frame: 301 * 0.5 = 150.5 becomes 150.
    EXPECT_EQ (module.fired[0].sample, 150);

    // And its MIDI echo lands back at (about) its host position.
    auto& out = engine.getMidiOut();
    ASSERT_EQ (out.getNumEvents(), 1);
    // Scaling back gives 150 / 0.5 = 300. The half frame cut off on the way in is not recovered,
    // hence one host sample less than 301.
    EXPECT_EQ ((*out.begin()).samplePosition, 300);
}

TEST_F (RendererFixture, At88200HzA1500FrameBlockRendersAs512And238EngineFrames)
{
    renderer.create (88200.0, engine);
    render (1500);
    // The host block is taken in chunks of up to 1024 frames: 1024 host frames need 512 engine
    // frames, and the remaining 476 need 238.
    EXPECT_EQ (configurator.blockLengths, (std::vector<int> { 512, 238 }));
}

TEST_F (RendererFixture, At32kHzA1024FrameChunkNeeds1536EngineFrames)
{
    renderer.create (32000.0, engine);
    EXPECT_EQ (renderer.engineFramesFor (1024), 1536);
    render (1024);
    // The engine renders at most 512 frames at a time here, so the 1536 frames for one host chunk
    // arrive as three blocks.
    EXPECT_EQ (configurator.blockLengths, (std::vector<int> { 512, 512, 512 }));
}

/** The left channel of a 1 kHz sine (amplitude 0.5) made at 48 kHz and rendered at 64 kHz in
    host blocks of the given lengths, taken in turn until `frames` are rendered. */
static std::vector<float> sineAt64kHz (int frames, std::initializer_list<int> blocks)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    SineVoices voices;
    voices.setSine (1000.0, 48000.0, 0.5f);
    engine.setVoices (&voices);
    VTRenderer renderer;
    renderer.create (64000.0, engine);

    std::vector<float> left ((size_t) frames), right ((size_t) frames);
    const std::vector<int> lengths (blocks);
    for (int pos = 0, turn = 0; pos < frames; ++turn)
    {
        // The last block is cut to what is left: in steps of 480, 92150 frames end with a block of
        // 470.
        const int len = std::min (lengths[(size_t) turn % lengths.size()], frames - pos);
        float* ch[2] = { left.data() + pos, right.data() + pos };
        renderer.render (ch, 2, len);
        pos += len;
    }
    engine.setVoices (nullptr);
    return left;
}

TEST_F (RendererFixture, At64kHzLargeAndOddBlocksSoundAsSmallBlocksDo)
{
    // The interpolator feeds the decimator 1536 frames per 1024-frame chunk.
    renderer.create (64000.0, engine);
    // Going back through the stages, 1024 frames at 64 kHz take 1536 at 96 kHz, and those take 768
    // at 48 kHz.
    EXPECT_EQ (renderer.engineFramesFor (1024), 768);
    ASSERT_NE (renderer.getChain(), nullptr);
    EXPECT_GE (renderer.getChain()->getMaxInput(), 768);

    // Blocks far larger than a chunk and odd ones: every stage's output fits its buffer (the
    // address checker sees an overrun), and the converters carry their state across chunks,
    // so the sound is that of small even blocks.
    const int frames = 10 * (8192 + 1023);
    const auto large = sineAt64kHz (frames, { 8192, 1023 });
    const auto reference = sineAt64kHz (frames, { 480 });
    float worst = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < large.size(); ++i)
    {
        worst = std::max (worst, std::abs (large[i] - reference[i]));
        // Only the second half counts, when the start-up has passed. At 64 samples per cycle the
        // largest sample is within 0.2 percent of the true peak, well inside the tolerance.
        if (i > large.size() / 2)
            peak = std::max (peak, std::abs (large[i]));
    }
    EXPECT_LT (worst, 1.0e-5f);
    EXPECT_NEAR (peak, 0.5f, 0.01f) << "the sine comes through at its level";
}

TEST_F (RendererFixture, BypassAdvancesTheControlClockByEngineFrames)
{
    renderer.create (96000.0, engine);
    const auto before = module.getSampleClock();
    renderer.advanceBypassed (1024);
    EXPECT_EQ (module.getSampleClock() - before, 512);

    renderer.create (44100.0, engine);
    renderer.advanceBypassed (1000);
    // Creating the renderer anew does not reset the module's clock: the 512 frames from before and
    // 1000 frames at ratio 1 add up to 1512.
    EXPECT_EQ (module.getSampleClock() - before, 1512);
}

TEST_F (RendererFixture, RenderingAllocatesNothingAtAnyRate)
{
    SineVoices voices;
    engine.setVoices (&voices);

    for (int rate : { 32000, 44100, 64000, 88200, 96000, 176400, 192000, 22050, 50000, 384000 })
    {
        renderer.create (rate, engine);
        voices.setSine (1000.0, renderer.getEngineRate(), 0.5f);
        // The warm-up uses the largest block of the loop below, so buffers that grow on first use
        // have grown before the counting starts.
        render (4096); // warm-up

        AllocationCounter counter;
        for (int block = 0; block < 20; ++block)
        {
            // The message lists and the record are emptied each round; left to pile up, they would
            // outgrow their storage and allocate within the counted stretch.
            engine.clearControlMessages();
            engine.getMidiOut().clear();
            module.fired.clear();
            engine.addControlMessage (noteOn (60, 17));
            render (block % 3 == 0 ? 4096 : 333);
        }
        EXPECT_EQ (counter.count(), 0u) << rate;
    }
    engine.setVoices (nullptr);
}

TEST (RateConversion, ConvertersSurviveExtremeInputs)
{
    for (int rate : { 32000, 64000, 88200, 96000, 176400, 192000, 22050, 50000, 384000 })
    {
        // The chain is driven without a renderer, so no call may ask for more than the 1024 output
        // frames it was built for; getMaxInput gives the scratch size that goes with that.
        SRCChain chain (rate, 1024);
        std::vector<float> scratch[2];
        for (auto& s : scratch)
            s.assign ((size_t) chain.getMaxInput(), 0.0f);

        SCOPED_TRACE (rate);
        expectSurvivesExtremeInputs ([&] (float* const* channels, int numChannels, int numFrames)
        {
            // The block's samples are the engine input (repeated when the chain needs more).
            const int need = chain.requiredInput (numFrames);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < need; ++i)
                    scratch[c][(size_t) i] = channels[c][i % numFrames];

            const float* in[2] = { scratch[0].data(), scratch[1].data() };
            // The output is written over the block's own channels, which is why the input was
            // copied to scratch first.
            chain.processStereo (in, need, channels, numFrames);
        }, 2, 1024, 8);
    }
}

TEST_F (RendererFixture, AMessageOnTheLastHostSampleFiresInEveryBlockAtEveryRate)
{
    for (int rate : { 32000, 64000, 88200, 96000, 176400, 192000, 22050, 37800, 44056, 50000, 384000, 47999 })
    {
        renderer.create (rate, engine);
        int fired = 0;
        // At 96 kHz, 517 host frames take 259 engine frames, or 258 when one output is still
        // pending. Host sample 516 scales to 258, which is past the last frame of the shorter
        // block, yet the message still has to fire in it.
        for (int block = 0; block < 300; ++block)
        {
            const int frames = block % 2 == 0 ? 1024 : 517;
            engine.clearControlMessages();
            engine.getMidiOut().clear();
            module.fired.clear();
            engine.addControlMessage (noteOn (60, frames - 1));
            engine.addControlMessage (noteOn (61, frames)); // past the block: never
            render (frames);
            fired += (int) module.fired.size();
            ASSERT_LE (module.fired.size(), 1u) << rate;
        }
        // With at most one message per block, a total of 300 means that each of the 300 blocks
        // fired exactly one.
        EXPECT_EQ (fired, 300) << rate;
    }
}

TEST_F (RendererFixture, EngineFramesOfABlockAreKnownBeforeItsChunksRender)
{
    for (int rate : { 32000, 64000, 88200, 176400, 22050, 37800, 47999 })
    {
        renderer.create (rate, engine);
        for (int block = 0; block < 50; ++block)
        {
            const int frames = 300 + 997 * (block % 4);
            // This has to be asked before rendering, because rendering moves the converter's state
            // on. At 88200 Hz the four lengths 300, 1297, 2294 and 3291 take 150, 649, 1147 and
            // 1645 engine frames: an odd length leaves one output over, which the next block uses
            // first.
            const int expected = renderer.engineFramesFor (frames);
            configurator.blockLengths.clear();
            render (frames);
            int total = 0;
            for (int n : configurator.blockLengths)
                total += n;
            ASSERT_EQ (total, expected) << rate << " block " << block;
        }
    }
}
