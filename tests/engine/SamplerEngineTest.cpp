/*
 * Drives a VTSamplerEngine with recording fakes for its control module, configurator and voices,
 * then checks what reached them and at which sample. Control messages wait in the engine with an
 * offset into the host block, and a render works through that block in sub-blocks of at most 512
 * samples. Generator commands that are posted wait for the start of the next render, while the
 * direct calls act at once. The later tests cover MIDI output, parameters, channel layouts, memory
 * allocation and the denormal mode.
 */
#include "EngineTestSupport.h"
#include "FakeInstrument.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vgk::test;

namespace
{
struct EngineFixture : ::testing::Test
{
    // Member order matters: the engine is given a pointer to these channels, and the module is
    // built on the engine, so each must exist before the next.
    std::atomic<int> stringChannels[6] = { 0, 1, 2, 3, 4, 5 };
    VTSamplerEngine engine { 2, 4096, nullptr, stringChannels };
    RecordingControlModule module { engine };
    RecordingConfigurator configurator;
    SineVoices voices;
    std::vector<float> left = std::vector<float> (4096, 0.0f), right = std::vector<float> (4096, 0.0f);

    EngineFixture()
    {
        engine.setConfigurator (&configurator);
        engine.setVoices (&voices);
    }

    // Accepts at most 4096 samples, the size of both buffers. The engine and the buffers persist
    // between calls, so successive renders continue one stream.
    void render (int n)
    {
        float* ch[2] = { left.data(), right.data() };
        engine.render (ch, 2, n);
    }
};
} // namespace

TEST_F (EngineFixture, BlockIsSplitIntoSubBlocksOfAtMost512AndMessagesFireAtTheirSample)
{
    engine.addControlMessage (noteOn (60, 600));
    render (1300);

    // 1300 samples split into 512 + 512 + 276. Offset 600 lies in the second sub-block, index 1,
    // at 600 - 512 = 88.
    EXPECT_EQ (configurator.blockLengths, (std::vector<int> { 512, 512, 276 }));
    ASSERT_EQ (module.fired.size(), 1u);
    EXPECT_EQ (module.fired[0].subBlock, 1);
    EXPECT_EQ (module.fired[0].sample, 88);
}

TEST_F (EngineFixture, MessagesOutsideTheBlockNeverFire)
{
    engine.addControlMessage (noteOn (60, -1));
    // The block covers offsets 0 to 1299, so 1300 is the first one outside it and 1299 below is
    // the last one inside.
    engine.addControlMessage (noteOn (61, 1300));
    engine.addControlMessage (noteOn (62, 1'000'000'000));
    engine.addControlMessage (noteOn (63, 1299));
    render (1300);

    ASSERT_EQ (module.fired.size(), 1u);
    EXPECT_EQ (module.fired[0].note, 63);

    // The stale records stay harmless in later renders until the vector is cleared.
    render (1300);
    EXPECT_EQ (module.fired.size(), 2u); // offset 1300 fires at sample 0 of the next render
    EXPECT_EQ (module.fired[1].note, 61);
    // Clearing also drops the far message for note 62, which neither render reached.
    engine.clearControlMessages();
    render (1300);
    EXPECT_EQ (module.fired.size(), 2u);
}

TEST_F (EngineFixture, MessagesOfOneSampleFireInTheOrderAddedEvenWhenAddedOutOfOrder)
{
    // Host pass (sorted) then internal pass (sorted) make an unsorted vector.
    engine.addControlMessage (noteOn (60, 10));
    engine.addControlMessage (noteOn (61, 700));
    engine.addControlMessage (noteOn (62, 10, 100, 1));
    engine.addControlMessage (noteOn (63, 5, 100, 1));
    engine.addControlMessage (noteOn (64, 700, 100, 1));
    render (1024);

    std::vector<int> notes;
    for (const auto& f : module.fired)
        notes.push_back (f.note);
    // Sorted by offset, 5 comes first, then the two at 10, then the two at 700. Equal offsets keep
    // the order in which they were added, so 60 precedes 62 and 61 precedes 64.
    EXPECT_EQ (notes, (std::vector<int> { 63, 60, 62, 61, 64 }));
    EXPECT_EQ (module.fired[3].subBlock, 1);
    EXPECT_EQ (module.fired[3].sample, 700 - 512);
}

TEST_F (EngineFixture, ScaledOffsetsFireAtTheEngineSample)
{
    engine.addControlMessage (noteOn (60, 301));
    // The message is added before the scaling because scaling works on messages already waiting.
    // 301 * 0.5 is 150.5, and the half sample is dropped.
    engine.setPositionScale (0.5f);
    engine.scaleMessageOffsets();
    render (512);
    ASSERT_EQ (module.fired.size(), 1u);
    EXPECT_EQ (module.fired[0].sample, 150);
}

TEST_F (EngineFixture, FollowOnMessageOfTheTransformIsHandledAtOnce)
{
    module.doubleAtFifth = true;
    engine.addControlMessage (noteOn (50, 3));
    render (64);

    // The module answers note 50 with a second note a fifth higher, 50 + 7 = 57. It fires at the
    // same sample 3, and both notes reach the voices within this render.
    ASSERT_EQ (module.fired.size(), 2u);
    EXPECT_EQ (module.fired[1].note, 57);
    EXPECT_EQ (module.fired[1].sample, 3);
    EXPECT_EQ (voices.events.size(), 2u);
}

TEST_F (EngineFixture, CommandsPostedDuringARenderRunAtTheNextOne)
{
    const double step = 1.0;
    CountingClock second;

    // A clock that posts another clock from inside its own tick, which puts a command in the queue
    // while a render is running.
    struct PostingClock : CountingClock
    {
        VTSamplerEngine* engine = nullptr;
        VTClock* other = nullptr;
        const double* step = nullptr;
        bool onTick() override
        {
            // Only the first tick posts; posting on each one would start the other clock again and
            // again.
            if (firings++ == 0)
                engine->postAddGenerator (other, 1.0, 1.0, step, 0.0);
            // Moves the next firing one sample on. The override has to do this itself because it
            // replaces the base class's tick.
            fireOffset += 1.0;
            return false;
        }
    } first;
    first.engine = &engine;
    first.other = &second;
    first.step = &step;

    engine.postAddGenerator (&first, 1.0, 1.0, &step, 0.0);
    // Posting only queues the command, so the list stays empty until a render takes it up.
    EXPECT_EQ (engine.getNumGenerators(), 0);

    render (64);
    EXPECT_TRUE (engine.isGeneratorRunning (&first));
    EXPECT_FALSE (engine.isGeneratorRunning (&second));
    EXPECT_EQ (second.firings, 0);

    // The command queued during the previous render takes effect before the first sample of this
    // one, so the second clock fires on all 64 samples.
    render (64);
    EXPECT_TRUE (engine.isGeneratorRunning (&second));
    EXPECT_EQ (second.firings, 64);
}

TEST_F (EngineFixture, PostingTheSameClockTwiceStartsItTwiceButListsItOnce)
{
    const double step = 1.0;
    CountingClock clock;
    engine.postAddGenerator (&clock, 10.0, 1.0, &step, 0.0);
    engine.postAddGenerator (&clock, 10.0, 1.0, &step, 0.0);
    render (16);

    // The second command restarts a clock that is already listed, without adding another entry for
    // it.
    EXPECT_EQ (clock.starts, 2);
    EXPECT_EQ (engine.getNumGenerators(), 1);
}

TEST_F (EngineFixture, RemovingAClockThatIsNotRunningLeavesItAlone)
{
    const double step = 1.0;
    CountingClock clock;
    // Started directly, without the engine, so the clock is active but not on the engine's list.
    // Removal must therefore not stop it.
    clock.start (1.0, 1.0, &step, 0.0, true, false);
    engine.removeGenerator (&clock);
    EXPECT_TRUE (clock.isActive());
}

TEST_F (EngineFixture, FinishedClockIsUnlinkedAtTheSameSampleAndDeletedWhenFlagged)
{
    const double step = 1.0;
    bool destroyed = false;
    auto* heapClock = new CountingClock (&destroyed);
    heapClock->finishAfter = 3;
    // The last argument hands ownership to the engine, which deletes the clock when it finishes.
    // Clocks on the stack must pass false here.
    engine.addGenerator (heapClock, 1.0, 1.0, &step, 0.0, true, true);

    render (2);
    EXPECT_TRUE (engine.isGeneratorRunning (heapClock));
    // The clock fires once per sample, so the third firing, which ends it, falls in this render.
    // The pointer is dangling from here on, and the checks below use only the flag and the count.
    render (1);
    EXPECT_FALSE (destroyed == false && engine.getNumGenerators() != 0);
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (engine.getNumGenerators(), 0);
}

TEST_F (EngineFixture, RemoveAllStopsEveryClockAndReleasesAllVoices)
{
    const double step = 1.0;
    CountingClock a, b;
    engine.addGenerator (&a, 1.0, 1.0, &step, 0.0, true, false);
    engine.addGenerator (&b, 1.0, 1.0, &step, 0.0, true, false);
    engine.postRemoveAllGenerators();
    render (8);

    EXPECT_EQ (engine.getNumGenerators(), 0);
    EXPECT_FALSE (a.isActive());
    EXPECT_FALSE (b.isActive());
    // Stops the test on an empty list, since calling back() on it would be undefined.
    ASSERT_FALSE (voices.events.empty());
    EXPECT_EQ (voices.events.back().type, GuitarEvent::releaseAll);
    ASSERT_FALSE (module.handledEvents.empty());
    EXPECT_EQ (module.handledEvents.back().type, GuitarEvent::releaseAll);
}

TEST_F (EngineFixture, PostsFromTwoThreadsAllLand)
{
    const double step = 0.0;
    // Sized once and never resized, so the addresses given to the engine stay valid.
    std::vector<CountingClock> clocks (200);
    std::atomic<bool> go { false };

    auto producer = [&] (int first)
    {
        // Both threads spin here until the flag is set, so that their posts overlap with each
        // other and with the renders below.
        while (! go.load()) {}
        for (int i = first; i < first + 100; ++i)
            engine.postAddGenerator (&clocks[(size_t) i], 1.0, 1.0, &step, 0.0);
    };

    std::thread t1 (producer, 0), t2 (producer, 100);
    go = true;
    for (int i = 0; i < 50; ++i)
        render (64);
    t1.join();
    t2.join();
    // Picks up commands posted after the last render of the loop; once both threads are joined no
    // more can arrive.
    render (64);

    EXPECT_EQ (engine.getNumGenerators(), 200);
    for (auto& c : clocks)
        EXPECT_EQ (c.starts, 1);
    // The clocks are destroyed before the fixture's engine, so they are taken off its list first.
    engine.removeAllGenerators();
}

// ----- MIDI output ----------------------------------------------------------------------------

namespace
{
// One event with its flags and the three MIDI bytes it should become. When the expected status is
// -1 the other two expected values are not looked at.
struct MidiCase
{
    const char* name;
    bool guitarMode;
    // Zero-based, so 7 gives status 0x97, which is MIDI channel 8. It counts only in guitar mode.
    int stringChannel;
    int type;
    // -1 means the event has no MIDI velocity of its own, and the field below is used instead.
    int midiVelocity;
    int velocity;
    int key;
    int transpose;
    bool shown;
    bool midiOnly;
    int expectedStatus; // -1: nothing is sent
    int expectedNote;
    int expectedVelocity;
};

// The high half of the status byte is 9 for note-on and 8 for note-off, and the low half is the
// channel. Either flag, shown or midiOnly, is enough to send: the choke row has only midiOnly set,
// and the row with neither sends nothing.
const MidiCase midiCases[] = {
    { "channel 20 clamps to 16",      true,  20, 0, -1, 100, 60, 0,  true,  false, 0x9F, 60, 100 },
    { "channel -1 clamps to 1",       true,  -1, 0, -1, 100, 60, 0,  true,  false, 0x90, 60, 100 },
    { "channel of string",            true,   7, 0, -1, 100, 60, 0,  true,  false, 0x97, 60, 100 },
    { "guitar mode off: channel 1",   false,  7, 0, -1, 100, 60, 0,  true,  false, 0x90, 60, 100 },
    { "midi velocity 200 gives 127",  false,  0, 0, 200, 10, 60, 0,  true,  false, 0x90, 60, 127 },
    { "velocity when no midi vel",    false,  0, 0, -1,  90, 60, 0,  true,  false, 0x90, 60, 90 },
    { "sounding note",                false,  0, 0, -1,  90, 52, -2, true,  false, 0x90, 50, 90 },
    { "release is note-off",          false,  0, 1, -1,  64, 60, 0,  true,  false, 0x80, 60, 64 },
    { "choke is note-off",            false,  0, 3, -1,  64, 60, 0,  false, true,  0x80, 60, 64 },
    { "release by list sends nothing",false,  0, 2, -1,  64, 60, 0,  true,  false, -1, 0, 0 },
    { "not shown sends nothing",      false,  0, 0, -1, 100, 60, 0,  false, false, -1, 0, 0 },
    { "defaults send nothing",        false,  0, 30, -1, -1, -1, 0,  true,  false, -1, 0, 0 },
};
} // namespace

TEST (SamplerEngineMidiOut, EventsBecomeMidiAsTheirFlagsSay)
{
    for (const auto& c : midiCases)
    {
        // Only slot 3 carries the row's channel, matching the shownString set below, so reading
        // the wrong string would give channel 0.
        std::atomic<int> channels[6] = { 0, 0, 0, c.stringChannel, 0, 0 };
        VTSamplerEngine engine (2, 4096, nullptr, channels);
        engine.setMidiGuitarMode (c.guitarMode);

        GuitarEvent e;
        e.type = c.type;
        e.midiVelocity = c.midiVelocity;
        e.velocity = c.velocity;
        e.key = c.key;
        e.transpose = c.transpose;
        e.shown = c.shown;
        e.midiOnly = c.midiOnly;
        e.shownString = 3;
        engine.sendMidiOut (e);

        auto& out = engine.getMidiOut();
        if (c.expectedStatus < 0)
        {
            EXPECT_TRUE (out.isEmpty()) << c.name;
            continue;
        }

        ASSERT_EQ (out.getNumEvents(), 1) << c.name;
        // The message is kept in a local because the raw pointer taken next points into it.
        const auto m = (*out.begin()).getMessage();
        const auto* raw = m.getRawData();
        EXPECT_EQ (raw[0], c.expectedStatus) << c.name;
        EXPECT_EQ (raw[1], c.expectedNote) << c.name;
        EXPECT_EQ (raw[2], c.expectedVelocity) << c.name;
    }
}

TEST_F (EngineFixture, MidiOutputKeepsTheEventsPlaceInTheHostBlock)
{
    engine.addControlMessage (noteOn (60, 600));
    render (1024);

    auto& out = engine.getMidiOut();
    ASSERT_EQ (out.getNumEvents(), 1);
    // The note fires at sample 88 of the second sub-block, but its output position must count from
    // the start of the host block.
    EXPECT_EQ ((*out.begin()).samplePosition, 600);
}

// ----- parameters and counters ------------------------------------------------------------------

TEST (SamplerEngineParameters, VelocityGainFollowsSensitivity)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    EXPECT_FLOAT_EQ (engine.getVelocityGain (0), 0.0f);
    EXPECT_FLOAT_EQ (engine.getVelocityGain (64), 64.0f / 127.0f);

    // The expected values fit 1 - s * (1 - v / 127). For s = 0.5 and v = 1 that is 1 - 0.5 * 126 /
    // 127, about 0.5039; at s = 0 velocity no longer matters.
    engine.setVelocitySensitivity (0.5f);
    EXPECT_NEAR (engine.getVelocityGain (1), 0.5039f, 1e-4);
    EXPECT_FLOAT_EQ (engine.getVelocityGain (127), 1.0f);

    engine.setVelocitySensitivity (0.0f);
    EXPECT_FLOAT_EQ (engine.getVelocityGain (1), 1.0f);
}

TEST (SamplerEngineParameters, PolyphonyIsClampedAndChangedWithProcessingSuspended)
{
    FakeInstrument processor;
    VTSamplerEngine engine (2, 4096, &processor, nullptr);
    SineVoices voices;
    engine.setVoices (&voices);

    // The range is 2 to 256, and the voices receive the clamped count, not the requested one.
    engine.setPolyphony (1000);
    EXPECT_EQ (engine.getPolyphony(), 256);
    EXPECT_EQ (voices.voiceCount, 256);
    // Two calls for one change: the processor is marked busy before it and released afterwards.
    EXPECT_EQ (processor.renderBusyCalls, 2);
    EXPECT_FALSE (processor.renderBusy);

    engine.setPolyphony (0);
    EXPECT_EQ (engine.getPolyphony(), 2);
}

TEST_F (EngineFixture, SampleCounterWrapsAfterAMillionSamples)
{
    for (int rendered = 0; rendered < 1'000'000; rendered += 4000)
        render (4000);
    // 250 renders of 4000 samples reach the limit exactly. The counter may hold 1,000,000 itself,
    // and the next sample takes it to 0.
    EXPECT_EQ (engine.getSampleCounter(), 1'000'000);
    render (1);
    EXPECT_EQ (engine.getSampleCounter(), 0);
}

TEST_F (EngineFixture, FourChannelsRenderNothingAndLeaveTheOutputsUntouched)
{
    voices.setSine (1000.0, 44100.0, 0.5f);
    std::vector<float> bufs[4];
    float* ch[4];
    for (int c = 0; c < 4; ++c)
    {
        // A non-zero fill, so that clearing the buffers would be noticed as well as rendering into
        // them.
        bufs[c].assign (256, 7.0f);
        ch[c] = bufs[c].data();
    }
    engine.addControlMessage (noteOn (60, 5));
    engine.render (ch, 4, 256);

    for (auto& b : bufs)
        for (float v : b)
            ASSERT_EQ (v, 7.0f);
    EXPECT_TRUE (module.fired.empty());
}

TEST_F (EngineFixture, MonoRendersTheLeftSide)
{
    voices.setSine (1000.0, 44100.0, 0.5f);
    float* ch[1] = { left.data() };
    engine.render (ch, 1, 100);
    // Sample i is expected to be the sine at i times the increment, so the phase starts at 0 and
    // no extra gain is applied to the mono output.
    EXPECT_NEAR (left[10], 0.5f * (float) std::sin (10 * voices.increment), 1e-5f);
}

TEST_F (EngineFixture, RenderPathAllocatesNothing)
{
    const double step = 0.001;
    CountingClock clocks[8];
    for (auto& c : clocks)
        engine.postAddGenerator (&c, 1.0, 1.0, &step, 0.0);
    voices.setSine (440.0, 44100.0, 0.25f);
    // Takes up the eight posted clocks before counting starts. No control messages are added here,
    // so the engine must already have room for the 100 per block that follow.
    render (1024); // warm-up

    AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        engine.clearControlMessages();
        engine.getMidiOut().clear();
        // Multiplying by 37 scatters the offsets over the block out of order: i = 27 gives 999 and
        // i = 28 gives 12.
        for (int i = 0; i < 100; ++i)
            engine.addControlMessage (noteOn (40 + i % 40, (i * 37) % 1024, 90, (std::uint8_t) (i % 2)));
        // Every tenth block also sends a removal and a new start of the same clock through the
        // command queue, 20 times in all.
        if (block % 10 == 0)
        {
            engine.postRemoveGenerator (&clocks[0]);
            engine.postAddGenerator (&clocks[0], 1.0, 1.0, &step, 0.0);
        }
        // Emptied for each block so that the recorders' own storage does not keep growing and get
        // counted.
        voices.events.clear();
        module.fired.clear();
        render (1024);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (SamplerEngineDenormals, SubBlocksRunWithDenormalsFlushedAndRestoreTheModeAfterwards)
{
    struct ModeVoices : SineVoices
    {
        bool sawFlushing = true;
        void renderFrame (VTMixFrame& d, VTMixFrame& s, bool c) noexcept override
        {
            // Combined with the earlier result, so one frame rendered without flushing keeps the
            // flag false to the end.
            sawFlushing = sawFlushing && juce::FloatVectorOperations::areDenormalsDisabled();
            SineVoices::renderFrame (d, s, c);
        }
    } voices;

    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    engine.setVoices (&voices);
    // The caller's mode is read first because the test may start in either one; the render has to
    // put back whatever it found.
    const bool before = juce::FloatVectorOperations::areDenormalsDisabled();
    float l[600], r[600];
    float* ch[2] = { l, r };
    // 600 samples make two sub-blocks, 512 and 88, so the mode is checked in more than the first.
    engine.render (ch, 2, 600);

    EXPECT_TRUE (voices.sawFlushing);
    EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), before);
}
