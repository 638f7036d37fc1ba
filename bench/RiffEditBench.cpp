#include "riff/VQGRiffer.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/NoteMoveActions.h"
#include "riffeditor/maps/controllerlane/CCPointList.h"
#include "riff/edits/SortedSelectedElements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>

// The editor's gestures on a dense riff: each step of a drag, a rubber band over the whole
// riff, a controller drag and the end of a freehand stroke must keep up with the mouse.
namespace
{
/** `count` tone notes `spacing` ticks apart over the six strings, in a riff of 256 measures
    (6,000 notes 64 ticks apart fill 200 measures). */
std::vector<RiffNotePtr> addToneNotes (VQGRiffer& riffer, int count, int spacing = 64)
{
    auto& riff = riffer.getRiff();
    riffer.setNumMeasures (256);
    std::vector<RiffNotePtr> notes;
    notes.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto n = riffer.createToneNote (i * spacing, 60 + i % 60, i % 6, i % 12);
        n->endTick = i * spacing + spacing - 5;
        n->renderMidi();
        notes.push_back (n);
    }
    riff.addNotes (notes);
    for (auto& n : notes)
        riff.getVelocityLane().insertElement (n.get());
    return notes;
}

/** On a 200-measure riff of 6,000 notes, one step of a time drag of 1,000 selected notes, merged into the drag's single undo
    step as the mouse moves (goal: under 2 ms a step). */
void BM_RiffEditDragStep1000Notes (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    auto notes = addToneNotes (riffer, 6000);
    const std::vector<RiffNotePtr> selected (notes.begin() + 2000, notes.begin() + 3000);

    juce::UndoManager undo (30000, 30);
    undo.beginNewTransaction ("Move Notes");
    int step = 0;
    for (auto _ : state)
    {
        const int delta = (step++ % 2 == 0) ? 10 : -10;   // back and forth: the notes stay put
        undo.perform (new GroupNotesMoveXAction (riffer, selected, delta, false));
    }
    state.counters["undoSteps"] = (double) undo.getNumActionsInCurrentTransaction();
}
BENCHMARK (BM_RiffEditDragStep1000Notes)->Unit (benchmark::kMillisecond);

/** The same drag moving the notes a semitone (pitch lanes) or a string (string lanes). */
void BM_RiffEditPitchAndStringDragStep1000Notes (benchmark::State& state)
{
    const bool strings = state.range (0) != 0;
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    auto notes = addToneNotes (riffer, 6000);
    std::vector<RiffNotePtr> selected;
    for (size_t i = 2000; selected.size() < 1000; ++i)
        if (notes[i]->getString() >= 1 && notes[i]->getString() <= 4)   // room to move either way
            selected.push_back (notes[i]);

    juce::UndoManager undo (30000, 30);
    undo.beginNewTransaction ("Move Notes");
    int step = 0;
    for (auto _ : state)
    {
        const int delta = (step++ % 2 == 0) ? 1 : -1;
        if (strings)
            undo.perform (new GroupStringNotesMoveAction (riffer, selected, delta, 0));
        else
            undo.perform (GroupPitchNotesMoveAction::fromSemitones (riffer, selected, delta, 0).release());
    }
}
BENCHMARK (BM_RiffEditPitchAndStringDragStep1000Notes)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** A rubber band over 10,000 notes selects them one by one into the sorted selection
    (goal: under 10 ms). */
void BM_RiffEditSelect10000Notes (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    auto notes = addToneNotes (riffer, 10000, 40);
    SortedSelectedElements selection ({}, {}, {}, {});

    for (auto _ : state)
    {
        for (auto& n : notes)
            selection.setNoteSelected (true, false, n);
        state.PauseTiming();
        selection.deselectAllNotes();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_RiffEditSelect10000Notes)->Unit (benchmark::kMillisecond);

/** Moving 1,000 selected points of a 10,000-point controller lane past their neighbours
    (goal: under 2 ms). */
void BM_RiffEditApplyPointTicks1000In10000 (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    riffer.setNumMeasures (256);
    auto& lane = *riffer.getRiff().getControllerLane (0);
    std::vector<ControlPointPtr> all;
    for (int i = 0; i < 10000; ++i)
    {
        auto p = riffer.createControlPoint (0, i * 40, (float) (i % 100), 0);
        lane.insertPoint (p);
        all.push_back (p);
    }
    const std::vector<ControlPointPtr> moved (all.begin() + 4000, all.begin() + 5000);

    std::vector<int> later, earlier;
    for (auto& p : moved)
    {
        later.push_back (p->tick + 45);   // each passes one neighbour
        earlier.push_back (p->tick);
    }
    int step = 0;
    for (auto _ : state)
        riffEdit::applyPointTicks (lane, moved, (step++ % 2 == 0) ? later : earlier);
}
BENCHMARK (BM_RiffEditApplyPointTicks1000In10000)->Unit (benchmark::kMicrosecond);

/** The end of a 2,000-point freehand controller stroke: kept to its ends and turns
    (goal: under 1 ms). */
void BM_RiffEditSimplifyStroke2000Points (benchmark::State& state)
{
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    CCPointList list { riffer,
                       [] (const juce::Point<float>& p) { return PointPosition { (int) p.x, p.y }; },
                       [] (const PointPosition& p) { return juce::Point<float> ((float) p.tick, p.value); } };
    for (int i = 0; i < 2000; ++i)
        list.screenPoints.push_back ({ (float) i, 100.0f + 60.0f * std::sin ((float) i * 0.01f) });

    for (auto _ : state)
    {
        list.simplifyDrawnStroke();
        benchmark::DoNotOptimize (list.positions.data());
    }
    state.counters["kept"] = (double) list.positions.size();
}
BENCHMARK (BM_RiffEditSimplifyStroke2000Points)->Unit (benchmark::kMicrosecond);
/** The undo history's heap on a 200-measure riff of 6,000 notes after 60 whole-riff edits
    (moves, re-pitches and string moves, one transaction each): what the history keeps with
    its limit of 30,000 units and at least 30 transactions. */
void BM_RiffEditHistoryMemory200Measures (benchmark::State& state)
{
    for (auto _ : state)
    {
        VQGRiffer riffer { RifferLinks {} };
        riffer.stopGeneratorThread();
        auto notes = addToneNotes (riffer, 6000);
        std::vector<RiffNotePtr> inner;
        for (auto& n : notes)
            if (n->getString() >= 1 && n->getString() <= 4)
                inner.push_back (n);

        const auto before = mallinfo2().uordblks;
        juce::UndoManager undo (30000, 30);
        for (int t = 0; t < 60; ++t)
        {
            undo.beginNewTransaction ("Edit");
            const int delta = (t % 2 == 0) ? 1 : -1;
            switch (t % 3)
            {
                case 0: undo.perform (new GroupNotesMoveXAction (riffer, notes, delta * 10, false)); break;
                case 1: undo.perform (GroupPitchNotesMoveAction::fromSemitones (riffer, inner, delta, 0).release()); break;
                default: undo.perform (new GroupStringNotesMoveAction (riffer, inner, delta, 0)); break;
            }
        }
        const auto after = mallinfo2().uordblks;
        state.counters["historyKiB"] = (double) (after - before) / 1024.0;
        state.counters["transactionsKept"] = (double) undo.getNumberOfUnitsTakenUpByStoredCommands() / 10.0;
    }
}
BENCHMARK (BM_RiffEditHistoryMemory200Measures)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
