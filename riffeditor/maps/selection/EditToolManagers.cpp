/*
 * Derives the tool in effect from three inputs kept as fields: the held modifiers, a forced tool
 * and the hover state. Each setter stores its input and calls updateState, which picks a tool by
 * its subclass's priorities and passes it to changeState. Code that writes the hover fields
 * directly has to call updateState itself.
 */
#include "riffeditor/maps/selection/EditToolManagers.h"

#include "riff/VTRiffStrumBlock.h"

EditToolManager::EditToolManager (Hook leave, Hook changed)
    : onLeaveState (std::move (leave)), onStateChanged (std::move (changed))
{
}

void EditToolManager::setModifiers (const ToolModifiers& m)
{
    altDown = m.alt;
    shiftDown = m.shift;
    ctrlDown = m.ctrl;
    commandDown = m.command;
    ctrlOrShiftDown = m.ctrl || m.shift;
    updateState();
}

void EditToolManager::setForcedTool (EditToolState tool)
{
    forcedTool = tool;
    updateState();
}

void EditToolManager::changeState (EditToolState newState)
{
    if (newState == state)
        return;

    // Leaving Normal or Duplicate completes what a drag left pending (a copy-move, a group
    // drag of points), so releasing Alt mid-drag commits the copy.
    if ((state == EditToolState::Normal || state == EditToolState::Duplicate) && onLeaveState)
        onLeaveState();
    // Stored between the two hooks, so the leave hook still sees the old tool and the change hook
    // the new one.
    state = newState;
    if (onStateChanged)
        onStateChanged();
}

//==============================================================================
NoteEditToolManager::NoteEditToolManager (Hook leave, Hook changed)
    : EditToolManager (std::move (leave), std::move (changed))
{
}

void NoteEditToolManager::updateState()
{
    // The forced tool is reset as well, so getForcedTool reports Normal afterwards, not Move.
    if (forcedTool == EditToolState::Move)
    {
        // The note maps have no Move tool of their own: choosing it means plain selecting.
        forcedTool = EditToolState::Normal;
        changeState (EditToolState::Normal);
        return;
    }
    // The forced tool stays Draw here, so drawing resumes at the first update without a hovered
    // note.
    if (forcedTool == EditToolState::Draw && hoveredNote != nullptr)
    {
        changeState (EditToolState::ResizeLeftRight);
        return;
    }
    changeState (forcedTool != EditToolState::Normal ? forcedTool : unforcedState());
}

EditToolState NoteEditToolManager::unforcedState() const
{
    // The order of these tests settles combinations: Alt+Ctrl+Shift gives Split because this one
    // comes first.
    if (altDown && ctrlDown)
        return EditToolState::Split;
    if (altDown && shiftDown)
        return EditToolState::Normal;
    if (altDown)
    {
        const bool overElement = hoveredNote != nullptr || hoveredChordBlock != nullptr || hoveredStrumBlock != nullptr;
        return overElement ? EditToolState::Duplicate : EditToolState::Draw;
    }
    // Shift alone suppresses the edge resizing below; with Ctrl also down the edges still count.
    if (shiftDown && ! ctrlDown)
        return EditToolState::Normal;

    if (hoveredNote != nullptr && ! awayFromNoteEdge)
        return EditToolState::ResizeLeftRight;
    if (hoveredStrumBlock != nullptr)
    {
        // Where both strum edges are near, the string edge wins. A mute strum skips this test, so
        // it can be resized in time only.
        if (! hoveredStrumBlock->isMuteStrum() && ! awayFromStrumStringEdge)
            return EditToolState::ResizeUpDown;
        if (! awayFromStrumTimeEdge)
            return EditToolState::ResizeLeftRight;
    }
    return EditToolState::Normal;
}

//==============================================================================
CCEditToolManager::CCEditToolManager (Hook leave, Hook changed)
    : EditToolManager (std::move (leave), std::move (changed))
{
}

void CCEditToolManager::updateState()
{
    if (forcedTool != EditToolState::Normal)
        changeState (forcedTool);
    else if (altDown)
        changeState (hoveredPoint != nullptr ? EditToolState::Duplicate : EditToolState::Draw);
    else
        changeState (EditToolState::Normal);
}
