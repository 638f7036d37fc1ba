/*
 * Draws one 1920-tick slice of the riff as filled bars. paint gets the pitch rows for the current
 * octave range, then hands tone notes lane by lane and strum notes block by block to paintNote,
 * which maps ticks to x and pitch to y. The octave range is read through the pointers at each
 * paint, so the integers behind them must outlive the component.
 */
#include "riffeditor/frame/BlockThumbnail.h"

#include "riff/VTRiffer.h"

#include <cmath>

namespace
{
constexpr int blockTicks = 1920;
constexpr int lowestOctaveOfRiff = 3;   // MIDI 38 lies in octave 3
constexpr int highestOctaveOfRiff = 7;  // MIDI 84 is the first note of octave 7
} // namespace

BlockThumbnail::BlockThumbnail (VTRiffer& r, int index, const int* lowest, const int* highest)
    : riffer (r), blockIndex (index), lowestOctave (lowest), highestOctave (highest)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

BlockThumbnail::Rows BlockThumbnail::rowsFor (int lo, int hi) noexcept
{
    if (lo < 0 || hi < 0)
        return {};

    Rows rows;
    rows.basePitch = lo == lowestOctaveOfRiff ? riffLanes::lowestPitch : lo * 12;
    rows.count = 12 * (hi - lo) + 12;
    // Octave 3 starts at 38 instead of 36 and octave 7 keeps just 84. The full range 3..7 gives 60
    // - 2 - 11 = 47 rows, which is 38..84.
    if (lo == lowestOctaveOfRiff)
        rows.count -= 2;
    if (hi == highestOctaveOfRiff)
        rows.count -= 11;

    // A single edge octave would be cut to 10 rows or 1, so it gets its full 12 back, with octave
    // 3 based at 36.
    if (lo == hi && (lo == lowestOctaveOfRiff || hi == highestOctaveOfRiff))
    {
        rows.count = 12;
        if (lo == lowestOctaveOfRiff)
            rows.basePitch = lo * 12;
    }
    // A highest octave below the lowest ends up here.
    if (rows.count <= 0)
        return {};
    return rows;
}

void BlockThumbnail::paintNote (juce::Graphics& g, int start, int end, int midi, Rows rows, int noteHeight,
                                float rowHeight) const
{
    const int w = getWidth(), h = getHeight();
    const float p = (float) w / (float) blockTicks;
    const int b0 = blockIndex * blockTicks;

    const int x0 = (int) juce::jmax (0.0f, (float) (start - b0) * p);
    const int x1 = juce::roundToInt (juce::jmin ((float) (end - b0) * p, (float) w));
    const int width = x1 - x0 + 1;
    // Strum notes can lie wholly outside this bar even when their block overlaps it; clipping then
    // gives a negative width.
    if (width < 0)
        return;

    const int inner = h - 2;
    int y = inner - noteHeight - juce::roundToInt ((float) (midi - rows.basePitch) * rowHeight);
    // Pitches beyond the rows stick to the top or bottom edge rather than being drawn outside.
    y = juce::jlimit (0, juce::jmax (0, inner - noteHeight), y) + 1;
    g.fillRect (x0, y, width, noteHeight);
}

void BlockThumbnail::paint (juce::Graphics& g)
{
    const auto rows = getRows();
    if (rows.count <= 0 || getWidth() <= 0 || getHeight() <= 2)
        return;

    const float rowHeight = (float) (getHeight() - 2) / (float) rows.count;
    // Thin rows still get bars two pixels high, which may overlap their neighbours.
    const int noteHeight = rowHeight < 2.0f ? 2 : juce::roundToInt (rowHeight);
    const int b0 = blockIndex * blockTicks, b1 = b0 + blockTicks;
    g.setColour (juce::Colour (noteColour));

    const auto& riff = riffer.getRiff();
    for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
    {
        const auto& notes = riff.getLane (lane);
        const RiffNoteLane::ScopedRead read (notes);
        notes.forEachInRange ([&] (const RiffNotePtr& n)
                              {
                                  // A note ending exactly at b0 belongs to the bar before.
                                  if (n->endTick > b0)
                                      paintNote (g, n->startTick, n->endTick, n->getMidiNote(), rows, noteHeight, rowHeight);
                              },
                              b0, b1, true);
    }

    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (const auto& block : riff.getStrumBlocks())
    {
        if (block->isMuteStrum() || block->startTick >= b1 || block->endTick <= b0)
            continue;
        for (const auto& n : block->getGeneratedNotes())
            paintNote (g, n->startTick, n->endTick, n->getMidiNote(), rows, noteHeight, rowHeight);
    }
}
