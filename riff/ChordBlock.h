#pragma once

#include "vocabulary/GuitarChord.h"

#include <cstdint>
#include <memory>
#include <utility>

class VTRiffer;

/** The property ids of chord-block edit actions and of ChordBlock::getProperty. */
enum ChordBlockPropertyId : int
{
    chordPropTriad = 0,
    chordPropRoot = 1,
    chordPropExtension = 2,
    chordPropAlteration = 3,
    chordPropPosition = 4,
    chordPropBass = 5,
    chordPropBegin = 6,
    chordPropEnd = 7
};

/** One entry of a riff's chord track: a tick range [beginTick, endTick) and the chord that
    holds there. Strum blocks take their chord from it; the renderer writes its name as a
    marker. A plain record held by shared pointer from the riff player's chord-block pool.
    Threads: edited on the message thread; read by the generator thread under the riff's
    chord-block read lock. */
struct ChordBlock
{
    std::int32_t beginTick = 0;
    std::int32_t endTick = 0;
    bool selected = false;
    GuitarChord chord;

    /** The plain chord of a triad kind (types 0, 1, 5, 6, 10, 11, 8, 9 for kinds 0..7; 41 for
        any other kind) on a root, over [begin, end). */
    void init (int triadKind, int root, int begin, int end);

    /** A copy from the riff player's chord-block pool (not selected). */
    std::shared_ptr<ChordBlock> clone (VTRiffer& riffer) const;

    /** Chord, begin and end (not the selection). */
    ChordBlock& assignFrom (const ChordBlock& other);

    int getProperty (int id) const noexcept;
    bool hasSameChord (const ChordBlock& other) const noexcept;
    std::int32_t getLength() const noexcept { return endTick - beginTick; }
    bool contains (int tick) const noexcept { return beginTick <= tick && tick < endTick; }
    bool overlaps (int from, int to) const noexcept { return from < endTick && beginTick < to; }
    std::pair<int, int> getRange() const noexcept { return { beginTick, endTick > beginTick ? endTick : beginTick }; }

    /** The chord type of a triad kind's plain chord (41 when there is none). */
    static int plainTypeOfTriad (int triadKind) noexcept;
};
