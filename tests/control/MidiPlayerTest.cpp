/*
 * Drives a tick-based MIDI player through a test rig and checks which notes reach the engine, at
 * which sample, and what happens at loops and song ends. A list of ticks goes in through load(),
 * the generator thread turns it into a track, updateForBlock() swaps that track in and starts
 * requested playback, and renderSamples() moves time on. At the fixture's tempo one tick lasts one
 * sample, so sample counts and ticks compare directly. A rebuilt track stays staged until
 * updateForBlock() runs, so that call must follow load(). The last two tests skip the fixture and
 * examine dirty flags and the thread's lifetime.
 */
#include "GeneratorTestSupport.h"
#include "support/AllocationCounter.h"

#include "../engine/FakeInstrument.h"
#include "control/VTMidiPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vgk::test;
using namespace vgk::test::generators;

namespace
{
/** A player whose generator thread rebuilds track 1 from a list of ticks whenever it is
    marked dirty: one note-on of key 60 + (tick mod 40) at every listed tick. */
class GeneratorTestPlayer : public VTMidiPlayerV1
{
public:
    GeneratorTestPlayer (VTSamplerEngine* e, VTInstrumentAPI* o) : VTMidiPlayerV1 (e, o)
    {
        startNotes.reserve (8);
        startState.reserve (8);
        // Comes last because run() may begin at once on the other thread; by now the base class
        // and all members, including the lock and the tick list, are constructed.
        startGeneratorThread();
    }

    // The thread has to end here and not in the base class, since run() uses material,
    // materialLock and rebuilds, which are destroyed right after this body.
    ~GeneratorTestPlayer() override { stopGeneratorThread(); }

    std::int32_t getLengthTicks() const override { return length.load(); }

    void chaseNotesAt (int tick) override { chasedTicks.push_back (tick); }

    void updateForBlock() override { applyPendingAndResume(); }

    void run() override
    {
        while (! threadShouldExit())
        {
            int kind = 0, id = 0;
            if (takeDirtyItem (kind, id))
            {
                std::vector<TimedMessage> events;
                {
                    // Held only while the list is read, so setMaterial() can never swap the vector
                    // under this loop, and setTrack() runs without the lock.
                    const juce::ScopedLock sl (materialLock);
                    for (int t : material)
                        events.emplace_back (juce::MidiMessage (0x90, 60 + t % 40, 100, (double) t));
                }
                setTrack (std::move (events), 1);
                // Counted only after setTrack() has returned, so a thread that sees the new count
                // knows the track is already staged.
                ++rebuilds;
            }
            else
            {
                // The timeout only bounds the sleep; notify() in setMaterial() ends it early.
                wait (100);
            }
        }
    }

    void setMaterial (std::vector<int> ticks)
    {
        {
            const juce::ScopedLock sl (materialLock);
            material = std::move (ticks);
        }
        // Set after the new list is in place and the lock released, so the rebuild that takes this
        // flag reads this list or a newer one, never the older one.
        setDirtyFlag (0);
        notify();
    }

    /** Waits (bounded) until the generator has staged a rebuild. */
    bool waitForRebuild (int count)
    {
        for (int k = 0; k < 4000 && rebuilds.load() < count; ++k) // up to 20 s on a loaded machine
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        // Reads the count once more, so a timeout gives false and a rebuild that finishes during
        // the last sleep still gives true.
        return rebuilds.load() >= count;
    }

    std::atomic<std::int32_t> length { 100000 };
    std::atomic<int> rebuilds { 0 };
    // Filled by chaseNotesAt() during rendering, which is why the fixture reserves room up front:
    // growing it would show up in the allocation test.
    std::vector<int> chasedTicks;
    juce::CriticalSection materialLock;
    std::vector<int> material;
};

struct PlayerFixture : ::testing::Test
{
    GeneratorRig rig;
    FakeInstrument processor;
    // Declared after the rig and the instrument it points to, so it is destroyed first and its
    // thread is gone before they are.
    GeneratorTestPlayer player { &rig.engine, &processor };

    PlayerFixture()
    {
        player.chasedTicks.reserve (64);
        player.setSampleRate (48000);
        player.setTempo (6000.0f); // 100 beats per second: one tick per sample
    }

    void load (std::vector<int> ticks)
    {
        // Count before asking: the generator thread may finish the rebuild before the
        // count would otherwise be read.
        const int before = player.rebuilds.load();
        player.setMaterial (std::move (ticks));
        // Exactly one more rebuild than before is awaited. The track is then staged but not yet
        // playing material; the test still has to call updateForBlock().
        ASSERT_TRUE (player.waitForRebuild (before + 1));
    }

    /** The ticks the player sent into the engine (each event's key tells its tick mod 40). */
    std::vector<int> playedKeys() const
    {
        std::vector<int> out;
        // Keeps note-ons on the first channel only, the status run() writes. Tick 1918 was sent as
        // key 98, for example, and comes back as 38.
        for (const auto& m : rig.recorder.messages)
            if (m.status == 0x90)
                out.push_back (m.data1 - 60);
        return out;
    }

    bool playToggleSwitchedOff() const
    {
        for (const auto& c : processor.parameterCalls)
            if (c.index == 316 && c.value == 0.0f && c.notify)
                return true;
        return false;
    }
};
} // namespace

// The step is beats per second divided by the rate, here 100 / 48000. A rate of 0 is refused and
// the old one kept, while a tempo of 0 is accepted and gives a step of 0, so time stands still.
TEST_F (PlayerFixture, TempoAndRateGiveTheStepAndUnusableValuesStopTheClock)
{
    EXPECT_DOUBLE_EQ (player.getBeatsPerSample(), 1.0 / 48000.0 * 6000.0 / 60.0);
    player.setSampleRate (0);
    EXPECT_EQ (player.getSampleRate(), 48000);
    player.setTempo (0.0f);
    EXPECT_EQ (player.getBeatsPerSample(), 0.0);
}

// Starts in the middle of the material: tick 959 lies before the start and must stay silent, and
// after three samples the position is 960 + 3 = 963.
TEST_F (PlayerFixture, PlacedAtATickItPlaysThatTickAtTheNextSampleThenOneTickPerSample)
{
    load ({ 959, 960, 961, 962 });
    player.updateForBlock(); // swaps the material in (not playing yet)

    player.setStartTick (960);
    player.seekToTick();      // mode 0: placed at the start tick
    player.requestPlay (true);
    player.setPlaying (true);
    ASSERT_TRUE (rig.engine.isGeneratorRunning (&player));

    rig.renderSamples (1);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0 })); // 960 mod 40
    rig.renderSamples (1);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 1 }));
    rig.renderSamples (1);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (player.getCurrentTick(), 963);
}

TEST_F (PlayerFixture, LoopPlaysUpToTheTickBeforeItsEndThenReleasesAndStartsAgain)
{
    load ({ 0, 1, 1918, 1919, 1920, 1921 });
    player.setLoopEnabled (true);
    player.setLoopRange (0, 1920);
    player.requestPlay (true);
    player.updateForBlock();
    ASSERT_TRUE (rig.engine.isGeneratorRunning (&player));

    // One pass of the loop takes 1920 samples, so 1924 leave four for the second pass, enough for
    // ticks 0 and 1 again.
    rig.renderSamples (1921 + 3);

    // 1918, 1919, then the loop: 1920 and 1921 never play (keys 0 and 1 for ticks 0 and 1).
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 1, 38, 39, 0, 1 }));

    // Notes were released at the wrap, after tick 1919 and before tick 0 again.
    const auto chokes = rig.voiceEventsOfType (GuitarEvent::chokeAll);
    ASSERT_FALSE (chokes.empty());
    // The override above records the ticks it is asked to chase, so tick 0 in the list shows that
    // held notes are looked up for the loop's start.
    EXPECT_NE (std::find (player.chasedTicks.begin(), player.chasedTicks.end(), 0), player.chasedTicks.end());
}

// Start and end are both 10, so there is nothing to repeat. Playback must pass tick 10 as if the
// loop were disabled and stop at the length of 30, well within the 40 samples rendered.
TEST_F (PlayerFixture, ALoopWithoutLengthIsOff)
{
    load ({ 0, 10, 20 });
    player.length = 30;
    player.setLoopEnabled (true);
    player.setLoopRange (10, 10);
    player.requestPlay (true);
    player.updateForBlock();
    rig.renderSamples (40);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 10, 20 }));
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&player)); // ran to the end
}

// The 20 samples run past the length of 10, so the end is reached inside the render, with no
// further call from the test. The play request is cleared as well; otherwise the next
// updateForBlock() could start the song again.
TEST_F (PlayerFixture, AtTheEndItStopsReleasesSwitchesThePlayToggleOffAndReturns)
{
    load ({ 0, 5 });
    player.length = 10;
    player.requestPlay (true);
    player.updateForBlock();
    rig.renderSamples (20);

    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 5 }));
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&player));
    EXPECT_FALSE (player.isPlayRequested());
    EXPECT_TRUE (playToggleSwitchedOff());
    EXPECT_FALSE (rig.voiceEventsOfType (GuitarEvent::chokeAll).empty());
    EXPECT_EQ (player.getCurrentTick(), 0); // back at its start tick

    // Asked again, it plays from the start.
    rig.recorder.messages.clear();
    player.requestPlay (true);
    player.updateForBlock();
    rig.renderSamples (20);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 5 }));
}

// The player stays registered and running while it has no events, but its position is held at 0.
// Had it moved on during the 500 samples, the notes loaded later at ticks 0 and 3 would already be
// behind it.
TEST_F (PlayerFixture, AnEmptySequenceNeverAdvancesAndStartsAtItsPositionOnceEventsAppear)
{
    player.requestPlay (true);
    player.updateForBlock();
    ASSERT_TRUE (rig.engine.isGeneratorRunning (&player));
    rig.renderSamples (500);
    EXPECT_EQ (player.getCurrentTick(), 0);
    EXPECT_TRUE (rig.recorder.messages.empty());

    load ({ 0, 3 });
    player.updateForBlock();
    rig.renderSamples (5);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 3 }));
}

// The end check has to win over the event at the same tick: the note at tick 0 is not before a
// length of 0, so it must not sound.
TEST_F (PlayerFixture, AZeroLengthSongEndsAtOnce)
{
    load ({ 0 });
    player.length = 0;
    player.requestPlay (true);
    player.updateForBlock();
    rig.renderSamples (5);
    EXPECT_TRUE (playedKeys().empty());
    EXPECT_FALSE (rig.engine.isGeneratorRunning (&player));
}

TEST_F (PlayerFixture, HostOutputCopyLeavesTheEngineItsEvents)
{
    load ({ 0, 2, 4 });
    player.requestPlay (true);
    player.updateForBlock();

    juce::MidiBuffer out;
    // Covers ticks 0 to 5 at 1/480 beat per sample, which is one tick per sample, so the buffer
    // positions equal the ticks. The copy must not consume the events, as the render below still
    // expects all three.
    player.writeEventsToMidiBuffer (out, 0.0, 5.0, 1.0 / 480.0);
    std::vector<int> positions;
    for (const auto meta : out)
        positions.push_back (meta.samplePosition);
    EXPECT_EQ (positions, (std::vector<int> { 0, 2, 4 }));
    EXPECT_EQ (player.getLastOutputTick(), 5.0);

    rig.renderSamples (5);
    EXPECT_EQ (playedKeys(), (std::vector<int> { 0, 2, 4 }));
}

TEST_F (PlayerFixture, StartEventsGoOutAtTheirTickAndTheirNoteOffsOneSampleLater)
{
    load ({ 100 });
    player.startNotes.push_back (TimedMessage (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90)));
    player.startNotes.push_back (TimedMessage (juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0)));
    player.startState.push_back (TimedMessage (juce::MidiMessage::controllerEvent (1, 7, 100)));
    // Armed at tick 480, which is sample 480 - 400 = 80 of the block written below. The loaded
    // note at tick 100 lies outside that block and adds nothing.
    player.armStartEvents (480);

    juce::MidiBuffer out;
    player.writeEventsToMidiBuffer (out, 400.0, 600.0, 1.0 / 480.0);
    std::vector<std::pair<int, int>> seen; // (sample, status)
    // Masking with 0xF0 drops the channel and leaves the kind of message. At sample 80 the note-on
    // is expected before the controller, and the note-off moves to 81 so that the note has a
    // length.
    for (const auto meta : out)
        seen.push_back ({ meta.samplePosition, meta.getMessage().getRawData()[0] & 0xF0 });
    EXPECT_EQ (seen, (std::vector<std::pair<int, int>> { { 80, 0x90 }, { 80, 0xB0 }, { 81, 0x80 } }));

    out.clear();
    player.writeEventsToMidiBuffer (out, 400.0, 600.0, 1.0 / 480.0);
    EXPECT_EQ (out.getNumEvents(), 0); // sent once
}

TEST_F (PlayerFixture, PlayingAllocatesNothing)
{
    std::vector<int> ticks;
    for (int t = 0; t < 4000; t += 3)
        ticks.push_back (t);
    load (ticks);
    player.setLoopEnabled (true);
    player.setLoopRange (0, 1000);
    player.requestPlay (true);
    player.updateForBlock();
    // Gets the start of playback out of the way before counting begins. The 3000 counted samples
    // then take the position across the end of the 1000-tick loop three times, so the wrap is
    // measured too.
    rig.renderSamples (10);

    AllocationCounter counter;
    rig.renderSamples (3000);
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST (MidiGeneratorFlags, DirtyFlagsFollowTheirRules)
{
    GeneratorRig rig;
    GeneratorTestPlayer player (&rig.engine, nullptr);
    ASSERT_TRUE (player.stopGeneratorThread()); // take the items by hand here

    EXPECT_FALSE (player.setDirtyFlag (3));
    EXPECT_TRUE (player.setDirtyFlag (3));       // was already set
    EXPECT_FALSE (player.setDirtyFlag (7, 11));
    EXPECT_TRUE (player.setDirtyFlag (7, 11));   // already queued
    EXPECT_FALSE (player.setDirtyFlag (7, 12));

    int kind = -1, id = -1;
    ASSERT_TRUE (player.takeDirtyItem (kind, id));
    EXPECT_EQ (kind, 3);
    ASSERT_TRUE (player.takeDirtyItem (kind, id));
    EXPECT_EQ (kind, 7);
    EXPECT_EQ (id, 11);

    // Item (7, 12) is still queued here and is dropped by this call. The last takeDirtyItem()
    // proves it: after kind 0 nothing is left, neither id 12 nor the refused id 13.
    EXPECT_FALSE (player.setDirtyFlag (0));      // everything: clears the rest
    EXPECT_TRUE (player.setDirtyFlag (3));       // refused while 0 is pending
    EXPECT_TRUE (player.setDirtyFlag (7, 13));
    EXPECT_FALSE (player.isDirty (3));
    ASSERT_TRUE (player.takeDirtyItem (kind, id));
    EXPECT_EQ (kind, 0);
    EXPECT_FALSE (player.takeDirtyItem (kind, id));
}

TEST (MidiGeneratorThread, StartsWithThePlayerRebuildsOnDemandAndStopsWithinTwoSeconds)
{
    GeneratorRig rig;
    auto player = std::make_unique<GeneratorTestPlayer> (&rig.engine, nullptr);
    EXPECT_TRUE (player->isThreadRunning());
    EXPECT_EQ (player->getThreadName(), juce::String ("Riffer Midi Generator"));

    player->setMaterial ({ 0, 480 });
    ASSERT_TRUE (player->waitForRebuild (1));
    // The rebuild was only staged by the generator thread; the track count is read after this call
    // has swapped it in.
    player->updateForBlock();
    EXPECT_EQ (player->getNumTracks(), 1);

    EXPECT_TRUE (player->stopGeneratorThread());
    EXPECT_FALSE (player->isThreadRunning());
    // The destructor calls stopGeneratorThread() a second time, so stopping a thread that has
    // already ended must be harmless.
    player.reset();
}
