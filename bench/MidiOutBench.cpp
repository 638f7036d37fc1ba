#include "engine/MidiOutAppender.h"

#include <benchmark/benchmark.h>

// n note messages in time order into a reserved MIDI buffer, then a clear: the engine's
// echo of one block. The appender should grow linearly with n; addEvent alone grows with n^2.
static void BM_MidiOutAppend (benchmark::State& state)
{
    const int n = (int) state.range (0);
    juce::MidiBuffer buffer;
    buffer.ensureSize (65536);
    MidiOutAppender appender (buffer);
    const std::uint8_t note[3] = { 0x90, 60, 100 };

    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            appender.add (note, 3, (i * 512) / n);
        benchmark::DoNotOptimize (buffer.data.begin());
        buffer.clear();
    }
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (BM_MidiOutAppend)->Arg (100)->Arg (1000)->Arg (4000);

static void BM_MidiBufferAddEvent (benchmark::State& state)
{
    const int n = (int) state.range (0);
    juce::MidiBuffer buffer;
    buffer.ensureSize (65536);
    const std::uint8_t note[3] = { 0x90, 60, 100 };

    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            buffer.addEvent (note, 3, (i * 512) / n);
        benchmark::DoNotOptimize (buffer.data.begin());
        buffer.clear();
    }
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (BM_MidiBufferAddEvent)->Arg (100)->Arg (1000)->Arg (4000);
