/*
 * Drives VTDelayV1, a tempo-synced echo with six taps, and compares its timing, mix gains, sound,
 * meters and thread behaviour with values worked out by hand. The usual path is to configure a
 * delay with setUpTap or setUpShortTap, put an impulse or a signal into Render::input, call
 * Render::run, and inspect the echo and send buffers. The delay keeps its lines between runs, so
 * several Render objects passed to one delay form one continuous stream. Expected sample positions
 * assume the rate a new delay starts with, 44100 Hz. The last tests cover extreme input,
 * allocation, a second thread and a stored reference render.
 */
#include "fx/EchoGrid.h"
#include "fx/VTDelayV1.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "support/GoldenRender.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr double fs = 44100.0;
// 0.007 × 44100 is 308.7, truncated like the delay lengths. The value holds only at that rate.
constexpr int rightInputDelay = 308;    // 7 ms at 44100 Hz

// Plain amplitude conversion with no silence floor: -6 dB gives about 0.501, and -100 dB gives
// 0.00001 rather than 0. Checks for true silence therefore compare with 0.0f directly.
float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

/** Input, main output and reverb send of one render, channel by channel. */
struct Render
{
    Render (int channels, int samples)
        : input (channels, samples), echo (channels, samples), send (channels, samples)
    {
        // juce::AudioBuffer does not zero the memory it allocates, so without these calls an
        // impulse would sit among arbitrary values.
        input.clear();
        echo.clear();
        send.clear();
    }

    /** Runs the whole buffer through the echo in blocks of blockSize. */
    void run (VTDelayV1& delay, int blockSize = 512)
    {
        const int n = input.getNumSamples();
        // The blocks are views onto the three buffers, so process writes straight into echo and
        // send without copying or allocating. The allocation test relies on that.
        juce::dsp::AudioBlock<float> in (input), out (echo), rev (send);

        for (int start = 0; start < n; start += blockSize)
        {
            // The last block shrinks to what is left: 13224 samples in blocks of 333 make 39 full
            // blocks and one of 237.
            const auto count = (size_t) std::min (blockSize, n - start);
            delay.process (in.getSubBlock ((size_t) start, count),
                           out.getSubBlock ((size_t) start, count),
                           rev.getSubBlock ((size_t) start, count));
        }
    }

    juce::AudioBuffer<float> input, echo, send;
};

/** A running tap with filters off and the given timing, pan, level and feedback. */
void setUpTap (VTDelayV1& delay, int tap, int multiplier, float pan, float volumeDb, float feedbackPercent)
{
    // A tap runs only when it is both activated and enabled, so both switches are set before its
    // values.
    delay.setTapParameter (tap, VTDelayV1::activatedKind, 1.0f);
    delay.setTapParameter (tap, VTDelayV1::enabledKind, 1.0f);
    delay.setTapParameter (tap, VTDelayV1::multiplierKind, (float) multiplier);
    delay.setTapParameter (tap, VTDelayV1::panKind, pan);
    delay.setTapParameter (tap, VTDelayV1::volumeKind, volumeDb);
    delay.setTapParameter (tap, VTDelayV1::feedbackKind, feedbackPercent);
    delay.setTapParameter (tap, VTDelayV1::lowCutOnKind, 0.0f);
    delay.setTapParameter (tap, VTDelayV1::highCutOnKind, 0.0f);
}

/** The short line the timing tests use (1/32 at 300 bpm: 1102 samples a step), the dry send
    off, and `tap` running centred at 0 dB with the given multiplier and feedback; returns the
    tap's length. */
int setUpShortTap (VTDelayV1& delay, int tap, int multiplier, float feedbackPercent)
{
    // One step is 1/32 × 4 × 60/300 = 0.025 s, or 1102.5 samples. The multiplier is applied before
    // truncation, so multiplier 2 gives 2205, not 2204.
    delay.setTempo (300.0, 4);
    delay.setGrid (5);
    // The level is in dB: with one tap running, 0 means a gain of exactly 1, so echo samples can
    // be compared with the input directly.
    delay.setSendLevel (0.0f);
    setUpTap (delay, tap, multiplier, 0.0f, 0.0f, feedbackPercent);
    return delay.getTap (tap).getLength();
}

/** Indices of the samples whose magnitude exceeds the threshold. */
std::vector<int> peaks (const float* x, int n, float threshold = 1.0e-6f)
{
    // Indices are collected in ascending order, so tests can compare the result with a literal
    // list. That catches stray samples as well as missing ones.
    std::vector<int> at;
    for (int i = 0; i < n; ++i)
        if (std::abs (x[i]) > threshold)
            at.push_back (i);
    return at;
}
} // namespace

//==============================================================================================
// Timing

TEST (VTDelayV1, DelayLengthFollowsTempoGridDenominatorAndSlaps)
{
    struct Case
    {
        double bpm;
        int beatUnit, grid, multiplier;
        // The time asked for, before any cap: whole notes × beat unit × multiplier × 60 / bpm,
        // using the limited inputs.
        float seconds;
        // The time in samples at 44100 Hz, truncated and then capped at 8 s. For example, 0.0375 s
        // is 1653.75 samples and gives 1653, while 60 s gives 352800.
        int length;
    };

    const Case cases[] = {
        { 120.0, 4, 4, 4, 0.5f, 22050 },         // 4 × 1/16 × 4 × 60/120
        { 120.0, 1, 14, 1, 0.1875f, 8268 },      // dotted eighth, factor 1
        { 120.9, 4, 4, 4, 0.5f, 22050 },         // the whole-number part of the tempo
        { 0.0, 4, 2, 1, 60.0f, 352800 },         // tempo 0 is 1 bpm; the echo is capped at 8 s
        { -30.0, 4, 5, 1, 7.5f, 330750 },        // negative tempo is 1 bpm
        { 1000.0, 4, 3, 1, 0.1f, 4410 },         // above 300 is 300
        { std::nan (""), 4, 3, 1, 30.0f, 352800 },
        { 300.0, 4, 99, 1, 0.0375f, 1653 },      // grid past the table is its last entry (3/64)
        { 300.0, 4, -5, 1, 0.8f, 35280 },        // negative grid is the first (1/1)
        { 120.0, 4, 4, 0, 0.125f, 5512 },        // multiplier 0 is 1
        { 120.0, 4, 4, 40, 1.0f, 44100 },        // multiplier 40 is 8
        { 120.0, 0, 4, 4, 0.125f, 5512 },        // denominator 0 is 1
        { 1.0, 4, 12, 8, 2880.0f, 352800 },      // the longest asked-for echo: capped
    };

    for (const auto& c : cases)
    {
        // A new delay for each case keeps one row's settings out of the next. The tempo goes in
        // last, so it has to pick up the grid and multiplier already stored.
        VTDelayV1 delay;
        delay.setGrid (c.grid);
        delay.setTapMultiplier (0, c.multiplier);
        delay.setTempo (c.bpm, c.beatUnit);

        const auto& tap = delay.getTap (0);
        EXPECT_FLOAT_EQ (tap.getDelaySeconds(), c.seconds) << c.bpm << " bpm, grid " << c.grid;
        EXPECT_EQ (tap.getLength(), c.length) << c.bpm << " bpm, grid " << c.grid;
        EXPECT_LE (tap.getLength(), tap.getStorageSamples());
    }
}

TEST (VTDelayV1, GridTableHoldsStraightTripletAndDottedValues)
{
    // The 18 entries form three runs of six: straight from index 0, triplet (2/3 of the straight
    // value) from 6 and dotted (3/2) from 12. Entry 11 is 1/32 × 2/3 = 1/48, and entry 17 is 1/32
    // × 3/2 = 3/64.
    EXPECT_FLOAT_EQ (vgk::echoGridWholeNotes[4], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ (vgk::echoGridWholeNotes[6], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (vgk::echoGridWholeNotes[11], 1.0f / 48.0f);
    EXPECT_FLOAT_EQ (vgk::echoGridWholeNotes[12], 1.5f);
    EXPECT_FLOAT_EQ (vgk::echoGridWholeNotes[17], 3.0f / 64.0f);
    // The fraction is dropped, not rounded, so 120.9 does not become 121.
    EXPECT_EQ (vgk::clampEchoTempo (120.9), 120);
}

TEST (VTDelayV1, SampleRateChangeRescalesTheDelayAndIgnoresNonsense)
{
    VTDelayV1 delay;
    delay.setTempo (120.0, 4);
    delay.setGrid (4);
    delay.setTapMultiplier (0, 4);

    // The echo stays 0.5 s long, so its length becomes 48000 samples, and the 8 s of storage
    // becomes 768000.
    delay.setSampleRate (96000.0);
    EXPECT_EQ (delay.getTap (0).getLength(), 48000);
    EXPECT_EQ (delay.getTap (0).getStorageSamples(), 768000);

    // A rejected rate must leave both the stored rate and the tap length as they were. NaN needs
    // its own case because every ordered comparison with it is false.
    for (double bad : { 0.0, -44100.0, std::nan ("") })
    {
        delay.setSampleRate (bad);
        EXPECT_EQ (delay.getSampleRate(), 96000.0);
        EXPECT_EQ (delay.getTap (0).getLength(), 48000);
    }

    delay.setSampleRate (1.0e7);   // storage is capped, so is the echo
    EXPECT_EQ (delay.getTap (0).getStorageSamples(), DelayTap::maxStorageSamples);
}

//==============================================================================================
// Mix

TEST (VTDelayV1, RunningTapsNormaliseTheSendsAndTheLastOneKeepsTheNormaliser)
{
    VTDelayV1 delay;
    // Before any tap has run the normaliser is 0, which holds the send gain at 0 whatever the
    // level.
    EXPECT_EQ (delay.getTapNormaliser(), 0.0f);
    EXPECT_EQ (delay.getSendGain(), 0.0f);

    delay.setSendLevel (-12.0f);
    delay.setReverbSendLevel (-6.0f);

    delay.setTapActivated (0, true);
    delay.setTapEnabled (0, true);
    delay.setTapActivated (1, true);
    delay.setTapEnabled (1, true);
    delay.setTapActivated (2, true);    // activated but not enabled: does not run

    EXPECT_EQ (delay.getActivatedCount(), 3);
    EXPECT_EQ (delay.getEnabledCount(), 2);
    // The normaliser is one over the number of running taps. Two run here, and the third,
    // activated but not enabled, does not count.
    EXPECT_FLOAT_EQ (delay.getTapNormaliser(), 0.5f);
    EXPECT_NEAR (delay.getSendGain(), dbToGain (-12.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR (delay.getReverbSendGain(), dbToGain (-6.0f) * 0.5f, 1e-6f);

    delay.setTapEnabled (0, false);
    EXPECT_FLOAT_EQ (delay.getTapNormaliser(), 1.0f);
    // Stopping the last tap would make the count 0 and one over it undefined, so the value for one
    // tap stays in place.
    delay.setTapParameter (1, VTDelayV1::enabledKind, 0.0f);
    EXPECT_EQ (delay.getEnabledCount(), 0);             // the effects module skips the echo
    EXPECT_FLOAT_EQ (delay.getTapNormaliser(), 1.0f);   // kept

    // -100 dB counts as silence and gives a gain of exactly 0, where the plain formula would leave
    // a small remainder.
    delay.setSendLevel (-100.0f);
    EXPECT_EQ (delay.getSendGain(), 0.0f);
    delay.setSendLevel (40.0f);                         // hostile: limited to +6 dB
    EXPECT_NEAR (delay.getSendGain(), dbToGain (6.0f), 1e-5f);
}

TEST (VTDelayV1, ActivateFirstFreeTapFillsInOrder)
{
    VTDelayV1 delay;
    // Tap 1 is taken beforehand, so the search has to step over it. After tap 5 nothing is free
    // and the call returns -1, leaving the count at six.
    delay.setTapActivated (1, true);

    const int expected[] = { 0, 2, 3, 4, 5, -1 };
    for (int e : expected)
        EXPECT_EQ (delay.activateFirstFreeTap(), e);

    EXPECT_EQ (delay.getActivatedCount(), 6);
}

TEST (VTDelayV1, PanLaw)
{
    // The side panned towards stays at full level and the other falls linearly: pan -20 gives
    // right = 1 - 20/100 = 0.8. At the centre both sides are 1, with no level drop.
    struct Case { float pan, left, right; };
    const Case cases[] = {
        { -100.0f, 1.0f, 0.0f }, { -20.0f, 1.0f, 0.8f }, { 0.0f, 1.0f, 1.0f },
        { 50.0f, 0.5f, 1.0f }, { 100.0f, 0.0f, 1.0f },
        { -300.0f, 1.0f, 0.0f }, { 250.0f, 0.0f, 1.0f },   // out of range: limited
    };

    VTDelayV1 delay;
    for (const auto& c : cases)
    {
        delay.setTapParameter (3, VTDelayV1::panKind, c.pan);
        EXPECT_FLOAT_EQ (delay.getTap (3).getPanLeft(), c.left) << c.pan;
        EXPECT_FLOAT_EQ (delay.getTap (3).getPanRight(), c.right) << c.pan;
    }
}

TEST (VTDelayV1, HostileTapValuesAreLimitedOrIgnored)
{
    VTDelayV1 delay;
    // Feedback arrives as a percentage and is stored as a factor. The ceiling of 0.95 stays below
    // 1, so repeats always decay.
    delay.setTapParameter (0, VTDelayV1::feedbackKind, 500.0f);
    EXPECT_FLOAT_EQ (delay.getTap (0).getFeedback(), 0.95f);
    delay.setTapParameter (0, VTDelayV1::feedbackKind, -5.0f);
    EXPECT_FLOAT_EQ (delay.getTap (0).getFeedback(), 0.0f);
    delay.setTapParameter (0, VTDelayV1::feedbackKind, std::nanf (""));
    EXPECT_FLOAT_EQ (delay.getTap (0).getFeedback(), 0.0f);

    delay.setTapParameter (0, VTDelayV1::volumeKind, 200.0f);
    EXPECT_NEAR (delay.getTap (0).getVolume(), dbToGain (6.0f), 1e-5f);
    delay.setTapParameter (0, VTDelayV1::volumeKind, -100.0f);
    EXPECT_EQ (delay.getTap (0).getVolume(), 0.0f);

    // 1.0e30 does not fit an int, and converting such a float is undefined in C++, so the limit
    // has to apply before the conversion.
    delay.setTapParameter (0, VTDelayV1::multiplierKind, 1.0e30f);
    EXPECT_EQ (delay.getTap (0).getMultiplier(), 8);

    // Out-of-range taps and kinds are ignored.
    delay.setTapParameter (-1, VTDelayV1::activatedKind, 1.0f);
    // Valid taps are 0 to 5, so 6 is the first index past the end.
    delay.setTapParameter (6, VTDelayV1::activatedKind, 1.0f);
    delay.setTapParameter (0, 10, 1.0f);
    delay.setTapActivated (99, true);
    EXPECT_EQ (delay.getActivatedCount(), 0);
}

//==============================================================================================
// Sound

TEST (VTDelayV1, ImpulseComesOutAtEachTapsDelayWithItsGainPanAndFeedback)
{
    VTDelayV1 delay;
    delay.setTempo (300.0, 4);
    delay.setGrid (5);                          // 1/32 at 300 bpm: 0.025 s = 1102 samples a step
    delay.setSendLevel (0.0f);
    delay.setReverbSendLevel (-6.0f);
    setUpTap (delay, 0, 1, -50.0f, -6.0f, 50.0f);
    setUpTap (delay, 2, 3, 100.0f, 0.0f, 0.0f);

    // The lengths are truncated separately, so b is 3307 and not 3 × 1102 = 3306. That one sample
    // keeps tap 2's echo apart from tap 0's third repeat, and each can be checked alone.
    const int a = delay.getTap (0).getLength(), b = delay.getTap (2).getLength();
    ASSERT_EQ (a, 1102);
    ASSERT_EQ (b, 3307);

    // 8192 samples hold seven repeats of tap 0: the seventh is at 7714 and the eighth would be at
    // 8816.
    Render r (2, 8192);
    r.input.setSample (0, 0, 1.0f);
    r.input.setSample (1, 0, 1.0f);
    r.run (delay);

    // Two taps run, so each is mixed at half level.
    const float norm = 0.5f, tap0 = dbToGain (-6.0f);
    const float* left = r.echo.getReadPointer (0);
    const float* right = r.echo.getReadPointer (1);

    // Left: tap 0 (pan -50 → left 1) at a, 2a, 3a... halving; tap 2 (pan 100 → left 0) silent.
    EXPECT_EQ (peaks (left, 8192), (std::vector<int> { a, 2 * a, 3 * a, 4 * a, 5 * a, 6 * a, 7 * a }));
    // The first echo carries no feedback factor, and each later one is halved again. The seventh
    // is 0.5 × 0.501 / 64, about 0.0039, well above the threshold in peaks.
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR (left[k * a], norm * tap0 * std::pow (0.5f, (float) (k - 1)), 1e-6f) << k;

    // Right: 7 ms later (two taps run); tap 0 at half level, tap 2 once (no feedback).
    const int d = rightInputDelay;
    EXPECT_NEAR (right[d + a], norm * tap0 * 0.5f, 1e-6f);
    EXPECT_NEAR (right[d + b], norm * 1.0f, 1e-6f);                  // tap 2, once (no feedback)
    EXPECT_NEAR (right[d + 3 * a], norm * tap0 * 0.5f * 0.25f, 1e-6f);  // tap 0's third repeat
    // Tap 0's sixth repeat lies two samples earlier, at d + 6a = 6920 against 6922, so this sample
    // must be exactly zero.
    EXPECT_EQ (right[d + 2 * b], 0.0f);
    EXPECT_EQ (right[a], 0.0f);

    // The dry signal is in neither output; the send is the same mix at its own level.
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_EQ (r.send.getSample (0, 0), 0.0f);
    for (int i = 0; i < 8192; ++i)
    {
        // ASSERT stops at the first mismatch, where EXPECT could report thousands of samples.
        ASSERT_NEAR (r.send.getSample (0, i), left[i] * dbToGain (-6.0f), 1e-7f) << i;
        ASSERT_NEAR (r.send.getSample (1, i), right[i] * dbToGain (-6.0f), 1e-7f) << i;
    }
}

TEST (VTDelayV1, MaximumFeedbackRepeatsAt095)
{
    VTDelayV1 delay;
    const int a = setUpShortTap (delay, 4, 1, 95.0f);

    // The loop reads up to 11a, so twelve lengths leave room for the last repeat.
    Render r (1, 12 * a);
    r.input.setSample (0, 0, 1.0f);
    // 333 does not divide the length of 1102, so the repeats fall at different offsets within
    // their blocks.
    r.run (delay, 333);

    // Dividing neighbouring repeats cancels the tap and send gains and leaves the feedback factor
    // alone.
    for (int k = 1; k < 11; ++k)
        EXPECT_NEAR (r.echo.getSample (0, (k + 1) * a) / r.echo.getSample (0, k * a), 0.95f, 1e-5f) << k;
}

TEST (VTDelayV1, NoRunningTapGivesSilence)
{
    VTDelayV1 delay;
    setUpTap (delay, 0, 1, 0.0f, 0.0f, 50.0f);
    // The normaliser stays at 1 after the last tap stops, so the silence has to come from the tap
    // itself and not from a zero gain.
    delay.setTapEnabled (0, false);
    EXPECT_EQ (delay.getEnabledCount(), 0);

    Render r (2, 4096);
    for (int i = 0; i < 4096; ++i)
        r.input.setSample (0, i, std::sin (0.01f * (float) i));
    r.run (delay);
    EXPECT_EQ (r.echo.getMagnitude (0, 4096), 0.0f);
    EXPECT_EQ (r.send.getMagnitude (0, 4096), 0.0f);
}

TEST (VTDelayV1, SwitchedOffTapKeepsItsEchoesAndOnlyALengthChangeClearsThem)
{
    VTDelayV1 delay;
    const int a = setUpShortTap (delay, 0, 2, 0.0f);

    Render first (1, 100);
    first.input.setSample (0, 0, 1.0f);
    first.run (delay);

    // Switched off and on again, and the same tempo set once more: the echo still comes.
    delay.setTapEnabled (0, false);
    delay.setTapEnabled (0, true);
    // 300.4 is reduced to 300, so the length is unchanged and the line must be kept.
    delay.setTempo (300.4, 4);

    Render second (1, a);
    second.run (delay);
    // The first render already used 100 samples of the delay, so the echo is due at 2205 - 100 =
    // 2105 here. Feedback is 0, so it comes once.
    EXPECT_EQ (peaks (second.echo.getReadPointer (0), a), (std::vector<int> { a - 100 }));

    // A new length clears it.
    Render third (1, 100);
    third.input.setSample (0, 0, 1.0f);
    third.run (delay);
    delay.setTapMultiplier (0, 1);

    // 2a is 4410 samples, about four passes of the new 1102-sample line, so anything left in it
    // would have come out.
    Render fourth (1, 2 * a);
    fourth.run (delay);
    EXPECT_TRUE (peaks (fourth.echo.getReadPointer (0), 2 * a).empty());
}

TEST (VTDelayV1, EchoesBeyondAShorterLengthDoNotComeBackWhenItGrowsAgain)
{
    VTDelayV1 delay;
    const int a = setUpShortTap (delay, 0, 2, 0.0f);

    // An impulse goes into the line 10 samples before its end, and the length halves before
    // it comes out: it now lies past the line's end, where a shorter line never reads.
    Render lead (1, a - 10);
    lead.run (delay);
    Render impulse (1, 100);
    impulse.input.setSample (0, 0, 1.0f);
    impulse.run (delay);
    delay.setTapMultiplier (0, 1);
    // Guards the setup: the impulse went in at position 2195, and the test only means something if
    // the new length, 1102, ends before that.
    ASSERT_LT (delay.getTap (0).getLength(), a - 10);

    Render shorter (1, 2 * a);
    shorter.run (delay);
    EXPECT_TRUE (peaks (shorter.echo.getReadPointer (0), 2 * a).empty());

    // Back to the full length: the old impulse is cleared with the rest, not played.
    delay.setTapMultiplier (0, 2);
    // Two full lengths are played, so an impulse left anywhere in the line would be read.
    Render longer (1, 2 * a);
    longer.run (delay);
    EXPECT_TRUE (peaks (longer.echo.getReadPointer (0), 2 * a).empty());
}

TEST (VTDelayV1, AnEchoThatNeverRanTakesNoMemory)
{
    // Six taps hold 8 s of storage per side each (34 MB at 96 kHz): built, given a rate and a
    // tempo, none of it is written, so none of it may become resident.
    const auto residentBytes = []
    {
        // The second field of statm is the number of resident pages. The first, the total size, is
        // read only to get past it. If the file can't be read, the result is 0.
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        // The result is a double so that the difference between two readings can go negative
        // instead of wrapping.
        return (double) resident * (double) ::sysconf (_SC_PAGESIZE);
    };

    const auto before = residentBytes();
    {
        VTDelayV1 delay;
        delay.setSampleRate (96000.0);
        delay.setTempo (40.0, 1);
        for (int tap = 0; tap < 6; ++tap)
            setUpTap (delay, tap, 8, 0.0f, 0.0f, 50.0f);
        // Measured while the delay is still alive. One side of one tap is 768000 floats, about 3.1
        // MB, so writing even a single line in full would pass the 2 MB limit.
        EXPECT_LT (residentBytes() - before, 2.0e6);
    }
}

TEST (VTDelayV1, LowCutRemovesAConstantFromTheEcho)
{
    // The pass without the filter is the control: it must return the constant at 1, which shows
    // that the zero in the other pass comes from the low cut.
    for (bool lowCut : { false, true })
    {
        VTDelayV1 delay;
        delay.setTempo (300.0, 4);
        delay.setGrid (5);
        delay.setSendLevel (0.0f);
        setUpTap (delay, 0, 1, 0.0f, 0.0f, 0.0f);
        delay.setTapParameter (0, VTDelayV1::lowCutFrequencyKind, 800.0f);
        delay.setTapParameter (0, VTDelayV1::lowCutOnKind, lowCut ? 1.0f : 0.0f);

        // 16384 samples are almost fifteen tap lengths, so the filter's response to the initial
        // step has died away by the last sample.
        Render r (1, 16384);
        for (int i = 0; i < 16384; ++i)
            r.input.setSample (0, i, 1.0f);
        r.run (delay);

        EXPECT_NEAR (r.echo.getSample (0, 16383), lowCut ? 0.0f : 1.0f, 1e-4f) << lowCut;
    }
}

TEST (VTDelayV1, MetersReportPeakMagnitudes)
{
    VTDelayV1 delay;
    delay.setMetersEnabled (true);
    delay.setSendLevel (0.0f);
    delay.setReverbSendLevel (-100.0f);
    setUpTap (delay, 0, 1, 0.0f, 0.0f, 0.0f);

    // 882 samples are 20 ms and must yield exactly one history point, although run delivers them
    // as blocks of 512 and 370. They also end before the first echo at 1102.
    Render r (2, 882);
    r.input.setSample (0, 10, -0.5f);     // a negative peak still counts
    r.input.setSample (1, 20, 0.25f);
    r.run (delay);

    ASSERT_EQ (delay.getInputHistory (0).numReady(), 1);
    EXPECT_NEAR (delay.getInputHistory (0).readNext(), 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_NEAR (delay.getInputHistory (1).readNext(), 20.0f * std::log10 (0.25f), 1e-4f);

    float pair[2];
    delay.getEchoHistory (0).readNextPair (pair);
    EXPECT_EQ (pair[0], -100.0f);          // nothing came back yet
    EXPECT_EQ (delay.getSendHistory (0).readNext(), -100.0f);

    delay.resetMeters();
    // An empty history reads as -200, which sets it apart from a measured silence at -100.
    EXPECT_EQ (delay.getInputHistory (0).readNext(), -200.0f);
}

TEST (VTDelayV1, SendLockKeepsBothSendLevelsUntilReleased)
{
    VTDelayV1 delay;
    delay.setSendLevel (-12.0f);
    delay.setReverbSendLevel (-6.0f);
    delay.setSendLocked (true);
    delay.setSendLevel (3.0f);
    delay.setReverbSendLevel (-40.0f);
    EXPECT_EQ (delay.getSendDb(), -12.0f);
    EXPECT_EQ (delay.getReverbSendDb(), -6.0f);
    setUpTap (delay, 0, 1, 0.0f, 0.0f, 0.0f);
    // The tap is set up while the lock is on: the lock holds the levels, but the gain still
    // follows the number of running taps.
    EXPECT_FLOAT_EQ (delay.getSendGain(), dbToGain (-12.0f)) << "one running tap: the level itself";

    delay.setSendLocked (false);
    // The levels are sent again after the release, so nothing here depends on the lock remembering
    // the values it refused.
    delay.setSendLevel (3.0f);
    delay.setReverbSendLevel (-40.0f);
    EXPECT_EQ (delay.getSendDb(), 3.0f);
    EXPECT_EQ (delay.getReverbSendDb(), -40.0f);
}

TEST (VTDelayV1, ResetMetersDrainsWhileTheAudioThreadPushes)
{
    // The reader empties the histories while the writer keeps pushing: each side moves only
    // its own index, so every point read afterwards is a whole one and nothing is lost
    // track of (the thread sanitizer build checks the indices).
    VTDelayV1 delay;
    delay.setMetersEnabled (true);
    setUpTap (delay, 0, 1, 0.0f, 0.0f, 0.0f);
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        // The render belongs to the writer thread alone. The delay and the running flag are all
        // that the two threads share.
        Render r (2, 441);
        for (int i = 0; i < 441; ++i)
            r.input.setSample (0, i, 0.5f);
        while (running.load())
            r.run (delay, 441);
    });

    for (int i = 0; i < 2000; ++i)
    {
        delay.resetMeters();
        // The writer may have pushed points since the reset, so only the bounds can be checked
        // here. An exact count has to wait for the join below.
        const int ready = delay.getInputHistory (0).numReady();
        ASSERT_GE (ready, 0);
        ASSERT_LT (ready, VTWaveSimple::capacity);
    }
    running = false;
    audio.join();

    delay.resetMeters();
    EXPECT_EQ (delay.getInputHistory (0).numReady(), 0);
    EXPECT_EQ (delay.getInputHistory (0).readNext(), -200.0f);
}

//==============================================================================================
// Safety

TEST (VTDelayV1, SurvivesExtremeInputsAtMaximumFeedback)
{
    for (int channels : { 1, 2 })
    {
        VTDelayV1 delay;
        delay.setTempo (300.0, 4);
        delay.setGrid (5);
        delay.setSendLevel (6.0f);
        delay.setReverbSendLevel (6.0f);

        for (int t = 0; t < VTDelayV1::numTaps; ++t)
        {
            // The taps get multipliers 1 to 6 and pans from -100 to 100 in steps of 40, so every
            // length and both extremes of the pan range are in use.
            setUpTap (delay, t, t + 1, -100.0f + 40.0f * (float) t, 6.0f, 95.0f);
            delay.setTapParameter (t, VTDelayV1::feedbackKind, 1000.0f);     // beyond the range
            delay.setTapParameter (t, VTDelayV1::lowCutOnKind, (float) (t % 2));
            delay.setTapParameter (t, VTDelayV1::highCutOnKind, 1.0f);
            delay.setTapParameter (t, VTDelayV1::highCutFrequencyKind, 1.0e6f);  // above Nyquist
        }

        // The size is fixed, so the blocks handed to the callback must not exceed 2 channels or
        // 512 frames.
        juce::AudioBuffer<float> echo (2, 512), send (2, 512);

        vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int numFrames)
        {
            juce::dsp::AudioBlock<float> io (ch, (size_t) numChannels, (size_t) numFrames);
            juce::dsp::AudioBlock<float> out (echo), rev (send);
            // Both outputs are cut down to the channel and frame count of the current input block,
            // because the buffers may be larger.
            delay.process (io, out.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numFrames),
                           rev.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numFrames));
            // The shared check looks at the block it passed in: hand it the wet sum.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < numFrames; ++i)
                    ch[c][i] = echo.getSample (c, i) + send.getSample (c, i);
        }, channels);
    }
}

TEST (VTDelayV1, TempoGridAndFilterChangesDuringPlaybackAllocateNothing)
{
    VTDelayV1 delay;
    for (int t = 0; t < VTDelayV1::numTaps; ++t)
    {
        setUpTap (delay, t, t + 1, 0.0f, 0.0f, 60.0f);
        delay.setTapParameter (t, VTDelayV1::lowCutOnKind, 1.0f);
        delay.setTapParameter (t, VTDelayV1::highCutOnKind, 1.0f);
    }
    // With the meters on, pushing history points is part of the work being counted.
    delay.setMetersEnabled (true);

    Render r (2, 512);
    for (int i = 0; i < 512; ++i)
        r.input.setSample (0, i, std::sin (0.05f * (float) i));
    r.run (delay);   // warm

    // Created after the buffers exist and one render has run, so setup and first-use allocations
    // stay out of the count.
    vgk::test::AllocationCounter counter;
    for (int block = 0; block < 64; ++block)
    {
        delay.setTempo (40.0 + 4.0 * block, block % 2 == 0 ? 4 : 8);   // as a host tempo ramp would
        // Steps through all 18 grid entries, which together with the tempo and multiplier changes
        // alters line lengths throughout the run.
        delay.setGrid (block % 18);
        delay.setTapMultiplier (block % 6, 1 + block % 8);
        delay.setTapParameter (block % 6, VTDelayV1::lowCutFrequencyKind, 20.0f + 10.0f * (float) block);
        delay.setTapParameter (block % 6, VTDelayV1::highCutFrequencyKind, 1200.0f + 100.0f * (float) block);
        // Multiples of 3 land only on taps 0 and 3, so those two go off and stay off while the
        // other four keep running.
        delay.setTapParameter (block % 6, VTDelayV1::enabledKind, (float) (block % 3 != 0));
        delay.setSendLevel (-(float) block);
        r.run (delay);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (VTDelayV1, ParameterThreadAndAudioThreadShareTheTapsSafely)
{
    VTDelayV1 delay;
    for (int t = 0; t < VTDelayV1::numTaps; ++t)
    {
        setUpTap (delay, t, 1 + t, 0.0f, 0.0f, 80.0f);
        delay.setTapParameter (t, VTDelayV1::lowCutOnKind, 1.0f);
        delay.setTapParameter (t, VTDelayV1::highCutOnKind, 1.0f);
    }

    std::atomic<bool> stop { false };
    std::thread changer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            delay.setTempo (60.0 + (i % 200), 4);
            delay.setGrid (i % 18);
            delay.setTapParameter (i % 6, VTDelayV1::lowCutFrequencyKind, 20.0f + (float) (i % 780));
            delay.setTapParameter (i % 6, VTDelayV1::highCutFrequencyKind, 1200.0f + (float) (i % 18000));
            // Multiples of 4 are even, so only taps 0, 2 and 4 are ever switched off. Taps 1, 3
            // and 5 keep running, and the audio thread always has echoes to compute.
            delay.setTapParameter (i % 6, VTDelayV1::enabledKind, (float) (i % 4 != 0));
            delay.setTapParameter (i % 6, VTDelayV1::panKind, (float) (i % 200 - 100));
            // Every 50 steps the rate alternates between 48000 and 44100, which resizes the lines
            // while the other thread is processing.
            if (i % 50 == 0)
                delay.setSampleRate (i % 100 == 0 ? 48000.0 : 44100.0);
        }
    });

    Render r (2, 512);
    bool finite = true;
    for (int block = 0; block < 300; ++block)
    {
        // The phase carries on from block to block, so the input itself has no jumps at block
        // edges.
        for (int i = 0; i < 512; ++i)
            r.input.setSample (0, i, std::sin (0.05f * (float) (i + block * 512)));
        r.run (delay);
        // The flag stays false once any sample fails, and it is checked only after the other
        // thread has been joined.
        for (int i = 0; i < 512; ++i)
            finite = finite && std::isfinite (r.echo.getSample (0, i)) && std::isfinite (r.send.getSample (1, i));
    }

    stop.store (true);
    changer.join();
    EXPECT_TRUE (finite);
}

//==============================================================================================

TEST (VTDelayV1, GoldenRenderOfTwoFilteredTaps)
{
    VTDelayV1 delay;
    delay.setTempo (300.0, 4);
    delay.setGrid (5);
    delay.setSendLevel (-3.0f);
    delay.setReverbSendLevel (-9.0f);
    setUpTap (delay, 0, 1, -20.0f, 0.0f, 60.0f);
    setUpTap (delay, 1, 2, 20.0f, -3.0f, 40.0f);
    delay.setTapParameter (0, VTDelayV1::lowCutFrequencyKind, 300.0f);
    delay.setTapParameter (0, VTDelayV1::lowCutOnKind, 1.0f);
    delay.setTapParameter (1, VTDelayV1::highCutFrequencyKind, 2000.0f);
    delay.setTapParameter (1, VTDelayV1::highCutOnKind, 1.0f);

    constexpr int n = 6000;
    Render r (2, n);
    // The fixed seed gives the same noise on every run. The order of the draws, left then right
    // for each sample, is part of what the reference depends on.
    juce::Random random (1234);
    // The noise ends before the first echo at 1102, so echo and input do not overlap, and the
    // remaining 5000 samples hold filtered repeats.
    for (int i = 0; i < 1000; ++i)
    {
        r.input.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);
        r.input.setSample (1, i, random.nextFloat() * 2.0f - 1.0f);
    }
    r.run (delay, 480);

    std::vector<float> render;
    render.reserve ((size_t) n * 4);
    // Each sample adds four values: echo left, echo right, send left, send right. Changing this
    // order would make the stored reference useless.
    for (int i = 0; i < n; ++i)
        for (const auto* b : { &r.echo, &r.send })
            for (int c = 0; c < 2; ++c)
                render.push_back (b->getSample (c, i));

    vgk::test::expectMatchesGolden ("echo_two_filtered_taps", render, 1.0e-5f);
}
