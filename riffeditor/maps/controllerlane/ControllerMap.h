#pragma once

#include "riff/VTRiffer.h"
#include "riffeditor/maps/RiffHorizontalComponent.h"
#include "riffeditor/maps/controllerlane/CCPointList.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riffeditor/maps/selection/DragToSelectUI.h"
#include "riffeditor/maps/selection/EditToolManagers.h"
#include "riff/edits/SortedSelectedElements.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

class MapHeadComponent;

/** The colours of the five controller rows, and the row alphas and strokes: the current row
    opaque with a 2-pixel curve over a 10 % fill, the others at alpha 0.2, 1 pixel, 5 %. */
namespace controllerLane
{
inline constexpr int numRows = 5;
inline const std::array<juce::uint32, numRows> laneColours { 0xffecb000, 0xff00b0ec, 0xff38ec00, 0xffec0038, 0xff00ecb0 };
inline constexpr float currentAlpha = 1.0f, otherAlpha = 0.2f;
inline constexpr float currentStroke = 2.0f, otherStroke = 1.0f;
inline constexpr float currentFill = 0.1f, otherFill = 0.05f;
/** Empty space above the maximum and below the minimum of a lane (px). */
inline constexpr int margin = 6;
/** A lane lower than this has no value range to draw in: it paints no row and hits nothing. */
inline constexpr int minimumHeight = 13;
inline constexpr float pointHitRadius = 8.0f;       ///< a point is hit closer than this
inline constexpr float handleHitRadius = 8.0f;      ///< a handle is hit at this or closer
inline constexpr float handleMinimumSpan = 25.0f;   ///< a segment this short on screen shows no handle
inline constexpr float labelSpacing = 30.0f;
inline constexpr juce::uint32 background = 0xff282828;

/** A row's lane number when the row and its lane number are usable (-1 velocity, 0..128),
    else `noLane`. Rows and lanes come from riff files and may be anything. */
inline constexpr int noLane = -1000;
inline int laneOfRow (const std::array<int, numRows>& rowLanes, int row) noexcept
{
    if (row < 0 || row >= numRows)
        return noLane;
    const int lane = rowLanes[(size_t) row];
    return lane >= -1 && lane < VTRiff::numControllerLanes ? lane : noLane;
}
} // namespace controllerLane

/** What the riff viewer shares with its controller lane, by pointer (it owns all of it). */
struct ControllerMapContext
{
    VTRiffer* riffer = nullptr;
    float* pixelsPerTick = nullptr;
    int* currentRow = nullptr;                  ///< 0..4, -1 none; its row's lane is the current lane
    bool* keyTargetIsNoteMap = nullptr;         ///< every press here clears it
    const MapHeadComponent* timeRuler = nullptr;   ///< its grid lines are drawn (may be null)
    SortedSelectedElements* selection = nullptr;
};

/** The controller lane under the note maps: up to five rows, each showing the velocity lane
    (the notes' and strum blocks' velocities) or one of the riff's 129 controller lanes, one
    of them current and edited. It lives in a VTViewport that scrolls with the note maps.

    Behaviour by concern: structure, geometry, hover, wheel and presets (ControllerMap.cpp),
    row painting with one reused path (ControllerMapPainting.cpp), and presses, drags and
    releases (ControllerMapMouse.cpp). Every edit goes through the riff's edit model with
    undo; every press begins an unnamed transaction, so a gesture is one undo step.

    Rows and lane numbers read from riff files are checked at every use: a row or lane outside
    its table, a lane whose maximum is not above its minimum, or a lane under 13 px high is
    empty and hidden (no paint, no hit, no edit), so nothing divides by zero or indexes out.

    A group move takes its points out of the lane while it runs (under the lane's write lock)
    and puts them back through the edit model when it ends; a gesture that ends without a
    release (the lane hidden or destroyed, the tool changed) is committed, so no point is lost.

    Threads: message thread only. Painting writes the points' screen caches and sorts the
    velocity list, both message-thread fields; the riff player's generator thread reads only
    what the lanes' locks guard. */
class ControllerMap : public RiffHorizontalComponent,
                      public DragToSelectFeature
{
public:
    explicit ControllerMap (const ControllerMapContext& context);
    ~ControllerMap() override;

    // ----- for the riff viewer --------------------------------------------------------------
    CCEditToolManager& getToolManager() noexcept { return *toolManager; }
    /** One wheel step over the lane (the vertical wheel delta; its sign counts). */
    void nudgeSelectionValue (float delta);
    /** Moves every selected point of the current lane so the first one lands on `value`
        (truncated on lanes other than 0), under "Change <lane> CC Value" (not forced: the
        steps of one visit share it). Nothing when it is there already. */
    void setSelectedCCValue (float value);
    /** Drops hover references edits made stale, then repaints. */
    void refreshHoverState();
    /** Shapes the current controller lane under the notes' spans (preset 0..5). */
    void applyCCPreset (int preset, const std::vector<RiffNotePtr>& notes);
    /** Deletes the selected points of every row's lane; no transaction of its own. */
    void deleteSelectedPointsOfShownRows();
    /** Commits a running group drag (release, tool change, hide, destruction). */
    void commitPointDrag();
    /** Sets the width from the riff's length at the current scale (+ 20 px). */
    void updateWidth();

    // ----- geometry ---------------------------------------------------------------------------
    /** False for a lane the riff lacks, a range that is empty or reversed, or a height under 13. */
    bool isLaneUsable (int lane) const noexcept;
    int valueToY (int lane, float value) const noexcept;
    float yToValue (int lane, int y) const noexcept;
    juce::Point<float> positionToScreen (int lane, PointPosition p) const noexcept;
    PointPosition screenToPosition (int lane, juce::Point<float> p) const noexcept;
    float yDeltaToValueDelta (int lane, int dy) const noexcept;
    /** The usable current row (visible, with a usable lane number), or -1. */
    int getCurrentRow() const noexcept;
    /** The lane of the usable current row, or controllerLane::noLane. */
    int getCurrentLane() const noexcept;
    /** `before` + the lane's name + `after`, the name inserted as it is ("Change " + "" + " CC
        Point Value" keeps both blanks). */
    static juce::String transactionName (const char* before, int lane, const char* after);
    /** The handle position (tick, value) of a point with a next point. */
    static std::pair<float, float> handlePosition (const ControlPoint& p) noexcept;
    juce::Point<float> handleScreenPosition (int lane, const ControlPoint& p) const noexcept;

    // ----- state a test or the viewer may read ------------------------------------------------
    const ControlPointPtr& getHoveredPoint() const noexcept { return toolManager->hoveredPoint; }
    const ControlPointPtr& getAnchorOwner() const noexcept { return anchorOwner; }
    bool isAnchorHovered() const noexcept { return anchorHovered; }
    VTRiffElementBase* getHoveredElement() const noexcept { return hoveredElement; }
    bool isGroupDragRunning() const noexcept { return ! dragSet.empty(); }
    CCPointList& getPointList() noexcept { return *pointList; }

    // ----- juce::Component -------------------------------------------------------------------
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // ----- DragToSelectFeature ------------------------------------------------------------------
    void selectInsideRect() override;
    void muteInsideRect() override {}

    /** Row painting (ControllerMapPainting.cpp): one row, marks and labels. */
    void paintLane (juce::Graphics& g, int row);
    void drawPointMark (juce::Graphics& g, int row, float x, float y, bool handleStyle, bool selected) const;
    void drawValueLabel (juce::Graphics& g, const ControlPoint& point, const juce::Font& font) const;
    void updateScreenPosition (int lane, ControlPoint& point) const noexcept;

private:
    using PointIter = std::vector<ControlPointPtr>::const_iterator;

    // painting
    void appendSegment (int lane, juce::Path& path, ControlPoint& p);
    void appendSegmentTo (int lane, juce::Path& path, const ControlPoint& p, PointPosition target, juce::Point<float> targetScreen) const;
    void appendSegmentsFrom (int lane, juce::Path& path, PointIter first, PointIter last, PointIter laneEnd);
    void strokeAndFill (juce::Graphics& g, int row, float rightX, float leftX, float y0);
    void paintLaneCurve (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0);
    void paintPastLastPoint (juce::Graphics& g, int row, int lane, ControlPoint& point, float y0);
    void paintMultiPointDrag (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, float y0);
    void paintSinglePointDrag (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0);
    void paintLaneWithStroke (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0);
    void paintStrokeOnly (juce::Graphics& g, int row, float y0);
    void paintSelectionOnly (juce::Graphics& g, int row, int lane, float y0);
    /** Joins selected points (unlinked while dragged) in order, each segment as it will be. */
    void appendSelectedRun (int lane, juce::Path& path, const PointSelection& s) const;
    /** The lane's points up to the first whose x reaches `x`, from the path's start at `first`. */
    PointIter appendLanePointsBefore (int lane, juce::Path& path, PointIter first, PointIter end, float x);
    void markLanePointsOutside (juce::Graphics& g, int row, PointIter first, PointIter last, float left, float right) const;
    void paintVelocityLane (juce::Graphics& g);
    void drawVelocityElement (juce::Graphics& g, const VTRiffElementBase& e) const;
    void paintHandleAndLabels (juce::Graphics& g, int lane, const juce::Font& font);
    bool isCurrentRow (int row) const noexcept { return row == getCurrentRow(); }

    // hover and picking
    VTRiffElementBase* pickVelocityElement (float x, float y) const;
    float distanceToElement (const VTRiffElementBase& e, float x, float y) const;
    void clearControllerHover();
    /** The hovered velocity element when the velocity lane still lists it (undo may have taken
        it out of the riff), else null. */
    VTRiffElementBase* liveHoveredElement() const;
    /** A group drag whose lane is no longer the shown current lane is committed. */
    void commitIfDragLaneGone();
    bool handleQualifies (const ControlPoint& p) const noexcept;

    // mouse
    void pressVelocityLane (const juce::MouseEvent& e);
    bool pressControllerLane (const juce::MouseEvent& e, int lane);
    void dragControllerLane (const juce::MouseEvent& e, int lane);
    /** False when the step moved nothing (no auto-scroll then). */
    bool dragPoint (const juce::MouseEvent& e, int lane);
    void dragHandle (const juce::MouseEvent& e, int lane);
    void dragRubberBand (const juce::MouseEvent& e);
    void finishDrawStroke (int lane);
    void beginGroupDrag (bool copy, int tickOffset, float valueOffset);
    void applyDragOffset (int tickOffset, float valueOffset);
    void commitOtherRows (int currentLane, int tickOffset, bool move);
    PointPosition clampSinglePointMove (PointPosition position) const;
    PointPosition clampAnchorPosition (PointPosition position) const;
    void addPointAt (juce::Point<int> position);
    void eraseVelocityElementAt (int x);
    void velocityPencil (const juce::MouseEvent& e);
    void dragSelectedVelocities (int y);
    void syncVelocityFollowUps (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks);
    void panTo (const juce::MouseEvent& e);
    void autoScrollAndRepaint (const juce::MouseEvent& e);
    int riffLength() const noexcept;

    // links
    RiffViewerLinks* viewer() const { return findParentRiffViewer (this); }
    void repaintCurrentNoteMap();
    juce::String laneName() const;
    PointSelection& laneSelection (int lane) { return ctx.selection->getControlPointSelection (lane); }
    void forceCursorUpdate();

    ControllerMapContext ctx;
    VTRiffer& riffer;
    VTRiff& riff;
    RiffEditModel& editModel;
    std::unique_ptr<CCPointList> pointList;
    std::unique_ptr<CCEditToolManager> toolManager;

    int visibleLeft = 0, visibleRight = 0, paintLeft = 0, paintRight = 0, firstTick = 0, endTick = 0;
    size_t hoveredSelectionIndex = 0;
    ControlPointPtr anchorOwner;
    int riffStartX = 0, riffEndX = 0;
    float penTick = 0.0f;
    int penValue = 0;
    VTRiffElementBase* hoveredElement = nullptr;
    std::vector<int> startNoteVelocities, startStrumVelocities;
    juce::Point<int> viewPositionAtPress, pressPosition, lastDrawPosition;
    PointPosition anchorAtPress, hoverPosition;
    bool destroying = false;
    bool copyMove = false, dragArmed = false, middleDragging = false, pointHovered = false, anchorHovered = false;
    float cursorScale = 1.0f;
    std::vector<ControlPointPtr> dragSet;
    int dragLane = controllerLane::noLane;   ///< the lane a running group drag took its points from
    std::set<int> draggedTicks;
    std::vector<PointPosition> startPositions;
    TickRange selectionTickRange;
    juce::Path scratchPath;
    juce::Font labelFont;
    std::vector<ControlPoint> scratchCopies;   ///< the multi-point drag's merged copies
};
