// The chord lane's edits that are not gestures: add, split, glue, delete, the menu's two
// commands, and the move helpers the lane and the note maps' copy drag share.

#include "riffeditor/frame/ChordComponent.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"
#include "riffeditor/frame/ChordSelector.h"
#include "riff/edits/ChordBlockActions.h"
#include "riff/edits/SortedSelectedElements.h"

// Fills the free space around the tick within its measure. With 1920-tick measures, tick 2500, a
// previous block ending at 2200 and a next one beginning at 3000, the new block spans 2200..3000.
void ChordComponent::addChordBlockAt (int tick)
{
    auto& riff = riffer.getRiff();
    const int bar = juce::jmax (1, riffer.getTicksPerMeasure());
    const int barStart = (tick / bar) * bar;
    const auto previous = riff.findChordBlockBefore (tick);

    const int begin = previous != nullptr && previous->endTick > barStart ? previous->endTick : barStart;
    int end = juce::jmax (begin, barStart + bar);
    // Kept in the member, which dragEdge also reads as the upper limit of an end resize.
    nextBlock = riff.findChordBlockFrom (begin + 1);
    if (nextBlock != nullptr)
        end = juce::jmin (end, nextBlock->beginTick);
    end = juce::jmin (end, (int) riffer.getLengthTicks());
    // No room is left, for example past the riff's end. Leaving here keeps the selection as it was
    // and opens no transaction.
    if (end <= begin)
        return;

    selection.deselectAll();
    const int key = juce::jlimit (0, 23, riff.getKey());
    // Keys 0 to 11 pass 0 first and keys 12 to 23 pass 1, followed by the key modulo 12: key 14
    // gives 1 and 2.
    auto block = riffer.createChordBlock (key < 12 ? 0 : 1, key % 12, { begin, end });
    pressedBlock = block;
    selection.selectChordBlock (block);

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Add Chord Block", true);
    model.addChordBlock (block);
    pickerRequested = true;
    afterEdit();
    if (onChordBlockAdded)
        onChordBlockAdded();
}

void ChordComponent::splitChordBlockAt (int tick)
{
    const auto block = toolManager.hoveredChordBlock;
    const int grid = juce::jmax (1, riffer.getGridTicks());
    // Both halves must keep at least one grid step. A block at 0..1920 with a grid of 480 can be
    // split from 480 to 1440.
    if (block == nullptr || ! block->contains (tick) || tick - block->beginTick < grid || block->endTick - tick < grid)
        return;

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Split Chord Block", true);
    // The old end is saved because the next call overwrites it. Shortening the first half before
    // adding the second keeps the two from overlapping, and the clone, taken from the shortened
    // block, needs both of its ticks set.
    const int oldEnd = block->endTick;
    model.setChordBlockEnd (block, tick);
    auto second = block->clone (riffer);
    second->beginTick = tick;
    second->endTick = oldEnd;
    model.addChordBlock (second);

    selection.deselectAllChordBlocks();
    selection.selectChordBlock (second);
    toolManager.hoveredChordBlock = second;
    // The press had stored the left half; from here the gesture refers to the right one.
    pressedBlock = second;
    afterEdit();
}

void ChordComponent::glueWithNextBlock()
{
    const auto block = toolManager.hoveredChordBlock;
    if (block == nullptr)
        return;
    const auto next = riffer.getRiff().findChordBlockFrom (block->endTick);
    if (next == nullptr || next == block)
        return;

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Glue Chord Blocks", true);
    closeChordSelectorFor (next);
    // The end is read before the deletion, and the neighbour goes before this block grows over its
    // place. A gap between them is swallowed: 0..480 and 960..1440 become 0..1440 with the first
    // block's chord.
    const int end = next->endTick;
    next->selected = false;
    selection.deselectChordBlock (next);
    model.deleteChordBlock (next);
    model.setChordBlockEnd (block, end);

    selection.deselectAllChordBlocks();
    selection.selectChordBlock (block);
    afterEdit();
}

// Opens no transaction itself; the erase press begins one before calling.
void ChordComponent::deleteSelectedChordBlocks()
{
    auto& blocks = selection.selectedChordBlocks;
    for (const auto& b : blocks)
    {
        closeChordSelectorFor (b);
        b->selected = false;
    }
    // The exchange empties the selection before the model runs, so the list no longer refers to
    // blocks being deleted.
    riffer.getEditModel().deleteChordBlocks (std::exchange (blocks, {}));
    afterEdit();
}

void ChordComponent::selectSameChords (const ChordBlockPtr& block)
{
    if (block == nullptr)
        return;
    selection.deselectAll();
    const auto& wanted = block->chord;
    // The given block matches itself, so it ends up selected along with the others.
    for (const auto& b : riffer.getRiff().getChordBlocks())
        if (b->chord.root == wanted.root && b->chord.type == wanted.type && b->chord.bass == wanted.bass)
            selection.selectChordBlock (b);
    selection.notifySelectionChanged();
    repaint();
}

void ChordComponent::applyChordToSelected (const ChordBlockPtr& block)
{
    if (block == nullptr)
        return;
    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Update Chords", true);
    const auto chord = block->chord;
    // Iterates over a copy of the list, so a selection change during an update cannot invalidate
    // the loop. The source block is skipped because it already has the chord.
    for (const auto& b : std::vector<ChordBlockPtr> (selection.selectedChordBlocks))
        if (b != block)
            model.updateChordBlockChord (b, chord);
    afterEdit();
}

void ChordComponent::handleMenuResult (int result)
{
    // Any other result, such as 0 for a dismissed menu, does nothing.
    if (result == 1)
        selectSameChords (menuBlock);
    else if (result == 2)
        applyChordToSelected (menuBlock);
}

//==============================================================================
std::vector<std::pair<int, int>> computeShiftedChordBlockRanges (VTRiffer& riffer, const std::vector<ChordBlockPtr>& blocks,
                                                                 int delta)
{
    // Does more than calculate: it shortens or deletes blocks that are in the way while it works
    // out the ranges, so the caller should have its transaction open. The result has one entry per
    // block in the same order, because moveChordBlocks pairs the two lists by index.
    auto& model = riffer.getEditModel();
    auto& riff = riffer.getRiff();
    const int grid = riffer.getGridTicks();
    const int riffLength = (int) riffer.getLengthTicks();
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve (blocks.size());

    for (const auto& block : blocks)
    {
        const int length = juce::jmax (block->beginTick, block->endTick) - block->beginTick;
        if (length == 0)
        {
            ranges.emplace_back (0, 0);
            continue;
        }
        int s = block->beginTick + delta;
        // Snaps down to the grid: 1000 with a grid of 240 becomes 960.
        if (grid > 0)
            s -= s % grid;
        const int begin = s < 0 ? 0 : juce::jmin (s, riffLength - length);
        int end = begin + length;

        // Unselected blocks only: blocks that move together never cut each other.
        for (const auto& other : riff.getChordBlocksInRange (begin, begin + 1))
            if (other->beginTick <= begin && begin < other->endTick)
            {
                // A block starting exactly here would be left with no length, so it is deleted;
                // one starting earlier keeps its part before the new begin.
                if (other->beginTick == begin)
                {
                    closeChordSelectorFor (other);
                    model.deleteChordBlock (other);
                }
                else
                    model.setChordBlockEnd (other, begin);
                break;
            }
        for (const auto& other : riff.getChordBlocksInRange (begin, end))
            if (other->beginTick >= begin && other->beginTick < end)
                end = juce::jmin (end, other->beginTick);
        ranges.emplace_back (begin, end);
    }
    return ranges;
}

// Carries out the ranges: an unchanged length is a plain move, an empty range deletes the block,
// and a trimmed one sets begin and end separately. The shift is measured from the block's present
// begin, so blocks shifted during a drag must be put back first, as finishBlockDrag does.
void moveChordBlocks (VTRiffer& riffer, SortedSelectedElements& selection, const std::vector<ChordBlockPtr>& blocks,
                      const std::vector<std::pair<int, int>>& ranges)
{
    auto& model = riffer.getEditModel();
    for (size_t i = 0; i < blocks.size() && i < ranges.size(); ++i)
    {
        const auto& block = blocks[i];
        const auto [b, e] = ranges[i];
        if (e - b == block->getLength())
            model.moveChordBlock (block, b - block->beginTick);
        else if (e - b <= 0)
        {
            closeChordSelectorFor (block);
            model.deleteChordBlock (block);
            selection.deselectChordBlock (block);
        }
        else
        {
            model.perform (std::make_unique<ChordBlockPropertyChangeAction> (riffer, block, chordPropBegin, b));
            model.notifyRiffChanged();
            model.perform (std::make_unique<ChordBlockPropertyChangeAction> (riffer, block, chordPropEnd, e));
            model.notifyRiffChanged();
        }
    }
}
