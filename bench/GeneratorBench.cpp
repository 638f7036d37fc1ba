#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "engine/VTSamplerEngine.h"

#include <benchmark/benchmark.h>

// The cost per engine sample of the strummer and the step sequencer running while no note
// sounds: the clock's per-sample test plus the sequencer's step work spread over its steps.

// A strum that is waiting for its next string (a long strum time: it never fires here).
static void BM_StrummerTickPerSample (benchmark::State& state)
{
    GuitarChord chord;
    chord.frets = { 0, 2, 2, 1, 0, 0 };
    VTStrummer strummer (nullptr);
    strummer.setCurrentChord (&chord);
    const double beatsPerSample = 2.0 / 44100.0;
    strummer.startStrum (VTStrummer::downBass, false, 100, false, true, false);
    strummer.start (1.0e12, 0.002, &beatsPerSample, 0.0, false, false);

    for (auto _ : state)
        benchmark::DoNotOptimize (strummer.tick());

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_StrummerTickPerSample);

// A 16-step pattern of sixteenths at 120 bpm sending its keys into an engine with no control
// module and no voices: one step every 5512 samples.
static void BM_SequencerTickPerSample (benchmark::State& state)
{
    std::atomic<int> stringChannels[6] = { 0, 1, 2, 3, 4, 5 };
    VTSamplerEngine engine (2, 4096, nullptr, stringChannels);
    VTSequencer sequencer (&engine, nullptr);
    VTSEQPattern pattern;
    pattern.notes = { { 72, 100, 0, 1 }, { 76, 90, 2, 3 }, { 77, 80, 4, 4 }, { 62, 100, 6, 13 } };
    sequencer.setEditedPattern (&pattern);
    sequencer.commitPattern();

    const double beatsPerSample = 2.0 / 44100.0;
    sequencer.start (1.0, sequencer.getStepTicks() / 480.0, &beatsPerSample, 0.0, true, false);

    for (auto _ : state)
        benchmark::DoNotOptimize (sequencer.tick());

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_SequencerTickPerSample);
