/*
 * Walks a loaded song from its measure headers down to single notes and stops the process at the
 * first value out of range. checkLoad is the entry for a load result: it tests the result itself,
 * then passes the song to checkSong. Both report through require and change nothing.
 */
#pragma once

// What the tab fuzz targets check of every song a reader gives: the invariants the player and
// the viewer rely on (see TabSong.h). A broken one aborts, so libFuzzer keeps the input.

#include "tab/ScoreDocumentReader.h"
#include "tab/TabFileLoader.h"

#include <cstdint>
#include <cstdlib>

namespace vgk::fuzz
{
// Unlike assert, this still checks when NDEBUG is defined.
inline void require (bool condition)
{
    if (! condition)
        std::abort();
}

inline void checkSong (const TabSong& song)
{
    const auto tempoBounded = [] (int tempo) { return tempo <= tabBounds::maxTempo; };
    require (tempoBounded (song.tempo));
    for (const auto& header : song.measureHeaders)
    {
        require (TabTimeSignature::isUsable (header.timeSignature.numerator, header.timeSignature.denominator.value));
        require (tempoBounded (header.tempo));
        for (const auto& change : header.tempoChanges)
            require (tempoBounded (change.tempo) && change.offset > 0);
    }

    for (const auto& track : song.tracks)
    {
        // A track may have no strings, but then the note check below lets it hold notes only when
        // it is two-staff.
        require (track.strings.size() <= 7);
        require (track.capo >= 0 && track.capo <= tabBounds::maxCapo);
        for (const auto& s : track.strings)
            require (s.tuning >= 0 && s.tuning <= 127);
        for (const auto& measure : track.measures)
        {
            // Each measure carries a header of its own, which the loop over measureHeaders does
            // not cover.
            require (TabTimeSignature::isUsable (measure.header.timeSignature.numerator, measure.header.timeSignature.denominator.value));
            // A group spans at least two beats: with 4 beats, 2 to 3 passes, while 3 to 3 and 3 to
            // 4 fail.
            for (const auto& group : measure.beamGroups)
                require (group.first >= 0 && group.first < group.last && group.last < (int) measure.beats.size());
            for (const auto& beat : measure.beats)
            {
                require (beat.getTicks() > 0);
                for (const auto& voice : beat.voices)
                    for (const auto& note : voice.notes)
                    {
                        // Strings count from 1, so six strings allow 1 to 6.
                        if (! track.isTwoStaff)
                            require (note.string >= 1 && note.string <= (int) track.strings.size());
                        require (note.fret >= -1 && note.fret <= 99);
                        require (! note.effects.hasTrill || (note.effects.trillFret >= -128 && note.effects.trillFret <= 127));
                        for (const auto& point : note.effects.bend.points)
                            require (point.position >= 0 && point.position <= 1200);
                    }
            }
        }
    }
}

inline void checkLoad (const TabLoadResult& result)
{
    // Holds both ways: a failure must carry an error text and a success must not.
    require (result.succeeded() == result.error.isEmpty());
    if (! result.succeeded())
        return;
    // Must come before the next check, which uses this value as an index.
    require (result.firstPlayableTrack >= 0 && result.firstPlayableTrack < result.trackCount);
    require (isTabTrackPlayable (result.song->tracks[(size_t) result.firstPlayableTrack]));
    require (result.song->title.isNotEmpty());
    checkSong (*result.song);
}
} // namespace vgk::fuzz
