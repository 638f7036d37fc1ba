// Keys, commands and the context menu of the note maps.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riff/RiffEditModel.h"
#include "riffeditor/maps/RiffEditorImages.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"
#include "widgets/VTLookAndFeelV1.h"

// Maps a key to a command and runs it. Returning false leaves the key for other components, so
// each unhandled combination must do that instead of falling through to performCommand.
bool RiffMapBase::keyPressed (const juce::KeyPress& key)
{
    // Keys are ignored while a mouse button is down, so a command cannot change the selection or
    // the notes in the middle of a drag.
    if (realtimeModifiers().isAnyMouseButtonDown())
        return false;
    using namespace riffCommands;
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown() || mods.isCommandDown();
    const bool alt = ctx.toolManager->altDown;
    const int code = key.getKeyCode();
    auto& sel = *ctx.selection;

    // Chooses one of four commands from Ctrl (or Command) and Shift: Ctrl with Shift and the left
    // arrow, for instance, gives pitchDown12.
    auto pick = [&] (int plain, int withShift, int withCtrl, int withBoth) { return ctrl ? (shift ? withBoth : withCtrl) : (shift ? withShift : plain); };
    int command = 0;
    if (code == juce::KeyPress::leftKey)
    {
        // Alt with a plain arrow is not taken here; with Shift or Ctrl held, the arrow works
        // whatever Alt does.
        if (! shift && ! ctrl && alt)
            return false;
        command = pick (previousNote, moveEarlier, pitchDown1, pitchDown12);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if (! shift && ! ctrl && alt)
            return false;
        command = pick (nextNote, moveLater, pitchUp1, pitchUp12);
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const bool up = code == juce::KeyPress::upKey;
        if (! shift && ! ctrl)
        {
            // With strum blocks and no notes selected, plain up and down step the strum type, in
            // both kinds of map. A mixed selection goes on to the pitch commands.
            if (! sel.selectedStrumBlocks.empty() && sel.selectedNotes.empty())
                return stepStrumTypes (up ? -1 : 1);
            if (! pianoRoll)
                return false;
            command = up ? pitchUp1 : pitchDown1;
        }
        else if (shift && ! ctrl)
            command = pianoRoll ? (up ? pitchUp12 : pitchDown12) : (up ? stepUp : stepDown);
        else
            command = up ? (shift ? velocityUp10 : velocityUp1) : (shift ? velocityDown10 : velocityDown1);
    }
    else
    {
        // The typed character is preferred and the key code stands in when there is none.
        // Upper-casing makes "g" and "G" the same command.
        const auto c = juce::CharacterFunctions::toUpperCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                            : (juce::juce_wchar) code);
        if (c == 'G')
        {
            zoomOutStep();
            return true;
        }
        if (c == 'H')
        {
            zoomInStep();
            return true;
        }
        if (c == 'L')
        {
            if (! alt)
                return false;
            command = deoverlapAll;
        }
        else if (c == 'P')
            return setLoopFromSelection();
        else
            return false;
    }
    performCommand (command);
    return true;
}

// Moves each selected block one type up or down within 0 to 3. A block at 3 stays there on a step
// of 1 while the others move on. The result is true even when nothing moved, so the key counts as
// handled.
bool RiffMapBase::stepStrumTypes (int direction)
{
    editModel.beginNewTransaction ("Change Strum Type", true);
    // Collects the spans touched by all the blocks so that the strings are relinked once, after
    // the last change.
    TickRange range;
    for (const auto& b : ctx.selection->selectedStrumBlocks)
    {
        const int type = juce::jlimit (0, 3, b->getStrumType() + direction);
        if (type != b->getStrumType())
            range.unite (editModel.setStrumBlockProperty (b, 16, type));
    }
    relinkStrings (range);
    notifySelectionChanged();
    repaint();
    return true;
}

// Sets the loop to the span that covers the selected notes, chord blocks and strum blocks
// together. With notes over 0 to 480 and a strum over 960 to 1440, the loop is 0 to 1440, gap
// included.
bool RiffMapBase::setLoopFromSelection()
{
    const auto& sel = *ctx.selection;
    if (sel.selectedNotes.empty() && sel.selectedChordBlocks.empty() && sel.selectedStrumBlocks.empty())
        return false;
    TickRange range = sel.getSelectedNotesTickRange();
    range.unite (sel.getSelectedChordBlocksTickRange());
    range.unite (sel.getSelectedStrumBlocksTickRange());
    // A selection without length cannot be looped; returning false also lets the key travel on.
    if (range.isEmpty() || range.end - range.begin <= 0)
        return false;
    riffer.setLoopRange (range.begin, range.end);
    if (ctx.timeRuler != nullptr)
    {
        ctx.timeRuler->loadLoopRange();
        ctx.timeRuler->repaint();
    }
    return true;
}

// Runs a command from a key or from the context menu. Each editing case begins its own
// transaction, either here or in the method it calls, and the two rulers of a finished edit,
// relinking and notification, must follow the model call.
void RiffMapBase::performCommand (int id)
{
    using namespace riffCommands;
    auto& sel = *ctx.selection;
    // The shared ending of edits that change note spans: relink the strings over the touched range
    // first, then tell the listeners, who should see the finished state.
    auto endingA = [this] (TickRange range)
    {
        relinkStrings (range);
        notifySelectionChanged();
        notifyRiffEdited();
    };
    switch (id)
    {
        case selectAll:
            // Selecting everything concerns more than this map, so the viewer does it. The new
            // gesture flag makes the next pitch step start its own undo step instead of joining
            // one made for the old selection.
            if (auto* v = viewer())
                v->performEditCommand (selectAll);
            newEditGesture = true;
            break;
        case deoverlapAll:
            // This edit covers the whole riff, not the selection, so the note selection is dropped
            // first and does not hold on to notes from before the edit.
            clearNoteSelectionList (sel.selectedNotes);
            editModel.beginNewTransaction ("Deoverlap All", true);
            endingA (editModel.deoverlapAll());
            break;
        case roundVelocities:
        case fixVelocities:
            clearNoteSelectionList (sel.selectedNotes);
            editModel.beginNewTransaction (id == roundVelocities ? "Rounding All Note's Velocity" : "Fixing All Note's Velocity", true);
            if (id == roundVelocities)
                editModel.roundAllVelocities();
            else
                editModel.fixAllVelocities();
            refreshVelocityLane();
            notifySelectionChanged();
            break;
        case roundNoteOns:
            clearNoteSelectionList (sel.selectedNotes);
            editModel.beginNewTransaction ("Rounding All Note's Note On", true);
            relinkStrings (editModel.roundAllNoteOns());
            refreshVelocityLane();
            notifySelectionChanged();
            notifyRiffEdited();
            break;
        case roundNoteOffs:
            clearNoteSelectionList (sel.selectedNotes);
            editModel.beginNewTransaction ("Rounding All Note's Note Off", true);
            endingA (editModel.roundAllNoteOffs());
            break;
        case ungroupStrum:
            ungroupSelectedStrumBlocks();
            break;
        case refreshStrumChords:
            if (! sel.selectedStrumBlocks.empty())
            {
                editModel.beginNewTransaction ("Update Strum Blocks", true);
                relinkStrings (editModel.updateStrumBlockChords (sel.selectedStrumBlocks));
            }
            break;
        case expandNotes:
            editModel.beginNewTransaction ("Expand Selected Notes", true);
            endingA (editModel.expandSelectedNotes (sel.selectedNotes));
            break;
        case restrictNotes:
            editModel.beginNewTransaction ("Restrict Selected Notes", true);
            endingA (editModel.restrictSelectedNotes (sel.selectedNotes));
            break;
        case pitchUp1: case pitchUp12: case pitchDown1: case pitchDown12:
        {
            // Indexed by distance from pitchUp1, so the four ids must stay consecutive and in the
            // order up 1, up 12, down 1, down 12. pitchDown1 is two past pitchUp1 and gives -1.
            static constexpr int deltas[] = { 1, 12, -1, -12 };
            changeSelectionPitch (deltas[id - pitchUp1]);
            // A key press has no mouse release to end the sound, so the audition arms its timer.
            if (auditionOn() && ! sel.selectedNotes.empty())
                auditionNote (sel.selectedNotes.front(), true);
            break;
        }
        case stepUp: stepSelection (1); break;
        case stepDown: stepSelection (-1); break;
        case moveEarlier: moveSelectedNotesBySteps (-1); break;
        case moveLater: moveSelectedNotesBySteps (1); break;
        case velocityUp1: changeSelectionVelocity (1); break;
        case velocityUp10: changeSelectionVelocity (10); break;
        case velocityDown1: changeSelectionVelocity (-1); break;
        case velocityDown10: changeSelectionVelocity (-10); break;
        case previousNote: stepNoteSelection (true); break;
        case nextNote: stepNoteSelection (false); break;
        default: break;
    }
    repaint();
    repaintRuler();
}

// Replaces the selected strum blocks by independent copies of the notes they generate, and selects
// those notes.
void RiffMapBase::ungroupSelectedStrumBlocks()
{
    auto& sel = *ctx.selection;
    if (sel.selectedStrumBlocks.empty())
        return;
    std::vector<StrumBlockPtr> chordBlocks;
    std::vector<RiffNotePtr> notes;
    for (const auto& b : sel.selectedStrumBlocks)
    {
        // Mute strums are left as blocks in the riff; only the others are collected for deletion.
        if (b->isMuteStrum())
            continue;
        chordBlocks.push_back (b);
        for (const auto& n : b->getGeneratedNotes())
        {
            // The generated notes become notes of their own: copies, no longer owned by a block.
            auto copy = n->clone (riffer);
            copy->muted = b->muted;
            notes.push_back (copy);
        }
    }
    // With nothing but mute strums selected, this leaves before the selection is cleared or a
    // transaction begun.
    if (chordBlocks.empty())
        return;
    clearNoteSelectionList (sel.selectedNotes);
    sel.deselectAllStrumBlocks();
    editModel.beginNewTransaction ("Ungroup Strum", true);
    // Deletion and insertion share one transaction, so a single undo brings the blocks back and
    // removes the notes. The two ranges are joined so that relinking covers both.
    auto range = editModel.deleteStrumBlocks (chordBlocks);
    range.unite (editModel.addNotes (notes));
    addNotesToSelection (sel.selectedNotes, notes);
    relinkStrings (range);
    notifySelectionChanged();
    repaint();
    repaintRuler();
}

// Builds the menu afresh for the current selection and clipboard, so that the enabled items match
// what can be done at the moment of the click.
void RiffMapBase::buildContextMenu()
{
    const auto& sel = *ctx.selection;
    const auto& images = getRiffEditorImages();
    const bool anySelected = ! sel.selectedNotes.empty() || ! sel.selectedStrumBlocks.empty();
    const bool strums = ! sel.selectedStrumBlocks.empty();
    struct Item { int id; const char* key; bool enabled; };
    // The id does double duty: it finds the icon and it is the result passed to handleMenuResult.
    // An entry without a key is a separator.
    const Item items[] = {
        { 1, "__RiffUndo", true }, { 2, "__RiffRedo", true }, { 0, nullptr, false },
        { 3, "__RiffCutWin", anySelected }, { 4, "__RiffCopyWin", anySelected }, { 5, "__RiffDupWin", anySelected },
        { 6, "__RiffPasteWin", ! sel.isClipboardEmpty() }, { 7, "__RiffDelWin", anySelected }, { 8, "__RiffClrAllWin", true },
        { 0, nullptr, false },
        { 10, "__RiffSelAllWin", true }, { 11, "__RiffDeoverlapWin", true }, { 12, "__RiffVelRound", true },
        { 13, "__RiffVelFixed", true }, { 14, "__RiffNoteOnRound", true }, { 15, "__RiffNoteOffRound", true },
        { 18, "__RiffLegatoTool", true }, { 19, "__RiffRestrictTool", true },
        { 16, "__RiffUngroupStrum", strums }, { 17, "__RiffStrumRefresh", strums },
    };
    juce::PopupMenu menu;
    menu.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    for (const auto& item : items)
    {
        if (item.key == nullptr)
        {
            menu.addSeparator();
            continue;
        }
        const auto& icon = images.getMenuIcon (item.id);
        std::unique_ptr<juce::Drawable> drawable;
        if (icon.isValid())
        {
            auto d = std::make_unique<juce::DrawableImage>();
            // Only the top left part of the icon is used, at most 52 by 52 pixels; the minimum
            // keeps the crop inside smaller images.
            d->setImage (icon.getClippedImage ({ 0, 0, juce::jmin (52, icon.getWidth()), juce::jmin (52, icon.getHeight()) }));
            drawable = std::move (d);
        }
        menu.addItem (item.id, juce::translate (item.key), item.enabled, false, std::move (drawable));
    }
    contextMenu = menu;
}

// Sorts menu results by id range, highest first: tools, then the commands above selectAll that
// this map runs itself, then the rest, which the viewer handles. JUCE reports a dismissed menu as
// 0, which takes the last route.
void RiffMapBase::handleMenuResult (int id)
{
    auto* v = viewer();
    if (id >= riffCommands::firstTool)
    {
        // The last two digits choose the tool, so an id ending in 03 gives state 3. The clamp
        // keeps the cast within the known states.
        if (v != nullptr)
            v->setEditTool (static_cast<EditToolState> (juce::jlimit (0, numEditToolStates - 1, id % 100)));
    }
    else if (id > riffCommands::selectAll)
        performCommand (id);
    else if (v != nullptr)
        v->performEditCommand (id);
    repaint();
    notifySelectionChanged();
}
