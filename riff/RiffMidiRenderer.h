#pragma once

#include "control/TimedMessage.h"
#include "riff/RiffNotes.h"

#include <set>
#include <vector>

class VTRiff;

/** Turns a riff into the event lists of the riff player's sequence: tone notes with the key
    switches they need (articulation, legato release, string select) scheduled in the ticks
    just before each note, strum-block pick and mute noises, controller-118 strum markers,
    FX and legato notes, and the chord names as marker events. Times are riff ticks.

    One renderer per rebuild, on the riff player's generator thread only. It reads the riff
    under the riff's note-edit read lock, the lanes' and tracks' read locks (and each strum
    block's note lock) and then works
    on its own copies: it never changes the riff and hands no pointer into it onward.
*/
class RiffMidiRenderer
{
public:
    explicit RiffMidiRenderer (const VTRiff& riff);

    /** Tone notes and strum blocks into `toneEvents` (note pairs; tone notes carry their
        string), controller-118 markers into `markerEvents` (sorted by time). */
    void renderToneNotes (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents);

    /** Every unmuted, rendered note of a lane (47 legato or 48 FX) as a note pair. */
    void renderNoteLane (int lane, NoteHolderList& events) const;

    /** The chord blocks' names as marker meta events (FF 06) at their begin ticks. */
    void renderChordNames (std::vector<TimedMessage>& events) const;

    /** The scheduled copies of the last renderToneNotes, in playing order (tests). */
    const std::vector<VTRiffToneNote>& getNoteCopies() const noexcept { return noteCopies; }

    /** Schedule of one note: tick of each message and which switches it sends. */
    struct Schedule
    {
        int on = 0, off = 0, articulation = 0, release = 0, string = 0;
        bool emitArticulation = true, releasePresent = false, stringPresent = false;
        int articulationKey = 0, releaseKey = 0;
        int nextOverlapping = -1;   ///< index of the next overlapping note on the string
    };
    const std::vector<Schedule>& getSchedules() const noexcept { return schedules; }

private:
    void collect (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents);
    void schedule();
    void scheduleFirstNote();
    void legatoPass();
    std::set<int> findLegatoTargets() const;
    void repetitionPass (const std::set<int>& legatoTargets);
    void timingPass();
    void emit (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents);
    int latestEarlierOnString (int index) const;

    const VTRiff& riff;
    std::vector<VTRiffToneNote> noteCopies;
    std::vector<Schedule> schedules;
};
