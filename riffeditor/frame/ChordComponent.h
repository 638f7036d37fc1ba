#pragma once

#include "riffeditor/maps/RiffHorizontalComponent.h"
#include "riffeditor/maps/selection/DragToSelectUI.h"
#include "riffeditor/maps/selection/EditToolManagers.h"

#include <utility>
#include <vector>

class VTRiffer;
class SortedSelectedElements;

/** The chord lane: the riff's chord track as a row of labelled boxes on the maps' time axis
    (x = tick x pixelsPerTick + 10). The mouse adds (Draw, or a double click on free space),
    selects (click, Ctrl, Shift ranges, rubber band), moves and copies (Alt) selected blocks,
    resizes a block by its edges (snapped, bounded by its neighbours, one grid step at
    least, the riff's end), splits and glues with those tools, deletes with Erase, and offers
    a two-item menu. Each lasting change is one named undo step through the riff's edit model.

    A double click on a block (or an add) raises `takePickerRequest` for the frame, which opens
    the chord picker on `getPressedBlock`.

    Thread safety: during a move drag the blocks' positions change directly, under the riff's
    chord-block write lock, since the riff player's generator thread reads them under the
    read lock; the release commits the move as actions. Painting visits only the blocks in
    the visible part. Message thread only. */
class ChordComponent : public RiffHorizontalComponent,
                       public DragToSelectFeature
{
public:
    static constexpr int edgeDistance = 8;
    static constexpr int laneHeight = 20;

    ChordComponent (VTRiffer& riffer, const float& pixelsPerTick, const float& zoom, const float& minZoom,
                    NoteEditToolManager& toolManager, SortedSelectedElements& selection);
    ~ChordComponent() override;

    /** Whether a double click or an add asked for the chord picker; clears the request. */
    bool takePickerRequest() noexcept;
    const ChordBlockPtr& getPressedBlock() const noexcept { return pressedBlock; }
    const ChordBlockPtr& getMenuBlock() const noexcept { return menuBlock; }

    void addChordBlockAt (int tick);
    void splitChordBlockAt (int tick);
    void glueWithNextBlock();
    void deleteSelectedChordBlocks();
    void applyChordToSelected (const ChordBlockPtr& block);
    void selectSameChords (const ChordBlockPtr& block);
    void handleMenuResult (int result);
    /** Repaints the note map the frame shows (strums and notes are drawn with their chords). */
    void repaintNoteView();

    /** Called after an add when the right pane's MIDI tools should follow the new block. */
    std::function<void()> onChordBlockAdded;

    /** Blocks examined by the last paint (the visible ones and at most one before them). */
    int getBlocksVisitedInLastPaint() const noexcept { return blocksVisitedInLastPaint; }
    bool isResizingBegin() const noexcept { return resizingBegin; }
    bool isResizingEnd() const noexcept { return resizingEnd; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;

    void selectInsideRect() override;
    void muteInsideRect() override {}

private:
    int tickAt (float x) const noexcept;
    int snapDown (int tick) const noexcept;
    int snapNearest (int tick) const noexcept;
    void handleBlockPress (const juce::MouseEvent& e, const ChordBlockPtr& block);
    void selectOnShift (const ChordBlockPtr& block);
    void dragEdge (float delta);
    void dragBlocks (float delta);
    bool startBlockDrag (int delta);
    void finishBlockDrag();
    /** Moves a block to (begin, end) under the chord-block write lock. */
    void placeBlock (ChordBlock& block, int begin, int end);
    /** The first begin of a dragged block for a wanted begin: snapped down, inside 0 .. riff
        length - its length. */
    int fitBegin (int wanted, int length) const noexcept;
    void showMenu();
    void afterEdit();

    VTRiffer& riffer;
    bool copyDrag = false;
    bool resizingBegin = false, resizingEnd = false;
    bool pickerRequested = false;
    juce::Point<int> mouseDownPos;
    ChordBlockPtr pressedBlock, menuBlock, previousBlock, nextBlock;
    float cursorScale = 1.0f;
    int edgeTickAtPress = 0;
    NoteEditToolManager& toolManager;
    SortedSelectedElements& selection;
    std::vector<std::pair<int, int>> dragOrigins;
    juce::PopupMenu contextMenu;
    int blocksVisitedInLastPaint = 0;
};

/** One (begin, end) per block for moving the blocks by delta ticks: the begin snapped down to
    the grid and kept inside the riff with the block's length; unselected blocks the new range
    meets are cut (a block holding the new begin ends there, or goes when nothing is left of
    it) and a block beginning inside the range shortens it. Blocks of length 0 give (0, 0).
    Performs its cuts as actions of the open transaction. */
std::vector<std::pair<int, int>> computeShiftedChordBlockRanges (VTRiffer& riffer, const std::vector<ChordBlockPtr>& blocks,
                                                                 int delta);

/** Applies the ranges: a move when the length stays, a removal when nothing is left, else a
    new begin and end; as actions of the open transaction. */
void moveChordBlocks (VTRiffer& riffer, SortedSelectedElements& selection, const std::vector<ChordBlockPtr>& blocks,
                      const std::vector<std::pair<int, int>>& ranges);
