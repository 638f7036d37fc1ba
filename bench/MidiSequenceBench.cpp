/*
 * Times a MIDI sequence from both ends: handing it a new track, and playing it tick by tick.
 * Random note-ons go in through setTrack and take effect with applyPendingChanges; playEventsUpTo
 * then passes due events to a callback. Event times and the playing position share one range, 0 to
 * 122879, the sequence's length less one.
 */
#include "control/VTMidiMessageSequence.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    class BenchSequence : public VTMidiMessageSequence
    {
    public:
        std::int32_t getLengthTicks() const override { return 480 * 4 * 64; }
    };

    std::vector<TimedMessage> shuffledEvents (int count, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int> tick (0, 480 * 4 * 64 - 1);
        std::vector<TimedMessage> events;
        events.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            auto m = juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) 90);
            m.setTimeStamp (tick (rng));
            events.emplace_back (m, i % 6);
        }
        return events;
    }
}

// Generator thread: stage one riff element of n unsorted events (sort included) and swap it in.
static void BM_SequenceStageAndApplyTrack (benchmark::State& state)
{
    BenchSequence s;
    const auto source = shuffledEvents ((int) state.range (0), 1);
    for (auto _ : state)
    {
        // setTrack is given the vector to keep, so each iteration needs a fresh unsorted copy;
        // that copy is timed too.
        auto events = source;
        s.setTrack (std::move (events), 1);
        benchmark::DoNotOptimize (s.applyPendingChanges());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_SequenceStageAndApplyTrack)->Arg (256)->Arg (8192);

// Audio thread: one player tick over 64 tracks (most ticks send nothing).
static void BM_SequencePlayOneTick (benchmark::State& state)
{
    BenchSequence s;
    // Seeds 10 to 73 give each track its own times: 8192 events over 122880 ticks, about one per
    // 15 ticks.
    for (int id = 0; id < 64; ++id)
        s.setTrack (shuffledEvents (128, (unsigned) id + 10), id);
    s.applyPendingChanges();

    int tick = 0;
    int sent = 0;
    for (auto _ : state)
    {
        // Runs at the start and after each wrap from 122879 to 0, since the position then jumps
        // backwards.
        if (tick == 0)
            s.rewindCursors();
        s.playEventsUpTo ([&] (const juce::MidiMessage&, int) { ++sent; }, tick, 0);
        tick = (tick + 1) % (480 * 4 * 64);
    }
    benchmark::DoNotOptimize (sent);
}
BENCHMARK (BM_SequencePlayOneTick);
