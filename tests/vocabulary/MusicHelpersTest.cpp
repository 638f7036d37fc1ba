/*
 * Covers small helpers for note names, file names, harmonics, weighted random choice, number
 * formatting and pitch ratios, followed by simple modulators and the open file limit. Most are
 * pure functions checked against tables of cases. The weighted choice is different: it draws from
 * one generator shared by the whole program, so tests that depend on the sequence reset it first.
 * The cents table is shared as well and must be built before centsToRatio is called.
 */
#include "vocabulary/CentsToRatioTable.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/SharedRandom.h"
#include "vocabulary/SimpleModulators.h"
#include "platform/OpenFileLimit.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (MusicHelpers, MidiNoteNames)
{
    // The octave is the note divided by 12, rounded down, minus 2: 60 / 12 - 2 = 3. Rounding down
    // matters for -1, which gives -1 - 2 = -3 and the name B.
    struct Case { int note; const char* name; };
    const Case cases[] { { 0, "C-2" }, { 11, "B-2" }, { 12, "C-1" }, { 13, "C#-1" }, { 23, "B-1" }, { 24, "C0" },
                         { 59, "B2" }, { 60, "C3" }, { 61, "C#3" }, { 127, "G8" }, { -1, "B-3" } };
    for (const auto& c : cases)
        EXPECT_EQ (midiNoteName (c.note), c.name) << c.note;

    EXPECT_EQ (midiNoteNameWithNumber (60), "C3(60)");
    EXPECT_EQ (midiNoteNameWithNumber (64), "E3(64)");
}

TEST (MusicHelpers, StringFretText)
{
    // String indexes count from the lowest string, while the text counts from the highest, so
    // index 2 prints as 6 - 2 = 4. Placeholders may come in any order, which translations need.
    struct Case { const char* pattern; int note, stringIndex, fret; const char* text; };
    const Case cases[] {
        { englishStringFretPattern, 64, 5, 0, "String 1, Fret 0, E3" },
        { englishStringFretPattern, 43, 0, 3, "String 6, Fret 3, G1" },
        { "%1\xe5\xbc\xa6, %2\xe5\x93\x81, %3", 64, 5, 0, "1\xe5\xbc\xa6, 0\xe5\x93\x81, E3" },
        { "Corde %1, Case %2, %3", 55, 2, 12, "Corde 4, Case 12, G2" },
        { "%3 (%1/%2)", 40, 0, 0, "E1 (6/0)" },
    };
    // The patterns hold UTF-8 bytes, so they are wrapped in CharPointer_UTF8; a plain char pointer
    // would not be decoded as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ (stringFretText (juce::String (juce::CharPointer_UTF8 (c.pattern)), c.note, c.stringIndex, c.fret),
                   juce::String (juce::CharPointer_UTF8 (c.text))) << c.pattern;
}

TEST (MusicHelpers, SanitiseFileName)
{
    // The input is a std::string because one case contains a NUL: its length of 7 includes the
    // terminator after \x01. Some literals are split before "b" since a hex escape would otherwise
    // take in that letter as another digit.
    struct Case { const char* what; std::string input; std::string output; };
    const Case cases[] {
        { "separators and question marks go", "a/b:c?", "abc" },
        { "all nine reserved characters go", "1\"2*3/4:5<6>7?8\\9|0", "1234567890" },
        { "control characters go", std::string ("a\tb\nc\x01", 7), "abc" },
        { "letters beyond ASCII stay", "caf\xc3\xa9 \xe4\xb8\xad", "caf\xc3\xa9 \xe4\xb8\xad" },
        { "four-byte characters stay", "x\xf0\x9f\x8e\xb8y", "x\xf0\x9f\x8e\xb8y" },
        { "a truncated sequence at the end is dropped", "ab\xe4\xb8", "ab" },
        { "a truncated sequence does not swallow the next character", "a\xc3z", "az" },
        { "stray continuation bytes are dropped", "a\x80\xbf" "b", "ab" },
        { "invalid lead bytes are dropped", "a\xff\xf8" "b", "ab" },
        { "empty stays empty", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sanitiseFileName (std::string_view (c.input)), c.output) << c.what;

    // This goes through the juce::String overload; the space after the removed colon has to
    // survive.
    EXPECT_EQ (sanitiseFileName (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9: live?"))),
               juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 live")));
}

TEST (MusicHelpers, Harmonics)
{
    // The open low E counts as 28 here, so fret 3 gives 28 + 31 = 59. Frets without a listed
    // harmonic, such as 4, have interval 0 and return the open string.
    struct Case { int fret, interval, noteOnLowE; };
    const Case cases[] { { 3, 31, 59 }, { 5, 24, 52 }, { 7, 19, 47 }, { 9, 28, 56 }, { 12, 12, 40 }, { 4, 0, 28 }, { 0, 0, 28 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (harmonicInterval (c.fret), c.interval) << c.fret;
        EXPECT_EQ (harmonicNoteForFret (0, c.fret), c.noteOnLowE) << c.fret;
    }
    EXPECT_EQ (harmonicNoteForFret (5, 12), 64);
    EXPECT_EQ (harmonicNoteForFret (9, 12), 40) << "an unknown string counts as string 0";
}

TEST (MusicHelpers, WeightedRandomIndexFollowsTheSharedGenerator)
{
    const int weights[] { 1, 1, 4, 4, 16, 64, 32, 16, 8, 8, 4, 4, 2, 2, 1, 1 };
    const int total = 168;

    // The local generator and the freshly reset shared one run in step, which holds only if each
    // call to weightedRandomIndex draws exactly once.
    SharedRandomGenerator reference;
    sharedRandomGenerator().reset();

    for (int draw = 0; draw < 200; ++draw)
    {
        const auto remainder = static_cast<int> (reference.next() % static_cast<std::uint32_t> (total));
        int expected = 0, running = weights[0];
        // Finds the first index whose running sum exceeds the remainder. The sums begin 1, 2, 6,
        // 10, 26, so remainders 10 to 25 give index 4, whose weight is 16. As the remainder is
        // below the total, the walk ends inside the array.
        while (running <= remainder)
            running += weights[++expected];

        EXPECT_EQ (weightedRandomIndex (16, weights), expected) << "draw " << draw;
    }
}

TEST (MusicHelpers, WeightedRandomIndexDistribution)
{
    const int weights[] { 1, 0, 3, 0 };
    int counts[4] {};
    // The reset makes the counts repeatable. Weights 1 and 3 of 4 predict 10000 and 30000 hits,
    // and 500 is more than five standard deviations (about 87).
    sharedRandomGenerator().reset();
    for (int i = 0; i < 40000; ++i)
        ++counts[weightedRandomIndex (4, weights)];

    EXPECT_EQ (counts[1], 0);
    EXPECT_EQ (counts[3], 0);
    EXPECT_NEAR (counts[0], 10000, 500);
    EXPECT_NEAR (counts[2], 30000, 500);
}

TEST (MusicHelpers, WeightedRandomIndexEdgeCases)
{
    const int oneNonZero[] { 0, 5, 0 };
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (weightedRandomIndex (3, oneNonZero), 1);

    // Weights summing to zero used to divide by zero: now the first index, and the
    // generator still advances exactly once.
    const int zeros[] { 0, 0, 0 };
    sharedRandomGenerator().reset();
    EXPECT_EQ (weightedRandomIndex (3, zeros), 0);
    const auto afterOneDraw = nextRandom();
    sharedRandomGenerator().reset();
    // Discards the draw that the zero-weight call must have used, so the next one lines up with
    // afterOneDraw.
    nextRandom();
    EXPECT_EQ (nextRandom(), afterOneDraw);

    // An empty list or a null pointer has no valid index, so the result is -1 and callers must
    // check for it before indexing.
    EXPECT_EQ (weightedRandomIndex (0, zeros), -1);
    EXPECT_EQ (weightedRandomIndex (3, nullptr), -1);

    // The sum decides, not the single weights: 3 - 3 = 0 is handled like a list of zeros.
    const int cancelling[] { 3, -3 };
    EXPECT_EQ (weightedRandomIndex (2, cancelling), 0);

    vgk::test::AllocationCounter counter;
    weightedRandomIndex (3, oneNonZero);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (MusicHelpers, Numbers)
{
    struct Places { double x; int places; };
    for (const auto& c : { Places { 0.005, 3 }, Places { 0.01, 2 }, Places { 0.05, 2 }, Places { 0.1, 1 },
                           Places { 0.5, 1 }, Places { 1.0, 0 }, Places { 250.0, 0 } })
        EXPECT_EQ (decimalPlacesFor (c.x), c.places) << c.x;

    EXPECT_EQ (signedLog1p (0.0), 0.0);
    EXPECT_DOUBLE_EQ (signedLog1p (std::exp (1.0) - 1.0), 1.0);
    // The sign is kept and the logarithm taken of 1 plus the magnitude, so -(e^2 - 1) becomes
    // -ln(e^2) = -2.
    EXPECT_DOUBLE_EQ (signedLog1p (-(std::exp (2.0) - 1.0)), -2.0);

    EXPECT_NEAR (logInterpolate (10.0, 1000.0, 0.0), 10.0, 1e-9);
    EXPECT_NEAR (logInterpolate (10.0, 1000.0, 1.0), 1000.0, 1e-9);
    EXPECT_NEAR (logInterpolate (0.0, 99.0, 0.5), 9.0, 1e-9);   // ln(1 + x) halfway: sqrt(100) - 1
}

TEST (MusicHelpers, CentsTable)
{
    buildCentsTable();
    // A second build must leave the size alone: one entry per cent from -2400 to 2400 makes 4801.
    buildCentsTable();
    EXPECT_EQ (centsToRatioTable.size(), 4801u);
    EXPECT_FLOAT_EQ (centsToRatio (0), 1.0f);
    EXPECT_FLOAT_EQ (centsToRatio (1200), 2.0f);
    EXPECT_FLOAT_EQ (centsToRatio (-2400), 0.25f);
    EXPECT_FLOAT_EQ (centsToRatio (700), static_cast<float> (std::pow (2.0, 700.0 / 1200.0)));
    EXPECT_FLOAT_EQ (centsToRatio (99999), 4.0f) << "clamped";
}

TEST (SimpleModulators, SampleTimer)
{
    SampleTimer timer;
    timer.setSampleRate (48000);
    EXPECT_EQ (timer.setMilliseconds (10.0f), 480);

    // 10 ms at 48000 Hz is 480 samples; the first 480 calls return false and the one after them
    // returns true.
    for (int i = 0; i < 480; ++i)
        ASSERT_FALSE (timer.advance()) << i;
    EXPECT_TRUE (timer.advance());
    EXPECT_FLOAT_EQ (timer.progress(), 1.0f);

    timer.reset();
    EXPECT_FLOAT_EQ (timer.progress(), 0.0f);

    SampleTimer empty;
    EXPECT_TRUE (empty.advance());
    EXPECT_FLOAT_EQ (empty.progress(), 1.0f) << "a zero-length timer is done, not a division by zero";
}

TEST (SimpleModulators, SineOscillator)
{
    SineOscillator lfo;
    lfo.setSampleRate (1000.0);
    lfo.setFrequency (250.0);   // a quarter turn per sample
    // The value is returned before the phase moves on, so the first sample is sin(0) = 0.
    const float expected[] { 0.0f, 1.0f, 0.0f, -1.0f, 0.0f };
    for (float e : expected)
        EXPECT_NEAR (lfo.next(), e, 1e-5f);
    // Five quarter turns pass a full circle, so this holds only if the phase is wrapped.
    EXPECT_LT (lfo.getPhase(), 2.0 * 3.14159265358979323846);

    lfo.resetPhase();
    EXPECT_EQ (lfo.getPhase(), 0.0);

    lfo.setSampleRate (0.0);
    EXPECT_EQ (lfo.getIncrement(), 0.0);
}

TEST (SimpleModulators, OnePoleSmoother)
{
    OnePoleSmoother smoother;
    smoother.setTarget (1.0f);
    // One step covers 0.005 of the remaining distance, here from 0 to 1. After 5000 more steps
    // almost nothing is left, and the tolerance allows for float rounding.
    EXPECT_FLOAT_EQ (smoother.next(), 0.005f);
    for (int i = 0; i < 5000; ++i)
        smoother.next();
    EXPECT_NEAR (smoother.getValue(), 1.0f, 1e-4f);
    smoother.reset();
    EXPECT_EQ (smoother.getValue(), 0.0f);
    EXPECT_EQ (smoother.getTarget(), 0.0f);
}

TEST (OpenFileLimit, RaisesOrKeepsTheLimit)
{
    const int limit = raiseOpenFileLimit();
    EXPECT_GT (limit, 0);
    EXPECT_EQ (raiseOpenFileLimit(), limit) << "a second call changes nothing";
}
