#pragma once

#include "riff/VTRiffer.h"
#include "riffeditor/maps/RiffHorizontalComponent.h"
#include "riffeditor/maps/notemaps/NoteShapeCache.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riffeditor/maps/notemaps/StrumStringRangeDrag.h"
#include "riffeditor/maps/selection/DragToSelectUI.h"
#include "riffeditor/maps/selection/EditToolManagers.h"
#include "riff/edits/SortedSelectedElements.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MapHeadComponent;
class VTPluginController;
struct ControlMessage;

/** One id space for the edit commands of the riff viewer (1..10), the note maps (11..33) and
    tool selection (100 + EditToolState). */
namespace riffCommands
{
enum Id : int
{
    undo = 1, redo = 2, cut = 3, copy = 4, duplicate = 5, paste = 6, remove = 7, clearRiff = 8, selectAll = 10,
    deoverlapAll = 11, roundVelocities = 12, fixVelocities = 13, roundNoteOns = 14, roundNoteOffs = 15,
    ungroupStrum = 16, refreshStrumChords = 17, expandNotes = 18, restrictNotes = 19,
    pitchUp1 = 20, pitchUp12 = 21, pitchDown1 = 22, pitchDown12 = 23, stepUp = 24, stepDown = 25,
    moveEarlier = 26, moveLater = 27, velocityUp1 = 28, velocityUp10 = 29, velocityDown1 = 30, velocityDown10 = 31,
    previousNote = 32, nextNote = 33,
    firstTool = 100
};
}

/** What the riff viewer shares with its note maps, by pointer (it owns all of it). The clock
    and the real-time modifier query can be replaced (tests); empty means the system's. */
struct RiffMapContext
{
    VTRiffer* riffer = nullptr;
    VTPluginController* pluginController = nullptr;
    float* pixelsPerTick = nullptr;
    float* zoom = nullptr;
    const float* minimumZoom = nullptr;
    const bool* playbackRunning = nullptr;
    int* playPosition = nullptr;
    RiffAutoScrollSwitch* followPlayback = nullptr;
    RiffAutoScrollSwitch* autoScroll = nullptr;
    const int* noteLabelMode = nullptr;
    const int* theme = nullptr;               ///< 0 light, 1 dark
    bool* keyTargetIsNoteMap = nullptr;
    MapHeadComponent* timeRuler = nullptr;
    NoteEditToolManager* toolManager = nullptr;
    SortedSelectedElements* selection = nullptr;
    /** Asked at each audition (the Riffer page's feedback depends on its button, on the host's
        parameter and on the options page, any of which may change at any time); none: off. */
    std::function<bool()> auditionEnabled;
    std::function<juce::int64()> clockMs;
    std::function<juce::ModifierKeys()> realtimeModifiers;
};

/** A move drag's record of one selected note at the drag's first step. */
struct NoteDragOrigin
{
    int row = 0, string = -1, fretOrFxType = -1, start = 0, end = 0;
    bool naturalHarmonic = false;

    static NoteDragOrigin of (const VTRiffNote& note);
    bool samePlace (const NoteDragOrigin& o) const noexcept
    {
        return row == o.row && string == o.string && fretOrFxType == o.fretOrFxType && start == o.start;
    }
};

/** The note-editing surface the piano roll and the string map share.

    Its behaviour is split by concern over several files: geometry and zoom (RiffMapGeometry),
    hover and clicks (RiffMapMouse), drags and the release (RiffMapDrags), painting
    (RiffMapPainting, with NoteShapeCache), keys, commands and the context menu (RiffMapKeys),
    property edits and audition (RiffMapEdits).

    Every press begins an unnamed transaction and every edit its named one, so a gesture is
    one undo step. Writes to notes outside undoable actions (the drawn note's in-place edits,
    stale string links cleared while painting) take the lane's write lock: the riff player's
    generator thread reads those fields under the read lock.

    Message thread only (the audition timers are message-thread timers). */
class RiffMapBase : public RiffHorizontalComponent,
                    public juce::MultiTimer,
                    public DragToSelectFeature
{
public:
    static constexpr int numAuditionSlots = 100;
    static constexpr int auditionMs = 250;
    static constexpr int edgeTolerancePx = 10;
    static constexpr int dragRepeatMs = 40;   ///< drag events while the pointer rests (edge scrolling)

    RiffMapBase (const RiffMapContext& context, bool isPianoRoll);
    ~RiffMapBase() override;

    // ----- the two maps' own geometry and editing --------------------------------------------------
    virtual int getRowHeight() const = 0;
    /** (top, bottom) of a row in map coordinates: the piano roll's rows 0..48, the string
        map's lanes 47..54. */
    virtual juce::Range<int> getRowYRange (int row) const = 0;
    virtual void updateZoomAndWidth() = 0;
    virtual juce::Range<int> getPaneRowYRange (int row) const = 0;
    virtual juce::String getNoteLabel (const VTRiffNote& note) const = 0;
    /** (row, tick) under a point; row -1 outside the rows. */
    virtual std::pair<int, int> pixelToRowAndTick (juce::Point<int> point) const = 0;
    virtual void applyToolToNote (const juce::MouseEvent& e);
    virtual void addNoteAt (int x) = 0;
    virtual void stepSelection (int delta) = 0;
    virtual bool updateFxArticulation (int y) = 0;

    // ----- geometry and zoom ---------------------------------------------------------------------
    float noteBarWidth (const VTRiffElementBase& element) const noexcept;
    void centreViewOnTick (bool onPlayPosition);
    void zoomToRange (double startFraction, double endFraction, bool anchorEnd);
    void resetZoom();
    void zoomAtX (int x, float wheelDelta);
    void refreshAfterZoom();
    void zoomInStep();
    void zoomOutStep();
    /** The riff's length in ticks. */
    int riffLength() const noexcept;
    /** The lane a map row shows: string rows 0..5 of the string map are lanes 49..54. */
    int laneOfHoverRow (int row) const noexcept;

    // ----- mouse -----------------------------------------------------------------------------------
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;

    void deleteSelectedNotes();
    void deleteSelectedStrumBlocks();
    void splitNotesAtHover();
    void glueSelectedNotes();
    void refreshVelocityLane();
    void stepNoteSelection (bool backward);
    bool selectNeighbourNote (const RiffNotePtr& note, bool backward);
    bool addStrumBlockAt (int x);
    void commitCopyMove();
    void moveSelectedNotesBySteps (int steps);
    void selectAllNotesOfLane (int lane);

    // ----- keys, commands, menu ------------------------------------------------------------------
    bool keyPressed (const juce::KeyPress& key) override;
    void performCommand (int commandId);
    void buildContextMenu();
    void handleMenuResult (int id);
    const juce::PopupMenu& getContextMenu() const noexcept { return contextMenu; }
    /** Set while the context menu is on screen (tests close it). */
    bool isContextMenuShowing() const noexcept { return menuShowing; }

    // ----- property edits and audition -------------------------------------------------------------
    void applyPropertyToSelection (int kind, int value, bool absolute);
    void changeSelectionVelocity (int delta);
    void changeNoteVelocity (int delta);
    void changeSelectionPitch (int delta);
    void auditionNote (const RiffNotePtr& note, bool armTimer);
    void auditionStrumBlock (const StrumBlockPtr& block, bool chokeAtEnd);
    void timerCallback (int timerID) override;
    /** The rubber band's release: toggles the selection, or the muting (the Mute tool), of
        what it holds, as one undo step ("Mute Note", "Mute Strum", "Mute Note & Strum"). */
    void selectInsideRect() override;
    void muteInsideRect() override;
    /** The key a busy audition slot will release, or -1 (tests). */
    int getAuditionKey (int slot) const noexcept;

    // ----- state read by the maps, panes and tests --------------------------------------------------
    int getHoverRow() const noexcept { return hoverRow; }
    int getHoverTick() const noexcept { return hoverTick; }
    NoteEditToolManager& getToolManager() const noexcept { return *ctx.toolManager; }
    EditToolState getToolState() const noexcept { return ctx.toolManager->getState(); }
    SortedSelectedElements& getSelection() const noexcept { return *ctx.selection; }
    VTRiffer& getRiffer() const noexcept { return riffer; }
    bool isPianoRollMap() const noexcept { return pianoRoll; }
    void setColourNotesByString (bool on) { colourNotesByString = on; repaint(); }
    void setConnectNotesInString (bool on) { connectNotesInString = on; repaint(); }

protected:
    // ----- painting (RiffMapPainting.cpp) ---------------------------------------------------------
    void paintGridLines (juce::Graphics& g, int top, int bottom) const;
    void paintNotesInRows (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY);
    void paintNoteInRow (juce::Graphics& g, const RiffNotePtr& note, juce::Range<int> rowY);
    void paintNote (juce::Graphics& g, VTRiffNote& note, juce::Rectangle<float> bar);
    void paintNoteLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height) const;
    void paintSelectedNotes (juce::Graphics& g, int firstTick, int lastTick);
    void paintStrumBlocks (juce::Graphics& g, int firstTick, int lastTick);
    void paintStrumBlockNotes (juce::Graphics& g, const VTRiffStrumBlock& block, bool playing);
    void paintOverlapRegions (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY);
    void paintSplitLine (juce::Graphics& g) const;
    bool isPlaying (const VTRiffElementBase& element) const noexcept;
    bool darkTheme() const noexcept { return ctx.theme != nullptr && *ctx.theme != 0; }
    /** The rows a strum block covers in this map (top, bottom), or (-1, -1). */
    std::pair<int, int> strumBlockRows (const VTRiffStrumBlock& block) const;

    // ----- shared helpers ------------------------------------------------------------------------
    RiffViewerLinks* viewer() const { return findParentRiffViewer (this); }
    void notifyRiffEdited() const;
    void repaintRuler() const;
    void relinkStrings (TickRange range);
    void notifySelectionChanged() const { ctx.selection->notifySelectionChanged(); }
    juce::int64 nowMs() const;
    juce::ModifierKeys realtimeModifiers() const;
    bool auditionOn() const { return ctx.auditionEnabled != nullptr && ctx.auditionEnabled(); }
    void postNoteMessage (bool on, int key, int velocity) const;
    int gridTicks() const noexcept { return juce::jmax (1, riffer.getGridTicks()); }
    /** The width and scroll bar of the map after a zoom: the common part of updateZoomAndWidth. */
    void applyZoomAndWidth (int height);
    /** "Add Note" on a string: a releasing note just before the new one on its string, ending
        at most a tick after the new start, is stretched 20 ticks into it; the string is then
        relinked over both. */
    TickRange stretchReleasingPredecessor (const RiffNotePtr& note);
    /** The common end of "Add Note": the new (or hovered) note is hovered at its end edge and
        selected, exclusively unless Ctrl or Shift is held. */
    void finishAddNote();
    /** The text on a tone note by the label mode (fret, name, velocity ...). */
    juce::String makeNoteLabel (const VTRiffNote& note) const;
    /** The lanes whose rows the rubber band covers (each map's row layout). */
    virtual std::vector<int> lanesInsideRect() const = 0;
    /** The rows a rubber band covers, picked by its two edges. The top edge picks the first
        main row (top down) whose bottom lies below it (the top row when it is at or above y 0,
        the legato row when none qualifies); in the aux area the first aux row whose bottom lies
        below it, else the FX row. The bottom edge picks the first main row (bottom up) whose
        top lies above it, or in the aux area the FX or else the legato row whose top does;
        it may pick none, and then the top pick alone counts. Two picks of one kind cover the
        rows between them; a main pick with an aux pick covers the main rows from the lowest
        one up to it and the aux rows from the legato row down to the aux pick.
        @param mainRows  (lane, y range) of the main rows, top row first
        @param auxRows   y ranges of the legato and FX rows' bands, in map coordinates */
    std::vector<int> lanesCoveredByBand (const std::vector<std::pair<int, juce::Range<int>>>& mainRows,
                                         const std::array<juce::Range<int>, 2>& auxRows, int auxTop) const;
    /** Notes and strum blocks inside the rubber band: the notes of the covered lanes in its
        tick span, and the strum blocks over the span with a covered row. */
    void collectInsideRect (std::vector<RiffNotePtr>& notes, std::vector<StrumBlockPtr>& blocks) const;
    /** The visible part of the map, rounded outward (10 px across, 12 px down), and the ticks
        of the whole measures it shows. */
    struct VisibleArea
    {
        int x0, x1, y0, y1, firstTick, lastTick;
    };
    VisibleArea visibleArea() const;
    void toggleSelectionOf (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks);
    void toggleMuteOf (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks);
    /** The common end of a move of the lead note: strum blocks follow a time shift, strings
        are relinked, and a changed, unmuted lead is auditioned. */
    void finishLeadMove (TickRange range, int tickShift, bool changed, const RiffNotePtr& lead);
    /** The FX-type drag both maps share: true when it took the drag step. */
    bool stepFxTypeByDrag (int y, bool notify);

    const RiffMapContext ctx;
    VTRiffer& riffer;
    VTRiff& riff;
    RiffEditModel& editModel;
    const bool pianoRoll;
    bool connectNotesInString = false, colourNotesByString = false;
    NoteShapeCache shapes;
    juce::Font labelFont { 11.0f };
    juce::PopupMenu contextMenu;
    bool menuShowing = false;

    // hover and press
    int hoverRow = -1, hoverTick = -1;
    RiffNotePtr draggedNote;
    StrumBlockPtr draggedStrumBlock;
    int leadNoteIndex = 0, leadStrumIndex = 0;
    juce::Point<int> pressPosition, clickPosition { -1, -1 }, viewPositionAtPress;
    TickRange selectionRangeAtPress;
    bool middleButtonDown = false, drawingNote = false, drawingStrumBlock = false;

    // drags
    juce::Point<int> dragPosition, lastDragOffset;
    std::vector<NoteDragOrigin> noteDragOrigins;
    std::vector<int> strumDragOrigins;
    bool copyMode = false, copiesInserted = false, axisLockHorizontal = false;
    std::vector<RiffNotePtr> copiedNotes;          ///< the originals of a copy-move's copies
    std::vector<StrumBlockPtr> copiedStrumBlocks;
    int edgeDragKind = 0;
    bool strumBlocksResized = false;
    std::unique_ptr<StrumStringRangeDrag> stringRangeDrag;
    int fxDragY = 0;

    // edits and audition
    bool newEditGesture = true;
    juce::int64 lastPitchChangeTime = 0;
    int lastAuditionKey = -1;
    int muteStrumKeyCycle = 0;
    std::array<int, numAuditionSlots> auditionKeys;
    std::array<juce::int64, numAuditionSlots> auditionStarted;

    juce::MouseCursor dragHandCursor { juce::MouseCursor::DraggingHandCursor };
    float cursorScale = 1.0f;

private:
    // mouse helpers (RiffMapMouse.cpp)
    void testNoteEdges (const juce::MouseEvent& e, const RiffNotePtr& note);
    void testStrumBlockEdges (const juce::MouseEvent& e, const StrumBlockPtr& block);
    void testStrumBlockTimeEdges (int x, const StrumBlockPtr& block);
    void strumBlockMouseDown (const juce::MouseEvent& e);
    void handlePopupClick (const juce::MouseEvent& e);
    void clearSelectionIfAny();
    StrumBlockPtr findStrumBlockUnder (juce::Point<int> point) const;

    // drag helpers (RiffMapDrags.cpp)
    void panBy (int dx, int dy);
    void dragDrawnNote (int dx, int dy);
    void dragNoteEdge (int x);
    void dragStrumBlockEdge (int x);
    void dragNewStrumBlock (juce::Point<int> e);
    void dragSelection (juce::Point<int> offset);
    void moveSelectionBy (int rowDelta, int tickDelta);
    void constrainDragDelta (int& tickDelta) const;
    void insertCopiesForCopyMove();
    void moveInTime (int tickDelta);
    void movePitchOrFxType (int rowDelta, int tickDelta);
    void moveAcrossStrings (int stringDelta, int tickDelta);
    /** Whether every moved note and strum block is where it was at the move's first step. */
    bool selectionIsAtDragOrigins() const;
    /** A copy-move that ends where it began: its copies go, with its history entry, and the
        originals are the selection again. */
    void takeBackCopies();
    /** The release's share of a move for the selected control points (moved, or copied in a
        copy-move) and chord blocks (the viewer's). */
    void shiftSelectedPointsAndChords (int offset);
    void stopStrumAudition();
    int tickUnder (int x) const noexcept;

    // keys (RiffMapKeys.cpp)
    bool stepStrumTypes (int direction);
    bool setLoopFromSelection();
    void ungroupSelectedStrumBlocks();

    // property edits (RiffMapEdits.cpp)
    void applyFretStep (const RiffNotePtr& note, int semitonesOrFrets);
    void applyArticulation (const RiffNotePtr& note, int articulation);
    void applyStrumProperty (int kind, int value, int relativeDelta);

    // audition (RiffMapEdits.cpp)
    void sendToneNoteAudition (const VTRiffToneNote& note);
    int takeAuditionSlot();
};
