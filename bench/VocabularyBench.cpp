// Costs of the vocabulary helpers that can run on the audio thread: the compressor's gain
// lookup (once per sample), chord recognition of held notes and weighted random choice.
#include "vocabulary/GuitarChord.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/ResponseCurve.h"
#include "vocabulary/CurveLookupTable.h"

#include <benchmark/benchmark.h>

static void BM_CurveLookupTableLookup (benchmark::State& state)
{
    ResponseCurve curve (-60.0f, -60.0f, 0.0f, 0.0f, 0.5f, 0.05f);
    // Input equals output up to -18; above that, 18 units of input give only 4.5 of output (-18 to
    // -13.5), a ratio of 4 to 1.
    curve.setPoints ({ { -60.0f, -60.0f }, { -18.0f, -18.0f }, { 0.0f, -13.5f } });
    const auto table = buildCurveLookupTable (curve);

    double x = -60.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (table->lookup (x));
        x += 0.37;
        // Subtracting the range instead of resetting keeps the remainder: after -0.06 comes 0.31,
        // which wraps to -59.69, so the next pass looks up different points.
        if (x > 0.0)
            x -= 60.0;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_CurveLookupTableLookup);

static void BM_BuildCurveLookupTable (benchmark::State& state)
{
    ResponseCurve curve (-60.0f, -60.0f, 0.0f, 0.0f, 0.5f, 0.05f);
    curve.setPoints ({ { -60.0f, -60.0f }, { -18.0f, -18.0f }, { 0.0f, -13.5f } });
    // The table returned is dropped at once, so the time includes freeing it.
    for (auto _ : state)
        benchmark::DoNotOptimize (buildCurveLookupTable (curve));
}
BENCHMARK (BM_BuildCurveLookupTable);

static void BM_DetectFromNotes (benchmark::State& state)
{
    GuitarChord chord;
    // As MIDI keys these are A, C, E, G and B, a minor ninth chord on A.
    const ChordNoteList notes { 57, 60, 64, 67, 71 };
    for (auto _ : state)
        benchmark::DoNotOptimize (chord.detectFromNotes (notes.size(), notes, false));
}
BENCHMARK (BM_DetectFromNotes);

static void BM_IdentifyFromFrets (benchmark::State& state)
{
    GuitarChord chord;
    for (auto _ : state)
    {
        // Set again in every iteration, so each call starts from the same frets whatever the last
        // one left in the chord.
        chord.frets = { 0, 3, 2, 0, 1, 0 };
        chord.identifyFromFrets();
        benchmark::DoNotOptimize (chord.root);
    }
}
BENCHMARK (BM_IdentifyFromFrets);

static void BM_WeightedRandomIndex (benchmark::State& state)
{
    // The weights sum to 168, so index 5 with its 64 should come up in about 38 % of the draws.
    // The count passed below must match the sixteen entries.
    const int weights[] { 1, 1, 4, 4, 16, 64, 32, 16, 8, 8, 4, 4, 2, 2, 1, 1 };
    for (auto _ : state)
        benchmark::DoNotOptimize (weightedRandomIndex (16, weights));
}
BENCHMARK (BM_WeightedRandomIndex);
