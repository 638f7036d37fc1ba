// The riff viewer's editor-wide commands: undo and redo, cut, copy, paste, duplicate, delete,
// clear and select all, and stepping the selection through a controller lane. Each is one
// named undo step of the riff's edit model; the clipboard is the selection model's own.

#include "riffeditor/frame/RiffViewer.h"

#include "riff/RiffEditModel.h"

namespace
{
// Caps the growth in growRiffFor. Multiplied by the ticks per measure, it also gives the tick
// limit that pasteElements and duplicateSelection check before they insert.
constexpr int maximumMeasures = VTRiff::maxMeasures;

void alertSound()
{
    juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
}
} // namespace

// Builds an undo step's name from the kinds it touches: "Cut" with notes and cc set gives "Cut
// Notes & CC", and no flag set leaves the bare prefix. The chord word is a parameter because cut
// says "Chords" while paste and duplicate say "Chord".
juce::String RiffViewer::kindsName (const char* prefix, bool notes, bool strum, bool cc, bool chords, const char* chordWord)
{
    juce::String name (prefix);
    bool first = true;
    // Captures first by reference, so the separator turns from a space to " & " after the first
    // word that is really added, whichever kind that is.
    const auto add = [&] (bool present, const char* word)
    {
        if (! present)
            return;
        name << (first ? " " : " & ") << word;
        first = false;
    };
    add (notes, "Notes");
    add (strum, "Strum");
    add (cc, "CC");
    add (chords, chordWord);
    return name;
}

// Maps command ids to the methods below. Ids without a case, 9 among them, fall through to default
// and do nothing.
void RiffViewer::performEditCommand (int id)
{
    switch (id)
    {
        case 1:
        case 2:
        {
            auto& model = riffer.getEditModel();
            // A false result means the history had no step to give: the alert sounds and the
            // refreshes and callbacks below are skipped. Id 1 undoes and id 2 redoes.
            if (! (id == 1 ? model.undo() : model.redo()))
            {
                alertSound();
                return;
            }
            refreshAfterUndoRedo();
            controllerMap->refreshHoverState();
            repaint();
            selection->notifySelectionChanged();
            notifyRiffEdited();
            if (onHistoryChanged)
                onHistoryChanged();
            return;
        }
        case 3: cutSelection(); return;
        case 4: copySelection(); return;
        case 5: duplicateSelection(); return;
        case 6: pasteElements(); return;
        case 7: deleteSelection(); return;
        case 8: clearRiff(); return;
        case 10: selectAll(); return;
        default: return;
    }
}

// An empty selection leaves the clipboard as it was, so an earlier copy can still be pasted.
void RiffViewer::copySelection()
{
    if (! selection->isEmpty())
        selection->copyToClipboard (riffer);
}

// Runs the string linking over six strings for the given tick range. Callers unite the ranges of
// their edits and call this once afterwards; an edit that touched no notes leaves the range empty
// and costs nothing.
void RiffViewer::relinkStrings (TickRange range)
{
    if (range.isEmpty())
        return;
    for (int s = 0; s < 6; ++s)
        riffer.getRiff().linkStringNotes (s, range.begin, range.end);
}

// Lengthens the riff when an inserted element ends past it; it never shortens it. With 1920 ticks
// per measure and 4 measures (7680 ticks), an end of 8000 gives 8000 / 1920 + 1 = 5 measures.
void RiffViewer::growRiffFor (int end)
{
    const int perMeasure = juce::jmax (1, riffer.getTicksPerMeasure());
    if (end <= riffer.getLengthTicks())
        return;
    const int measures = juce::jmin (end / perMeasure + 1, maximumMeasures);
    // A riff already at the maximum gets the same count back from the cap above, and this test
    // then spares the model a change that changes nothing.
    if (measures != riffer.getRiff().getNumMeasures())
        riffer.getEditModel().changeMeasures (measures, onMeasuresChanged);
}

//==============================================================================
void RiffViewer::cutSelection()
{
    // Returning here keeps the clipboard and opens no undo step when nothing is selected.
    if (selection->isEmpty())
        return;
    // The copy has to come first: the deletions below empty the selection, and the undo name is
    // worked out from what the clipboard now holds.
    selection->copyToClipboard (riffer);
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (kindsName ("Cut", ! selection->clipboardNotes.empty(), ! selection->clipboardStrumBlocks.empty(),
                                          ! selection->clipboardControlPoints.empty(), ! selection->clipboardChordBlocks.empty(),
                                          "Chords"),
                               true);
    auto* map = getCurrentMap();
    map->deleteSelectedStrumBlocks();
    if (! selection->selectedChordBlocks.empty())
    {
        // The selection's own list is the argument, so the blocks are deselected after the model
        // has used it. The other way round the model would be given an empty list.
        model.deleteChordBlocks (selection->selectedChordBlocks);
        selection->deselectAllChordBlocks();
    }
    map->deleteSelectedNotes();

    bool touched = false;
    const auto& riff = riffer.getRiff();
    // Control points are cut through the five slots rather than by walking the lanes. Lane -1 is
    // the velocity lane and passes the range test, so its selected points are cut on the same path
    // as controller points.
    for (int slot = 0; slot < 5; ++slot)
    {
        const int lane = riff.getSlotLane (slot);
        if (lane < -1 || lane >= VTRiff::numControllerLanes)
            continue;
        auto& list = selection->getControlPointSelection (lane);
        if (list.empty())
            continue;
        if (list.size() == 1)
            model.deleteControlPoint (lane, list.front());
        else
            model.deleteControlPoints (lane, list);
        // The list is a reference into the selection, so it is cleared once the model has removed
        // its points; otherwise the selection would go on holding points the riff no longer has.
        clearControlPointSelectionList (list);
        touched = true;
    }
    if (touched)
    {
        controllerMap->refreshHoverState();
        selection->notifySelectionChanged();
    }
    repaint();
}

void RiffViewer::pasteElements()
{
    // Pasting runs in fixed stages: find the shift, sort out what fits, insert it as one undo
    // step, relink and grow the riff, then rebuild the selection and the clipboard from what went
    // in.
    auto& model = riffer.getEditModel();
    auto& clip = *selection;
    const int limit = juce::jmax (1, riffer.getTicksPerMeasure()) * maximumMeasures;

    // For notes and control points the front element is taken as the earliest, which relies on
    // those lists being in tick order. Chord and strum blocks are scanned in full and need no
    // order.
    int earliest = (int) riffer.getLengthTicks();
    if (! clip.clipboardNotes.empty())
        earliest = juce::jmin (earliest, (int) clip.clipboardNotes.front()->startTick);
    for (const auto& lane : clip.clipboardControlPoints)
        if (! lane.empty())
            earliest = juce::jmin (earliest, (int) lane.front()->tick);
    for (const auto& b : clip.clipboardChordBlocks)
        earliest = juce::jmin (earliest, (int) b->beginTick);
    for (const auto& b : clip.clipboardStrumBlocks)
        earliest = juce::jmin (earliest, (int) b->startTick);
    // One shift serves the whole clipboard, so the spacing between elements is kept. With the
    // earliest at 480 and the insert position at 1920 the offset is 1440, and a note copied from
    // 960 lands at 2400.
    const int offset = insertPosition - earliest;

    // Nothing lands past the riff's largest length: such elements are left out.
    std::vector<RiffNotePtr> notes;
    // Notes and blocks have an end and may finish exactly on the limit. A control point sits on a
    // single tick, so the test for points further down is strict.
    for (const auto& n : clip.clipboardNotes)
        if (n->endTick + offset <= limit)
            notes.push_back (n);
    std::vector<PointSelection> lanes;
    for (const auto& lane : clip.clipboardControlPoints)
    {
        PointSelection kept;
        for (const auto& p : lane)
            if (p->tick + offset < limit)
                kept.push_back (p);
        // Lanes with no point left are dropped. The code below relies on this when it calls
        // front() on a lane and when it counts the lanes to pick a target.
        if (! kept.empty())
            lanes.push_back (std::move (kept));
    }
    std::vector<ChordBlockPtr> chords;
    for (const auto& b : clip.clipboardChordBlocks)
        if (b->endTick + offset <= limit)
            chords.push_back (b);
    std::vector<StrumBlockPtr> strums;
    for (const auto& b : clip.clipboardStrumBlocks)
        if (b->endTick + offset <= limit)
            strums.push_back (b);

    model.beginNewTransaction (kindsName ("Paste", ! clip.clipboardNotes.empty(), ! clip.clipboardStrumBlocks.empty(),
                                          ! clip.clipboardControlPoints.empty(), ! clip.clipboardChordBlocks.empty(), "Chord"),
                               true);
    TickRange range;
    int end = 0;
    if (! notes.empty())
    {
        // The model is given the tick for the first note, not the shift, hence the offset plus
        // that note's own start.
        const auto result = model.pasteNotesAt (notes, offset + notes.front()->startTick);
        range.unite (result.range);
        end = juce::jmax (end, result.lastEnd);
    }
    // Points of a single lane, pasted without notes, go into the controller lane on show: points
    // copied from lane 1 while lane 11 is shown land in lane 11. With notes or several lanes, or
    // when the velocity lane is shown, points return to the lane they came from.
    const bool intoShownLane = lanes.size() == 1 && notes.empty();
    for (auto& lane : lanes)
    {
        const int own = lane.front()->laneIndex;
        const int target = intoShownLane && ccLane >= 0 ? ccLane : own;
        // Gives the target tick of every point in the lane; the first one equals the start tick
        // passed beside it.
        std::vector<int> ticks;
        for (const auto& p : lane)
            ticks.push_back (p->tick + offset);
        end = juce::jmax (end, model.pasteControlPoints (lane, offset + lane.front()->tick, target, ticks));
    }
    // Chord blocks count towards the riff's new end but add nothing to the range to relink. Strum
    // blocks below do both.
    for (const auto& b : chords)
        end = juce::jmax (end, model.addChordBlockAt (b, offset + b->beginTick));
    for (const auto& b : strums)
    {
        const auto [blockEnd, blockRange] = model.addStrumBlockAt (b, offset + b->startTick);
        end = juce::jmax (end, blockEnd);
        range.unite (blockRange);
    }
    relinkStrings (range);
    growRiffFor (end);

    // The inserted elements become the selection and fresh copies of them the clipboard, so
    // the next paste inserts new ones; what was left out stays in the clipboard as it was.
    std::vector<RiffNotePtr> notesLeft;
    // Membership is tested by pointer, which works because the notes that fit are the clipboard's
    // own objects and not copies.
    for (const auto& n : clip.clipboardNotes)
        if (std::find (notes.begin(), notes.end(), n) == notes.end())
            notesLeft.push_back (n);
    std::vector<PointSelection> lanesLeft;
    for (const auto& lane : clip.clipboardControlPoints)
    {
        PointSelection left;
        // The exact opposite of the test that kept points above. The two must stay in step, or a
        // point would be lost from the clipboard or appear in it twice.
        for (const auto& pt : lane)
            if (pt->tick + offset >= limit)
                left.push_back (pt);
        if (! left.empty())
            lanesLeft.push_back (std::move (left));
    }
    std::vector<ChordBlockPtr> chordsLeft;
    for (const auto& b : clip.clipboardChordBlocks)
        if (std::find (chords.begin(), chords.end(), b) == chords.end())
            chordsLeft.push_back (b);
    std::vector<StrumBlockPtr> strumsLeft;
    for (const auto& b : clip.clipboardStrumBlocks)
        if (std::find (strums.begin(), strums.end(), b) == strums.end())
            strumsLeft.push_back (b);

    // The clipboard is narrowed to the inserted elements before its contents are selected, so that
    // nothing left out of the riff gets into the selection. The elements left out are added back
    // after the fresh copy is taken.
    clip.clipboardNotes = notes;
    clip.clipboardControlPoints = lanes;
    clip.clipboardChordBlocks = chords;
    clip.clipboardStrumBlocks = strums;
    clip.deselectAll();
    clip.selectClipboardContents();
    clip.copyToClipboard (riffer);
    clip.clipboardNotes.insert (clip.clipboardNotes.end(), notesLeft.begin(), notesLeft.end());
    for (auto& left : lanesLeft)
    {
        // Points left out rejoin the list of their own lane when there is one, so the clipboard
        // does not end up with two lists for one lane. The emptiness test protects front().
        auto same = std::find_if (clip.clipboardControlPoints.begin(), clip.clipboardControlPoints.end(),
                                  [&left] (const PointSelection& l) { return ! l.empty() && l.front()->laneIndex == left.front()->laneIndex; });
        if (same != clip.clipboardControlPoints.end())
            same->insert (same->end(), left.begin(), left.end());
        else
            clip.clipboardControlPoints.push_back (std::move (left));
    }
    clip.clipboardChordBlocks.insert (clip.clipboardChordBlocks.end(), chordsLeft.begin(), chordsLeft.end());
    clip.clipboardStrumBlocks.insert (clip.clipboardStrumBlocks.end(), strumsLeft.begin(), strumsLeft.end());

    getCurrentMap()->ensureTickVisible (insertPosition);
    finishCommand (true);
}

void RiffViewer::duplicateSelection()
{
    // Duplicating works on local copies of the selection and leaves the clipboard alone, so a
    // later paste still inserts what was last copied.
    if (selection->isEmpty())
        return;
    auto& model = riffer.getEditModel();
    std::vector<RiffNotePtr> notes;
    selection->copySelectedNotesTo (riffer, notes);
    std::vector<PointSelection> lanes;
    selection->copySelectedControlPointsTo (riffer, lanes);
    std::vector<ChordBlockPtr> chords;
    selection->copyChordBlocks (riffer, chords);
    std::vector<StrumBlockPtr> strums;
    selection->copyStrumBlocks (riffer, strums);

    int first = (int) riffer.getLengthTicks(), last = 0;
    if (! notes.empty())
    {
        first = juce::jmin (first, (int) notes.front()->startTick);
        last = juce::jmax (last, (int) notes.back()->endTick);
    }
    for (const auto& lane : lanes)
        if (! lane.empty())
        {
            first = juce::jmin (first, (int) lane.front()->tick);
            last = juce::jmax (last, (int) lane.back()->tick);
        }
    for (const auto& b : chords)
    {
        first = juce::jmin (first, (int) b->beginTick);
        last = juce::jmax (last, (int) b->endTick);
    }
    for (const auto& b : strums)
    {
        first = juce::jmin (first, (int) b->startTick);
        last = juce::jmax (last, (int) b->endTick);
    }
    // The span is both the length of the selection and the shift of the copies, which puts them
    // right behind the originals: elements from 480 to 1440 give 960, and the copies start at
    // 1440.
    const int span = last - first;
    // A lone control point has no length, so its span is 0 and nothing is duplicated. The same
    // holds when the copies would start at or past the largest length. Returning before the
    // transaction leaves no empty undo step.
    if (span < 1 || last >= juce::jmax (1, riffer.getTicksPerMeasure()) * maximumMeasures)
        return;

    model.beginNewTransaction (kindsName ("Duplicate", ! notes.empty(), ! strums.empty(), ! lanes.empty(), ! chords.empty(), "Chord"),
                               true);
    TickRange range;
    int end = 0;
    for (const auto& n : notes)
    {
        // These notes are copies of our own, so they can be moved in place. Their MIDI is rendered
        // again after the new ticks are set and before the model takes them; the change notice
        // follows once, after the loop.
        n->startTick += span;
        n->endTick += span;
        n->renderMidi();
        range.unite (model.addNote (n));
        end = juce::jmax (end, (int) n->endTick);
    }
    if (! notes.empty())
        model.notifyRiffChanged();
    for (auto& lane : lanes)
        end = juce::jmax (end, model.pasteControlPoints (lane, span + lane.front()->tick, lane.front()->laneIndex, {}));
    // Unlike the notes, the chord and strum copies still carry their old ticks here, so the span
    // is added in the call.
    for (const auto& b : chords)
        end = juce::jmax (end, model.addChordBlockAt (b, span + b->beginTick));
    for (const auto& b : strums)
    {
        const auto [blockEnd, blockRange] = model.addStrumBlockAt (b, span + b->startTick);
        end = juce::jmax (end, blockEnd);
        range.unite (blockRange);
    }
    relinkStrings (range);
    growRiffFor (end);

    // The selection moves on to the copies, so repeating the command lays the next set behind
    // them: 480 to 1440, then 1440 to 2400, then 2400 to 3360.
    selection->deselectAll();
    addNotesToSelection (selection->selectedNotes, notes);
    selection->selectControlPointLists (lanes);
    selection->setSelectedChordBlocks (chords);
    selection->setSelectedStrumBlocks (strums);
    finishCommand (true);
}

void RiffViewer::deleteSelection()
{
    if (ccLane < 0)
    {
        selection->deleteSelectedElements (riffer.getEditModel());
    }
    else
    {
        // The point after the last selected one is looked up before the deletion, while the list
        // still tells where it is. Selecting it afterwards lets repeated deletes walk along the
        // lane; if the deleted points were the lane's last, no point is selected.
        ControlPointPtr following;
        auto& list = selection->getControlPointSelection (ccLane);
        if (! list.empty())
            if (const auto* lane = riffer.getRiff().getControllerLane (ccLane))
                following = lane->getNextPoint (list.back().get());
        selection->deleteSelectedElements (riffer.getEditModel());
        if (following != nullptr)
            selectOnlyControlPoint (selection->getControlPointSelection (ccLane), following);
        controllerMap->refreshHoverState();
    }
    finishCommand (true);
}

void RiffViewer::clearRiff()
{
    // Deselecting comes first so the selection does not hold on to elements that the clear takes
    // out of the riff.
    selection->deselectAll();
    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Clear Riff", true);
    model.clearRiff();
    relinkStrings (TickRange::make (0, (int) riffer.getLengthTicks()));
    repaintCurrentMap();
    repaintScoreHead();
    controllerMap->refreshHoverState();
    controllerMap->repaint();
    selection->notifySelectionChanged();
}

void RiffViewer::selectAll()
{
    auto& riff = riffer.getRiff();
    selection->deselectAllNotes();
    std::vector<RiffNotePtr> all;
    // The loop stops short of firstStringLane, so the string lanes are not walked here;
    // applyCurvePreset is the one that reads those.
    for (int lane = 0; lane < riffLanes::firstStringLane; ++lane)
        for (const auto& n : riff.getLane (lane).getNotes())
            all.push_back (n);
    addNotesToSelection (selection->selectedNotes, all);

    selection->deselectAllControlPoints();
    for (int slot = 0; slot < 5; ++slot)
    {
        // Points in hidden slots stay unselected, so a later delete or cut does not touch
        // controller data the user cannot see.
        if (! riff.getSlotVisibility()[(size_t) slot])
            continue;
        const int lane = riff.getSlotLane (slot);
        // The velocity lane has its own point list and its own selection, apart from the numbered
        // controllers. A slot whose lane number has no controller yields null below and is passed
        // over.
        if (lane == -1)
        {
            selectControlPoints (selection->velocityLaneSelection, riff.getVelocityLane().getPoints());
            continue;
        }
        if (const auto* controller = riff.getControllerLane (lane))
            selectControlPoints (selection->getControlPointSelection (lane), controller->getPoints());
    }
    selection->deselectAllChordBlocks();
    selection->selectChordBlocks (riff.getChordBlocks());
    selection->deselectAllStrumBlocks();
    selection->selectStrumBlocks (riff.getStrumBlocks());
    repaint();
    selection->notifySelectionChanged();
    // Starts a nameless transaction, so that the next edit does not join the step before the
    // selection changed.
    riffer.getEditModel().beginNewTransaction ({}, true);
}

void RiffViewer::stepControlPointSelection (bool towardsStart)
{
    auto& list = selection->getControlPointSelection (ccLane);
    if (list.empty())
        return;
    const MidiController* lane = ccLane < 0 ? &riffer.getRiff().getVelocityLane() : riffer.getRiff().getControllerLane (ccLane);
    if (lane == nullptr)
        return;
    // Steps from the outer edge of the selection. With points at 0, 100 and 200 and the last two
    // selected, a step towards the start selects 0.
    ControlPointPtr target = towardsStart ? lane->getPreviousPoint (list.front().get()) : lane->getNextPoint (list.back().get());
    if (target == nullptr)
    {
        // With no neighbour left, a single point stays selected and the alert sounds, while a
        // larger selection shrinks to its edge point: in the same example a step towards the end
        // leaves just 200.
        if (list.size() == 1)
        {
            alertSound();
            return;
        }
        target = towardsStart ? list.front() : list.back();
    }
    selectOnlyControlPoint (list, target);
    selection->notifySelectionChanged();
    controllerMap->repaint();
    riffer.getEditModel().beginNewTransaction ({}, true);
}

void RiffViewer::finishCommand (bool edited)
{
    repaint();
    selection->notifySelectionChanged();
    if (edited)
        notifyRiffEdited();
}

void RiffViewer::shiftSelectedChordBlocks (int tickOffset, bool copy)
{
    auto& selected = selection->selectedChordBlocks;
    if (selected.empty())
        return;
    if (! copy)
    {
        // Works from a copy of the list, because selected refers to the selection's own list and
        // the selection itself is also handed to the move.
        const auto blocks = selected;
        moveChordBlocks (riffer, *selection, blocks, computeShiftedChordBlockRanges (riffer, blocks, tickOffset));
        chordLane->repaint();
        return;
    }

    // A copy-move leaves the originals where they are and selects the copies it placed.
    std::vector<ChordBlockPtr> copies;
    // The copies are taken before the deselection, since the selected blocks are their source.
    selection->copyChordBlocks (riffer, copies);
    selection->deselectAllChordBlocks();
    const auto ranges = computeShiftedChordBlockRanges (riffer, copies, tickOffset);
    auto& model = riffer.getEditModel();
    for (size_t i = 0; i < copies.size() && i < ranges.size(); ++i)
    {
        auto& block = copies[i];
        const auto [begin, end] = ranges[i];
        // A copy whose range came out empty, or did not change and so would lie exactly over its
        // original, is neither added nor selected.
        if (end <= begin || (begin == block->beginTick && end == block->endTick))
            continue;
        block->beginTick = begin;
        block->endTick = end;
        model.addChordBlock (block);
        selection->selectChordBlock (block);
    }
    chordLane->repaint();
}
