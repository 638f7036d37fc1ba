#pragma once

#include "tab/TabSong.h"

/** Horizontal layout of a track for the tab viewer, computed while a reader fills the song.
    Positions and widths are integer layout units; only voice 0 counts.
    Threads: the loading thread, with the song being read. */

/** Width of a beat of that many ticks (13 for the shortest up to 25 above a half note). */
int layoutBeatWidth (int ticks) noexcept;

/** Adds the extra width a beat's note-effect summary asks for (bend 6, ghost 3, trill 10). */
int addEffectWidth (const TabBeat& beat, int width) noexcept;

/** The running position of one track while its measures are laid out in order. */
class TabTrackLayout
{
public:
    /** Places a measure: call before its voice-0 beats are placed. `previous` is the track's
        measure before it, or null for the first. */
    void beginMeasure (TabMeasure& measure, const TabMeasure* previous) noexcept;

    /** Places one voice-0 beat after its notes were read (its summary is complete). */
    void placeBeat (TabBeat& beat) noexcept;

    /** Ends a measure (room for a repeat end). */
    void endMeasure (const TabMeasure& measure) noexcept;

    /** The track's total width after its last measure (or with no measure at all). */
    int finish (const TabMeasure* lastMeasure) const noexcept;

private:
    int x = 8;
};

/** Lays out every measure and voice-0 beat of a track whose beats are complete. */
void layoutWholeTrack (TabTrack& track) noexcept;
