// The control module's timed clocks on a bare engine: slides fret by fret, delayed events,
// the state toggle and the automatic modulation.

#include "control/VTControlClocks.h"

#include "CtrlModuleTestSupport.h"

using namespace vgk::test;

namespace
{
// Drives clocks through the engine instead of firing them by hand: start() registers one, render()
// lets time pass, and the recorder tells which event came at which frame.
struct ClockFixture : ::testing::Test
{
    VTSamplerEngine engine { 2, 4096, nullptr, nullptr };
    RecordingVoices voices;
    double beatsPerSample = 2.0 / 44100.0;     // 120 beats per minute at 44.1 kHz
    double beatsPerMillisecond = 0.002;
    std::vector<float> left = std::vector<float> (4096), right = std::vector<float> (4096);

    ClockFixture()
    {
        // The recorder's time is the frames mixed; the engine mixes only while a voice sounds.
        voices.activeVoices = 1;
        engine.setVoices (&voices);
    }

    void start (VTClock& clock, double intervalMs, bool fireAtStart)
    {
        // The tempo goes in by address, so a test can change beatsPerSample while a clock is
        // running.
        engine.addGenerator (&clock, intervalMs, beatsPerMillisecond, &beatsPerSample, 0.0, fireAtStart, false);
    }

    void render (int n)
    {
        float* ch[2] = { left.data(), right.data() };
        while (n > 0)
        {
            // The buffers hold 4096 frames, so longer spans are cut up: 44100 becomes ten full
            // blocks and one of 3140. Each block overwrites the one before.
            const int block = std::min (n, 4096);
            engine.render (ch, 2, block);
            n -= block;
        }
    }

    static double ms (int frame) { return frame / 44.1; }
    static int samplesFor (double milliseconds) { return (int) std::lround (milliseconds * 44.1); }
};
} // namespace

TEST_F (ClockFixture, SlideStepsShortenWithVelocityAndNeverGap)
{
    // Times are milliseconds after the first start. At velocity 31 the gaps are 108, 104 and 100,
    // each 4 ms shorter, counting down from a step length of 112; at 127 they stay at 16. Velocity
    // 20 has the same step length as 31, hence the same times.
    struct Case { int velocity; double times[4]; };
    const Case cases[] = {
        { 127, { 0, 16, 32, 48 } },
        { 31, { 0, 108, 212, 312 } },
        { 20, { 0, 108, 212, 312 } },
    };

    for (const auto& c : cases)
    {
        // The cases share one recorder, so its events, times and frame count start afresh for
        // each.
        voices.events.clear();
        voices.times.clear();
        voices.frame = 0;

        VTSlideSmoother slide (&engine);
        slide.setUp (4, 7, 90, 2, 64, c.velocity);
        start (slide, VTSlideSmoother::period, true);
        // One second is well beyond the longest slide, 312 ms, so the clock must have ended by
        // itself.
        render (44100);
        EXPECT_FALSE (engine.isGeneratorRunning (&slide)) << "finished at the target";

        std::vector<int> startFrets, startFrames;
        std::vector<std::string> order;
        for (size_t i = 0; i < voices.events.size(); ++i)
        {
            const auto& e = voices.events[i];
            order.push_back ((e.type == GuitarEvent::noteStart ? "start " : "release ") + std::to_string (e.fret));
            EXPECT_EQ (e.string, 2);
            EXPECT_EQ (e.requestedNote, 64);
            if (e.type == GuitarEvent::noteStart)
            {
                startFrets.push_back (e.fret);
                startFrames.push_back (voices.times[i]);
            }
        }

        // Each new fret starts before the previous one is released, so the string is never silent
        // between steps. The target, fret 7, is left sounding.
        EXPECT_EQ (order, (std::vector<std::string> { "start 4", "start 5", "release 4", "start 6", "release 5", "start 7", "release 6" }))
            << c.velocity;
        ASSERT_EQ (startFrames.size(), 4u);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (ms (startFrames[(size_t) k] - startFrames[0]), c.times[k], 0.05) << c.velocity << " step " << k;
    }
}

// The results fit 143 minus the velocity, held between 16 and 112: velocity 100 gives 43, while 20
// would give 123 and is cut to 112. Velocities outside the MIDI range end at the same limits.
TEST_F (ClockFixture, StepLengthFromVelocity)
{
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (127), 16);
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (100), 43);
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (31), 112);
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (20), 112);
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (-5), 112);
    EXPECT_EQ (VTSlideSmoother::stepLengthForVelocity (500), 16);
}

TEST_F (ClockFixture, DelayedEventSoundsOnceAfterItsInterval)
{
    VTCtrlMsgDelay delay (&engine);
    delay.event.type = GuitarEvent::noteStart;
    delay.event.articulation = 39;
    delay.event.key = 52;
    delay.event.preassigned = true;
    start (delay, 10.0, false);
    // This is 100 ms, ten times the interval, so a clock that kept firing would record more than
    // one event.
    render (4410);

    ASSERT_EQ (voices.events.size(), 1u);
    EXPECT_NEAR (ms (voices.times[0]), 10.0, 0.05);
    EXPECT_FALSE (engine.isGeneratorRunning (&delay));
}

TEST_F (ClockFixture, ATempoChangeStretchesTheRemainingTime)
{
    bool flag = false;
    VTStateToggle toggle (&flag);
    start (toggle, 45.0, false);
    render (samplesFor (20.0));
    EXPECT_FALSE (flag);

    beatsPerSample /= 2.0; // half the tempo: the remaining 25 ms become 50 ms
    // Checking at 49 ms and again at 51 ms brackets the stretched 50 ms, so the flip must fall
    // inside that 2 ms window.
    render (samplesFor (49.0));
    EXPECT_FALSE (flag);
    render (samplesFor (2.0));
    EXPECT_TRUE (flag);
}

TEST_F (ClockFixture, AutomaticModulationDrawsATriangleAndResetsWhenStopped)
{
    VTAutoModWheel wheel (&engine, 0.0025, 1.0, 200);
    wheel.depth1 = 1.0f;
    wheel.depth2 = 2.0f;
    start (wheel, 1.0, true);

    render (samplesFor (100.0)); // firing 100 of 200: the top of the triangle
    // The peak is depth2 in semitones: 2 semitones make a factor of 2^(2/12), about 1.122.
    EXPECT_NEAR (engine.modulationPitchFactor, std::pow (2.0f, 2.0f / 12.0f), 0.01f);

    // Stopping in the middle of the triangle has to restore the neutral factor, or the pitch would
    // stay bent with no clock left to bring it back.
    engine.removeGenerator (&wheel);
    EXPECT_EQ (engine.modulationPitchFactor, 1.0f);
}
