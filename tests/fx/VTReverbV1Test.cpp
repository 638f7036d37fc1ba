// The convolution reverb: gains, pre-delay, impulse selection, user files, fades, meters,
// background rendering without allocation on the audio thread, robustness and a golden render.

#include "fx/VTReverbV1.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "support/GoldenRender.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using Stereo = std::vector<std::vector<float>>;

/** Runs the input through the reverb in blocks into `out` (same size; no allocation). */
void runInto (VTReverbV1& reverb, const Stereo& input, Stereo& out, int blockSize = 512)
{
    const int n = (int) input[0].size();
    for (int start = 0; start < n; start += blockSize)
    {
        const int len = std::min (blockSize, n - start);
        const float* in[] = { input[0].data() + start, input[1].data() + start };
        float* o[] = { out[0].data() + start, out[1].data() + start };
        const juce::dsp::AudioBlock<const float> inBlock (in, 2, (size_t) len);
        juce::dsp::AudioBlock<float> outBlock (o, 2, (size_t) len);
        reverb.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
    }
}

/** Runs the input through the reverb in blocks of 512 and returns the output. */
Stereo run (VTReverbV1& reverb, const Stereo& input, int blockSize = 512)
{
    Stereo out (2, std::vector<float> (input[0].size(), 0.0f));
    runInto (reverb, input, out, blockSize);
    return out;
}

Stereo impulse (int n, float value = 1.0f)
{
    Stereo in (2, std::vector<float> ((size_t) n, 0.0f));
    in[0][0] = in[1][0] = value;
    return in;
}

Stereo noise (int n, std::uint32_t seed = 1)
{
    Stereo in (2, std::vector<float> ((size_t) n, 0.0f));
    for (auto& ch : in)
        for (auto& x : ch)
        {
            seed = seed * 1664525u + 1013904223u;
            x = (float) ((double) seed / 4294967296.0 - 0.5);
        }
    return in;
}

/** Applies the current settings at once (rendered synchronously) and clears the tail. */
void applyNow (VTReverbV1& reverb, float rate = 44100.0f)
{
    reverb.prepare (rate);
    reverb.reset();
}

/** Settings changed without rendering, as the state loader does. */
template <typename Fn>
void configure (VTReverbV1& reverb, Fn&& change, float rate = 44100.0f)
{
    reverb.setReady (false);
    change();
    applyNow (reverb, rate);
}

int firstAbove (const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}

float peak (const std::vector<float>& x, int from = 0, int to = -1)
{
    float m = 0.0f;
    for (int i = from; i < (to < 0 ? (int) x.size() : to); ++i)
        m = std::max (m, std::abs (x[(size_t) i]));
    return m;
}

juce::File writeMonoWav (const juce::File& file, const std::vector<float>& samples, double rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 32, {}, 0));
    juce::AudioBuffer<float> b (1, (int) samples.size());
    for (int i = 0; i < (int) samples.size(); ++i)
        b.setSample (0, i, samples[(size_t) i]);
    writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    return file;
}

constexpr int roomFrames = 41895;

} // namespace

TEST (VTReverbV1, ConstructionLoadsTheHallWithItsDefaults)
{
    VTReverbV1 reverb;
    EXPECT_TRUE (reverb.isReady());
    EXPECT_FALSE (reverb.isEnabled());
    EXPECT_EQ (reverb.getIRType(), 2);
    EXPECT_EQ (reverb.getSize(), 100);
    EXPECT_EQ (reverb.getNumSlots(), 4);
    EXPECT_FLOAT_EQ (reverb.getSendDb(), -9.0f);
    EXPECT_NEAR (reverb.getOutputGain(), std::pow (10.0f, -9.0f / 20.0f) * std::pow (10.0f, 11.0f / 20.0f), 1e-5f);
    EXPECT_EQ (reverb.getLoadedImpulseLength(), 88201);
    EXPECT_STREQ (VTReverbV1::getImpulseName (4), "3rd Party");
}

TEST (VTReverbV1, OutputGainFromSendVolumeAndNormalisation)
{
    VTReverbV1 reverb;
    struct Case { int type; float send, volume, gain; };
    const Case cases[] = {
        { 0, -12.0f, 0.0f, std::pow (10.0f, (-12.0f + 6.0f) / 20.0f) },
        { 1, 0.0f, 0.0f, std::pow (10.0f, 12.0f / 20.0f) },
        { 3, -6.0f, 6.0f, std::pow (10.0f, 10.0f / 20.0f) },
        { 4, -6.0f, 0.0f, std::pow (10.0f, -6.0f / 20.0f) },  // the user slot has no normalisation
        { 2, -60.0f, -60.0f, 0.0f },                           // -120 dB is silence
    };
    for (const auto& c : cases)
    {
        reverb.setIRType (c.type);
        reverb.setSend (c.send);
        reverb.setVolume (c.volume);
        EXPECT_NEAR (reverb.getOutputGain(), c.gain, 1e-5f * std::max (1.0f, c.gain));
    }
}

TEST (VTReverbV1, SilentAtSendAndVolumeMinusSixty)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setSend (-60.0f);
    reverb.setVolume (-60.0f);
    const auto out = run (reverb, noise (8192));
    EXPECT_EQ (peak (out[0]), 0.0f);
    EXPECT_EQ (peak (out[1]), 0.0f);
}

TEST (VTReverbV1, SendLockFreezesTheSend)
{
    VTReverbV1 reverb;
    reverb.setSend (-20.0f);
    const float gain = reverb.getOutputGain();
    reverb.setSendLocked (true);
    reverb.setSend (0.0f);
    EXPECT_FLOAT_EQ (reverb.getSendDb(), -20.0f);
    EXPECT_FLOAT_EQ (reverb.getOutputGain(), gain);
    reverb.setSendLocked (false);
    reverb.setSend (0.0f);
    EXPECT_FLOAT_EQ (reverb.getSendDb(), 0.0f);
}

TEST (VTReverbV1, PreDelayDelaysTheWholeResponse)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&] { reverb.setIRType (0); });
    const auto direct = run (reverb, impulse (30000));

    configure (reverb, [&] { reverb.setPreDelay (500); });
    EXPECT_EQ (reverb.getPreDelaySamples(), 22050);
    EXPECT_EQ (reverb.getLoadedImpulseLength(), roomFrames + 22050);
    const auto delayed = run (reverb, impulse (30000));

    // 22050 samples of silence, then the same response.
    EXPECT_LT (peak (delayed[0], 0, 22050), 1e-6f);
    EXPECT_LT (peak (delayed[1], 0, 22050), 1e-6f);
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 30000 - 22050; ++i)
            worst = std::max (worst, std::abs (delayed[(size_t) ch][(size_t) (i + 22050)] - direct[(size_t) ch][(size_t) i]));
    EXPECT_LT (worst, 1e-5f);
    EXPECT_GT (peak (direct[0]), 0.01f);
}

TEST (VTReverbV1, RenderedResponseDependsOnlyOnTheFinalSettings)
{
    struct State { int size; bool bass; float bassDb; bool treble; float trebleDb; };
    const auto apply = [] (VTReverbV1& r, const State& s)
    {
        configure (r, [&]
        {
            r.setIRType (0);
            r.setSize (s.size);
            r.setBassOn (s.bass);
            r.setBassGain (s.bassDb);
            r.setTrebleOn (s.treble);
            r.setTrebleGain (s.trebleDb);
        });
    };

    // Paths through the shelf and size renderings; each must end where a fresh reverb
    // set straight to the last state ends.
    const std::vector<std::vector<State>> paths = {
        { { 100, true, 6, true, -6 }, { 60, true, 6, false, -6 } },   // size and a shelf change at once
        { { 100, true, 6, true, -6 }, { 100, true, -9, true, -6 } },  // the first-rendered shelf's gain
        { { 100, true, 6, true, -6 }, { 100, true, -9, false, -6 } },
        { { 100, false, 0, true, 9 }, { 130, true, 3, true, 9 } },
        { { 70, true, 6, false, 0 }, { 100, true, 6, true, 4 }, { 100, false, 6, true, 4 } },
    };

    for (size_t p = 0; p < paths.size(); ++p)
    {
        SCOPED_TRACE (testing::Message() << "path " << p);
        VTReverbV1 travelled, fresh;
        travelled.setEnabled (true);
        fresh.setEnabled (true);
        for (const auto& state : paths[p])
            apply (travelled, state);
        apply (fresh, paths[p].back());

        const auto a = run (travelled, impulse (8192));
        const auto b = run (fresh, impulse (8192));
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 8192; ++i)
                worst = std::max (worst, std::abs (a[(size_t) ch][(size_t) i] - b[(size_t) ch][(size_t) i]));
        EXPECT_LT (worst, 1e-6f);
    }
}

TEST (VTReverbV1, PreDelayIsInTimeAtOtherRates)
{
    // The response is resampled to the processing rate by the convolution, so the pre-delay
    // must be laid out at the response's own rate: 500 ms stays 500 ms at 96 kHz.
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&] { reverb.setIRType (0); reverb.setPreDelay (500); }, 96000.0f);
    EXPECT_EQ (reverb.getPreDelaySamples(), 48000);
    const auto out = run (reverb, impulse (60000));
    const int onset = firstAbove (out[0], 1e-3f * peak (out[0]));
    EXPECT_GE (onset, 48000 - 40);
    EXPECT_LE (onset, 48000 + 200); // the response's own 1 ms before its direct sound
}

TEST (VTReverbV1, ImpulseTypeIsClampedAndTheUserSlotNeedsAFile)
{
    VTReverbV1 reverb;
    reverb.setIRType (-3);
    EXPECT_EQ (reverb.getIRType(), 0);
    applyNow (reverb);
    EXPECT_EQ (reverb.getLoadedImpulseLength(), roomFrames);

    reverb.setIRType (17);
    EXPECT_EQ (reverb.getIRType(), 4);
    // No user file: the previous response stays loaded.
    applyNow (reverb);
    EXPECT_EQ (reverb.getLoadedImpulseLength(), roomFrames);

    reverb.setIRType (3);
    applyNow (reverb);
    EXPECT_EQ (reverb.getLoadedImpulseLength(), 185220);
}

TEST (VTReverbV1, UserFileIsConvolvedAndBadFilesKeepIt)
{
    const juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // A response that is one click 100 samples in.
    std::vector<float> click (400, 0.0f);
    click[100] = 0.7f;
    const auto good = writeMonoWav (folder.getChildFile ("click.wav"), click, 44100.0);
    const auto other = writeMonoWav (folder.getChildFile ("other.wav"), { 0.0f, 0.5f, 0.25f }, 44100.0);
    const auto text = folder.getChildFile ("words.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    VTReverbV1 reverb;
    reverb.setEnabled (true);
    EXPECT_FALSE (reverb.loadThirdPartyImpulse()); // no path yet
    ASSERT_TRUE (reverb.setThirdPartyPath (good.getFullPathName()));
    EXPECT_EQ (reverb.getNumSlots(), 5);
    EXPECT_TRUE (reverb.loadThirdPartyImpulse()); // same path: nothing reloaded

    configure (reverb, [&] { reverb.setIRType (4); reverb.setSend (-9.0f); reverb.setVolume (0.0f); });
    auto out = run (reverb, impulse (1024));
    // The convolution normalises a single click to 0.125; the user slot adds no normalisation.
    const float expected = std::pow (10.0f, -9.0f / 20.0f) * 0.125f;
    EXPECT_NEAR (out[0][100], expected, 1e-5f);
    EXPECT_NEAR (out[1][100], expected, 1e-5f);
    EXPECT_LT (peak (out[0], 0, 100), 1e-6f);

    // Missing, not a WAV, a directory, relative: refused, the click stays.
    for (const auto& path : { folder.getChildFile ("gone.wav").getFullPathName(), text.getFullPathName(),
                              folder.getFullPathName(), juce::String ("click.wav") })
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (reverb.setThirdPartyPath (path));
        EXPECT_TRUE (reverb.getLastLoadError().isNotEmpty());
        EXPECT_EQ (reverb.getLoadedThirdPartyPath(), good.getFullPathName());
    }
    applyNow (reverb);
    out = run (reverb, impulse (1024));
    EXPECT_NEAR (out[0][100], expected, 1e-5f);

    // Another good file replaces it, and is heard at once (rendered in the background).
    ASSERT_TRUE (reverb.setThirdPartyPath (other.getFullPathName()));
    ASSERT_TRUE (reverb.waitForRendering (30000));
    bool switched = false;
    for (int attempt = 0; attempt < 10000 && ! switched; ++attempt)
    {
        run (reverb, Stereo (2, std::vector<float> (512, 0.0f)));
        switched = reverb.getLoadedImpulseLength() == 3;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_TRUE (switched);

    folder.deleteRecursively();
}

TEST (VTReverbV1, SwitchingOffFadesOutAndBackOnCancelsTheFade)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&] { reverb.setIRType (3); });
    const auto loud = noise (44100);

    run (reverb, loud);
    reverb.setEnabled (false);
    EXPECT_TRUE (reverb.isActive());
    auto out = run (reverb, loud);
    // 0.1 s of fade (4410 samples), then silence although the large hall still rings.
    EXPECT_GT (peak (out[0], 0, 512), 0.01f);
    EXPECT_EQ (peak (out[0], 4410, 44100), 0.0f);
    EXPECT_FALSE (reverb.isActive());

    // Off, then on again while the fade runs: the fade is cancelled.
    reverb.setEnabled (true);
    run (reverb, loud);
    reverb.setEnabled (false);
    run (reverb, Stereo (2, std::vector<float> (1024, 0.5f)));
    EXPECT_TRUE (reverb.isFadingOut());
    reverb.setEnabled (true);
    out = run (reverb, loud);
    EXPECT_FALSE (reverb.isFadingOut());
    // Left to run, the fade would be past -120 dB here and silence the rest of the block.
    EXPECT_GT (peak (out[0], 2048, 4096), 0.01f);
    EXPECT_GT (peak (out[0], 4096, 44100), 0.01f);
}

TEST (VTReverbV1, MetersReportLevelsWhileEnabled)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    auto& in = reverb.getInputLeftHistory();
    auto& out = reverb.getOutputRightHistory();
    EXPECT_EQ (in.readNext(), -60.0f);

    run (reverb, noise (4410));
    EXPECT_EQ (in.numReady(), 0); // meters off

    reverb.setMetersEnabled (true);
    run (reverb, noise (2 * 2205 + 10));
    EXPECT_EQ (in.numReady(), 2);
    EXPECT_NEAR (in.readNext(), 20.0f * std::log10 (0.5f), 0.1f);
    EXPECT_GT (out.readNext(), -60.0f);

    reverb.resetMeters();
    EXPECT_EQ (in.numReady(), 0);
}

TEST (VTReverbV1, RendersInTheBackgroundWithoutAllocatingOnTheAudioThread)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setIRType (0);
    applyNow (reverb);
    const auto block = noise (512);
    Stereo out (2, std::vector<float> (512, 0.0f));

    // The settings move as host automation would move them: on the audio thread, between
    // blocks. Rendering happens elsewhere; the audio thread only moves buffers.
    std::size_t allocations = 0;
    const int steps[] = { 10, 40, 80, 120, 200 };
    for (const int ms : steps)
    {
        {
            vgk::test::AllocationCounter counter;
            reverb.setPreDelay (ms);
            reverb.setSize (60 + ms / 4);
            reverb.setBassOn (ms > 50);
            reverb.setBassGain ((float) ms / 20.0f);
            reverb.setTrebleOn (ms > 100);
            reverb.setTrebleGain (-(float) ms / 30.0f);
            reverb.setSend ((float) -ms / 20.0f);
            runInto (reverb, block, out);
            allocations += counter.count();
        }

        const int wanted = roomFrames + (int) (ms * 0.001f * 44100.0f);
        bool loaded = false;
        for (int attempt = 0; attempt < 10000 && ! loaded; ++attempt)
        {
            {
                vgk::test::AllocationCounter counter;
                runInto (reverb, block, out);
                allocations += counter.count();
                loaded = reverb.getLoadedImpulseLength() == wanted;
            }

            // The wait belongs to the test, not to the audio thread it stands in for.
            if (! loaded)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        EXPECT_TRUE (loaded) << "pre-delay " << ms << " ms never arrived";
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (VTReverbV1, SurvivesExtremeInputs)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setIRType (0);
    reverb.setVolume (20.0f);
    reverb.setSend (6.0f);
    applyNow (reverb);

    vgk::test::expectSurvivesExtremeInputs ([&reverb] (float* const* channels, int numChannels, int numFrames)
    {
        Stereo in (2, std::vector<float> ((size_t) numFrames));
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy (channels[ch], channels[ch] + numFrames, in[(size_t) ch].begin());
        const auto out = run (reverb, in);
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy (out[(size_t) ch].begin(), out[(size_t) ch].end(), channels[ch]);
    });
}

TEST (VTReverbV1, MonoBlocksUseTheLeftResponse)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&] { reverb.setIRType (0); });
    const auto stereo = run (reverb, impulse (2048));

    reverb.reset();
    std::vector<float> in (2048, 0.0f), out (2048, 0.0f);
    in[0] = 1.0f;
    for (int start = 0; start < 2048; start += 512)
    {
        const float* i[] = { in.data() + start };
        float* o[] = { out.data() + start };
        const juce::dsp::AudioBlock<const float> inBlock (i, 1, 512);
        juce::dsp::AudioBlock<float> outBlock (o, 1, 512);
        reverb.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
    }
    for (int k = 0; k < 2048; ++k)
        ASSERT_NEAR (out[(size_t) k], stereo[0][(size_t) k], 1e-5f) << k;
}

TEST (VTReverbV1, LongBlocksGrowTheBuffers)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&] { reverb.setIRType (0); });
    const auto reference = run (reverb, impulse (4096));
    reverb.reset();
    const auto longBlocks = run (reverb, impulse (4096), 2048);
    EXPECT_EQ (reverb.getBlockSize(), 2048u);
    EXPECT_LT (std::abs (longBlocks[0][300] - reference[0][300]), 1e-5f);
    EXPECT_GT (peak (longBlocks[0]), 0.001f);
}

TEST (VTReverbV1, GoldenRenderOfShapedRoom)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    configure (reverb, [&]
    {
        reverb.setIRType (0);
        reverb.setSize (80);
        reverb.setPreDelay (10);
        reverb.setBassOn (true);
        reverb.setBassGain (6.0f);
        reverb.setTrebleOn (true);
        reverb.setTrebleGain (-6.0f);
    });
    const auto out = run (reverb, impulse (4096));

    std::vector<float> interleaved;
    for (int i = 0; i < 4096; ++i)
    {
        interleaved.push_back (out[0][(size_t) i]);
        interleaved.push_back (out[1][(size_t) i]);
    }
    vgk::test::expectMatchesGolden ("reverb_shaped_room", interleaved, 2e-5f);
}

TEST (VTReverbV1, BuiltWhenUsedItBuildsNoResponseUntilSwitchedOnThenFadesIn)
{
    VTReverbV1 reverb { VTReverbV1::Loading::whenUsed };
    reverb.setIRType (1);
    reverb.setSize (80);
    reverb.prepare (48000.0f);

    // Off: nothing rendered or loaded, and nothing waits for it.
    EXPECT_TRUE (reverb.waitForRendering (1000));
    EXPECT_LE (reverb.getLoadedImpulseLength(), 1);

    // On before any response: silent, never the input passed through.
    reverb.setEnabled (true);
    const auto first = run (reverb, noise (512));
    EXPECT_EQ (peak (first[0]), 0.0f);

    // The response is built in the background and fades in from silence.
    ASSERT_TRUE (reverb.waitForRendering (30000));
    Stereo out;
    for (int block = 0; block < 400 && reverb.getLoadedImpulseLength() <= 1; ++block)
    {
        out = run (reverb, noise (512, (std::uint32_t) block + 2));
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    EXPECT_GT (reverb.getLoadedImpulseLength(), 48000);
    out = run (reverb, noise (48000, 7));
    EXPECT_GT (peak (out[0]), 0.01f);

    // From now on a rate change prepares the response at once, as a reverb loaded at once.
    reverb.prepare (44100.0f);
    EXPECT_GT (reverb.getLoadedImpulseLength(), 44100);
}

TEST (VTReverbV1, ImpulseCopyFollowsTheSettingsAtOnceWithItsOwnRate)
{
    VTReverbV1 reverb (VTReverbV1::Loading::whenUsed);   // never switched on: nothing built yet
    juce::AudioBuffer<float> plain, sized, shelved;
    double rate = 0.0;

    ASSERT_TRUE (reverb.copyImpulse (2, plain, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (plain.getNumChannels(), 2);
    EXPECT_EQ (plain.getNumSamples(), 88201) << "the response alone: no headroom, no pre-delay";

    // The copy is taken for the settings as they are, before the render thread has woken.
    reverb.setPreDelay (200);
    reverb.setSize (40);
    ASSERT_TRUE (reverb.copyImpulse (2, sized, rate));
    ASSERT_EQ (sized.getNumSamples(), plain.getNumSamples()) << "the pre-delay is not part of the copy";
    const int late = plain.getNumSamples() * 3 / 4;
    EXPECT_LT (sized.getRMSLevel (0, late, 4000), 0.2f * plain.getRMSLevel (0, late, 4000)) << "a small room's tail is damped";

    reverb.setSize (100);
    reverb.setBassGain (12.0f);
    reverb.setBassOn (true);
    ASSERT_TRUE (reverb.copyImpulse (2, shelved, rate));
    float change = 0.0f;
    for (int i = 0; i < plain.getNumSamples(); ++i)
        change = std::max (change, std::abs (shelved.getSample (0, i) - plain.getSample (0, i)));
    EXPECT_GT (change, 1.0e-3f) << "the bass shelf is rendered into the copy";

    // The copy belongs to the caller: further renders leave it alone.
    const float before = shelved.getSample (0, 1000);
    reverb.setBassGain (-12.0f);
    juce::AudioBuffer<float> again;
    ASSERT_TRUE (reverb.copyImpulse (2, again, rate));
    EXPECT_EQ (shelved.getSample (0, 1000), before);

    juce::AudioBuffer<float> none (2, 10);
    EXPECT_FALSE (reverb.copyImpulse (VTReverbV1::userSlot, none, rate)) << "no user file held";
    EXPECT_EQ (none.getNumSamples(), 0);
    EXPECT_FALSE (reverb.copyImpulse (-1, none, rate));
    EXPECT_TRUE (reverb.waitForRendering (5000));
}

TEST (VTReverbV1, ResetMetersEmptiesTheQueuesFromTheReadersSideWhileTheyAreFed)
{
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setMetersEnabled (true);
    const auto block = noise (2205 * 3);
    run (reverb, block);
    auto& in = reverb.getInputLeftHistory();
    ASSERT_GT (in.numReady(), 0);

    reverb.resetMeters();
    for (auto* h : { &reverb.getInputLeftHistory(), &reverb.getInputRightHistory(),
                     &reverb.getOutputLeftHistory(), &reverb.getOutputRightHistory() })
        EXPECT_EQ (h->numReady(), 0);

    // The writer carries on where it was: the next point arrives as the next one due.
    run (reverb, noise (2205));
    EXPECT_EQ (in.numReady(), 1);
    EXPECT_GT (in.readNext(), -60.0f);
}
