// Note edits of the riff edit model: single-note properties, add, delete, move and paste,
// and the group changes of the editor's selection.

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"
#include "riff/edits/NoteMoveActions.h"
#include "riff/edits/NotePropertyActions.h"

#include <algorithm>

namespace
{
// Builds the undoable actions behind note edits, single or in groups, and hands them to perform.
// No method here opens a transaction, so the caller begins one first and the actions that follow
// share its undo step. The usual path is a guard against null, empty or unchanged input, then the
// action, then the clean flag and, in some methods, a range report. Methods that create, place or
// paste notes write the ticks directly and then go through addNote, so the history holds only the
// adding.
constexpr int maxFxType = 10;   // the 11 noises of an FX note
}

// N fixes the property at compile time, so one body serves all the plain value setters below. It
// applies the clean rule but reports no range.
template <int N>
void RiffEditModel::setNoteProperty (const RiffNotePtr& note, int value)
{
    // An equal value stops here, so setting the same value repeatedly adds nothing to the undo
    // history.
    if (note == nullptr || note->getProperty (N) == value)
        return;
    perform (std::make_unique<NotePropertyChangeAction<N>> (riffer, note, value));
    notifyRiffChanged();
}

void RiffEditModel::setNoteVelocity (const RiffNotePtr& n, int v)        { setNoteProperty<notePropVelocity> (n, v); }
void RiffEditModel::setNoteReleaseVelocity (const RiffNotePtr& n, int v) { setNoteProperty<notePropReleaseVelocity> (n, v); }
void RiffEditModel::setNoteLegatoType (const RiffNotePtr& n, int v)      { setNoteProperty<notePropLegatoType> (n, v); }
void RiffEditModel::setNoteReleaseType (const RiffNotePtr& n, int v)     { setNoteProperty<notePropReleaseType> (n, v); }
void RiffEditModel::setNoteArticulation (const RiffNotePtr& n, int v)    { setNoteProperty<notePropArticulation> (n, v); }
void RiffEditModel::setNoteFret (const RiffNotePtr& n, int v)            { setNoteProperty<notePropFret> (n, v); }

void RiffEditModel::setNoteFxType (const RiffNotePtr& n, int v)
{
    // The file writer and the renderer look FX types up in an 11-entry table.
    setNoteProperty<notePropFxType> (n, juce::jlimit (0, maxFxType, v));
}

//==============================================================================
TickRange RiffEditModel::setNotePitch (const RiffNotePtr& note, int pitchIndex)
{
    if (note == nullptr || pitchIndex == note->getPitchIndex())
        return TickRange::empty();
    perform (std::make_unique<NotePropertyChangeAction<notePropPitch>> (riffer, note, pitchIndex));
    // This path does not use performReported, so the range is built from the note's own ticks,
    // which then serve for both the report and the return value.
    const auto range = TickRange::make (note->startTick, note->endTick);
    notifyRangeChanged (range);
    notifyRiffChanged();
    return range;
}

TickRange RiffEditModel::setNoteMuted (const RiffNotePtr& note, bool muted)
{
    if (note == nullptr || muted == note->muted)
        return TickRange::empty();
    // Passes false for report, unlike the start and end setters below, so the caller has only the
    // returned range to work from.
    return toneRange (*note, performReported (std::make_unique<NotePropertyChangeAction<notePropMuted>> (riffer, note, muted), false));
}

TickRange RiffEditModel::setNoteStart (const RiffNotePtr& note, int tick)
{
    if (note == nullptr || tick == note->startTick)
        return TickRange::empty();
    // The last constructor argument picks the edge: true moves the start to the absolute tick,
    // false (in setNoteEnd) moves the end.
    return toneRange (*note, performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, note, tick, true), true));
}

TickRange RiffEditModel::setNoteEnd (const RiffNotePtr& note, int tick)
{
    if (note == nullptr || tick == note->endTick)
        return TickRange::empty();
    return toneRange (*note, performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, note, tick, false), true));
}

TickRange RiffEditModel::addNote (const RiffNotePtr& note)
{
    if (note == nullptr)
        return TickRange::empty();
    auto action = std::make_unique<NoteAddAction> (riffer, note);
    // Copied out first, because the local pointer is empty once the action has been moved into
    // perform.
    const auto range = action->affectedRange;
    perform (std::move (action));
    notifyRiffChanged();
    notifyRangeChanged (range);
    return toneRange (*note, range);
}

TickRange RiffEditModel::deleteNote (const RiffNotePtr& note)
{
    if (note == nullptr)
        return TickRange::empty();
    auto action = std::make_unique<NoteDelAction> (riffer, note);
    const auto range = action->affectedRange;
    // A refused deletion changes nothing, so the clean flag and the views are left alone and the
    // empty range tells the caller so.
    if (! perform (std::move (action)))
        return TickRange::empty();
    notifyRiffChanged();
    notifyRangeChanged (range);
    return toneRange (*note, range);
}

TickRange RiffEditModel::moveNote (const RiffNotePtr& note, int tickDelta)
{
    if (note == nullptr)
        return TickRange::empty();
    return performReported (std::make_unique<NoteMoveXAction> (riffer, note, tickDelta), true);
}

//==============================================================================
TickRange RiffEditModel::deleteNotes (const std::vector<RiffNotePtr>& notes)
{
    auto range = TickRange::empty();
    // One action per note, not one group action: each deletion that goes through reports its own
    // range, and a null entry contributes the empty range.
    for (const auto& n : notes)
        range.unite (deleteNote (n));
    return range;
}

TickRange RiffEditModel::addNotes (std::vector<RiffNotePtr> notes)
{
    if (notes.empty())
        return TickRange::empty();
    // Measured before the vector is moved into the action. Entries are read without a null test,
    // so the list must hold real notes.
    auto range = TickRange::empty();
    for (const auto& n : notes)
        range.unite (TickRange::make (n->startTick, n->endTick));
    auto action = std::make_unique<GroupNoteAddAction> (riffer, std::move (notes));
    // The action gets its range from here. The same range is returned but not reported, so a
    // caller that wants the views told must pass it on.
    action->affectedRange = range;
    perform (std::move (action));
    notifyRiffChanged();
    return range;
}

TickRange RiffEditModel::moveNotes (const std::vector<RiffNotePtr>& notes, int tickDelta)
{
    if (notes.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupNotesMoveXAction> (riffer, notes, tickDelta, false), true);
}

TickRange RiffEditModel::moveNotesPitchOrTime (const std::vector<RiffNotePtr>& notes, int semitones, int ticks)
{
    if (notes.empty())
        return TickRange::empty();
    // A pitch change carries the tick move in the same action, so both are undone together; with
    // zero semitones the plain tick move does the job.
    if (semitones != 0)
        return performReported (GroupPitchNotesMoveAction::fromSemitones (riffer, notes, semitones, ticks), true);
    return performReported (std::make_unique<GroupNotesMoveXAction> (riffer, notes, ticks, false), true);
}

TickRange RiffEditModel::moveNotesWithFxShift (const std::vector<RiffNotePtr>& notes, int fxStep, int tickDelta)
{
    const auto range = moveNotes (notes, tickDelta);
    // The FX shift follows the group move as separate actions, and only FX notes take part.
    // setNoteFxType limits the sum, so type 9 with a step of 3 ends at 10, and type 0 with a step
    // of -1 stays 0 and adds no action. The returned range is that of the move alone.
    if (fxStep != 0)
        for (const auto& n : notes)
            if (n->elementType == riffElementFxNote)
                setNoteFxType (n, n->getProperty (notePropFxType) + fxStep);
    return range;
}

TickRange RiffEditModel::moveNotesAcrossStrings (const std::vector<RiffNotePtr>& notes, int stringDelta, int tickDelta)
{
    if (notes.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupStringNotesMoveAction> (riffer, notes, stringDelta, tickDelta), false);
}

TickRange RiffEditModel::forceStringsAndFrets (const std::vector<RiffNotePtr>& notes, const std::vector<int>& strings,
                                               const std::vector<int>& frets)
{
    if (notes.empty())
        return TickRange::empty();
    // The action is built before the test because it holds the old and new strings and frets to
    // compare. When none differ it is dropped unperformed, which keeps an empty step out of the
    // history.
    auto action = std::make_unique<GroupStringNotesForceChangeStringAndFret> (riffer, notes, strings, frets);
    const bool changes = action->hasChanges && (action->newStrings != action->oldStrings || action->newFrets != action->oldFrets);
    if (! changes)
        return TickRange::empty();
    return performReported (std::move (action), false);
}

TickRange RiffEditModel::setNotePitches (const std::vector<RiffNotePtr>& notes, const std::vector<int>& strings,
                                         int semitones, int tickDelta)
{
    if (notes.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupPitchNotesMoveAction> (riffer, notes, strings, semitones, tickDelta), true);
}

TickRange RiffEditModel::changeNotesStart (const std::vector<RiffNotePtr>& notes, int tickDelta)
{
    if (tickDelta == 0 || notes.empty())
        return TickRange::empty();
    // The single-note action wants an absolute tick, the group action a delta. A lone note
    // starting at 480 with a delta of -120 is therefore given 360, while a group is given -120
    // itself.
    if (notes.size() == 1)
        return performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (
                                    riffer, notes.front(), notes.front()->startTick + tickDelta, true), true);
    return performReported (std::make_unique<GroupNotesPropertyChangeAction<notePropEdge>> (riffer, notes, tickDelta, true), true);
}

TickRange RiffEditModel::changeNotesEnd (const std::vector<RiffNotePtr>& notes, int tickDelta)
{
    if (tickDelta == 0 || notes.empty())
        return TickRange::empty();
    if (notes.size() == 1)
        return performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (
                                    riffer, notes.front(), notes.front()->endTick + tickDelta, false), true);
    return performReported (std::make_unique<GroupNotesPropertyChangeAction<notePropEdge>> (riffer, notes, tickDelta, false), true);
}

void RiffEditModel::changeNotesVelocity (const std::vector<RiffNotePtr>& notes, int delta)
{
    if (delta == 0 || notes.empty())
        return;
    perform (std::make_unique<GroupNotesPropertyChangeAction<notePropVelocity>> (riffer, notes, delta, false));
    notifyRiffChanged();
}

TickRange RiffEditModel::toggleNotesMute (const std::vector<RiffNotePtr>& notes)
{
    auto range = TickRange::empty();
    // Each note flips its own state, so a mixed selection stays mixed with the roles swapped. The
    // range is read before the action is moved away, and the clean rule runs once after the loop.
    for (const auto& n : notes)
    {
        auto action = std::make_unique<NotePropertyChangeAction<notePropMuted>> (riffer, n, ! n->muted);
        range.unite (toneRange (*n, action->affectedRange));
        perform (std::move (action));
    }
    notifyRiffChanged();
    return range;
}

void RiffEditModel::setElementsVelocities (std::vector<RiffNotePtr> notes, std::vector<StrumBlockPtr> blocks,
                                           std::vector<int> noteVelocities, std::vector<int> blockVelocities)
{
    // One action covers notes and strum blocks together, so a single undo takes back both.
    perform (std::make_unique<GroupElementsVelocityChangeAction> (riffer, std::move (notes), std::move (blocks),
                                                                  std::move (noteVelocities), std::move (blockVelocities)));
    notifyRiffChanged();
}

void RiffEditModel::setElementsVelocitiesFromLine (const std::vector<VTRiffElementBase*>& elements, float xa, float xb,
                                                   int ya, int yb, bool snap)
{
    perform (GroupElementsVelocityChangeAction::fromVelocityLine (riffer, elements, xa, xb, ya, yb, snap));
    notifyRiffChanged();
}

//==============================================================================
RiffNotePtr RiffEditModel::addNoteInRow (int row, int tick)
{
    if (row < 0 || row > riffLanes::fxLane)
        return {};
    // At least 1, which keeps the remainder below from dividing by zero and gives the new note a
    // length of at least one tick.
    const int grid = std::max (1, riffer.getGridTicks());
    // With a grid of 240, tick 1000 has remainder 40 and becomes 960, so the note spans 960 to
    // 1200. Without snapping it spans 1000 to 1240, since the length is one grid step either way.
    if (riffer.snapToGrid)
        tick -= tick % grid;
    auto note = riff.createNoteForLane (riffer, tick, riffer.defaultNoteVelocity.load(), row);
    note->endTick = tick + grid;
    // Must follow the change of endTick, so that the rendering sees the final length, and comes
    // before the note enters the riff.
    note->renderMidi();
    addNote (note);
    return note;
}

RiffNotePtr RiffEditModel::addToneNoteOnString (int string, int fret, int tick)
{
    const int grid = std::max (1, riffer.getGridTicks());
    if (riffer.snapToGrid)
        tick -= tick % grid;
    // The caller chooses string and fret here, where addNoteInRow leaves it to the row; grid,
    // length and order of steps are the same.
    RiffNotePtr note = riffer.createToneNote (tick, riffer.defaultNoteVelocity.load(), string, fret);
    note->endTick = tick + grid;
    note->renderMidi();
    addNote (note);
    return note;
}

int RiffEditModel::placeNoteAt (const RiffNotePtr& note, int tick, TickRange& range)
{
    // The end has to move first, while startTick still holds the old value. A note from 480 to 720
    // placed at 1000 gets 720 + 520 = 1240; with the start written first the difference would be 0
    // and the end would stay at 720. These writes are not undoable, so the note should not be in
    // the riff yet.
    note->endTick += tick - note->startTick;
    note->startTick = tick;
    note->renderMidi();
    range = addNote (note);
    return note->endTick;
}

RiffEditModel::PasteResult RiffEditModel::pasteNotesAt (const std::vector<RiffNotePtr>& notes, int tick)
{
    PasteResult result;
    if (notes.empty())
        return result;
    // Kept in a local because the first pass of the loop overwrites this note's start. Starts of
    // 480 and 600 pasted at 960 become 960 and 1080; a later entry that begins before the first
    // one lands before the paste tick.
    const int first = notes.front()->startTick;
    for (const auto& n : notes)
    {
        // The passed notes themselves are moved and added, not duplicated, so the caller must hand
        // in copies.
        const int newStart = tick + (n->startTick - first);
        n->endTick += newStart - n->startTick;
        n->startTick = newStart;
        n->renderMidi();
        result.range.unite (addNote (n));
        // The largest end counts, not the last note's, because a long early note can outlast the
        // later ones.
        result.lastEnd = std::max (result.lastEnd, (int) n->endTick);
    }
    notifyRiffChanged();
    return result;
}
