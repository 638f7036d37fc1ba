// The riff player's generator thread, its chase snapshot, the audio-thread transport and the
// auditions. See VTRiffer.h for which thread calls what.

#include "riff/VTRiffer.h"

#include "engine/GuitarEvent.h"
#include "control/VTStrumClocks.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "platform/ThreadRole.h"
#include "riff/RiffMidiRenderer.h"

#include <algorithm>
#include <cmath>

//==============================================================================
// Generator thread

void VTRiffer::run()
{
    // The role is set for the calling thread, so this has to be done here, inside run, and not by
    // the thread that starts the generator.
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::riffGenerator);

    while (! threadShouldExit())
    {
        // Marked before the look: dirt that comes during it is not slept through.
        const auto mark = dirtMark();
        // One item per pass, so a request to exit is seen between two rebuilds and not only once
        // the whole backlog is done. The thread waits only when a look found nothing.
        if (! processNextDirtyItem())
            waitForDirt (mark);
    }
}

bool VTRiffer::processNextDirtyItem()
{
    int kind = -1, id = -1;
    if (! takeDirtyItem (kind, id))
        return false;

    // Only asks for the update: triggerAsyncUpdate defers the work to the message thread, and the
    // rebuild below goes ahead without waiting for it.
    if (strumTimingStale.load())
        triggerAsyncUpdate();

    // Kinds that change notes or controller lanes end in finishRebuild, because the chase snapshot
    // holds copies of both. Chord names, tempo and time signature are not in the snapshot, so they
    // skip it. The full rebuild calls finishRebuild itself.
    switch (kind)
    {
        case riffDirtyFull:          rebuildAll(); break;
        case riffDirtyToneNotes:     rebuildToneNotes(); finishRebuild(); break;
        case riffDirtyFxNotes:       rebuildNoteList (riffLanes::fxLane); finishRebuild(); break;
        case riffDirtyChordMarkers:  rebuildChordMarkers(); break;
        case riffDirtyTempo:         writeTempoMeta(); break;
        case riffDirtyTimeSignature: writeTimeSignatureMeta(); break;
        case riffDirtySync:          writeTempoMeta(); writeTimeSignatureMeta(); break;
        case riffDirtyLane:          rebuildLane (id); finishRebuild(); break;
        default: break;
    }
    // Counts each item taken, including a kind the switch does not know.
    ++rebuildCount;
    return true;
}

// Runs every partial rebuild and calls finishRebuild once at the end, so the audio thread gets one
// new snapshot and not one per list.
void VTRiffer::rebuildAll()
{
    rebuildChordMarkers();
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        rebuildLane (lane);
    rebuildToneNotes();
    rebuildNoteList (riffLanes::fxLane);
    rebuildNoteList (riffLanes::legatoLane);
    writeTempoMeta();
    writeTimeSignatureMeta();
    finishRebuild();
}

void VTRiffer::rebuildToneNotes()
{
    // Notes and markers come from the same render call, so the marker track has to be replaced
    // together with the note list or the two would describe different states of the riff.
    RiffMidiRenderer renderer (riff);
    NoteHolderList tones;
    std::vector<TimedMessage> markers;
    renderer.renderToneNotes (tones, markers);
    setNoteList1 (std::move (tones));
    setTrack (std::move (markers), controller118Track);
}

void VTRiffer::rebuildNoteList (int lane)
{
    RiffMidiRenderer renderer (riff);
    NoteHolderList events;
    renderer.renderNoteLane (lane, events);
    // Any lane other than the fx lane lands in list 3; the callers here pass only the fx and
    // legato lanes.
    if (lane == riffLanes::fxLane)
        setNoteList2 (std::move (events));
    else
        setNoteList3 (std::move (events));
}

void VTRiffer::rebuildChordMarkers()
{
    std::vector<TimedMessage> names;
    RiffMidiRenderer (riff).renderChordNames (names);
    setPlainEvents (std::move (names));
}

void VTRiffer::rebuildLane (int lane)
{
    if (lane < 0 || lane >= VTRiff::numControllerLanes)
        return;   // the velocity lane has no MIDI of its own
    std::vector<TimedMessage> events;
    riff.getControllerLane (lane)->renderToMidi (events);
    setTrack (std::move (events), lane);
}

void VTRiffer::writeTempoMeta()
{
    // Quarter notes per minute, whatever the metre: 60,000,000 / tempo microseconds.
    setHeaderA (makeTempoMetaEvent ((double) playTempo.load()));
}

void VTRiffer::writeTimeSignatureMeta()
{
    const int den = denominator.load();
    // MIDI stores the denominator as a power of two: 8 gives 3. A value between powers rounds up,
    // so 6 also gives 3, and the loop stops at 7, which is 128.
    int power = 0;
    while ((1 << power) < den && power < 7)
        ++power;
    // FF 58 04 announces a time signature with four data bytes, the numerator and the power first:
    // 6/8 gives 06 03.
    const std::uint8_t data[] = { 0xFF, 0x58, 0x04, (std::uint8_t) numerator.load(), (std::uint8_t) power, 0x01, 0x60 };
    setHeaderB (juce::MidiMessage (data, (int) sizeof (data)));
}

void VTRiffer::finishRebuild()
{
    // Playing: the next stop re-chases its position. Stopped: the audio thread chases the
    // current tick when it takes the new snapshot over.
    notifyOnSeek.store (true);
    publishChaseSnapshot();
}

// Copies what a chase needs out of the riff into one plain object, built aside and published
// whole. The audio thread can then chase from it without taking any of the riff's locks.
void VTRiffer::publishChaseSnapshot()
{
    // The edit lock below stays held to the end of the method, with the lane, strum block and
    // controller locks taken inside it. Code that needs one of those for writing together with the
    // edit lock must take the edit lock first, or the two threads can deadlock.
    auto data = std::make_unique<RiffChaseData>();
    // Edits change notes in place (mute flags, articulations): read between two edits.
    const juce::ScopedReadLock edits (riff.getNoteEditLock());

    for (int lane = 0; lane <= riffLanes::fxLane; ++lane)
    {
        const auto& l = riff.getLane (lane);
        const RiffNoteLane::ScopedRead read (l);
        for (const auto& n : l.getNotes())
        {
            // Muted notes get no entry, so a chase looks past them to the next note that will
            // sound.
            if (n->muted)
                continue;
            RiffChaseData::NoteEntry e;
            e.tick = n->startTick;
            e.lane = (std::int16_t) lane;
            // Other notes are stored without switches: a chase that lands on one sends no
            // keyswitch.
            if (n->isToneNote())
            {
                const auto& t = static_cast<const VTRiffToneNote&> (*n);
                const int art = VTRiffToneNote::articulationKey (t.articulation);
                // Each switch is a key and its velocity, 30. They are stored in the order they
                // will be sent: articulation, release, string.
                if (art >= 24 && art <= 30)
                    e.switches[e.numSwitches++] = { (std::uint8_t) art, 30 };
                // Release type 1 gives key 28 and type 2 gives key 29; other types add none.
                if (t.releaseType == 1 || t.releaseType == 2)
                    e.switches[e.numSwitches++] = { (std::uint8_t) (27 + t.releaseType), 30 };
                // Strings 0 to 5 give keys 31 to 36. A natural harmonic gets no string key.
                if (t.articulation != riffLanes::naturalHarmonic && t.getString() >= 0 && t.getString() <= 5)
                    e.switches[e.numSwitches++] = { (std::uint8_t) (31 + t.getString()), 30 };
            }
            data->notes.push_back (e);
        }
    }

    {
        const juce::ScopedReadLock read (riff.getStrumBlockLock());
        for (const auto& block : riff.getStrumBlocks())
        {
            if (block->muted || block->isMuteStrum())
                continue;
            // The first struck note stands for the whole block, which gets one entry at the
            // block's own start tick. A block without a struck note cannot be chased and is left
            // out.
            auto first = block->getFirstStruckNote();
            if (first == nullptr)
                continue;
            RiffChaseData::NoteEntry e;
            e.tick = block->startTick;
            e.fromStrum = 1;
            e.lane = (std::int16_t) first->getPitchIndex();
            const int art = VTRiffToneNote::articulationKey (first->articulation);
            if (art >= 24 && art <= 30)
                e.switches[e.numSwitches++] = { (std::uint8_t) art, 30 };
            // Same string rule as for lane notes. Strum entries carry no release switch.
            if (first->articulation != riffLanes::naturalHarmonic && first->getString() >= 0 && first->getString() <= 5)
                e.switches[e.numSwitches++] = { (std::uint8_t) (31 + first->getString()), 30 };
            data->notes.push_back (e);
        }
    }

    // At the same tick lane notes come before strums, then lower lanes first: a lane note in lane
    // 3 precedes a strum whose first note is in lane 1.
    std::stable_sort (data->notes.begin(), data->notes.end(), [] (const auto& a, const auto& b)
    {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.fromStrum != b.fromStrum) return a.fromStrum < b.fromStrum;
        return a.lane < b.lane;
    });

    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
    {
        auto* controller = riff.getControllerLane (lane);
        const juce::ScopedReadLock read (controller->getLock());
        const auto& points = controller->getPoints();
        // A lane without points gets no entry, so a chase sends nothing for that controller.
        if (points.empty())
            continue;
        RiffChaseData::Lane entry;
        entry.lane = lane;
        // The points of all lanes share one array, so the start index must be read before this
        // lane's points are added. Two lanes with 2 and 3 points start at 0 and 2.
        entry.firstPoint = (std::int32_t) data->points.size();
        entry.numPoints = (std::int32_t) points.size();
        for (const auto& p : points)
            data->points.push_back ({ p->tick, p->value, p->curveType, p->anchorValue });
        data->lanes.push_back (entry);
    }

    chase.publish (std::move (data));
}

//==============================================================================
// Audio thread

void VTRiffer::chaseNotesAt (int tick)
{
    // Cleared before the snapshot is checked, so events of an earlier chase never survive.
    // Clearing keeps the capacity, and the checks below stay within it, so the audio thread does
    // not allocate.
    startNotes.clear();
    startState.clear();

    const auto* data = chase.current();
    if (data == nullptr)
        return;

    // At tick 0 only the controller values are gathered, no keyswitches.
    if (tick > 0)
    {
        const int index = data->findNextNote (tick, getLengthTicks());
        if (index >= 0)
        {
            const auto& e = data->notes[(size_t) index];
            if (e.lane < riffLanes::legatoLane)
            {
                // Room for two messages is checked each time, so a note-on is never stored without
                // its note-off.
                for (int i = 0; i < e.numSwitches && startNotes.size() + 2 <= startNotes.capacity(); ++i)
                {
                    const auto& sw = e.switches[(size_t) i];
                    // Key 24 at velocity 30 goes out as 90 18 1E, then 80 18 1E.
                    startNotes.emplace_back (juce::MidiMessage (0x90, sw[0], sw[1]));
                    startNotes.emplace_back (juce::MidiMessage (0x80, sw[0], sw[1]));
                }
            }
        }
    }

    for (const auto& lane : data->lanes)
    {
        const int v = data->valueAt (lane, tick);
        // A negative value means there is nothing to send for the lane at this tick.
        if (v < 0 || startState.size() >= startState.capacity())
            continue;
        // Lane 0 is pitch bend with 14 bits, low seven first: 8192 becomes 0 and 64. Any other
        // lane sends the controller one below its number, so lane 2 is controller 1.
        if (lane.lane == 0)
            startState.emplace_back (juce::MidiMessage (0xE0, v & 0x7F, (v >> 7) & 0x7F));
        else
            startState.emplace_back (juce::MidiMessage (0xB0, (lane.lane - 1) & 0x7F, v & 0x7F));
    }
}

void VTRiffer::placeAtTick (int tick) noexcept
{
    {
        // Position, start tick and chase start change under one lock, so a reader holding it never
        // sees a mix of old and new. The flag is raised afterwards, when the new position is
        // already in place.
        const juce::SpinLock::ScopedLockType sl (positionLock);
        resyncRequested = true;
        placeAt ((double) tick);
        startTick = chaseStart = tick;
    }
    repositioned.store (true);
}

// The snapshot is taken over first so that every chase in this block uses the newest one. Pending
// moves come next, then the start of playback, and the position is stored last, once all of them
// have taken effect.
void VTRiffer::updateForBlock()
{
    const bool newSnapshot = chase.takeOver();

    // The exchange consumes the request, so it is carried out once. A position set by the user in
    // the meantime replaces it below.
    int locate = pendingLocate.exchange (-1);
    {
        const juce::SpinLock::ScopedLockType sl (positionLock);
        if (userPosition.changed)
        {
            locate = (int) userPosition.ticks;
            userPosition.changed = false;
        }
    }
    if (locate >= 0)
        locateFromHost (clampToLength ((double) locate));
    else if (newSnapshot && ! active)
        chaseNotesAt (getCurrentTick());

    // Chased before applyPendingAndResume, so the start state matches the tick at which playback
    // begins.
    if (isPlayRequested() && ! active)
        chaseNotesAt (getCurrentTick());

    applyPendingAndResume();
    playPositionTicks.store (getCurrentTick());
}

// Only leaves the position for updateForBlock to apply. It is limited to the last tick of the
// riff, or to 0 for an empty one.
void VTRiffer::setUserPlayPosition (int tick) noexcept
{
    const int t = juce::jlimit (0, juce::jmax (0, (int) getLengthTicks() - 1), tick);
    {
        const juce::SpinLock::ScopedLockType sl (positionLock);
        userPosition.changed = true;
        userPosition.ticks = (double) t;
        // 480 ticks make a quarter note: tick 720 is 1.5.
        userPosition.quarterNotes = t / 480.0;
    }
    // Stored at once so that readers see the new position before the audio thread has applied it.
    playPositionTicks.store (t);
}

int VTRiffer::getPendingUserPosition() noexcept
{
    const juce::SpinLock::ScopedLockType sl (positionLock);
    return userPosition.changed ? (int) userPosition.ticks : -1;
}

// The chase comes first because it replaces the start events for the new tick; they are armed
// last, after sounding notes are released. Nothing is armed at tick 0.
void VTRiffer::locateFromHost (int tick) noexcept
{
    chaseNotesAt (tick);
    placeAtTick (tick);
    releaseAllNotes();
    setPlayPosition ((double) tick);
    if (tick > 0)
        armStartEvents (tick);
}

void VTRiffer::startFromHost (int tick) noexcept
{
    chaseNotesAt (tick);
    wantPlaying.store (true);
    holding.store (true);
    placeAtTick (tick);
    setPlaying (true);
    setPlayPosition ((double) tick);
    if (tick >= 1)
        armStartEvents (tick);
}

void VTRiffer::stopFromHost() noexcept
{
    wantPlaying.store (false);
    holding.store (false);
    setPlaying (true);
}

void VTRiffer::renderHostBlock (juce::MidiBuffer& buffer, double fromTick, double toTick, double blockBeatsPerSample) noexcept
{
    writeEventsToMidiBuffer (buffer, fromTick, toTick, blockBeatsPerSample, true);
}

//==============================================================================
// Auditions (message thread)

namespace
{
void postChokeAll (VTPluginController* controller)
{
    if (controller == nullptr)
        return;
    GuitarEvent choke;
    choke.type = GuitarEvent::chokeAll;
    controller->postGuitarEvent (choke);
}

// Copies the block's values, including the bytes of each note-on, so the record keeps no pointer
// into the riff's messages. A message shorter than three bytes is not read.
VTStrumBlock toStrumRecord (const VTRiffStrumBlock& block)
{
    VTStrumBlock record;
    record.startTick = block.startTick;
    record.endTick = block.endTick;
    record.reversed = block.getStrumType() == VTRiffStrumBlock::typeUp;
    record.mode = block.getReleaseMode();
    for (const auto& n : block.getGeneratedNotes())
    {
        VTStrumBlock::Note note;
        note.startTick = n->startTick;
        note.velocity = n->velocity;
        note.stringValue = n->getString();
        note.pitchValue = n->getPitchIndex();
        const auto* raw = n->messages.noteOn.getRawData();
        if (n->messages.noteOn.getRawDataSize() >= 3)
            note.midi = { raw[0], raw[1], raw[2] };
        record.notes.push_back (note);
    }
    return record;
}
} // namespace

void VTRiffer::previewStrum (const VTRiffStrumBlock& block, bool chokeAtEnd)
{
    auto& current = strumPreviewClocks[(size_t) strumPreviewIndex];
    // Removed whether or not the engine has started it yet: its start may still be queued.
    if (current != nullptr && engine != nullptr)
    {
        postChokeAll (links.pluginController);
        engine->postRemoveGenerator (current.get());
    }

    // The clock just removed lives in the other slot until the audition after next, so the
    // engine has long dropped it when it is deleted.
    strumPreviewIndex = 1 - strumPreviewIndex;
    // The index has already flipped, so this replaces the clock of the audition before last, not
    // the one just removed.
    strumPreviewClocks[(size_t) strumPreviewIndex] = std::make_unique<VTStrumClock> (engine, toStrumRecord (block), chokeAtEnd);
    if (engine != nullptr)
        engine->postAddGenerator (strumPreviewClocks[(size_t) strumPreviewIndex].get(), 1.0, 1.0 / 480.0,
                                  getBeatsPerSamplePointer(), 0.0);
}

void VTRiffer::previewChord (const GuitarChord& chord)
{
    // At tempo 120 and denominator 4 this is 2 * 480 * 0.25 = 240, at tempo 60 it is 120: a
    // quarter of a second either way.
    const int spacing = (int) (playTempo.load() / 60.0f * (float) (1920 / denominator.load()) * 0.25f);
    std::array<int, 6> open;
    for (int s = 0; s < 6; ++s)
        open[(size_t) s] = getOpenStringPitch (s);

    // Must come before the move below, which empties the pointer that stopChordPreview uses to
    // remove the running clock.
    stopChordPreview();
    // The replaced clock lives one more audition: the engine drops it at its next block.
    retiredChordClock = std::move (chordPreviewClock);
    chordPreviewClock = std::make_unique<VTChordClock> (engine, chord, spacing, open);
    if (engine != nullptr)
        engine->postAddGenerator (chordPreviewClock.get(), 1.0, 1.0 / 480.0, getBeatsPerSamplePointer(), 0.0);
}

// The clock is removed from the engine but not deleted here: the removal is only queued, and the
// engine may still be using it.
void VTRiffer::stopStrumPreview()
{
    auto& current = strumPreviewClocks[(size_t) strumPreviewIndex];
    if (current == nullptr || links.engine == nullptr)
        return;
    links.engine->postRemoveGenerator (current.get());
    postChokeAll (links.pluginController);
}

void VTRiffer::stopChordPreview()
{
    if (chordPreviewClock == nullptr || links.engine == nullptr)
        return;
    links.engine->postRemoveGenerator (chordPreviewClock.get());
    postChokeAll (links.pluginController);
}

bool VTRiffer::isChordPreviewPlaying() const noexcept
{
    return chordPreviewClock != nullptr && chordPreviewClock->active;
}

//==============================================================================
juce::String VTRiffer::exportFile()
{
    // Read once, so both flags come from the same mode: 0 sets neither, 1 the first, 2 both.
    const int mode = exportMode.load();
    const auto data = createMidiFileData (mode >= 1, mode == 2, [this] (int s) { return getStringMidiChannel (s); });
    return writeExportFile (makeSafeFileName (riff.name, "Riff"), ".mid", data);
}
