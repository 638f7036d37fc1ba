// The automatic modulation curve: for each long enough fretted note of the selection, a
// modulation-wheel envelope that rises after the note starts, holds a depth chosen from the
// velocity and falls back to 0 before the note ends.

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <random>

namespace
{
// Lane 0 is the bend lane, so the lane of a MIDI controller is its number plus one.
constexpr int modulationLane = 2;   // MIDI controller 1
constexpr int legatoPart = 7;       // the articulation of a record after a legato transition
// Ascending depths, indexed by makeCurve with the velocity scaled to 0..11. varyModulationDepth
// treats 15, 20, 110 and 120 as special cases, so a change of the end values here has to be
// matched there.
constexpr std::array<int, 12> depthTable { 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 };

struct NoteRecord
{
    // begin and end shrink when a record is split or trimmed; noteLength keeps the length of the
    // whole note, so a part is still judged by the note it came from.
    int begin = 0, end = 0, velocity = 0, articulation = 0, pitchIndex = 0, stringIndex = 0, noteLength = 0;
};

struct CurveRecord
{
    int begin = 0, end = 0, riseEnd = 0, fallStart = 0, depth = 0;
};

// The function-local static is handed out by reference so the setter can replace it; it stays
// empty until then.
std::function<std::uint32_t()>& randomSource()
{
    static std::function<std::uint32_t()> source;
    return source;
}

std::uint32_t drawRandomWord()
{
    // An empty std::function tests false, which leads to the built-in generator, seeded once on
    // its first use.
    if (auto& source = randomSource())
        return source();
    static std::mt19937 generator { std::random_device {}() };
    return (std::uint32_t) generator();
}

// Flattens the string lanes into one list ordered by start, splits notes at legato transitions,
// then trims overlaps so that neighbouring records follow each other in time.
std::vector<NoteRecord> makeRecords (const VTRiff& riff)
{
    std::vector<NoteRecord> records;
    for (int lane = riffLanes::firstStringLane; lane < riffLanes::numLanes; ++lane)
        for (const auto& n : riff.getLane (lane).getNotes())
            if (! n->muted)
                records.push_back ({ n->startTick, std::max (n->startTick, n->endTick), n->velocity,
                                     n->getProperty (notePropArticulation), n->getPitchIndex(), n->getString(),
                                     n->endTick - n->startTick });
    auto byBegin = [] (const NoteRecord& a, const NoteRecord& b) { return a.begin < b.begin; };
    std::stable_sort (records.begin(), records.end(), byBegin);

    // A legato transition inside a note starts a new part of it.
    const auto& legato = riff.getLane (riffLanes::legatoLane).getNotes();
    bool inserted = false;
    // Only the first transition strictly inside a record splits it; the second part lands at i + 1
    // and is examined next. A note 0..960 with transitions at 480 and 720 becomes 0..480, then
    // 480..960, which is split again at 720.
    for (size_t i = 0; i < records.size(); ++i)
    {
        for (const auto& n : legato)
        {
            if (n->muted || n->startTick <= records[i].begin || n->startTick >= records[i].end)
                continue;
            auto part = records[i];
            part.begin = n->startTick;
            part.articulation = legatoPart;
            records[i].end = n->startTick;
            records.insert (records.begin() + (std::ptrdiff_t) i + 1, part);
            inserted = true;
            break;
        }
    }
    // A new part sits directly behind its note, possibly ahead of records that begin earlier, and
    // the overlap pass below compares neighbours only.
    if (inserted)
        std::stable_sort (records.begin(), records.end(), byBegin);

    for (size_t i = 1; i < records.size(); ++i)
    {
        auto& p = records[i - 1];
        auto& r = records[i];
        // The earlier record gives way. For a chord of three notes at 0..960 the first two end at
        // 0 and are later dropped for their zero span, so the chord yields a single curve.
        if (r.begin < p.end && p.begin < r.end)
        {
            p.end = r.begin;
            // An overlap on one string carries the articulation forward, including legatoPart,
            // which generateAutoModCurve rejects.
            if (r.stringIndex == p.stringIndex)
                r.articulation = p.articulation;
        }
    }
    return records;
}

// Compares time only: a selected note on another string counts as well. The max lets a note
// without length match when it starts strictly inside the record.
bool selectionOverlaps (const std::vector<RiffNotePtr>& selected, const NoteRecord& r)
{
    return std::any_of (selected.begin(), selected.end(), [&r] (const RiffNotePtr& n)
                        { return n->startTick < r.end && r.begin < std::max (n->startTick, n->endTick); });
}

// Expects a span above 240, as the caller ensures; then riseEnd lies before fallStart in every
// bracket. A span of 600 takes margin 120: rise over the first 120 ticks, hold for 360, fall over
// the last 120.
CurveRecord makeCurve (const NoteRecord& r)
{
    const int span = r.end - r.begin;
    const int margin = span < 480 ? 60 : (span < 960 ? 120 : (span < 1440 ? 360 : 480));
    // The velocity times 12/128 picks the depth: 64 gives index 6 and depth 70, while 127 gives
    // 11.9, rounds to 12 and is clamped to 11, depth 120.
    const float index = (float) r.velocity * 12.0f * 0.0078125f;
    const int depthIndex = juce::jlimit (0, 11, (int) std::round (index));
    return { r.begin, r.end, r.begin + margin, r.end - margin, depthTable[(size_t) depthIndex] };
}
} // namespace

namespace riffEdit
{
int randomUpTo (int n)
{
    const auto word = drawRandomWord();
    // Tested before the modulo because n = -1 would make the divisor zero. For other n the result
    // is 0..n inclusive.
    if (n < 0)
        return (int) word;
    return (int) (word % (std::uint32_t) (n + 1));
}

void setAutoModRandomSource (std::function<std::uint32_t()> source)
{
    randomSource() = std::move (source);
}

// Returns a depth different from the one given. The four cases near the ends of the table have
// their own choices; the rest move by 10 or 20 either way, with 15 as the floor: 30 - 20 = 10
// becomes 15.
int varyModulationDepth (int depth)
{
    switch (depth)
    {
        case 15:  return randomUpTo (1) == 0 ? 20 : 30;
        case 20:  { const int k = randomUpTo (2); return k == 0 ? 15 : (k == 1 ? 30 : 40); }
        case 110: return randomUpTo (1) == 0 ? 100 : 90;
        case 120: return randomUpTo (1) == 0 ? 110 : 100;
        default:  break;
    }
    static constexpr std::array<int, 4> steps { -20, -10, 10, 20 };
    return std::max (15, depth + steps[(size_t) randomUpTo (3)]);
}
} // namespace riffEdit

void RiffEditModel::generateAutoModCurve (const std::vector<RiffNotePtr>& selected, const std::vector<TickRange>& ranges)
{
    if (selected.empty())
        return;
    std::vector<CurveRecord> curves;
    for (const auto& r : makeRecords (riff))
    {
        // Drops legato parts, parts of notes shorter than 480 ticks, and parts that splitting or
        // trimming left with 240 ticks or less.
        if (r.articulation > 6 || r.noteLength < 480 || r.end - r.begin <= 240 || ! selectionOverlaps (selected, r))
            continue;
        const int open = r.stringIndex >= 0 && r.stringIndex < 6 ? riffer.getOpenStringPitch (r.stringIndex) : 40;
        if (r.pitchIndex + riffLanes::lowestPitch - open <= 0)
            continue;   // open strings get no vibrato
        curves.push_back (makeCurve (r));
    }
    // Leaving here, before the deletion, keeps the existing points when no note qualifies.
    if (curves.empty())
        return;

    for (const auto& range : ranges)
        deleteControlPointsInRange (modulationLane, range);
    // Equal neighbours would sound alike, so the earlier one is varied; the last curve keeps the
    // depth its velocity chose.
    for (size_t k = 1; k < curves.size(); ++k)
        if (curves[k - 1].depth == curves[k].depth)
            curves[k - 1].depth = riffEdit::varyModulationDepth (curves[k - 1].depth);

    for (const auto& c : curves)
    {
        const auto depth = (float) c.depth;
        // The closing zero sits at end - 1, so it stays clear of a following curve that begins at
        // this end.
        const auto points = addControlCurve (modulationLane, 1, 0,
                                             { { c.begin, 0.0f }, { c.riseEnd, depth }, { c.fallStart, depth }, { c.end - 1, 0.0f } });
        // The anchors below address points 0 and 2, which have these meanings only when all four
        // points were made.
        if (points.size() != 4)
            continue;
        // The anchors bend the rise and the fall. For a fall from 480 to 599 at depth 70 the
        // anchor goes to tick 547 with value 52.5.
        const int a = (int) ((float) c.begin + 0.65f * (float) (c.riseEnd - c.begin));
        moveCurveAnchor (modulationLane, points[0], a, 0.37f * depth);
        const int b = (int) ((float) c.fallStart + 0.57f * (float) (c.end - 1 - c.fallStart));
        moveCurveAnchor (modulationLane, points[2], b, 0.75f * depth);
    }
}
