/*
 * Shared calculations behind the undoable riff edits: which note kinds to mark dirty, which string
 * takes a pitch or a natural harmonic, how long a strum block must be, and which lanes need their
 * overlap index rebuilt. The functions in riffEdit hold no state of their own. The strum floor
 * flows from minStrumLength into fittedStrumEnd, while a StrumBlockRows gathers lanes through add
 * before rebuild walks them.
 */
#include "riff/edits/VTUndoableAction.h"

#include <algorithm>
#include <cmath>

GroupNotesActionBase::GroupNotesActionBase (std::vector<RiffNotePtr> groupNotes)
    : notes (std::move (groupNotes))
{
    // The set collapses repeats, so a group of many tone notes still marks its kind dirty once.
    // Each pointer is dereferenced and must not be null.
    for (const auto& n : notes)
        noteKinds.insert (n->elementType);
}

void GroupNotesActionBase::markDirtyForKinds (VTRiffer& riffer) const
{
    for (int kind : noteKinds)   // ascending: a std::set is ordered
        riffer.markDirty (kind);
}

namespace riffEdit
{
namespace
{
// Pitch index 2..34 -> string of the natural harmonic, and the alternative string.
constexpr std::array<std::int8_t, 33> harmonicFirst {
    0, 0, 0, 1, 1, 1, 0, 0, 0, 2, 2, 2, 1, 1, 3, 3, 0,
    2, 2, 4, 4, 1, 3, 3, 5, 5, 4, 3, 3, 2, 2, 5, 5 };
constexpr std::array<std::int8_t, 33> harmonicAlt {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, 1,
    1, -1, 0, -1, 2, 2, -1, 1, -1, 2, -1, -1, -1, -1, 4, -1 };
} // namespace

int openPitch (const VTRiffer& riffer, int string) noexcept
{
    return string >= 0 && string <= 5 ? riffer.getOpenStringPitch (string) : 40;
}

TickRange unionOf (const TickRange& a, const TickRange& b) noexcept
{
    const int begin = std::min (a.begin, b.begin);
    // Including begin keeps the result from running backwards: {10, 4} and {20, 6} give {10, 10}.
    return { begin, std::max ({ a.end, b.end, begin }) };
}

int harmonicString (int pitchIndex) noexcept
{
    // The table starts at pitch index 2, so 2 reads entry 0 and 34 reads entry 32.
    return pitchIndex >= 2 && pitchIndex <= 34 ? harmonicFirst[(size_t) (pitchIndex - 2)] : -1;
}

int harmonicAltString (int pitchIndex) noexcept
{
    return pitchIndex >= 2 && pitchIndex <= 34 ? harmonicAlt[(size_t) (pitchIndex - 2)] : -1;
}

std::pair<int, bool> pickStringForPitch (const VTRiffer& riffer, const VTRiffNote& note, int midi)
{
    const int s = note.getString();
    auto playableOn = [&] (int t) { return riffer.isPlayablePosition (t, midi - openPitch (riffer, t), false); };

    int chosen = s;
    if (midi < openPitch (riffer, s))
    {
        // String 0 is the fallback when no lower string can play the pitch; the search tries the
        // nearest string first.
        chosen = 0;
        for (int t = s - 1; t >= 0; --t)
            if (playableOn (t)) { chosen = t; break; }
    }
    else if (! playableOn (s))
    {
        chosen = 5;
        for (int t = s + 1; t <= 5; ++t)
            if (playableOn (t)) { chosen = t; break; }
    }
    return { chosen, chosen != s };
}

int minStrumLength (int strumTimeMs, float tempo, int denominator) noexcept
{
    const int ticksPerBeat = 1920 / (denominator > 0 ? denominator : 4);
    // At tempo 120, denominator 4 and 50 ms this is 480 * 2 * 0.05 + 10 = 58 ticks.
    const float ticks = (float) ticksPerBeat * (tempo / 60.0f) * ((float) strumTimeMs * 0.001f) + 10.0f;
    // Converting NaN or an oversized float to int is undefined, so such input yields just the
    // 10-tick margin.
    if (! std::isfinite (ticks) || ticks > 1.0e9f || ticks < -1.0e9f)
        return 10;
    return (int) ticks;
}

int fittedStrumEnd (const VTRiffStrumBlock& block, int strumTimeMs, float tempo, int denominator) noexcept
{
    const int floor = minStrumLength (strumTimeMs, tempo, denominator);
    // With a floor of 58, a block at 0..40 ends at 58 and one at 0..100 keeps its end.
    return block.endTick - block.startTick >= floor ? block.endTick : block.startTick + floor;
}

void StrumBlockRows::add (const VTRiffStrumBlock& block)
{
    // Clamping to 0..46 keeps a pitch outside the riff's span from indexing past the pitch lanes.
    auto markPitch = [this] (int from, int to) { for (int k = std::max (0, from); k <= std::min (46, to); ++k) lanes[(size_t) k] = true; };
    auto markString = [this] (int from, int to) { for (int s = std::max (0, from); s <= std::min (5, to); ++s) lanes[(size_t) (riffLanes::firstStringLane + s)] = true; };

    switch (block.getStrumType())
    {
        case VTRiffStrumBlock::typeDown:
        case VTRiffStrumBlock::typeUp:
        {
            const auto& notes = block.getGeneratedNotes();
            markPitch (block.getMinPitch(), block.getMaxPitch());
            // Without generated notes the strings are unknown, so all six are marked. Otherwise
            // the span counts upward from the first note's string to the last one's.
            if (notes.empty())
                markString (0, 5);
            else
                markString (notes.front()->getString(), notes.back()->getString());
            break;
        }
        case VTRiffStrumBlock::typeMute2: markPitch (4, 4); markString (1, 1); break;
        case VTRiffStrumBlock::typeMute1: markPitch (3, 3); markString (0, 0); break;
        default:                          markPitch (0, 0); markString (0, 0); break;
    }
}

void StrumBlockRows::rebuild (VTRiff& riff) const
{
    for (int lane = 0; lane < riffLanes::numLanes; ++lane)
        if (lanes[(size_t) lane])
            riff.getLane (lane).rebuildOverlaps();
}
} // namespace riffEdit
