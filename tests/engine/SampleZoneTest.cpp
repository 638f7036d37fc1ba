/*
 * Checks how a sample group turns a key, a velocity and a cycle mode into one sample, using small
 * instruments written to a temporary folder and loaded through a VTSamplePool. Key and velocity
 * layer select a zone, then the cycle mode or a companion sample selects the alternate inside it.
 * Mode 0 rotates on state held by the zone, mode 1 can use a counter owned by the caller, and mode
 * 2 picks at random without repeating. Because zones remember earlier picks, the order of calls
 * matters, and a fresh start needs a new OneZone or a pool reset.
 */
#include "SampleLibraryTestSupport.h"

#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vgk::libtest;

namespace
{
    /** A loaded instrument with one zone of n alternates at key 60, for the cycle modes. */
    struct OneZone
    {
        // The load is checked with EXPECT because GoogleTest's fatal ASSERT macros cannot be used
        // in a constructor.
        explicit OneZone (int alternates, int groupId = 98, std::string dbName = "TestInst")
        {
            SmallInstrument instrument;
            instrument.cycles = alternates;
            instrument.groupId = groupId;
            instrument.dbName = dbName;
            instrument.frames = 16;
            const auto path = instrument.write (folder.path());
            EXPECT_EQ (pool.loadInstrument (path, dbName, 64, memoryOptions (folder.path())), 0);
            group = pool.findGroup (dbName, groupId);
        }

        // Passes no velocity thresholds, so only the cycle arguments influence the result. A
        // missing sample gives -99, which matches none of the indices the tests expect.
        int pick (int cycleMode, int& counter, bool companionFlag = false, const Sample* companion = nullptr)
        {
            auto* sample = group->findZone (60, 100, {}, cycleMode, counter, companionFlag, companion);
            return sample != nullptr ? sample->getRecord().cycleIndex : -99;
        }

        // Declared before the pool so that it is destroyed after it: the instrument's folder
        // outlives the pool that loaded from it.
        TemporaryFolder folder;
        VTSamplePool pool;
        SampleGroup* group = nullptr;
    };
}

TEST (ZoneLookup, VelocityLayersFollowTheThresholds)
{
    // A velocity equal to a threshold belongs to the softer layer: with four layers 100 gives
    // layer 1 and 60 gives layer 2. With two layers the split lies at 60, not at 100, so 61 is
    // still layer 0.
    const int thresholds[] = { 100, 60, 30 };
    struct Case { int layers; int velocity; int layer; };
    const Case cases[] = {
        { 4, 127, 0 }, { 4, 100, 1 }, { 4, 80, 1 }, { 4, 60, 2 }, { 4, 20, 3 },
        { 2, 61, 0 }, { 2, 60, 1 }, { 2, 1, 1 },
        { 3, 1, 2 }, { 3, 127, 0 },
        { 1, 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SampleGroup::layerForVelocity (c.velocity, c.layers, thresholds, 3), c.layer)
            << c.layers << " layers, velocity " << c.velocity;

    // Fewer thresholds than layers limit the layer to the thresholds given.
    EXPECT_EQ (SampleGroup::layerForVelocity (1, 4, thresholds, 1), 1);
    EXPECT_EQ (SampleGroup::layerForVelocity (1, 4, thresholds, 0), 0);
}

TEST (ZoneLookup, FindsTheZoneOfKeyAndLayerAndNothingForUnmappedKeys)
{
    TemporaryFolder folder;
    SmallInstrument instrument;
    instrument.keys = { 60, 62 };
    instrument.layers = 2;
    instrument.cycles = 1;
    instrument.frames = 16;
    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (instrument.write (folder.path()), "TestInst", 64, memoryOptions (folder.path())), 0);

    auto* group = pool.findGroup ("TestInst", 98);
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->layerCountAt (60), 2);
    const std::vector<int> thresholds { 100, 60 };
    int counter = 0;

    auto* loud = group->findZone (62, 120, thresholds, 0, counter, false, nullptr);
    auto* soft = group->findZone (62, 40, thresholds, 0, counter, false, nullptr);
    ASSERT_NE (loud, nullptr);
    ASSERT_NE (soft, nullptr);
    EXPECT_EQ (loud->getRecord().rootNote, 62);
    EXPECT_EQ (loud->getRecord().velocityLayer, 0);
    EXPECT_EQ (soft->getRecord().velocityLayer, 1);

    // Key 61 lies between two mapped keys, so a null result shows that no neighbouring zone is
    // borrowed. Key 200 is beyond the MIDI range of 0 to 127 and must also give null.
    EXPECT_EQ (group->findZone (61, 100, thresholds, 0, counter, false, nullptr), nullptr);
    EXPECT_EQ (group->findZone (200, 100, thresholds, 0, counter, false, nullptr), nullptr);
    EXPECT_EQ (pool.findGroup ("TestInst", 97), nullptr);
    EXPECT_EQ (pool.findGroup ("Other", 98), nullptr);
}

TEST (ZoneLookup, RoundRobinRotatesWithAnOffsetSoNoAlternateRepeatsAtTheSeam)
{
    struct Case { int alternates; std::vector<int> picks; };
    // Each pass over three alternates starts one later than the pass before: 0 1 2, then 1 2 0,
    // then 2 0 1, then 0 1 2 again. Two alternates simply take turns.
    const Case cases[] = {
        { 1, { 0, 0, 0 } },
        { 2, { 0, 1, 0, 1 } },
        { 3, { 0, 1, 2, 1, 2, 0, 2, 0, 1, 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        OneZone zone (c.alternates);
        int counter = 0;
        for (size_t i = 0; i < c.picks.size(); ++i)
            EXPECT_EQ (zone.pick (0, counter), c.picks[i]) << c.alternates << " alternates, pick " << i;
    }
}

TEST (ZoneLookup, CycleGroupModeUsesTheCallersCounter)
{
    OneZone zone (3);   // group 98: cycle-grouped
    // A counter of 5 is out of range for three alternates, so it is set to 0 and alternate 0
    // plays; the lookup does not move it on to 1. Picking the last alternate, 2, does wrap the
    // counter to 0.
    int counter = 5;
    EXPECT_EQ (zone.pick (1, counter), 0);
    EXPECT_EQ (counter, 0);
    counter = 2;
    EXPECT_EQ (zone.pick (1, counter), 2);
    EXPECT_EQ (counter, 0);

    OneZone ungrouped (3, 45);   // resonance ids are not cycle-grouped: round robin instead
    counter = 2;
    EXPECT_EQ (ungrouped.pick (1, counter), 0);
    EXPECT_EQ (ungrouped.pick (1, counter), 1);
    EXPECT_EQ (counter, 2);
}

TEST (ZoneLookup, RandomModeNeverRepeatsAndDrawsFromTheSharedGenerator)
{
    sharedRandomGenerator().reset();
    OneZone two (2);
    int counter = 0;
    int previous = two.pick (2, counter);
    for (int i = 0; i < 20; ++i)
    {
        // With two alternates, never repeating means strict alternation, whatever is drawn.
        const int next = two.pick (2, counter);
        EXPECT_NE (next, previous);
        previous = next;
    }

    // If repeats were possible, 200 picks from four alternates would almost surely show one.
    OneZone four (4);
    previous = four.pick (2, counter);
    for (int i = 0; i < 200; ++i)
    {
        const int next = four.pick (2, counter);
        EXPECT_NE (next, previous);
        previous = next;
    }

    // A lone alternate has to repeat, so the no-repeat rule must give way here.
    OneZone one (1);
    EXPECT_EQ (one.pick (2, counter), 0);
}

TEST (ZoneLookup, CompanionLayerPlaysTheFirstLayersCycleAndChecksItsBounds)
{
    OneZone main (4);
    int counter = 0;
    auto* mainZone = main.group->getZones().front().get();

    // Not a companion instrument: companion flag, 4 alternates, first-layer cycle 3 -> 1.
    EXPECT_EQ (main.pick (0, counter, true, mainZone->getAlternate (3)), 1);
    // A pick led by the companion sample leaves the zone's own rotation where it was.
    EXPECT_EQ (mainZone->getRoundRobinIndex(), 0);

    // Here the database name makes the group a companion, even with the flag false, and the first
    // layer's cycle is taken unchanged: 2 gives 2.
    OneZone companion (4, 98, "TestInstCom1");
    EXPECT_TRUE (companion.group->isCompanionGroup());
    EXPECT_EQ (companion.pick (0, counter, false, mainZone->getAlternate (2)), 2);

    // A first-layer cycle the companion zone does not have falls back to the cycle mode.
    OneZone small (2, 98, "TestInstCom1");
    EXPECT_EQ (small.pick (0, counter, false, mainZone->getAlternate (3)), 0);
    EXPECT_EQ (small.pick (0, counter, false, mainZone->getAlternate (3)), 1);
}

TEST (ZoneLookup, ResetRoundRobinStartsEveryZoneAgain)
{
    OneZone zone (3);
    int counter = 0;
    for (int i = 0; i < 4; ++i)
        zone.pick (0, counter);
    // The four picks were 0, 1, 2, 1, so the zone is already in its second pass. The reset must
    // clear that pass's offset too, or the next pick would not be 0.
    zone.pool.resetRoundRobin();
    EXPECT_EQ (zone.pick (0, counter), 0);
    EXPECT_EQ (zone.pick (0, counter), 1);
}

TEST (ZoneLookup, CycleGroupedIds)
{
    struct Case { int id; bool grouped; };
    // Grouping is not a simple lower limit on the id: -3 is grouped while 0 and 14 are not, and 48
    // is grouped between 45 and 60, which are not.
    const Case cases[] = { { 15, true }, { 14, false }, { 33, false }, { 45, false }, { 97, false },
                           { 98, true }, { 0, false }, { 48, true }, { 60, false }, { 74, false }, { -3, true } };
    for (const auto& c : cases)
        EXPECT_EQ (SampleZoneRecord::isCycleGroupedId (c.id), c.grouped) << c.id;
}
