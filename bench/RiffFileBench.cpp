/*
 * Times whole-riff work through the riffer's public calls, with the XML text and the MIDI file
 * held in memory so that no disk access is measured. The big riff is built before the timed loop
 * starts, and each benchmark has its own. The edit benchmarks share one template that pairs an
 * edit with its undo and stops the clock around the half that isn't measured.
 */
#include "riff/RiffEditModel.h"
#include "riff/RiffXmlWriter.h"
#include "riff/VQGRiffer.h"
#include "vocabulary/SafeXml.h"

#include <benchmark/benchmark.h>

// Riff files and whole-riff edits on a riff of 10,000 notes: reading and writing it, quantizing
// and stretching every note, undoing an edit of all of them (goal: each under 100 ms), and
// importing a MIDI file of about 1 MB (goal: under 0.5 s).
namespace
{
constexpr int noteCount = 10000;

struct BigRiff
{
    VQGRiffer riffer { RifferLinks {} };
    std::vector<RiffNotePtr> notes;

    BigRiff()
    {
        // Stopped before the riff is filled, so that no background generating runs beside the
        // timed work.
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (256);
        for (int i = 0; i < noteCount; ++i)
        {
            // Starts lie 49 ticks apart, or 42 where i % 7 wraps (294 for i = 6, then 336 for i =
            // 7), so they follow no even grid, and the 40-tick notes never overlap.
            auto n = riffer.createToneNote (i * 48 + i % 7, 60 + i % 60, i % 6, i % 12);
            n->endTick = n->startTick + 40;
            n->renderMidi();
            notes.push_back (n);
        }
        riffer.getRiff().addNotes (notes);
    }
};

void BM_RiffWrite10kNotes (benchmark::State& state)
{
    BigRiff big;
    for (auto _ : state)
        benchmark::DoNotOptimize (writeRiffXml (big.riffer.getRiff())->toString());
}
BENCHMARK (BM_RiffWrite10kNotes)->Unit (benchmark::kMillisecond);

void BM_RiffRead10kNotes (benchmark::State& state)
{
    BigRiff big;
    // Made once outside the loop, so only parsing and loading are timed.
    const auto text = writeRiffXml (big.riffer.getRiff())->toString().toStdString();
    for (auto _ : state)
    {
        auto parsed = parseSafeXml (text);
        big.riffer.loadRiffXml (parsed.root.get(), ".griff");
    }
}
BENCHMARK (BM_RiffRead10kNotes)->Unit (benchmark::kMillisecond);

/** An edit of the big riff in a transaction of its own, undone after it: either the edit
    or its undo is timed. */
template <typename Edit>
void editAndUndo (benchmark::State& state, const char* transaction, bool timeTheUndo, Edit&& edit)
{
    BigRiff big;
    auto& model = big.riffer.getEditModel();
    for (auto _ : state)
    {
        // The clock is paused around the edit when the undo is measured, and around the undo
        // otherwise. Each pause has its resume within the same pass, and the undo puts the riff
        // back for the next one.
        if (timeTheUndo)
            state.PauseTiming();
        model.beginNewTransaction (transaction, true);
        edit (big);
        if (timeTheUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        model.undo();
        if (! timeTheUndo)
            state.ResumeTiming();
    }
}

void quantizeAll (BigRiff& big) { big.riffer.getEditModel().quantizeNotes (big.notes, true, {}); }

void BM_RiffQuantize10kNotes (benchmark::State& state) { editAndUndo (state, "Quantize", false, quantizeAll); }
BENCHMARK (BM_RiffQuantize10kNotes)->Unit (benchmark::kMillisecond);

void BM_RiffUndoQuantize10kNotes (benchmark::State& state) { editAndUndo (state, "Quantize", true, quantizeAll); }
BENCHMARK (BM_RiffUndoQuantize10kNotes)->Unit (benchmark::kMillisecond);

void BM_RiffStretch10kNotes (benchmark::State& state)
{
    editAndUndo (state, "Time-Stretch", false, [] (BigRiff& big) { big.riffer.getEditModel().timeStretch (3, 4); });
}
BENCHMARK (BM_RiffStretch10kNotes)->Unit (benchmark::kMillisecond);

void BM_RiffUndo10kNoteTransaction (benchmark::State& state)
{
    editAndUndo (state, "Move Notes", true, [] (BigRiff& big) { big.riffer.getEditModel().moveNotes (big.notes, 30); });
}
BENCHMARK (BM_RiffUndo10kNoteTransaction)->Unit (benchmark::kMillisecond);

void BM_RiffImportMidi1MB (benchmark::State& state)
{
    juce::MidiMessageSequence track;
    double t = 0.0;
    // Each pass adds two events, so 125,000 notes are made. An event takes about four bytes in the
    // file: a one-byte delta (25 or 5 ticks), the status and two data bytes.
    for (int i = 0; track.getNumEvents() < 250000; ++i, t += 30.0)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) 90), t);
        track.addEvent (juce::MidiMessage::noteOff (1, 40 + i % 40), t + 25.0);
    }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    juce::MemoryOutputStream bytes;
    file.writeTo (bytes);
    state.counters["file_bytes"] = (double) bytes.getDataSize();

    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    for (auto _ : state)
    {
        // Passing false makes the stream read the block in place, so bytes must outlive it.
        juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
        juce::MidiFile read;
        read.readFrom (in);
        riffer.importMidiFile ("Big", &read);
        state.PauseTiming();
        // Dropped off the clock, so that history can't pile up from one import to the next.
        riffer.getEditModel().clearUndoHistory();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_RiffImportMidi1MB)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
