// The riff viewer's edits for the page's controls, the keys and the right pane: quantize
// (with a groove or a swing), velocity and controller values, controller curve presets, the
// key transposition, and the chord picker's place.

#include "riffeditor/frame/RiffViewer.h"

#include "riff/RiffEditModel.h"

#include <cmath>

namespace
{
// Joins the words as kindsName does, but leaves first with the caller, who can then add an ending:
// "Quantize Note & CC Start".
void appendKind (juce::String& name, bool& first, bool present, const char* word)
{
    if (! present)
        return;
    name << (first ? " " : " & ") << word;
    first = false;
}
} // namespace

// Lists the snap positions within one beat, with the odd grid steps delayed by swing / 300 of a
// grid step. For a grid of 120, 480 ticks per beat and a swing of 100 the delay is 40, giving 0,
// 160, 240, 400 and 480.
std::vector<int> RiffViewer::makeSwingGroove (int grid, int ticksPerBeat, int swing)
{
    std::vector<int> groove;
    if (grid <= 0)
        return groove;
    const int n = ticksPerBeat / grid;
    // With fewer than two grid steps in a beat there is no odd step to delay, so the groove stays
    // empty.
    if (n <= 1)
        return groove;
    const int delay = (int) ((long long) swing * grid / 300);
    for (int i = 0; i < n; ++i)
        groove.push_back (i * grid + ((i & 1) != 0 ? delay : 0));
    // The end of the beat is added as a last position, so that late ticks can snap forward to the
    // next beat and not just back to the last step.
    if (groove.back() < ticksPerBeat)
        groove.push_back (ticksPerBeat);
    return groove;
}

void RiffViewer::quantizeWithSwing (int swing)
{
    quantizeNoteStarts (makeSwingGroove (riffer.getGridTicks(), riffer.getTicksPerBeat(), swing));
}

void RiffViewer::quantizeNoteStarts (const std::vector<int>& groove)
{
    const auto& notes = selection->selectedNotes;
    const auto& blocks = selection->selectedStrumBlocks;
    const bool points = selection->hasSelectedControlPoints();
    // Leaves before the transaction is opened, so an empty selection makes no undo step.
    if (notes.empty() && blocks.empty() && ! points)
        return;

    juce::String name ("Quantize");
    bool first = true;
    appendKind (name, first, ! notes.empty(), "Note");
    appendKind (name, first, ! blocks.empty(), "Strum");
    appendKind (name, first, points, "CC");
    name << " Start";
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (name, true);

    if (points)
    {
        auto& riff = riffer.getRiff();
        for (int slot = 0; slot < 5; ++slot)
        {
            // Lane -1, the velocity lane, is passed over here, unlike in cutSelection: this
            // quantize works on the numbered controllers.
            const int lane = riff.getSlotLane (slot);
            if (lane < 0 || lane >= VTRiff::numControllerLanes)
                continue;
            auto& list = selection->getControlPointSelection (lane);
            if (list.empty())
                continue;
            model.quantizeControlPoints (list, groove);
            // The selection is pruned against the riff after the points have moved and before the
            // hover state is rebuilt.
            pruneControlPointSelection (list, riff);
        }
        controllerMap->refreshHoverState();
        controllerMap->repaint();
    }

    TickRange range;
    // A single note is snapped here and moved by the difference: a start of 250 that snaps to 240
    // moves by -10. The lower bound of 0 keeps it from starting before the riff. Several notes go
    // to the model in one call.
    if (notes.size() == 1)
    {
        const auto& note = notes.front();
        const int target = juce::jmax (0, riffer.snapTickToGrid (note->startTick, groove));
        if (target != note->startTick)
            range.unite (model.moveNote (note, target - note->startTick));
    }
    else if (notes.size() > 1)
    {
        range.unite (model.quantizeNotes (notes, true, groove));
    }
    // The true flag asks for starts with the groove; quantizeNoteEnds makes the same call with
    // false and an empty groove.
    for (const auto& block : blocks)
        range.unite (model.quantizeStrumBlock (block, true, groove));

    relinkStrings (range);
    repaintCurrentMap();
    repaintScoreHead();
    selection->notifySelectionChanged();
    notifyRiffEdited();
    repaintVelocityLane();
}

void RiffViewer::quantizeNoteEnds()
{
    const auto& notes = selection->selectedNotes;
    const auto& blocks = selection->selectedStrumBlocks;
    if (notes.empty() && blocks.empty())
        return;
    juce::String name ("Quantize");
    if (! notes.empty())
        name << " Notes";
    if (! blocks.empty())
        name << (notes.empty() ? " Strum" : " & Strum");
    name << " Note Off";
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (name, true);

    TickRange range;
    if (notes.size() > 1)
    {
        range.unite (model.quantizeNotes (notes, false, {}));
    }
    else if (notes.size() == 1)
    {
        const auto& note = notes.front();
        const int g = juce::jmax (1, riffer.getGridTicks());
        // Rounds the end to the nearest grid line, then moves it one step later if rounding down
        // would leave half a step or less. With a grid of 120, an end of 290 rounds to 240; a note
        // starting at 200 would keep 40 ticks, so its end becomes 360, while one starting at 100
        // keeps 240.
        int u = (int) std::lround ((double) note->endTick / g) * g;
        if (u < note->endTick && u - note->startTick <= g / 2)
            u += g;
        if (u != note->endTick)
            range.unite (model.setNoteEnd (note, u));
    }
    for (const auto& block : blocks)
        range.unite (model.quantizeStrumBlock (block, false, {}));

    relinkStrings (range);
    repaintCurrentMap();
    repaintScoreHead();
    selection->notifySelectionChanged();
    notifyRiffEdited();
}

//==============================================================================
void RiffViewer::setSelectedNotesVelocity (int velocity)
{
    riffer.getEditModel().beginNewTransaction ("Change Note Velocity", false);
    if (auto* map = getCurrentMap())
        map->applyPropertyToSelection (notePropVelocity, velocity, false);
    repaintCurrentMap();
    repaintVelocityLane();
}

void RiffViewer::setSelectedCCValue (int value)
{
    // Does nothing while the velocity lane is shown or no point of the shown lane is selected.
    if (ccLane < 0 || selection->getControlPointSelection (ccLane).empty())
        return;
    controllerMap->setSelectedCCValue ((float) value);
    controllerMap->repaint();
}

// Opens the undo step for controller value changes, as the viewer's setSelectedCCValue begins none
// itself. The name is made from the lane shown at the time of the call.
void RiffViewer::beginCCValueTransaction()
{
    riffer.getEditModel().beginNewTransaction (ControllerMap::transactionName ("Change ", ccLane, " CC Value"), true);
}

void RiffViewer::beginVelocityTransaction()
{
    riffer.getEditModel().beginNewTransaction (selection->makeVelocityChangeActionName(), true);
}

void RiffViewer::applyCurvePreset (int preset)
{
    if (ccLane < 0)
        return;
    auto& riff = riffer.getRiff();
    std::vector<RiffNotePtr> notes;
    // With no notes selected, the preset takes the notes of the six strings and selects them too.
    // They are gathered string by string, so they need sorting: 0 and 960 on one string and 480 on
    // the next become 0, 480, 960. Equal starts keep their string order.
    if (selection->selectedNotes.empty())
    {
        for (int s = 0; s < 6; ++s)
            for (const auto& n : riff.getLane (riffLanes::firstStringLane + s).getNotes())
                notes.push_back (n);
        std::stable_sort (notes.begin(), notes.end(), [] (const RiffNotePtr& a, const RiffNotePtr& b) { return a->startTick < b->startTick; });
        addNotesToSelection (selection->selectedNotes, notes);
        repaintCurrentMap();
    }
    else
    {
        // Of an existing selection just the tone notes shape the curve. The others stay selected,
        // and if there are no tone notes the points and lanes are left untouched.
        for (const auto& n : selection->selectedNotes)
            if (n->isToneNote())
                notes.push_back (n);
        if (notes.empty())
            return;
    }
    selection->deselectAllControlPoints();
    selection->notifySelectionChanged();
    controllerMap->applyCCPreset (preset, notes);

    // Preset 0 also brings controller lane 2 into view; the other presets leave the shown lane as
    // it is.
    if (preset != 0)
        return;
    auto& lanes = riff.getSlotLanes();
    // -1000 stands for a slot index out of range. It cannot be mistaken for -1, which is the
    // velocity lane.
    const int oldSlot = ccSlot, oldLane = oldSlot >= 0 && oldSlot < 5 ? lanes[(size_t) oldSlot] : -1000;
    // A slot that already holds lane 2 is reused, so the lane is not put in two slots. Otherwise
    // lane 2 replaces what the current slot holds, or goes to slot 0 if that was the velocity
    // lane.
    const auto found = std::find (lanes.begin(), lanes.end(), 2);
    if (found != lanes.end())
        ccSlot = (int) (found - lanes.begin());
    else if (oldLane == -1)
        ccSlot = 0;
    // Clamped before it is used as an index. The slot, the riff's top lane, ccLane and the slot's
    // visibility are then set together, because they have to agree on what is shown.
    ccSlot = juce::jlimit (0, 4, ccSlot);
    lanes[(size_t) ccSlot] = 2;
    riff.setCcAtTop (ccSlot);
    ccLane = 2;
    riff.getSlotVisibility()[(size_t) ccSlot] = true;
    if (ccSlot != oldSlot || oldLane != 2)
        controllerLeftPane->refreshVisibilityToggles();
    controllerMap->repaint();
}

void RiffViewer::transposeKey (int oldKey, int newKey)
{
    riffer.transposeKey (oldKey, newKey);
    repaintCurrentMap();
    refreshMidiTools();
    notifyRiffEdited();
}

juce::Point<int> RiffViewer::chordPickerPosition (const ChordBlock& block, juce::Rectangle<int> picker) const
{
    const auto& v = *viewports[chordViewport];
    // Turns the block's start into viewer pixels: tick 960 at 0.5 pixels per tick gives 480, plus
    // 10, plus the positions of the viewport and the chord lane.
    int x = (int) (block.beginTick * pixelsPerTick) + 10 + v.getX() + chordLane->getX();
    // A picker that would cross the right edge goes to the left of the block's start. In a
    // viewport from 100 to 900, x = 800 with a width of 300 becomes 500, while x = 300 just moves
    // to 320. The left edge wins if both sides are tight.
    if (x + picker.getWidth() > v.getRight())
        x -= picker.getWidth();
    else
        x += 20;
    x = juce::jmax (v.getX(), x);
    const int y = juce::jmax (0, v.getY() - picker.getHeight() / 2 + 10);
    return { x, y };
}

void RiffViewer::openChordPicker (const ChordBlockPtr& block)
{
    chordPicker.reset();
    // The picker's callbacks hold a safe pointer, which turns null when the viewer is deleted, so
    // a late call does nothing.
    juce::Component::SafePointer<RiffViewer> self (this);
    chordPicker = std::make_unique<ChordSelector> (
        riffer, block,
        [self] (ChordBlockPtr b)
        {
            if (self != nullptr)
                self->onChordChange (b);
        },
        [self] (ChordBlockPtr b)
        {
            if (self != nullptr)
                self->onChordTranspose (b);
        });
    // The picker has to be visible before it is placed, because positionChordPicker returns early
    // for a hidden one.
    addAndMakeVisible (*chordPicker);
    chordPicker->grabKeyboardFocus();
    positionChordPicker (*block);
}

void RiffViewer::positionChordPicker (const ChordBlock& block)
{
    if (chordPicker == nullptr || ! chordPicker->isVisible())
        return;
    chordPicker->setTopLeftPosition (chordPickerPosition (block, chordPicker->getLocalBounds()));
}

void RiffViewer::onChordChange (const ChordBlockPtr& block)
{
    // An unchanged chord opens no undo step. This path changes the block's chord and leaves the
    // notes alone; onChordTranspose moves them as well.
    if (block == nullptr || chordPicker == nullptr || ! chordPicker->isChordChanged())
        return;
    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Change Chord", true);
    model.updateChordBlockChord (block, chordPicker->getChord());
    refreshMidiTools();
    chordLane->repaint();
    if (auto* map = getCurrentMap())
        map->repaint();
}

void RiffViewer::onChordTranspose (const ChordBlockPtr& block)
{
    if (block == nullptr)
        return;
    auto& model = riffer.getEditModel();
    if (chordPicker != nullptr && chordPicker->isChordChanged())
    {
        const auto edited = chordPicker->getChord();
        model.beginNewTransaction ("Transpose Chord", true);
        // Marks are cleared before the notes are collected and again after the transposition, so
        // none carry over from one run to the next.
        riffer.clearChordMarks();
        const auto notes = riffer.collectChordBlockNotes (*block);
        riffer.transposeChordNotes (notes, block->chord.root, edited.root, block->chord.type, edited.type,
                                    block->chord.bass, edited.bass);
        riffer.clearChordMarks();
        // The block takes the new chord last, because the transposition above still reads the old
        // root, type and bass from it.
        model.updateChordBlockChord (block, edited);
    }
    // Runs even when the picker holds no change. Strum blocks within the chord block take over its
    // chord, which by now is the edited one if there was an edit.
    const int begin = block->beginTick, end = juce::jmax (block->endTick, block->beginTick);
    const auto strums = riffer.getRiff().getStrumBlocksInRange (begin, end);
    if (! strums.empty())
        model.setStrumBlocksChord (strums, block->chord);
    relinkStrings (TickRange::make (begin, end));
    notifyRiffEdited();
    if (auto* map = getCurrentMap())
        map->repaint();
    refreshMidiTools();
}
