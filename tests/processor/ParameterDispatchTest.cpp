/*
 * Feeds single parameter rows, by number, into a parameter list held by a DispatchRig and checks
 * what comes out at the other end: gains, guitar events, voice calls, engine settings, other rows
 * that move along. A change goes through parameterChanged, which stores the value and may act on
 * it at once. Starting or stopping a player is checked only after runCommands, and sequencer
 * timing only after a tick. Rigs built with false stand for the time before prepare. The final
 * test repeats the dispatch on a second thread and counts heap allocations.
 */
#include "DispatchTestSupport.h"

#include "fx/VTFxModuleV1.h"

#include "../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

using vgk::test::dispatch::DispatchRig;

// The side panned towards stays at full gain and the other loses the pan's share: 50 leaves the
// left at 1 - 50/100 = 0.5, and -25 leaves the right at 0.75. One rig serves the whole table, so a
// gain left over from the previous case would show up here.
TEST (ParameterDispatch, PanGains)
{
    struct Case { float pan, left, right; };
    const Case cases[] = { { -100.0f, 1.0f, 0.0f }, { 50.0f, 0.5f, 1.0f }, { 0.0f, 1.0f, 1.0f },
                           { 100.0f, 0.0f, 1.0f }, { -25.0f, 1.0f, 0.75f } };

    DispatchRig rig;
    for (const auto& c : cases)
    {
        rig.list.parameterChanged (3, c.pan);
        EXPECT_FLOAT_EQ (rig.list.panGainLeft.getValue(), c.left) << c.pan;
        EXPECT_FLOAT_EQ (rig.list.panGainRight.getValue(), c.right) << c.pan;
    }
}

// Whether a bend makes a noise depends on where it came from, so each case sends two values. The
// steps of 0.1 stay silent; 0.5 to 0.8 gives articulation 74 and the way back gives 73, while both
// negative moves give 74.
TEST (ParameterDispatch, BendNoiseAtTheThresholds)
{
    struct Case { float from, to; int articulation; }; // -1: no event
    const Case cases[] = { { 0.5f, 0.8f, 74 }, { 0.8f, 0.5f, 73 }, { -0.5f, -0.9f, 74 },
                           { 0.5f, 0.6f, -1 }, { -0.9f, -0.5f, 74 }, { 0.9f, 1.0f, -1 } };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        rig.list.parameterChanged (15, c.from);
        // Drops whatever the move to the starting value queued, so that only the second step is
        // judged.
        rig.controller.takeEvents();
        rig.list.parameterChanged (15, c.to);

        const auto events = rig.controller.takeEvents();
        if (c.articulation < 0)
        {
            EXPECT_TRUE (events.empty()) << c.from << " -> " << c.to;
            continue;
        }

        ASSERT_EQ (events.size(), 1u) << c.from << " -> " << c.to;
        EXPECT_EQ (events[0].type, GuitarEvent::noteStart);
        EXPECT_EQ (events[0].articulation, c.articulation);
        EXPECT_EQ (events[0].velocity, 80);
        EXPECT_EQ (events[0].key, 0);
        EXPECT_TRUE (events[0].preassigned);
    }
}

// The ratio must follow the bend even before prepare, while the noise must not: a range of 2
// semitones at full bend gives 2^(2/12), about 1.1225.
TEST (ParameterDispatch, PitchBendSetsTheEngineRatioAndNoNoiseBeforePrepare)
{
    DispatchRig rig (false);
    rig.list.parameterChanged (214, 2.0f);
    rig.list.parameterChanged (15, 1.0f);
    EXPECT_TRUE (rig.controller.takeEvents().empty());
    EXPECT_NEAR (rig.engine.pitchBendFactor, std::pow (2.0f, 2.0f / 12.0f), 1.0e-6f);
}

// Requests are held to 2..256 voices, and engine, voices and list must agree on the result. The
// busy calls have to grow and the flag has to be down again afterwards, because a suspension left
// on would keep blocks waiting.
TEST (ParameterDispatch, VoiceCountIsClampedAndAppliedWhileSuspended)
{
    struct Case { float requested; int applied; };
    for (const auto& c : { Case { 300.0f, 256 }, Case { 1.0f, 2 }, Case { 64.0f, 64 } })
    {
        DispatchRig rig;
        const int busyBefore = rig.processor.renderBusyCalls;
        rig.list.parameterChanged (322, c.requested);

        EXPECT_EQ (rig.engine.getPolyphony(), c.applied);
        EXPECT_EQ (rig.voices.voiceCount, c.applied);
        EXPECT_EQ (rig.list.appliedVoiceCount, c.applied);
        EXPECT_GE (rig.voices.resetCalls, 1);
        EXPECT_GT (rig.processor.renderBusyCalls, busyBefore);
        EXPECT_FALSE (rig.processor.renderBusy);
    }
}

TEST (ParameterDispatch, VoiceEventsOfResonanceReleaseAndHoldPedal)
{
    DispatchRig rig;
    // Building the rig may already have recorded events, and the comparison below covers the whole
    // list in order.
    rig.voices.kinds.clear();
    rig.list.parameterChanged (13, 2.0f);
    rig.list.parameterChanged (210, 1.0f);
    EXPECT_EQ (rig.voices.kinds, (std::vector<int> { 0, 2 }));
}

// setCapo goes round the dispatch, so a capo of 10 stands even though the logic is on. Sending the
// same value 1 again must still act: it pulls the capo down to 8 and widens the key window from 8
// to 16.
TEST (ParameterDispatch, CapoLogicLimitsTheCapoAndWidensTheKeyWindow)
{
    DispatchRig rig;
    rig.list.parameterChanged (222, 1.0f);
    rig.controlModule.setCapo (10);
    ASSERT_EQ (rig.controlModule.getEffectiveCapo(), 10);

    rig.list.parameterChanged (222, 1.0f);
    EXPECT_EQ (rig.controlModule.getEffectiveCapo(), 8);
    EXPECT_EQ (rig.list.keyWindowWidth.load(), 16);
    EXPECT_GE (rig.controller.flags[18], 1);

    rig.list.parameterChanged (222, 0.0f);
    EXPECT_EQ (rig.list.keyWindowWidth.load(), 8);
}

// Sounding notes were placed for the old capo, so exactly one chokeAll must go out with the move.
TEST (ParameterDispatch, CapoChokesAndMovesTheEffectiveCapo)
{
    DispatchRig rig;
    rig.list.parameterChanged (14, 3.0f);
    const auto events = rig.controller.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].type, GuitarEvent::chokeAll);
    EXPECT_FALSE (events[0].preassigned);
    EXPECT_EQ (rig.controlModule.getEffectiveCapo(), 3);
}

// Rows 203 to 208 run from string index 0 to 5. The values are offsets from standard tuning: 40 -
// 2 = 38 for the lowest string, 64 - 1 = 63 for the highest.
TEST (ParameterDispatch, StringTunerMovesTheOpenString)
{
    DispatchRig rig;
    rig.list.parameterChanged (203, -2.0f);
    EXPECT_EQ (rig.controlModule.getOpenStringNote (0), 38);
    rig.list.parameterChanged (208, -1.0f);
    EXPECT_EQ (rig.controlModule.getOpenStringNote (5), 63);
}

// Transposing moves the chords by the difference from the previous setting. Roots wrap at 12, so
// 11 + 2 becomes 1. Frets wrap by an octave only once they leave 0..24: 23 + 2 = 25 becomes 13,
// yet 22 + 2 = 24 stays. A muted string, -1, never moves.
TEST (ParameterDispatch, TransposeMovesRootsAndShapeFretsWithWrapping)
{
    DispatchRig rig;
    // Slot 1: B major from the table; slot 2: a hand-made shape with frets up to 23.
    rig.list.parameterChanged (234, 11.0f);
    rig.list.parameterChanged (260, 41.0f);
    rig.list.chordSlots[1].frets = { -1, 23, 22, 0, 5, 12 };

    rig.list.parameterChanged (28, 2.0f);
    EXPECT_EQ (rig.value (234), 1.0f);
    EXPECT_EQ (rig.list.chordSlots[0].root, 1);
    EXPECT_EQ (rig.list.chordSlots[1].frets, (FretShape { -1, 13, 24, 2, 7, 14 }));
    EXPECT_EQ (rig.list.chordBank.keyIndex, 2);
    EXPECT_FALSE (rig.list.chordBankUnchanged);

    // Low frets test the other edge. Going from 2 back to 0 shifts by -2, so 0 becomes 10 and 1
    // becomes 11, while 2 just reaches 0.
    rig.list.chordSlots[1].frets = { -1, 0, 1, 2, 3, 4 };
    rig.list.parameterChanged (28, 0.0f);
    EXPECT_EQ (rig.value (234), 11.0f);
    EXPECT_EQ (rig.list.chordSlots[1].frets, (FretShape { -1, 10, 11, 0, 1, 2 }));
}

// On an unprepared rig the transpose value is kept but the root stays at 4; shifting it here would
// move a stored chord that was never meant to change.
TEST (ParameterDispatch, TransposeOnlyStoresBeforePrepareAndDuringRestore)
{
    DispatchRig rig (false);
    rig.list.parameterChanged (234, 4.0f);
    rig.list.parameterChanged (28, 5.0f);
    EXPECT_EQ (rig.value (28), 5.0f);
    EXPECT_EQ (rig.value (234), 4.0f);
}

// Selecting a chord drags the page row along: index 12 lies on page 1, index 4 on page 0.
TEST (ParameterDispatch, ChordSelectionFollowsThePage)
{
    DispatchRig rig;
    rig.list.parameterChanged (311, 12.0f);
    EXPECT_EQ (rig.value (312), 1.0f);
    rig.list.parameterChanged (311, 4.0f);
    EXPECT_EQ (rig.value (312), 0.0f);
}

// Either row rebuilds the slot from both values, so the name is right only after the second call.
TEST (ParameterDispatch, ChordRowsRebuildTheirSlot)
{
    DispatchRig rig;
    rig.list.parameterChanged (235, 9.0f);  // slot 2 root A
    rig.list.parameterChanged (260, 1.0f);  // slot 2 minor
    EXPECT_EQ (rig.list.chordSlots[1].getName(), "Am");
    EXPECT_FALSE (rig.list.chordBankUnchanged);
}

// Row 36 mirrors row 317 in both directions. The host position must read -1 after switching on, so
// no earlier position is taken as the starting point.
TEST (ParameterDispatch, RiffSyncFollowsHostPlaybackSync)
{
    DispatchRig rig;
    rig.list.parameterChanged (317, 1.0f);
    EXPECT_EQ (rig.list.getParameterValue (36), 1.0f);
    EXPECT_EQ (rig.list.lastHostPosition, -1.0);
    rig.list.parameterChanged (317, 0.0f);
    EXPECT_EQ (rig.list.getParameterValue (36), 0.0f);
}

// Riffer, sequencer and tab player exclude one another, and each start has to undo what the
// previous player changed. Play mode and auto legato start at 2 so that saving and restoring them
// can be told apart from the 0 the riffer sets.
TEST (ParameterDispatch, OnlyOnePlayerAtATime)
{
    DispatchRig rig;
    rig.list.parameterChanged (211, 2.0f);
    rig.list.parameterChanged (212, 2.0f);

    // The riffer saves play mode and auto legato and sets both to 0.
    rig.list.parameterChanged (316, 1.0f);
    EXPECT_EQ (rig.value (211), 0.0f);
    EXPECT_EQ (rig.value (212), 0.0f);
    EXPECT_EQ (rig.list.savedPlayMode, 2);

    // The sequencer stops the riffer, gives them back and starts with strum mode on.
    rig.list.parameterChanged (315, 1.0f);
    EXPECT_EQ (rig.value (316), 0.0f);
    EXPECT_EQ (rig.value (211), 2.0f);
    EXPECT_EQ (rig.value (212), 2.0f);
    EXPECT_EQ (rig.value (17), 1.0f);

    rig.runCommands();
    EXPECT_TRUE (rig.engine.isGeneratorRunning (&rig.sequencer));
    EXPECT_EQ (rig.sequencer.scale, 120.0 / 480.0);
    // The sequencer holds the address of the list's field, so a later tempo change reaches it
    // without a restart.
    EXPECT_EQ (rig.sequencer.step, &rig.list.sequencerBeatsPerSample);

    // The tab player (with a song) stops the sequencer.
    rig.list.tabHasSong = true;
    rig.list.parameterChanged (318, 1.0f);
    EXPECT_EQ (rig.value (315), 0.0f);
    rig.runCommands();
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&rig.sequencer));
    EXPECT_TRUE (rig.engine.isGeneratorRunning (&rig.tabPlayer));

    // Switching off removes it.
    rig.list.parameterChanged (318, 0.0f);
    rig.runCommands();
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&rig.tabPlayer));
}

// While the restoring flag is up, a play toggle is stored without starting its player. The
// commands run after the flag is lowered, so a start that had been queued meanwhile would still be
// caught.
TEST (ParameterDispatch, TogglesOnlyStoreDuringARestore)
{
    DispatchRig rig;
    rig.list.restoring = true;
    rig.list.parameterChanged (315, 1.0f);
    rig.list.restoring = false;
    rig.runCommands();
    EXPECT_EQ (rig.value (315), 1.0f);
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&rig.sequencer));
}

// Synced, the interval is 0.5. With its own tempo it scales by host over pattern, 90 / 120 = 0.75,
// then halves for double speed to 0.375.
TEST (ParameterDispatch, SequencerTimingFollowsSyncAndSpeed)
{
    DispatchRig rig;
    rig.list.setHostTempo (90.0, 4, 4);
    rig.list.parameterChanged (314, 1.0f);
    rig.sequencer.tick();   // the retime reaches the clock at its next sample
    EXPECT_DOUBLE_EQ (rig.sequencer.interval, 0.5);
    EXPECT_EQ (rig.sequencer.fireOffset, 1.0);

    rig.list.patternTempo = 120.0;
    rig.list.parameterChanged (29, 0.0f); // own tempo: host 90 / pattern 120, at double speed
    rig.sequencer.tick();
    EXPECT_DOUBLE_EQ (rig.sequencer.interval, 0.75 / 2.0);
}

// 90 beats a minute are 1.5 a second, divided by the sample rate. The unsynced tab stays at 2
// beats a second, that is 120 a minute.
TEST (ParameterDispatch, HostTempoReachesTheSyncedGenerators)
{
    DispatchRig rig;
    rig.list.sampleRate = 48000.0;
    rig.list.sampleRateChanged();
    rig.list.parameterChanged (39, 0.0f); // tab not synced
    rig.list.setHostTempo (90.0, 3, 4);

    EXPECT_DOUBLE_EQ (rig.list.beatsPerSample, 1.5 / 48000.0);
    EXPECT_DOUBLE_EQ (rig.list.sequencerBeatsPerSample, 1.5 / 48000.0); // 29 is on by default
    EXPECT_DOUBLE_EQ (rig.list.tabBeatsPerSample, 2.0 / 48000.0);
    EXPECT_EQ (rig.list.timeSigNumerator, 3);
}

// A sensitivity of 50 keeps half the gain fixed and lets velocity scale the rest: velocity 127
// gives 1, velocity 1 gives about 0.504.
TEST (ParameterDispatch, EngineValues)
{
    DispatchRig rig;
    rig.list.parameterChanged (321, 432.0f);
    EXPECT_EQ (rig.engine.a4Frequency, 432);
    rig.list.parameterChanged (220, 2.0f);
    EXPECT_EQ (rig.engine.getCycleMode(), 2);
    EXPECT_EQ (rig.voices.roundRobinResets, 1);
    rig.list.parameterChanged (323, 50.0f);
    EXPECT_NEAR (rig.engine.getVelocityGain (127), 1.0f, 1.0e-6f);
    EXPECT_NEAR (rig.engine.getVelocityGain (1), 1.0f / 127.0f * 0.5f + 0.5f, 1.0e-6f);
}

TEST (ParameterDispatch, EffectRowsGoToTheEffectsModule)
{
    DispatchRig rig;
    VTFxModuleV1 fx;
    rig.list.setFxModule (&fx);

    rig.list.parameterChanged (51, -24.0f);
    rig.list.parameterChanged (200, -6.0f);
    rig.list.parameterChanged (201, 1.0f);

    EXPECT_EQ (fx.getAppliedValue (51), -24.0f);
    EXPECT_EQ (fx.getAppliedValue (200), -6.0f);
    // NaN marks a row the effects module was never given: 200 is forwarded, 201 is not.
    EXPECT_TRUE (std::isnan (fx.getAppliedValue (201)));
    EXPECT_EQ (rig.value (51), -24.0f);

    // Switches arrive as the values the list reports for them.
    rig.list.parameterChanged (47, 0.0f);
    EXPECT_EQ (fx.getAppliedValue (47), 0.0f);
    EXPECT_FALSE (fx.isCompressorOn());
    rig.list.parameterChanged (47, 1.0f);
    EXPECT_TRUE (fx.isCompressorOn());
}

// Numbers below, above and in a gap of the table must be dropped without harm. A NaN must leave
// the stored value as it was, since it would otherwise spread through everything computed from it.
TEST (ParameterDispatch, IgnoresIndicesWithoutAParameterAndNaN)
{
    DispatchRig rig;
    for (int index : { -1, 233, 332, 100000 })
        rig.list.parameterChanged (index, 1.0f);
    rig.list.parameterChanged (0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (rig.value (0), 1.0f);
    EXPECT_EQ (rig.list.getParameterValue (233), 0.0f);
}

// Allocating can block the audio thread, so a full sweep of the automatable rows must do without.
// The rig gets a song and an effects module to make those paths run as well.
TEST (ParameterDispatch, HostAutomationOfEveryAutomatableRowAllocatesNothing)
{
    DispatchRig rig;
    rig.list.tabHasSong = true;
    VTFxModuleV1 fx;
    rig.list.setFxModule (&fx);

    auto automateAll = [&rig] (float normalised)
    {
        for (int i = 0; i <= VTParameterList::lastHostIndex; ++i)
        {
            auto* p = rig.list.getParameter (i);
            // Numbers without a parameter return null, so this check has to come before the
            // conversion.
            if (p != nullptr && p->automatable)
                rig.list.parameterChanged (i, p->normalisedToValue (normalised));
        }
    };

    // First passes grow every queue to its working size.
    for (float v : { 0.9f, 0.1f, 0.9f, 0.1f })
        automateAll (v);
    rig.runCommands();
    rig.controller.takeEvents();

    // Host automation arrives on the audio thread, never the message thread.
    std::size_t allocations = 1;
    std::thread audioThread ([&]
    {
        // Created inside the thread and after the warm-up passes, so starting the thread and
        // growing the queues are left out of the count.
        vgk::test::AllocationCounter counter;
        automateAll (0.9f);
        automateAll (0.1f);
        automateAll (0.6f);
        allocations = counter.count();
    });
    audioThread.join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (rig.list.sequencerChordNotesPending.load()) << "applied later on the message thread";
}
