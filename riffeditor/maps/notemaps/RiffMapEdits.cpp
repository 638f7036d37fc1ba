// Property edits on the selection, velocity and pitch steps, and the audition of notes and
// strum blocks.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"
#include "riff/VelocityFollowUps.h"
#include "riff/edits/VTUndoableAction.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

// Applies one property edit to the whole selection. The edit is measured against a lead element
// and then applied either as the same value (absolute) or as the same difference, so a selection
// of mixed velocities or strum times keeps its spacing until a clamp cuts in. No transaction is
// begun here, so grouping the changes for undo is left to the caller.
void RiffMapBase::applyPropertyToSelection (int kind, int value, bool absolute)
{
    auto& sel = *ctx.selection;
    edgeDragKind = kind;
    const RiffNotePtr leadNote = sel.selectedNotes.empty() ? nullptr : sel.selectedNotes.front();
    const auto earliest = sel.getEarliestStrumBlock();
    if (leadNote == nullptr && earliest == nullptr)
        return;
    const bool leadIsStrum = sel.leadElementIsStrumBlock();

    // The shift that takes the lead element to the requested value. With a lead velocity of 80 and
    // a value of 90, d is 10; another note at 100 then goes to 110, and one at 120 stops at 127.
    int d = 0;
    if (kind == notePropVelocity)
        d = value - (leadIsStrum && earliest != nullptr ? earliest->velocity : (leadNote != nullptr ? leadNote->velocity : 0));
    else if ((kind == notePropFret || kind == notePropReleaseVelocity) && leadNote != nullptr)
        d = value - leadNote->getProperty (kind);
    else if ((kind == strumPropStrumTime || kind == strumPropVariance) && earliest != nullptr)
        d = value - earliest->getProperty (kind);
    // Gathers the spans of the notes whose release type is edited, so the strings are relinked
    // once after the loops instead of once per note.
    auto releaseRange = TickRange::empty();

    for (const auto& n : sel.selectedNotes)
    {
        switch (kind)
        {
            case notePropVelocity:
            {
                const int v = absolute ? juce::jlimit (0, 127, value) : juce::jlimit (0, 127, n->velocity + d);
                editModel.setNoteVelocity (n, v);
                break;
            }
            case notePropFxType:
                if (n->getPitchIndex() == riffLanes::fxLane)
                    editModel.setNoteFxType (n, juce::jlimit (0, 10, value));
                break;
            // Legato notes carry their type in their velocity as well, so after a type change the
            // velocity is brought into line, and written only when it really differs.
            case notePropLegatoType:
                if (n->getPitchIndex() == riffLanes::legatoLane)
                {
                    const int type = juce::jlimit (0, 1, value);
                    editModel.setNoteLegatoType (n, type);
                    if (const int v = VTRiffer::velocityForLegatoType (type, n->velocity); v != n->velocity)
                        editModel.setNoteVelocity (n, v);
                }
                break;
            case notePropFret:
                if (n->isToneNote())
                    applyFretStep (n, d);
                break;
            case notePropReleaseVelocity:
                if (n->isToneNote())
                    editModel.setNoteReleaseVelocity (n, juce::jlimit (0, 127, n->getProperty (kind) + d));
                break;
            case notePropReleaseType:
                if (n->isToneNote())
                    editModel.setNoteReleaseType (n, value);
                releaseRange.unite (n->startTick, juce::jmax (n->startTick, n->endTick));
                break;
            case notePropArticulation:
                if (n->isToneNote())
                    applyArticulation (n, juce::jlimit (0, 5, value));
                break;
            default:
                break;
        }
    }

    if (! sel.selectedStrumBlocks.empty())
    {
        if (kind == notePropVelocity)
        {
            // Blocks follow the same rule as notes: an absolute edit gives each block the same
            // clamped value, a relative one passes on the shared shift d.
            if (absolute)
                for (const auto& b : sel.selectedStrumBlocks)
                    editModel.setStrumBlockProperty (b, 17, juce::jlimit (0, 127, value));
            else
                editModel.setStrumBlocksValueProperty (sel.selectedStrumBlocks, 17, (float) d);
        }
        else if (kind == notePropArticulation && value != riffLanes::naturalHarmonic)
        {
            editModel.setStrumBlocksEnumProperty (sel.selectedStrumBlocks, 19, juce::jlimit (0, 5, value));
            syncStrumVelocitiesToArticulation (editModel, sel.selectedStrumBlocks);
        }
        else
            applyStrumProperty (kind, value, d);
    }
    // Runs after both notes and blocks have their new velocities, because the follow-ups are
    // worked out from the two selections together.
    if (kind == notePropVelocity)
        syncVelocityFollowUps (editModel, sel.selectedNotes, sel.selectedStrumBlocks);
    if (kind == notePropVelocity || kind == notePropArticulation)
        notifySelectionChanged();
    if (kind == notePropReleaseType)
        relinkStrings (releaseRange);
    repaintRuler();
    notifyRiffEdited();
}

// Moves a tone note along its own string by d frets. The cast relies on the caller having checked
// isToneNote().
void RiffMapBase::applyFretStep (const RiffNotePtr& n, int d)
{
    const auto& tone = static_cast<const VTRiffToneNote&> (*n);
    if (tone.articulation == riffLanes::naturalHarmonic)
    {
        // A harmonic's "fret" is its pitch: it moves by semitones on its string.
        relinkStrings (editModel.setNotePitches ({ n }, { -1 }, d, 0));
        return;
    }
    const int fret = tone.fret + d;
    // An unplayable target leaves this note where it is while the other selected notes still move,
    // so the fret distances within a selection can change at the ends of the neck.
    if (riffer.isPlayablePosition (tone.getString(), fret, false))
        editModel.setNoteFret (n, fret);
}

// Sets the articulation and then repairs what depends on it: string and fret when a natural
// harmonic is entered or left, and velocity for articulations 0 and 1.
void RiffMapBase::applyArticulation (const RiffNotePtr& n, int articulation)
{
    // Must be read before the setter overwrites it; it is the only way to tell below that the note
    // is leaving the harmonic state.
    const int before = n->getProperty (notePropArticulation);
    editModel.setNoteArticulation (n, articulation);
    const int pitch = n->getPitchIndex();
    if (articulation == riffLanes::naturalHarmonic)
    {
        // Harmonics sit on their own string, at the fret that names their pitch.
        const int string = riffer.isPlayablePosition (0, pitch, true) ? juce::jmax (0, riffEdit::harmonicString (pitch)) : 0;
        relinkStrings (editModel.forceStringsAndFrets ({ n }, { string }, { pitch }));
        editModel.setNoteReleaseType (n, 0);
        return;
    }
    // A harmonic's fret holds its pitch, so it is no use as an ordinary position. The riff is
    // asked for a new string and fret; the search takes a full note number, hence lowestPitch is
    // added back to the lane index. If either result is still negative, the position is left
    // alone.
    if (before == riffLanes::naturalHarmonic)
    {
        int string = -1, fret = -1;
        riff.findStringAndFret (riffer, string, fret, pitch + riffLanes::lowestPitch, n->startTick, n.get());
        if (string >= 0 && fret >= 0)
            relinkStrings (editModel.forceStringsAndFrets ({ n }, { string }, { fret }));
    }
    // Keeps velocity in step with articulation: 1 goes with velocity 127 and 0 with anything below
    // it. A note at 127 switched to 0 drops to 80, while one at 126 keeps its velocity. Other
    // articulations do not touch it.
    if (articulation == 1 && n->velocity < 127)
        editModel.setNoteVelocity (n, 127);
    else if (articulation == 0 && n->velocity >= 127)
        editModel.setNoteVelocity (n, 80);
}

// Handles the properties that strum blocks have for themselves. A single block takes the value
// directly. For strum time and variance, several blocks are shifted by d, which
// applyPropertyToSelection measured from the earliest block, so their differences survive; types
// have no meaningful difference and are set alike.
void RiffMapBase::applyStrumProperty (int kind, int value, int d)
{
    auto& blocks = ctx.selection->selectedStrumBlocks;
    const bool one = blocks.size() == 1;
    switch (kind)
    {
        case notePropReleaseType:
            relinkStrings (editModel.setStrumBlocksEnumProperty (blocks, strumPropReleaseType, value));
            break;
        case strumPropStrumTime:
            relinkStrings (one ? editModel.setStrumBlockProperty (blocks.front(), kind, value)
                               : editModel.setStrumBlocksValueProperty (blocks, kind, (float) d));
            break;
        case strumPropStrumType:
            relinkStrings (one ? editModel.setStrumBlockProperty (blocks.front(), kind, value)
                               : editModel.setStrumBlocksEnumProperty (blocks, kind, value));
            break;
        case strumPropVariance:
            if (one)
                editModel.setStrumBlockProperty (blocks.front(), kind, value);
            else
                editModel.setStrumBlocksValueProperty (blocks, kind, (float) d);
            break;
        // Kinds meant for notes, such as fret, end here and leave the blocks unchanged. A natural
        // harmonic articulation also arrives here, since the caller keeps it away from the block
        // articulation setter.
        default:
            break;
    }
}

// Steps the first selected note only; changeSelectionVelocity sends single-note selections here.
void RiffMapBase::changeNoteVelocity (int delta)
{
    const auto& notes = ctx.selection->selectedNotes;
    if (notes.empty())
        return;
    const auto n = notes.front();
    const int v = juce::jlimit (0, 127, n->velocity + delta);
    // Leaves before a transaction is begun, so pressing "up" on a note already at 127 adds no
    // empty undo step.
    if (v == n->velocity)
        return;
    editModel.beginNewTransaction ("Change Note's Velocity", true);
    editModel.setNoteVelocity (n, v);
    repaint();
    refreshVelocityLane();
    notifySelectionChanged();
}

// Picks one of three routes: one note, several notes, or any selection that holds strum blocks.
// Each element is clamped by itself, so stepping a group into 0 or 127 flattens the differences
// between its members.
void RiffMapBase::changeSelectionVelocity (int delta)
{
    auto& sel = *ctx.selection;
    if (sel.selectedStrumBlocks.empty())
    {
        if (sel.selectedNotes.size() == 1)
        {
            changeNoteVelocity (delta);
            return;
        }
        if (sel.selectedNotes.empty())
            return;
        // One note that can still move is enough to go ahead. With +10, a group at 127 and 60 is
        // edited, while a group that is all at 127 leaves no undo step behind.
        const bool anyChanges = std::any_of (sel.selectedNotes.begin(), sel.selectedNotes.end(),
                                             [delta] (const RiffNotePtr& n) { return juce::jlimit (0, 127, n->velocity + delta) != n->velocity; });
        if (! anyChanges)
            return;
        editModel.beginNewTransaction ("Change Group Notes' Velocity", true);
        editModel.changeNotesVelocity (sel.selectedNotes, delta);
    }
    else
    {
        editModel.beginNewTransaction (sel.selectedNotes.empty() ? "Change Strum Velocity" : "Change Note & Strum Velocity", true);
        // The two value lists run parallel to the two selection lists: entry i belongs to element
        // i. Both must be filled in selection order, without skipping any element.
        std::vector<int> noteVelocities, blockVelocities;
        for (const auto& n : sel.selectedNotes)
            noteVelocities.push_back (juce::jlimit (0, 127, n->velocity + delta));
        for (const auto& b : sel.selectedStrumBlocks)
            blockVelocities.push_back (juce::jlimit (0, 127, b->velocity + delta));
        editModel.setElementsVelocities (sel.selectedNotes, sel.selectedStrumBlocks, noteVelocities, blockVelocities);
    }
    repaint();
    refreshVelocityLane();
    notifySelectionChanged();
}

// Transposes the selected notes by delta semitones and picks a string for each tone note, moving
// across the string order on larger steps so that frets stay near where they were.
void RiffMapBase::changeSelectionPitch (int delta)
{
    auto& notes = ctx.selection->selectedNotes;
    if (notes.empty())
        return;
    // The move is all or nothing: if one tone note would leave the pitch lanes, nothing changes,
    // so the intervals between the notes are kept.
    for (const auto& n : notes)
        if (n->isToneNote() && (n->getPitchIndex() + delta < 0 || n->getPitchIndex() + delta >= riffLanes::numPitchLanes))
            return;

    // Presses less than two seconds apart make one undo step; a mouse press starts a new one.
    const auto now = nowMs();
    if (newEditGesture || now - lastPitchChangeTime >= 2000)
    {
        editModel.beginNewTransaction ("Change Notes' Pitch", true);
        newEditGesture = false;
    }
    else
        editModel.beginNewTransaction ("Change Notes' Pitch", false);
    // Updated on each accepted press, so the two seconds count from the previous press and not
    // from the first. Ten presses 1.5 seconds apart still make one undo step.
    lastPitchChangeTime = now;

    const auto& order = riffer.getStringOrder();
    const int orderSize = (int) order.size();
    auto playable = [this, delta] (const VTRiffNote& n, int string)
    {
        const int open = string >= 0 && string < 6 ? riffer.getOpenStringPitch (string) : 40;
        // The fret is the target pitch less the open string's pitch: note 45 moved by 2 on a
        // string tuned to 40 needs fret 7.
        return riffer.isPlayablePosition (string, n.getMidiNote() + delta - open, false);
    };
    std::vector<int> strings;
    for (const auto& n : notes)
    {
        // Lane notes and harmonics get -1, meaning that no string was chosen here. The entry
        // cannot be left out, because strings must stay parallel to notes.
        if (! n->isToneNote() || n->getProperty (notePropArticulation) == riffLanes::naturalHarmonic || orderSize == 0)
        {
            strings.push_back (-1);
            continue;
        }
        // One step in the string order per five semitones, rounded toward zero. A step of 1 or -1
        // gives 0 and tries the present string first; 12 gives 2 and -12 gives -2.
        const int s = delta / 5;
        int p = 0;
        for (int i = 0; i < orderSize; ++i)
            if (order[(size_t) i] == n->getString())
                p = i;
        // Clamped to the ends of the order: in an order of six, position 4 with a step of 2
        // becomes 5, not 6.
        const int candidatePos = juce::jlimit (0, orderSize - 1, p + s);
        int chosen = order[(size_t) candidatePos];
        if (! playable (*n, chosen))
        {
            // Searched by position in the string order, on both sides of the candidate.
            std::vector<int> positions;
            // Goes outwards on the side of the movement first, then on the other side. From
            // candidate 2 of six strings, a step of 0 tries 1, 0, 3, 4, 5 and a positive step
            // tries 3, 4, 5, 1, 0.
            if (s <= 0)
            {
                for (int i = candidatePos - 1; i >= 0; --i) positions.push_back (i);
                for (int i = candidatePos + 1; i < orderSize; ++i) positions.push_back (i);
            }
            else
            {
                for (int i = candidatePos + 1; i < orderSize; ++i) positions.push_back (i);
                for (int i = candidatePos - 1; i >= 0; --i) positions.push_back (i);
            }
            // The first playable position wins. If there is none, the candidate string is passed
            // on unchanged.
            for (const int i : positions)
                if (playable (*n, order[(size_t) i]))
                {
                    chosen = order[(size_t) i];
                    break;
                }
        }
        strings.push_back (chosen);
    }

    relinkStrings (editModel.setNotePitches (notes, strings, delta, 0));
    if (pianoRoll)
        if (auto* viewport = getViewport())
        {
            // The row edge is in the map's coordinates; adding getY() turns it into the
            // viewport's. The scroll amount grows with the step, so an octave asks for twelve
            // rows.
            const int y = delta <= 0 ? getPaneRowYRange (0).getEnd() : getPaneRowYRange (46).getStart();
            viewport->autoScrollVertically (y + getY(), getRowHeight() * std::abs (delta));
        }
    repaint();
    repaintRuler();
    notifySelectionChanged();
    notifyRiffEdited();
}

//==============================================================================
int RiffMapBase::takeAuditionSlot()
{
    // A slot is free only when it holds no key and its timer is stopped. Both have to be true, or
    // a pending callback could release a note it did not start.
    for (int slot = 0; slot < numAuditionSlots; ++slot)
        if (auditionKeys[(size_t) slot] < 0 && ! isTimerRunning (slot))
            return slot;
    // Every slot busy: the oldest note is released now and its slot reused, so no note is
    // left without its note-off.
    int oldest = 0;
    for (int slot = 1; slot < numAuditionSlots; ++slot)
        if (auditionStarted[(size_t) slot] < auditionStarted[(size_t) oldest])
            oldest = slot;
    // The timer is stopped and the key cleared along with the note-off, so that the old timer
    // cannot release the key a second time after the slot has a new owner.
    stopTimer (oldest);
    postNoteMessage (false, auditionKeys[(size_t) oldest], 80);
    auditionKeys[(size_t) oldest] = -1;
    return oldest;
}

int RiffMapBase::getAuditionKey (int slot) const noexcept
{
    return slot >= 0 && slot < numAuditionSlots ? auditionKeys[(size_t) slot] : -1;
}

// Sounds one note. With armTimer, a slot and a timer are taken to send the note-off after
// auditionMs; without it, a tone note is left sounding for something else to end, as
// sendToneNoteAudition does with the previous key when playback is stopped.
void RiffMapBase::auditionNote (const RiffNotePtr& note, bool armTimer)
{
    if (note == nullptr || note->muted || ! auditionOn())
        return;
    const int key = note->getNoteNumber();
    if (note->isToneNote())
        sendToneNoteAudition (static_cast<const VTRiffToneNote&> (*note));
    else if (note->getPitchIndex() == riffLanes::fxLane)
    {
        // The release comes first so that a key still held from an earlier audition is struck
        // again. The key then stays down, unlike the lanes below, which get only a short tap.
        postNoteMessage (false, key, note->velocity);
        postNoteMessage (true, key, note->velocity);
    }
    else
    {
        postNoteMessage (true, key, note->velocity);
        postNoteMessage (false, key, note->velocity);
    }
    if (! armTimer)
        return;
    const int slot = takeAuditionSlot();
    auditionKeys[(size_t) slot] = key;
    // The start time is what takeAuditionSlot compares when all slots are busy.
    auditionStarted[(size_t) slot] = juce::Time::getHighResolutionTicks();
    startTimer (slot, auditionMs);
}

// Sends the keys in the order the sound depends on: articulation switch down, string key tapped,
// note struck, switch released. The switch has to be down when the note starts.
void RiffMapBase::sendToneNoteAudition (const VTRiffToneNote& note)
{
    const bool running = ctx.playbackRunning != nullptr && *ctx.playbackRunning;
    if (! running && lastAuditionKey > 0)
        postNoteMessage (false, lastAuditionKey, 80);
    const auto& m = note.messages;
    // Passing true also accepts a note-on with velocity 0, so such a switch key is still sent. The
    // string key below is tested with false and needs a real velocity.
    const bool switchIsNote = m.articulationOn.isNoteOn (true);
    const int switchKey = switchIsNote ? m.articulationOn.getNoteNumber() : -1;
    const int switchVelocity = switchIsNote ? m.articulationOn.getVelocity() : 0;
    if (switchKey >= 0)
        postNoteMessage (true, switchKey, switchVelocity);
    if (note.articulation != riffLanes::naturalHarmonic && m.stringOn.isNoteOn (false) && m.stringOn.getVelocity() > 0)
    {
        postNoteMessage (true, m.stringOn.getNoteNumber(), m.stringOn.getVelocity());
        postNoteMessage (false, m.stringOn.getNoteNumber(), m.stringOn.getVelocity());
    }
    lastAuditionKey = m.noteOn.getNoteNumber();
    postNoteMessage (true, lastAuditionKey, note.velocity);
    if (switchKey >= 0)
        postNoteMessage (false, switchKey, switchVelocity);
}

// Pitched strums go to the riffer's preview; mute strums are played as plain key taps, for which
// chokeAtEnd has no effect.
void RiffMapBase::auditionStrumBlock (const StrumBlockPtr& block, bool chokeAtEnd)
{
    if (block == nullptr)
        return;
    if (! block->isMuteStrum())
    {
        riffer.previewStrum (*block, chokeAtEnd);
        return;
    }
    int key = 92;
    if (block->getStrumType() == VTRiffStrumBlock::typeMute1)
    {
        // Walks through keys 93 to 96 in turn, so repeated strums of this type do not reuse the
        // same key: a cycle of 3 gives 96, then wraps to 0 and gives 93 again.
        key = 93 + muteStrumKeyCycle;
        muteStrumKeyCycle = (muteStrumKeyCycle + 1) % 4;
    }
    postNoteMessage (true, 91, block->velocity);
    postNoteMessage (false, 91, 80);
    postNoteMessage (true, key, block->velocity);
    postNoteMessage (false, key, 80);
}

void RiffMapBase::timerCallback (int timerID)
{
    if (timerID < 0 || timerID >= numAuditionSlots)
        return;
    // JUCE timers repeat until stopped, so this makes it a one-shot. It also frees the slot, since
    // takeAuditionSlot wants a stopped timer as well as a key of -1.
    stopTimer (timerID);
    const int key = auditionKeys[(size_t) timerID];
    auditionKeys[(size_t) timerID] = -1;
    if (key >= 0)
        postNoteMessage (false, key, 80);
}
