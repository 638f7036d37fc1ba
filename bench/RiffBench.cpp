#include "riff/VQGRiffer.h"

#include <benchmark/benchmark.h>

namespace
{
struct Counted
{
    int value = 0;
};

/** Allocate and free one element while 10k others are live. */
void BM_RiffPoolAllocateFree (benchmark::State& state)
{
    RiffElementPool<Counted> pool;
    std::vector<std::shared_ptr<Counted>> live;
    for (int i = 0; i < 10000; ++i)
        live.push_back (pool.make());
    for (auto _ : state)
    {
        auto e = pool.make();
        benchmark::DoNotOptimize (e.get());
    }
}
BENCHMARK (BM_RiffPoolAllocateFree);

/** A riff of 10k tone notes, strum blocks every bar and curved bend and modulation lanes. */
void fillRiff (VQGRiffer& riffer, int notes)
{
    auto& riff = riffer.getRiff();
    riffer.setNumMeasures (256);
    std::vector<RiffNotePtr> all;
    for (int i = 0; i < notes; ++i)
    {
        auto n = riffer.createToneNote (i * 40, 60 + i % 60, i % 6, i % 12);
        n->endTick = i * 40 + 35 + (i % 4) * 30;
        n->articulation = i % 7 == 0 ? 3 : 0;
        n->releaseType = i % 9 == 0 ? 2 : 0;
        n->renderMidi();
        all.push_back (n);
    }
    riff.addNotes (all);
    for (int bar = 0; bar < 200; ++bar)
        riff.addStrumBlock (riffer.createStrumBlock (bar % 4, 30, 100, -10, 0, 0, bar * 1920 + 960));
    for (int lane : { 0, 2 })
        for (int p = 0; p < 400; ++p)
            riff.getControllerLane (lane)->insertPoint (riffer.createControlPoint (lane, p * 960, (float) ((p * 37) % 100), 1));
}

/** The generator's full rebuild of that riff (goal: under 50 ms). */
void BM_RiffFullRebuild10kNotes (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    fillRiff (riffer, 10000);
    for (auto _ : state)
    {
        riffer.setDirtyFlag (riffDirtyFull);
        riffer.processNextDirtyItem();
        riffer.applyPendingChanges();
    }
}
BENCHMARK (BM_RiffFullRebuild10kNotes)->Unit (benchmark::kMillisecond);

/** The audio side of one 512-sample block at 120 bpm / 48 kHz while 5k events play:
    the block update plus 512 ticks of the clock (goal: under 50 us). */
void BM_RiffAudioBlock5kEvents (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    fillRiff (riffer, 1000);   // about 5k events with their key switches
    riffer.setDirtyFlag (riffDirtyFull);
    riffer.processNextDirtyItem();
    riffer.setSampleRate (48000);
    riffer.requestPlay (true);
    riffer.updateForBlock();
    for (auto _ : state)
    {
        riffer.updateForBlock();
        for (int s = 0; s < 512; ++s)
        {
            riffer.position += riffer.getBeatsPerSample();
            if (riffer.position * 480.0 >= riffer.fireOffset)
                riffer.onTick();
        }
    }
}
BENCHMARK (BM_RiffAudioBlock5kEvents)->Unit (benchmark::kMicrosecond);
} // namespace
