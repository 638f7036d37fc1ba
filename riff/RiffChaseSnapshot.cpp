/*
 * Converts lane values to MIDI numbers, looks up notes and controller values in flat arrays, and
 * passes snapshots between two sides through atomic pointers. publish places a snapshot in
 * pending; takeOver makes it active and parks the former one in retired, where the next publish
 * deletes it. takeOver itself therefore frees nothing.
 */
#include "riff/RiffChaseSnapshot.h"

#include <algorithm>
#include <cmath>

int riffBendToMidi (float value, bool snapCentre) noexcept
{
    if (! std::isfinite (value))
        return 8192;
    if (snapCentre && std::round (value) == 0.0f)
        return 8192;
    // 50 gives 12287.5, cut to 12287.
    const float v = value * 81.91f + 8192.0f;
    return v <= 0.0f ? 0 : (v >= 16383.0f ? 16383 : (int) v);
}

int riffControllerToMidi (float value) noexcept
{
    if (! std::isfinite (value) || value <= 0.0f)
        return 0;
    return value >= 127.0f ? 127 : (int) value;
}

int RiffChaseData::findNextNote (int tick, int lengthTicks) const noexcept
{
    // Needs notes sorted by tick; a note at the tick itself counts, one at or past the length does
    // not.
    auto it = std::lower_bound (notes.begin(), notes.end(), tick,
                                [] (const NoteEntry& e, int t) { return e.tick < t; });
    if (it == notes.end() || it->tick >= lengthTicks)
        return -1;
    return (int) (it - notes.begin());
}

// Follows the same cases as MidiController::getValueAt; the lane's slice of points must be sorted
// by tick.
int RiffChaseData::valueAt (const Lane& lane, int tick) const noexcept
{
    if (lane.numPoints <= 0)
        return -1;

    const auto* first = points.data() + lane.firstPoint;
    const auto* last = first + lane.numPoints;
    const auto toMidi = [&lane] (float v, bool snap)
    {
        return lane.lane == 0 ? riffBendToMidi (v, snap) : riffControllerToMidi (v);
    };

    const auto* p = std::lower_bound (first, last, tick, [] (const Point& q, int t) { return q.tick < t; });
    if (p == last)
        return toMidi ((last - 1)->value, true);
    if (p == first && tick < p->tick)
        return toMidi (0.0f, true);
    if (p->tick == tick)
        return -1;

    const auto& s = *(p - 1);
    if (s.curveType == 0)
        return toMidi (s.value, true);
    if (s.curveType != 1)
        return -1;

    const float f = (float) (tick - s.tick) / (float) (p->tick - s.tick);
    const float g = 1.0f - f;
    return toMidi (3.0f * (f * f * g + g * g * f) * s.anchorValue + g * g * g * s.value + f * f * f * p->value, true);
}

//==============================================================================
RiffChaseSnapshotExchange::~RiffChaseSnapshotExchange()
{
    delete pending.exchange (nullptr);
    delete retired.exchange (nullptr);
    delete active;
}

void RiffChaseSnapshotExchange::publish (std::unique_ptr<RiffChaseData> snapshot)
{
    // Emptying retired lets the next takeOver proceed; a pending snapshot not yet taken is
    // replaced and deleted.
    delete retired.exchange (nullptr);
    delete pending.exchange (snapshot.release());
}

bool RiffChaseSnapshotExchange::takeOver() noexcept
{
    // While retired is occupied, storing active there would lose a snapshot, so the new one waits
    // in pending.
    if (retired.load() != nullptr)
        return false;
    auto* next = pending.exchange (nullptr);
    if (next == nullptr)
        return false;
    retired.store (active);
    active = next;
    return true;
}
