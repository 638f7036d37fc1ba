/*
 * Plays keys into the controller module in strum mode and checks the guitar events, parameter
 * values and strummer state that result. The fixture plugs the strum key handler into the module's
 * generator seam and gives it a table of chord slots; the tests then press and release keys, and
 * render where a strum needs time to advance. Events left over from a test's setup have to be
 * drained with takeEvents before the key under test, or they would be counted as its result.
 */
#include "CtrlModuleTestSupport.h"
#include "support/AllocationCounter.h"

#include "control/VQGStrumModeKeys.h"
#include "control/VTStrummer.h"
#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <set>

using namespace vgk::test;

namespace
{
struct StrumModeFixture : CtrlModuleFixture
{
    VTStrummer strummer { &engine };
    // Declared before `keys`, so it is still alive when `keys` is destroyed. The loop in the
    // constructor fills slots 0 to 23; slot 24 receives the chord found in detect mode.
    std::array<GuitarChord, VQGStrumModeKeys::numChordSlots> slots;
    VQGStrumModeKeys keys { strummer, &engine, &params };

    StrumModeFixture()
    {
        // The generator is shared, so without a reset the draws would depend on which tests ran
        // before.
        sharedRandomGenerator().reset();
        processor.parameterCalls.reserve (1 << 14); // the recording itself must not allocate
        for (int k = 0; k < 24; ++k)
            slots[(size_t) k] = GuitarChord (k % 12, 0); // the twelve major chords, twice
        // Passed by address: the strummer's current chord points into this array, which the tests
        // rely on when they compare it with &slots[4] or &slots[24].
        keys.setChordSlots (&slots);
        module.setGeneratorSeam (&keys);
        set (17, 1.0f); // strum mode
        set (19, 20.0f);
        set (24, 0.0f);
    }

    // The module belongs to the base class and outlives `keys`, so the seam is cleared before the
    // members go.
    ~StrumModeFixture() override { module.setGeneratorSeam (nullptr); }

    /** Strums the current chord on every string and lets it ring. */
    void strumEverything()
    {
        on (72, 127);
        off (72);
        render (samplesForMs (40));
        takeEvents();
    }

    static std::vector<GuitarEvent> ofType (const std::vector<GuitarEvent>& events, int type)
    {
        std::vector<GuitarEvent> out;
        for (const auto& e : events)
            if (e.type == type)
                out.push_back (e);
        return out;
    }

    float param (int index) { return params.getParameterValue (index); }
};
} // namespace

TEST_F (StrumModeFixture, SoftChordKeyChokesOnlyTheStringsWhoseFretChanges)
{
    on (72, 127); // strum C (slot 0) and keep it ringing
    // 40 ms is twice the strum time of 20 ms, so the strum is over before its events are
    // discarded.
    render (samplesForMs (40));
    takeEvents();

    const auto oldFrets = slots[0].frets;
    const auto newFrets = slots[4].frets;
    // A fret of -1 means the string is not played. A string going from fret 3 to 2 is expected to
    // choke, one that keeps its fret rings on, and one that was silent has nothing to choke.
    std::set<int> expected;
    for (int s = 0; s < 6; ++s)
        if (oldFrets[(size_t) s] != -1 && oldFrets[(size_t) s] != newFrets[(size_t) s])
            expected.insert (s);
    // Guards the choice of chords: with no changed string, or with five, the comparison below
    // would prove little about selective choking.
    ASSERT_FALSE (expected.empty());
    ASSERT_LT (expected.size(), 5u);

    // Velocity 50 takes the soft path, while 100 in the next test takes the hard one. Key 40
    // selects slot 4, which parameter 311 reports.
    on (40, 50);
    EXPECT_EQ (param (311), 4.0f);
    EXPECT_EQ (strummer.getCurrentChord(), &slots[4]);

    const auto events = takeEvents();
    std::set<int> choked;
    for (const auto& e : ofType (events, GuitarEvent::choke))
        choked.insert (e.string);
    EXPECT_EQ (choked, expected);
    EXPECT_TRUE (ofType (events, GuitarEvent::noteStart).empty());
    EXPECT_TRUE (ofType (events, GuitarEvent::chokeAll).empty());
}

TEST_F (StrumModeFixture, HardChordKeyChokesEverythingAndScratches)
{
    strumEverything();
    on (40, 100);
    const auto events = takeEvents();
    ASSERT_FALSE (events.empty());
    // The choke has to come first, since after the scratch it would cut that off too.
    EXPECT_EQ (events.front().type, GuitarEvent::chokeAll);
    EXPECT_FALSE (ofType (events, GuitarEvent::noteStart).empty()); // the scratch noise
}

TEST_F (StrumModeFixture, DetectModeRecognisesHeldKeysAndMutesOncePerChord)
{
    // Parameter 27 switches chord detection on. Keys 36, 40 and 43 are then read together as C, E
    // and G instead of each selecting a slot.
    set (27, 1.0f);
    on (36, 100);
    auto events = takeEvents();
    EXPECT_FALSE (ofType (events, GuitarEvent::chokeAll).empty());
    on (40, 100);
    on (43, 100);
    events = takeEvents();
    EXPECT_TRUE (ofType (events, GuitarEvent::chokeAll).empty()); // latched: no mute, no scratch
    EXPECT_TRUE (ofType (events, GuitarEvent::noteStart).empty());

    EXPECT_EQ (slots[24].getName(), juce::String ("C"));
    EXPECT_EQ (param (258), 0.0f);
    EXPECT_EQ (param (283), (float) slots[24].type);
    EXPECT_EQ (param (308), (float) slots[24].voicingMode);
    EXPECT_EQ (strummer.getCurrentChord(), &slots[24]);

    // The latch holds until the last key is up, so releasing two of three keys keeps it. The next
    // key after that starts a new chord and mutes again.
    off (36);
    off (40);
    EXPECT_TRUE (module.getHeldStrumKeys().chordLatch);
    off (43);
    EXPECT_FALSE (module.getHeldStrumKeys().chordLatch);
    on (45, 100);
    EXPECT_FALSE (ofType (takeEvents(), GuitarEvent::chokeAll).empty());
}

TEST_F (StrumModeFixture, DetectModeSingleKeyRevoicesForItsNote)
{
    set (27, 1.0f);
    on (50, 40);
    // 50 % 12 = 2, the note D. The other parameter reads 12, one past the note numbers 0 to 11.
    EXPECT_EQ (param (310), 2.0f);
    EXPECT_EQ (param (309), 12.0f);

    // A single key below 48 is a bass note.
    off (50);
    on (38, 40);
    EXPECT_EQ (param (309), 2.0f);
    EXPECT_EQ (param (310), 12.0f);
}

TEST_F (StrumModeFixture, StrokeNoiseKeyCyclesThroughTheFourNoiseKeys)
{
    std::vector<int> counts;
    for (int k = 0; k < 5; ++k)
    {
        // Read before the press, so the first entry is 93 + 0. Four presses bring the count back
        // to 0, and the fifth entry is 93 again.
        counts.push_back (93 + keys.getStrokeNoiseCount());
        on (77, 100);
        off (77);
    }
    EXPECT_EQ (counts, (std::vector<int> { 93, 94, 95, 96, 93 }));
}

TEST_F (StrumModeFixture, ReleasingTheStrumKeyStopsTheStrumAndReleasesEverything)
{
    // A strum of 1000 ms is still under way after the 100 ms rendered below, so the release really
    // interrupts it.
    set (19, 1000.0f);
    on (72, 127);
    render (samplesForMs (100));
    ASSERT_TRUE (engine.isGeneratorRunning (&strummer));
    takeEvents();

    off (72);
    EXPECT_FALSE (engine.isGeneratorRunning (&strummer));
    EXPECT_FALSE (ofType (takeEvents(), GuitarEvent::releaseAll).empty());
}

TEST_F (StrumModeFixture, StrumTimeFollowsParametersAndMode)
{
    struct Case { float strumTime; float mode; double interval; };
    // Mode 1 stretches the strum time five times: 29 * 5 = 145.
    const Case cases[] = { { 29.0f, 0.0f, 29.0 }, { 29.0f, 1.0f, 145.0 } };
    for (const auto& c : cases)
    {
        set (19, c.strumTime);
        set (18, c.mode);
        on (74, 100);
        EXPECT_EQ (strummer.interval, c.interval);
        off (74);
    }
}

TEST_F (StrumModeFixture, SingleStringKeyPlaysThatStringOfTheChordAndItsNoteOffReleasesIt)
{
    on (64, 90); // fifth string of C: fret 3 (with its string resonance)
    auto events = ofType (takeEvents(), GuitarEvent::noteStart);
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE (events.empty());
    for (const auto& e : events)
    {
        EXPECT_EQ (e.string, 1);
        EXPECT_EQ (e.fret, 3);
        EXPECT_EQ (e.velocity, 90);
    }

    off (64);
    EXPECT_FALSE (ofType (takeEvents(), GuitarEvent::release).empty());
}

TEST_F (StrumModeFixture, PatternKeysSelectAndStartTheSequencerAndReleaseStopsIt)
{
    on (63, 100);
    EXPECT_EQ (param (313), 2.0f);
    EXPECT_EQ (param (315), 1.0f);
    off (63);
    EXPECT_EQ (param (315), 0.0f);
}

TEST_F (StrumModeFixture, StrumTimeAndChordModeKeys)
{
    // Velocity works inversely on the strum time: 127 gives 1, and 1 gives more than 900. Key 86
    // uses velocity as a switch, on at 100 and off at 20.
    on (85, 127);
    EXPECT_EQ (param (19), 1.0f); // hardest: shortest
    on (85, 1);
    EXPECT_GT (param (19), 900.0f);

    on (86, 100);
    EXPECT_EQ (param (27), 1.0f);
    on (86, 20);
    EXPECT_EQ (param (27), 0.0f);
}

TEST_F (StrumModeFixture, KeysAllocateNothing)
{
    strumEverything();
    // Counting starts after a first strum, so memory claimed on first use is not charged to the
    // keys.
    AllocationCounter counter;
    on (40, 50);
    on (74, 100);
    render (200);
    off (74);
    on (77, 100);
    on (64, 90);
    off (64);
    EXPECT_EQ (counter.count(), 0u);
}
