/*
 * Builds, copies and compares the chord entries of a riff. A new entry starts from a triad kind,
 * which is translated to a chord type through the same selector indices the chord tables give for
 * each type.
 */
#include "riff/ChordBlock.h"

#include "riff/VTRiffer.h"
#include "vocabulary/ChordTables.h"

int ChordBlock::plainTypeOfTriad (int triadKind) noexcept
{
    if (triadKind < 0 || triadKind >= 8)
        return userChordType;
    // Types are tried in ascending order and the first match wins, so reordering the chord tables
    // can change which type a triad gets.
    for (int t = 0; t < userChordType; ++t)
    {
        const auto s = selectorIndicesForType (t);
        if (s.triad == triadKind && s.extension == 5 && s.alteration == 9)
            return t;
    }
    return userChordType;
}

void ChordBlock::init (int triadKind, int root, int begin, int end)
{
    selected = false;
    chord.set (plainTypeOfTriad (triadKind), root);
    beginTick = begin;
    endTick = end;
}

std::shared_ptr<ChordBlock> ChordBlock::clone (VTRiffer& riffer) const
{
    // Triad and root only serve to obtain a block from the riffer; the full chord and the raw
    // ticks are then copied over whatever it was created with.
    auto copy = riffer.createChordBlock (chord.triadIndex, chord.root, { beginTick, endTick });
    copy->chord.copyFrom (chord);
    copy->beginTick = beginTick;
    copy->endTick = endTick;
    return copy;
}

ChordBlock& ChordBlock::assignFrom (const ChordBlock& other)
{
    chord.copyFrom (other.chord);
    beginTick = other.beginTick;
    endTick = other.endTick;
    return *this;
}

int ChordBlock::getProperty (int id) const noexcept
{
    switch (id)
    {
        case chordPropTriad:      return chord.triadIndex;
        case chordPropRoot:       return chord.root;
        case chordPropExtension:  return chord.extensionIndex;
        case chordPropAlteration: return chord.alterationIndex;
        case chordPropPosition:   return chord.voicingMode;
        case chordPropBass:       return chord.bass;
        case chordPropBegin:      return beginTick;
        case chordPropEnd:        return endTick;
        default:                  return -1;
    }
}

bool ChordBlock::hasSameChord (const ChordBlock& other) const noexcept
{
    // Voicing and tick range are left out, so the same chord played in another position still
    // counts as equal.
    return chord.root == other.chord.root && chord.type == other.chord.type && chord.bass == other.chord.bass;
}
