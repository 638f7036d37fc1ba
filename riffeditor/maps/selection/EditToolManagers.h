#pragma once

#include "riff/VTRiff.h"

#include <functional>
#include <memory>

/** The tool in effect on an editing surface: what a press does and which cursor shows. */
enum class EditToolState : int
{
    Normal = 0,
    Move = 1,
    Mute = 2,
    Draw = 3,
    Erase = 4,
    Duplicate = 5,
    ResizeLeftRight = 6,
    Split = 7,
    Glue = 8,
    Strum = 9,
    ResizeUpDown = 10
};

/** The number of EditToolState values (0 .. 10). */
constexpr int numEditToolStates = 11;

/** The modifier keys the tool machines read. The GUI fills it from the framework's modifier
    keys (EditToolCursorsUI.h: toolModifiersFrom), so the machines stay free of the GUI. */
struct ToolModifiers
{
    bool alt = false, shift = false, ctrl = false, command = false;
};

/** The small state machine that derives the tool in effect (`getState`) from the modifier
    keys held, a tool forced from the menu or the toolbar, and what lies under the mouse.
    updateState runs on every mouse move and modifier change: it reads only the manager's
    fields, and calls the owner's hooks only when the state actually changes (onLeaveState
    first when leaving Normal or Duplicate, with the old state still stored, then
    onStateChanged). Message thread only. */
class EditToolManager
{
public:
    using Hook = std::function<void()>;

    EditToolManager (Hook onLeaveState, Hook onStateChanged);
    virtual ~EditToolManager() = default;

    /** Recomputes the state from the fields; the mouse handlers call it after changing hover fields. */
    virtual void updateState() = 0;

    void setModifiers (const ToolModifiers& modifiers);
    void setForcedTool (EditToolState tool);

    EditToolState getState() const noexcept { return state; }
    EditToolState getForcedTool() const noexcept { return forcedTool; }

    bool ctrlDown = false, commandDown = false, altDown = false, shiftDown = false, ctrlOrShiftDown = false;

protected:
    /** The common ending: nothing on no change, else the hooks around the new value. */
    void changeState (EditToolState newState);

    EditToolState state = EditToolState::Normal;
    EditToolState forcedTool = EditToolState::Normal;
    Hook onLeaveState, onStateChanged;
};

/** The machine of the piano roll, the string map and the chord lane (one shared by all
    three). The hover fields are written by the maps' hover test and by the chord lane. */
class NoteEditToolManager final : public EditToolManager
{
public:
    NoteEditToolManager (Hook onLeaveState, Hook onStateChanged);

    void updateState() override;

    bool awayFromNoteEdge = true;
    RiffNotePtr hoveredNote;
    RiffNotePtr edgeNote;
    bool edgeIsStart = true;
    ChordBlockPtr hoveredChordBlock;
    StrumBlockPtr hoveredStrumBlock;
    StrumBlockPtr edgeStrumBlock;
    bool awayFromStrumTimeEdge = true;
    bool awayFromStrumStringEdge = true;
    bool edgeIsFirstString = true;

private:
    EditToolState unforcedState() const;
};

/** The machine of the controller lane: a forced tool always wins (Move included); Alt gives
    Duplicate over a point and Draw elsewhere. */
class CCEditToolManager final : public EditToolManager
{
public:
    CCEditToolManager (Hook onLeaveState, Hook onStateChanged);

    void updateState() override;

    ControlPointPtr hoveredPoint;
};
