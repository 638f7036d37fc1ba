/*
 * Runs the strummer and two tick-driven clocks on a test engine and checks which notes and
 * messages come out, in what order and at which sample. A strum takes two steps: startStrum
 * prepares it, then addGenerator puts it on the engine, and rendering samples moves it forward.
 * The strummer is a fixture member used again for strum after strum, whereas the clocks are
 * created with new and handed over to the engine. Results are read from the rig's voice events for
 * guitar notes and from its recorder for MIDI messages.
 */
#include "GeneratorTestSupport.h"
#include "support/AllocationCounter.h"

#include "control/VTStrumClocks.h"
#include "control/VTStrummer.h"
#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vgk::test;
using namespace vgk::test::generators;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double tempo = 120.0;

struct StrummerFixture : ::testing::Test
{
    GeneratorRig rig;
    VTStrummer strummer { &rig.engine };
    GuitarChord chord;
    // 120 beats per minute is 2 beats per second, so a sample lasts 2 / 44100 beats and a
    // millisecond 0.002. A strum of 100 ms is 0.2 beats, or 4410 samples. This value is passed to
    // the engine by address and must live as long as a generator uses it.
    double beatsPerSample = tempo / 60.0 / sampleRate;
    double beatsPerMs = tempo / 60.0 / 1000.0;

    StrummerFixture()
    {
        chord.frets = { 0, 2, 2, 1, 0, 0 }; // every string sounds
        // The strummer keeps the address, so a test can change chord.frets afterwards and the next
        // strum follows it.
        strummer.setCurrentChord (&chord);
        sharedRandomGenerator().reset();
    }

    /** Prepares a strum and runs it as the strum keys do: a millisecond clock of T ms. */
    void strum (int direction, bool muted, int velocity, double strumMs, bool noise = false, bool rule = true)
    {
        // Has to come before addGenerator, which starts running whatever strum was prepared last.
        strummer.startStrum (direction, muted, velocity, noise, rule, false);
        // A strum time of zero or less becomes 1 ms, so the clock interval stays positive.
        rig.engine.addGenerator (&strummer, strumMs <= 0 ? 1.0 : strumMs, beatsPerMs, &beatsPerSample, 0.0, true, false);
    }

    std::vector<SeenEvent> strumNotes() const
    {
        std::vector<SeenEvent> out;
        // Stroke noises are marked as preassigned; leaving them out keeps the string order and
        // note counts to the strings themselves.
        for (const auto& e : rig.voices.events)
            if (e.event.type == GuitarEvent::noteStart && ! e.event.preassigned)
                out.push_back (e);
        return out;
    }

    std::vector<int> strumStrings() const
    {
        std::vector<int> s;
        for (const auto& e : strumNotes())
            s.push_back (e.event.string);
        return s;
    }
};
} // namespace

TEST_F (StrummerFixture, StringsFollowDirectionAndVelocity)
{
    struct Case { int direction; int velocity; std::vector<int> strings; };
    // String 0 is the bass side. Harder strokes reach more strings: from the bass, velocity 50
    // plays three, 80 plays four and 100 all six. A down stroke on the treble side stops at four.
    const Case cases[] = {
        { VTStrummer::downBass, 50, { 0, 1, 2 } },
        { VTStrummer::downBass, 80, { 0, 1, 2, 3 } },
        { VTStrummer::downBass, 100, { 0, 1, 2, 3, 4, 5 } },
        { VTStrummer::downTreble, 50, { 2, 3, 4 } },
        { VTStrummer::downTreble, 80, { 1, 2, 3, 4 } },
        { VTStrummer::downTreble, 100, { 2, 3, 4, 5 } },
        { VTStrummer::up, 20, { 4, 3, 2 } },
        { VTStrummer::up, 50, { 5, 4, 3 } },
        { VTStrummer::up, 100, { 5, 4, 3, 2, 1, 0 } },
    };

    for (const auto& c : cases)
    {
        rig.voices.events.clear();
        strum (c.direction, false, c.velocity, 30.0);
        // 4000 samples are about 91 ms, well past the 30 ms strum, so the strummer must have
        // finished by itself.
        rig.renderSamples (4000);
        EXPECT_EQ (strumStrings(), c.strings) << "direction " << c.direction << " velocity " << c.velocity;
        EXPECT_FALSE (rig.engine.isGeneratorRunning (&strummer));
    }
}

TEST_F (StrummerFixture, WithoutTheVelocityRuleEverySoundingStringPlays)
{
    chord.frets = { -1, 3, 2, 0, 1, 0 };
    // Velocity 10 would limit the strings if the velocity rule were on. With it off, string 0
    // alone is left out, because its fret is -1.
    strum (VTStrummer::downBass, false, 10, 30.0, false, false);
    rig.renderSamples (4000);
    EXPECT_EQ (strumStrings(), (std::vector<int> { 1, 2, 3, 4, 5 }));
}

TEST_F (StrummerFixture, EvenGapsSpreadSixStringsOverFiveSixthsOfTheStrumTime)
{
    strummer.setGapHumanise (0);
    strum (VTStrummer::downBass, false, 100, 100.0);
    rig.renderSamples (10000);

    const auto notes = strumNotes();
    ASSERT_EQ (notes.size(), 6u);
    // Each of the five gaps is a sixth of 100 ms, 16.667 ms, so the last string starts at 83.333
    // ms. The tolerance of 0.05 ms is about two samples and absorbs rounding to whole samples.
    const double expectedMs[] = { 0.0, 16.667, 33.333, 50.0, 66.667, 83.333 };
    for (size_t p = 0; p < 6; ++p)
        EXPECT_NEAR ((double) notes[p].sample * 1000.0 / sampleRate, expectedMs[p], 0.05) << "string " << p;
}

TEST_F (StrummerFixture, HumanisedGapsStillEndAtTheSameFraction)
{
    strummer.setGapHumanise (100);
    for (int run = 0; run < 20; ++run)
    {
        // The gaps are drawn here already, so they can be read without running the engine. They
        // are fractions of the strum time: however unevenly they fall, the five add up to 5/6.
        strummer.startStrum (VTStrummer::downBass, false, 100, false, true, false);
        ASSERT_EQ (strummer.getGapCount(), 5);
        double sum = 0.0;
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_GE (strummer.getGap (k), 0.0);
            sum += strummer.getGap (k);
        }
        EXPECT_NEAR (sum, 5.0 / 6.0, 1e-12);
    }
}

TEST_F (StrummerFixture, VelocityHumanisationStaysInsideTheMidiRange)
{
    struct Case { int humanise; int velocity; int low; int high; };
    // A spread of 10 around 125 would reach 135 and is cut at 127; around 3 it would reach -7 and
    // is cut at 1, because a MIDI note-on with velocity 0 counts as a note-off.
    const Case cases[] = { { 0, 77, 77, 77 }, { 10, 125, 115, 127 }, { 10, 3, 1, 13 } };

    for (const auto& c : cases)
    {
        strummer.setVelocityHumanise (c.humanise);
        for (int run = 0; run < 30; ++run)
        {
            rig.voices.events.clear();
            strum (VTStrummer::downBass, false, c.velocity, 5.0, false, false);
            // 300 samples are 6.8 ms, enough for the whole 5 ms strum.
            rig.renderSamples (300);
            for (const auto& e : strumNotes())
            {
                EXPECT_GE (e.event.velocity, c.low);
                EXPECT_LE (e.event.velocity, c.high);
            }
        }
    }
}

TEST_F (StrummerFixture, StrokeNoisesAlternateEveryFourStrums)
{
    std::vector<int> down, upward;
    for (int k = 0; k < 8; ++k)
    {
        rig.voices.events.clear();
        strum (VTStrummer::downBass, false, 100, 10.0, true);
        rig.renderSamples (1000);
        for (const auto& e : rig.voices.events)
            if (e.event.preassigned)
                down.push_back (e.event.articulation);
    }
    for (int k = 0; k < 8; ++k)
    {
        rig.voices.events.clear();
        strum (VTStrummer::up, false, 100, 10.0, true);
        rig.renderSamples (1000);
        for (const auto& e : rig.voices.events)
            if (e.event.preassigned)
                upward.push_back (e.event.articulation);
    }

    // Four strums in a row share a noise before the next takes over. Down and up strokes count
    // separately: after eight down strums that counter is back at 0, the up strums leave it alone,
    // and the ninth down strum below makes it 1.
    EXPECT_EQ (down, (std::vector<int> { 93, 93, 93, 93, 94, 94, 94, 94 }));
    EXPECT_EQ (upward, (std::vector<int> { 96, 96, 96, 96, 97, 97, 97, 97 }));

    // The counters advance even when no noise is sent.
    strummer.startStrum (VTStrummer::downBass, false, 100, false, true, false);
    EXPECT_EQ (strummer.getDownNoiseCounter(), 1);
}

TEST_F (StrummerFixture, MutedStrumChokesFirstThenPlaysMutedArticulations)
{
    strum (VTStrummer::downBass, true, 100, 20.0);
    rig.renderSamples (2000);

    // One choke and six string notes make seven events.
    ASSERT_GE (rig.voices.events.size(), 7u);
    EXPECT_EQ (rig.voices.events[0].event.type, GuitarEvent::chokeAll);
    std::vector<int> articulations;
    for (const auto& e : strumNotes())
        articulations.push_back (e.event.articulation);
    // The muted articulation is 86 minus the string number, from 86 for string 0 to 81 for string
    // 5.
    EXPECT_EQ (articulations, (std::vector<int> { 86, 85, 84, 83, 82, 81 }));
    for (const auto& e : strumNotes())
    {
        EXPECT_TRUE (e.event.strummed);
        EXPECT_TRUE (e.event.strumOpen);
    }
}

TEST_F (StrummerFixture, ChordWithoutStringsChokesAndFinishesAtOnce)
{
    chord.frets = { -1, -1, -1, -1, -1, -1 };
    strum (VTStrummer::downBass, false, 100, 50.0);
    // The choke is already there before any sample is rendered; one sample is then enough for the
    // strummer to finish.
    EXPECT_EQ (rig.voices.events.size(), 1u);
    EXPECT_EQ (rig.voices.events[0].event.type, GuitarEvent::chokeAll);
    rig.renderSamples (1);
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&strummer));
    EXPECT_TRUE (strumNotes().empty());
}

TEST_F (StrummerFixture, StrumTimeDrawFollowsHumaniseAndMode)
{
    for (int k = 0; k < 50; ++k)
    {
        // Without humanising the draw is exact, and the slow mode multiplies it by five: 29 * 5 =
        // 145. A humanise of 20 around 100 allows 80 to 120, tried repeatedly because the result
        // is random.
        EXPECT_EQ (VTStrummer::drawStrumTime (29, 0, false), 29);
        EXPECT_EQ (VTStrummer::drawStrumTime (29, 0, true), 145);
        const int t = VTStrummer::drawStrumTime (100, 20, false);
        EXPECT_GE (t, 80);
        EXPECT_LE (t, 120);
    }
}

TEST_F (StrummerFixture, StrummingAllocatesNothing)
{
    strummer.setVelocityHumanise (10);
    strummer.setGapHumanise (30);
    strum (VTStrummer::downBass, false, 100, 10.0, true); // warm up
    rig.renderSamples (1000);

    AllocationCounter counter;
    for (int k = 0; k < 5; ++k)
    {
        // Runs through directions 0, 1 and 2, and mutes the last strum so that path is measured as
        // well.
        strum (k % 3, k == 4, 100, 10.0, true);
        rig.renderSamples (1000);
    }
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST_F (StrummerFixture, ChordClockArpeggiatesAndFinishesAfterEightMoreSteps)
{
    GuitarChord c;
    // With the open strings given below, the sounding strings are 45 + 3 = 48, 50 + 2 = 52, 55 + 0
    // = 55 and 59 + 1 = 60. The outer two are silent.
    c.frets = { -1, 3, 2, 0, 1, -1 };
    auto* clock = new VTChordClock (&rig.engine, c, 240, { 40, 45, 50, 55, 59, 64 });
    // At 1/480 beat per sample, one sample is one tick of 480 per beat, so the sample positions
    // below read directly as ticks.
    double tickPerSample = 1.0 / 480.0;
    rig.engine.addGenerator (clock, 1.0, 1.0 / 480.0, &tickPerSample, 0.0, true, true);

    rig.renderSamples (3000);
    EXPECT_FALSE (rig.engine.isGeneratorRunning (clock)); // deleted when done

    std::vector<std::pair<long, int>> ons, offs;
    bool sustainReset = false;
    for (const auto& m : rig.recorder.messages)
    {
        if (m.status == 0x90 && m.data1 >= 45)
            ons.push_back ({ m.sample, m.data1 });
        if (m.status == 0x80 && m.data1 >= 45 && m.data2 == 80)
            offs.push_back ({ m.sample, m.data1 });
        // Controller 64 is the sustain pedal, and value 0 lifts it.
        if (m.status == 0xB0 && m.data1 == 64 && m.data2 == 0)
            sustainReset = true;
    }

    EXPECT_EQ (ons, (std::vector<std::pair<long, int>> { { 0, 48 }, { 240, 52 }, { 480, 55 }, { 720, 60 } }));
    ASSERT_EQ (offs.size(), 4u);
    EXPECT_EQ (offs.back(), (std::pair<long, int> { 960, 60 }));
    EXPECT_TRUE (sustainReset);

    const auto chokes = rig.voiceEventsOfType (GuitarEvent::chokeAll);
    ASSERT_EQ (chokes.size(), 1u);
    // The last note ends at 960; eight more steps of 240 ticks lead to 960 + 1920 = 2880.
    EXPECT_EQ (chokes[0].sample, 2880);
}

TEST_F (StrummerFixture, StrumClockPressesChordKeyThenStrokesAtTheirTicks)
{
    VTStrumBlock block;
    block.startTick = 1000;
    block.endTick = 1480;
    block.mode = 0;
    // Ticks count from the start of the block: the stroke at 1240 is due at sample 240, and the
    // block ends at 1480 - 1000 = 480.
    block.notes = { { 1000, 90, 0, 34, { 0x90, 40, 90 } }, { 1240, 70, 5, 38, { 0x90, 41, 70 } } };

    auto* clock = new VTStrumClock (&rig.engine, block, true);
    double tickPerSample = 1.0 / 480.0;
    rig.engine.addGenerator (clock, 1.0, 1.0 / 480.0, &tickPerSample, 0.0, true, true);
    rig.renderSamples (600);

    const auto& m = rig.recorder.messages;
    ASSERT_GE (m.size(), 3u);
    // Controller 118 brackets the block, with 100 before the first key and 0 as the last message.
    // The chord key follows at once, ahead of the stroke it belongs to.
    EXPECT_EQ (m[0].status, 0xB0);
    EXPECT_EQ (m[0].data1, 118);
    EXPECT_EQ (m[0].data2, 100);
    EXPECT_EQ (m[1].data1, 40); // chord key
    EXPECT_EQ (m[1].data2, 90);

    std::vector<std::pair<long, int>> strumKeys;
    // Strum keys start at 72, which separates them from the chord keys 40 and 41.
    for (const auto& x : m)
        if (x.status == 0x90 && x.data1 >= 72)
            strumKeys.push_back ({ x.sample, x.data1 });
    EXPECT_EQ (strumKeys, (std::vector<std::pair<long, int>> { { 0, 72 }, { 240, 76 } }));

    EXPECT_EQ (m.back().status, 0xB0);
    EXPECT_EQ (m.back().data1, 118);
    EXPECT_EQ (m.back().data2, 0);
    ASSERT_EQ (rig.voiceEventsOfType (GuitarEvent::chokeAll).size(), 1u);
    EXPECT_EQ (rig.voiceEventsOfType (GuitarEvent::chokeAll)[0].sample, 480);
}
