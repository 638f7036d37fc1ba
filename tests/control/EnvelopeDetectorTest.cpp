/*
 * Checks the smoothing coefficient and gain that a detector derives from a time and a sample rate.
 * The coefficient is exp(-2200 / (ms * rate)) and the gain is one minus it. The values are
 * compared with that formula, with the same time given in samples, and with the measured rise of a
 * follower built from them. Zero inputs and a later change of sample rate are covered too.
 */
#include "control/EnvelopeDetector.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EnvelopeDetector, CoefficientAtTenMilliseconds)
{
    EnvelopeDetectorV1 detector (44100.0);
    EXPECT_EQ (detector.getTimeMs(), 1.0);

    const double coefficient = detector.setTimeMs (10.0);
    EXPECT_NEAR (coefficient, 0.995024, 1e-6);
    // For 10 ms at 44100 Hz the exponent is -2200 / 441000, about -0.004989.
    EXPECT_DOUBLE_EQ (coefficient, std::exp (-2200.0 / (10.0 * 44100.0)));
    EXPECT_NEAR (detector.getGain(), 0.004976, 1e-6);
}

TEST (EnvelopeDetector, LengthInSamplesMatchesTheTime)
{
    EnvelopeDetectorV1 byTime (44100.0);
    EnvelopeDetectorV1 byLength (44100.0);

    const double fromTime = byTime.setTimeMs (10.0);
    // 441 samples at 44100 Hz are exactly 10 ms, so both routes must agree.
    const double fromLength = byLength.setTimeSamples (441);
    EXPECT_DOUBLE_EQ (byLength.getTimeMs(), 10.0);
    EXPECT_NEAR (fromLength, fromTime, 1e-12);
    EXPECT_NEAR (byLength.getGain(), byTime.getGain(), 1e-12);
}

TEST (EnvelopeDetector, FollowerRisesInAboutTheSetTime)
{
    EnvelopeDetectorV1 detector (48000.0);
    const double coefficient = detector.setTimeMs (20.0);
    double level = 0.0;
    int tenPercent = -1, ninetyPercent = -1;
    // Stops at the 90 percent crossing, or after one second if the level never gets there; the -1
    // left behind then fails the check below.
    for (int n = 0; n < 48000 && ninetyPercent < 0; ++n)
    {
        level = coefficient * level + detector.getGain() * 1.0;
        if (tenPercent < 0 && level >= 0.1)
            tenPercent = n;
        if (level >= 0.9)
            ninetyPercent = n;
    }
    // The set time is the rise from 10 to 90 percent, not from zero to full. Dividing by 48 turns
    // samples at 48 kHz into milliseconds.
    EXPECT_NEAR ((ninetyPercent - tenPercent) / 48.0, 20.0, 0.5);
}

TEST (EnvelopeDetector, ZeroTimesAndRatesFollowAtOnce)
{
    // Each of these used to divide by zero; a zero time now means "follow instantly".
    struct Case { const char* what; double rate; double ms; };
    for (const auto& c : { Case { "zero time", 44100.0, 0.0 }, Case { "negative time", 44100.0, -5.0 },
                           Case { "zero rate", 0.0, 10.0 } })
    {
        EnvelopeDetectorV1 detector (c.rate);
        // With coefficient 0 and gain 1, the follower's next level is simply its input.
        EXPECT_EQ (detector.setTimeMs (c.ms), 0.0) << c.what;
        EXPECT_EQ (detector.getGain(), 1.0) << c.what;
    }

    EnvelopeDetectorV1 detector (44100.0);
    EXPECT_EQ (detector.setTimeSamples (0), 0.0);
    EXPECT_EQ (detector.getGain(), 1.0);
    EXPECT_EQ (detector.getTimeMs(), 0.0);

    EnvelopeDetectorV1 noRate (0.0);
    // Turning samples into milliseconds divides by the rate, which is zero here, so the time must
    // still come out finite.
    noRate.setTimeSamples (100);
    EXPECT_TRUE (std::isfinite (noRate.getTimeMs()));
}

TEST (EnvelopeDetector, AttackReleasePairFollowsTheSampleRate)
{
    AttRelEnvelopeV1 envelope (44100.0);
    envelope.setAttackMs (10.0);
    envelope.setReleaseMs (100.0);

    // The times are not set again: both detectors must keep their 10 and 100 ms and work out new
    // gains for the doubled rate.
    envelope.setSampleRate (88200.0);
    EXPECT_EQ (envelope.getAttack().getSampleRate(), 88200.0);
    EXPECT_EQ (envelope.getRelease().getSampleRate(), 88200.0);
    EXPECT_NEAR (envelope.getAttack().getGain(), 1.0 - std::exp (-2200.0 / (10.0 * 88200.0)), 1e-15);
    EXPECT_NEAR (envelope.getRelease().getGain(), 1.0 - std::exp (-2200.0 / (100.0 * 88200.0)), 1e-15);
}
