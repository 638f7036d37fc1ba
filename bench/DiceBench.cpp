// One press of the riff editor's dice: the measure under the cursor cleared and refilled in
// one undo transaction, on a 64-measure 4/4 riff that holds 16 tone notes in every measure
// (the clear looks through the whole riff). Goal: under 1 ms a press, in every style.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/frame/DiceGeneration.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_DicePress4_4 (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    riffer.setNumMeasures (64);
    std::vector<RiffNotePtr> notes;
    for (int i = 0; i < 64 * 16; ++i)
    {
        auto n = riffer.createToneNote (i * 120, 80, i % 6, i % 5);
        n->endTick = i * 120 + 110;
        n->renderMidi();
        notes.push_back (n);
    }
    riffer.getRiff().addNotes (notes);

    DiceRequest request;
    request.styleIndex = (int) state.range (0);
    request.noteCountId = 8;
    request.chord = GuitarChord (0, 0);
    request.cursorTick = 32 * 1920 + 100;

    int elements = 0;
    for (auto _ : state)
    {
        const auto outcome = generateDiceMeasure (riffer, request);
        elements = outcome.toneNotes + outcome.strumBlocks;
        benchmark::DoNotOptimize (outcome);
    }
    state.counters["elements"] = (double) elements;
    state.SetLabel (diceStyleNames[(size_t) request.styleIndex]);
}
BENCHMARK (BM_DicePress4_4)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
} // namespace
