#include "EngineTestSupport.h"
#include "FakeInstrument.h"
#include "engine/VGLocalPluginController.h"
#include "parameters/ParameterIds.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vgk::test;

namespace
{
class RecordingController : public VGLocalPluginController
{
public:
    using VGLocalPluginController::VGLocalPluginController;
    std::vector<int> dispatched;

protected:
    void dispatchUpdate (int flag) override
    {
        dispatched.push_back (flag);
        // The base class still runs, so the tests see the real effects as well as the order.
        VGLocalPluginController::dispatchUpdate (flag);
    }
};

struct FakeTab : VGLocalPluginController::TabTransport
{
    bool song = true, playing = false;
    // Bars count from 0, so ten bars end at bar 9.
    int playingBar = 0, selectedBar = 0, bars = 10;
    std::vector<int> barsWithMarkers { 0, 2, 7 };
    std::vector<std::pair<int, int>> jumps;

    bool hasSong() const override { return song; }
    bool isPlaying() const override { return playing; }
    int getPlayingBar() const override { return playingBar; }
    int getSelectedBar() const override { return selectedBar; }
    int getNumBars() const override { return bars; }
    bool barHasMarker (int bar) const override
    {
        return std::find (barsWithMarkers.begin(), barsWithMarkers.end(), bar) != barsWithMarkers.end();
    }
    bool jumpTo (int bar, int beat) override { jumps.emplace_back (bar, beat); return true; }
};

struct ControllerFixture : ::testing::Test
{
    // The order matters: the engine takes the processor's address, and the module registers with
    // the engine. Destruction runs backwards, so the engine is still there when the module takes
    // itself out.
    FakeInstrument processor;
    VTSamplerEngine engine { 2, 4096, &processor, nullptr };
    RecordingControlModule module { engine };
    SineVoices voices;
    RecordingController controller { &processor, &engine };
    FakeTab tab;

    ControllerFixture()
    {
        engine.setVoices (&voices);
        controller.setTabTransport (&tab);
        controller.setTransportParameters (params::sequencerPlay, params::tabPlay);   // as the processor does
    }

    static GuitarEvent eventOfType (int type)
    {
        GuitarEvent e;
        e.type = type;
        return e;
    }
};
} // namespace

TEST_F (ControllerFixture, FlagsOutsideTheRangeDoNothing)
{
    controller.requestUpdate (22);
    controller.requestUpdate (-1);
    controller.deliverPendingUpdates();
    EXPECT_TRUE (controller.dispatched.empty());
}

TEST_F (ControllerFixture, RaisedFlagsAreDispatchedOnceEachInFlagOrder)
{
    controller.requestUpdate (3);
    controller.requestUpdate (1);
    // Raising a flag that is already pending adds nothing: 3 is dispatched once, and after 1
    // although it was raised first.
    controller.requestUpdate (3);
    EXPECT_TRUE (controller.isUpdatePending (1));
    controller.deliverPendingUpdates();

    EXPECT_EQ (controller.dispatched, (std::vector<int> { 1, 3 }));
    EXPECT_FALSE (controller.isUpdatePending (1));
    EXPECT_FALSE (controller.isUpdatePending (3));
}

TEST_F (ControllerFixture, WithoutAnEditorFlagsAreConsumedWithoutEffect)
{
    int refreshes = 0;
    controller.setEditorRefresh ([&refreshes] (int) { ++refreshes; });
    controller.requestUpdate (14);
    controller.deliverPendingUpdates();

    // The flag is dispatched, but the refresh callback is not called, because the fake instrument
    // reports no open editor.
    EXPECT_EQ (refreshes, 0);
    EXPECT_FALSE (controller.isUpdatePending (14));
    // A second delivery finds nothing, so the flag is not kept until an editor opens.
    controller.deliverPendingUpdates();
    EXPECT_EQ (controller.dispatched.size(), 1u);
}

TEST_F (ControllerFixture, RaisedFlagsWaitForTheMessageThreadsPoll)
{
    // Raising a flag only stores it (the audio thread may raise them): nothing runs until
    // the message thread polls.
    controller.requestUpdate (5);
    EXPECT_TRUE (controller.isUpdatePending (5));
    EXPECT_TRUE (controller.dispatched.empty());
    controller.deliverPendingUpdates(); // what the processor's timer runs
    EXPECT_EQ (controller.dispatched, (std::vector<int> { 5 }));
}

TEST_F (ControllerFixture, QueuedRecordsAreDeliveredInOrderMessagesBeforeEvents)
{
    // Posted before the two messages, yet expected after them: messages and events keep their
    // order among themselves, but messages go first.
    GuitarEvent e = eventOfType (0);
    e.key = 70;
    e.preassigned = true;
    controller.postGuitarEvent (e);
    controller.postControlMessage (noteOn (60, 0));
    controller.postControlMessage (noteOn (61, 0));

    controller.pumpEvents();

    ASSERT_EQ (module.fired.size(), 2u);
    EXPECT_EQ (module.fired[0].note, 60);
    EXPECT_EQ (module.fired[1].note, 61);
    // Two of these are the events the control module made from the notes; the posted event comes
    // last, at index 2.
    ASSERT_EQ (voices.events.size(), 3u);
    EXPECT_EQ (voices.events[2].key, 70);
    EXPECT_TRUE (module.handledEvents.empty()); // preassigned skips the control module
}

TEST_F (ControllerFixture, EventTypesReachTheirTargets)
{
    controller.postGuitarEvent (eventOfType (1)); // control module, then voices
    controller.postGuitarEvent (eventOfType (2)); // nothing
    controller.postGuitarEvent (eventOfType (6)); // sequencer on
    controller.postGuitarEvent (eventOfType (7)); // sequencer off
    controller.postGuitarEvent (eventOfType (18)); // tab on
    controller.postGuitarEvent (eventOfType (12)); // nothing
    controller.pumpEvents();

    EXPECT_EQ (module.handledEvents.size(), 1u);
    EXPECT_EQ (voices.events.size(), 1u);
    // Types 6, 7 and 18 make one call each, in the order posted; types 1, 2 and 12 make none.
    ASSERT_EQ (processor.parameterCalls.size(), 3u);
    EXPECT_EQ (processor.parameterCalls[0].index, 315);
    EXPECT_EQ (processor.parameterCalls[0].value, 1.0f);
    EXPECT_EQ (processor.parameterCalls[1].value, 0.0f);
    EXPECT_EQ (processor.parameterCalls[2].index, 318);
    // The fake logs true only for setParameterNotifying, so this also shows which of the two
    // setters was used.
    EXPECT_TRUE (processor.parameterCalls[2].notify);
}

TEST_F (ControllerFixture, PlayCommandsDoNothingUntilTheOwnerNamesTheirParameters)
{
    // Shares the processor with the fixture's controller, so a stray call would show up in the
    // same log.
    RecordingController unwired { &processor, &engine };
    unwired.postGuitarEvent (eventOfType (6));
    unwired.pumpEvents();
    EXPECT_TRUE (processor.parameterCalls.empty());
}

TEST_F (ControllerFixture, TabTransportCommands)
{
    struct Case
    {
        int type;
        int currentBar;
        bool playing;
        std::vector<std::pair<int, int>> jumps;
    };

    // Marker searches leave out the current bar: with markers at 0, 2 and 7, going back from 7
    // gives 2, and going on from 7 finds nothing.
    const Case cases[] = {
        { 24, 9, false, {} },            // next bar at the last bar: nothing
        { 24, 4, false, { { 5, 0 } } },
        { 22, 0, false, {} },            // previous marker from bar 0: nothing
        { 22, 7, true, { { 2, 0 } } },   // playing bar counts while the tab plays
        { 25, 2, false, { { 7, 0 } } },
        { 25, 7, false, {} },
        { 23, 0, false, {} },
        { 23, 3, false, { { 2, 0 } } },
        { 21, 5, false, { { 0, 0 } } },
        { 26, 5, false, { { 9, 0 } } },
    };

    for (const auto& c : cases)
    {
        tab.jumps.clear();
        tab.playing = c.playing;
        // The position that should not be used is set to 0, so reading the wrong one shows. In the
        // playing case, bar 0 would give no jump instead of a jump to 2.
        tab.playingBar = c.playing ? c.currentBar : 0;
        tab.selectedBar = c.playing ? 0 : c.currentBar;
        controller.postGuitarEvent (eventOfType (c.type));
        controller.pumpEvents();
        EXPECT_EQ (tab.jumps, c.jumps) << "command " << c.type << " at bar " << c.currentBar;
    }

    GuitarEvent jump = eventOfType (20);
    // A direct jump carries its target in the event: shownString holds the bar and shownFret the
    // beat.
    jump.shownString = 4;
    jump.shownFret = 2;
    tab.jumps.clear();
    controller.postGuitarEvent (jump);
    controller.pumpEvents();
    EXPECT_EQ (tab.jumps, (std::vector<std::pair<int, int>> { { 4, 2 } }));

    // The same command jumped to bar 0 in the table above, so only the missing song can stop it
    // here.
    tab.song = false;
    tab.jumps.clear();
    controller.postGuitarEvent (eventOfType (21));
    controller.pumpEvents();
    EXPECT_TRUE (tab.jumps.empty());
}

TEST_F (ControllerFixture, PostsFromTwoThreadsAllArriveInEachThreadsOrder)
{
    auto producer = [this] (int base)
    {
        for (int i = 0; i < 500; ++i)
        {
            GuitarEvent e = eventOfType (0);
            // Preassigned events skip the control module, so the keys reach the voices unchanged
            // and identify their thread: 0 to 499 and 1000 to 1499.
            e.preassigned = true;
            e.key = base + i;
            controller.postGuitarEvent (e);
        }
    };

    std::thread a (producer, 0), b (producer, 1000);
    // Pumps while both threads may still be posting. This thread is the only one that drains the
    // queue, and the pump after the joins collects what is left.
    for (int i = 0; i < 100; ++i)
        controller.pumpEvents();
    a.join();
    b.join();
    controller.pumpEvents();

    ASSERT_EQ (voices.events.size(), 1000u);
    // Each starts one below its thread's first key. Strictly rising keys rule out repeats and
    // swaps, and the count of 1000 rules out losses.
    int lastA = -1, lastB = 999;
    for (const auto& e : voices.events)
    {
        if (e.key < 1000) { EXPECT_GT (e.key, lastA); lastA = e.key; }
        else              { EXPECT_GT (e.key, lastB); lastB = e.key; }
    }
}

TEST_F (ControllerFixture, PumpAllocatesNothing)
{
    // A first round of the same size lets storage that grows on first use reach its size before
    // anything is counted.
    for (int i = 0; i < 100; ++i)
        controller.postControlMessage (noteOn (60, 0));
    controller.pumpEvents();

    for (int i = 0; i < 100; ++i)
        controller.postControlMessage (noteOn (60, 0));
    // Clearing the vectors keeps their capacity, so logging the second round needs no new memory.
    voices.events.clear();
    module.fired.clear();

    // Starts after the posts, so only the pump itself is measured.
    AllocationCounter counter;
    controller.pumpEvents();
    EXPECT_EQ (counter.count(), 0u);
}
