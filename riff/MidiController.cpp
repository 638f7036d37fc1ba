/*
 * Keeps automation lanes as vectors of shared points sorted by tick, where a point is also linked
 * to its neighbours and caches the anchor of the curve toward the next one. Edits must keep three
 * things in step: the vector order, the prev/next links, and the anchor of a point whose next
 * point changes. Rendering walks the points under the read lock and leaves number conversion and
 * message bytes to the virtual toMidiValue and makeMessage, so one routine serves bends and
 * controllers. The velocity lane instead lists pointers to notes and strum blocks, and its ordered
 * insertion relies on sortIfNeeded having run before.
 */
#include "riff/MidiController.h"

#include "riff/RiffChaseSnapshot.h"
#include "riff/VTRiff.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
/** float to int by truncation, 0 for values that are not finite, limited to the int range. */
int truncToInt (float v) noexcept
{
    // Casting NaN or an infinity to int is undefined, so they are caught before the limit; the
    // limit then keeps large finite values castable.
    if (! std::isfinite (v))
        return 0;
    return (int) juce::jlimit (-2.0e9f, 2.0e9f, v);
}

bool tickLess (const ControlPointPtr& p, int tick) { return p->tick < tick; }
} // namespace

juce::String getControllerLaneName (int laneIndex)
{
    if (laneIndex == riffControllerLanes::velocity)
        return "Velocity";
    // The velocity lane is -1, so it has to be answered before this range check, which gives an
    // empty name for other numbers outside the table.
    if (laneIndex < 0 || laneIndex >= (int) midiControllerNames.size())
        return {};
    return midiControllerNames[(size_t) laneIndex];
}

//==============================================================================
void ControlPoint::updateAnchor() noexcept
{
    // The last point keeps its old anchor, which has no meaning until a next point is linked. The
    // anchor is a cache: call this again after changing next, either point's tick or value, or the
    // curve proportions.
    if (next == nullptr)
        return;
    const auto a = anchorFor (*next);
    anchorTick = a.first;
    anchorValue = a.second;
}

std::pair<int, float> ControlPoint::anchorFor (const ControlPoint& n) const noexcept
{
    // The proportions place the anchor inside the box between the two points: from (0, 20) to
    // (480, 100) with 0.5 and 0.25 it lies at tick 240, value 40.
    if (curveType == 1)
        return { truncToInt ((float) (n.tick - tick) * curvePointTickProp + (float) tick),
                 (n.value - value) * curvePointValueProp + value };
    // The sum is taken in 64 bits because two large ticks could overflow an int; a stair's anchor
    // sits halfway along its flat line.
    return { (int) (((std::int64_t) tick + n.tick) / 2), value };
}

std::pair<int, float> ControlPoint::bezierPoint (float x) const noexcept
{
    const float u = 1.0f - x;
    // Both inner control points of the cubic are the same anchor, so their two weights merge into
    // w. At x = 0.5, w is 0.75 and each end weighs 0.125; the weights add up to 1 at any x.
    const float w = 3.0f * (u * x * x + u * u * x);
    const float t = w * (float) anchorTick + u * u * u * (float) tick + x * x * x * (float) next->tick;
    const float v = w * anchorValue + u * u * u * value + x * x * x * next->value;
    return { truncToInt (t), v };
}

std::pair<int, float> ControlPoint::getAnchorPosition() const noexcept
{
    if (curveType == 1)
    {
        const float span = (float) (next->tick - tick);
        // The anchor's share of the span picks the curve position of the handle, kept within 0.1
        // to 0.9 so that it stays apart from the end points. Two points at one tick have no span
        // to divide by and use the middle.
        const float x = span != 0.0f ? juce::jlimit (0.1f, 0.9f, (float) (anchorTick - tick) / span) : 0.5f;
        return bezierPoint (x);
    }
    return { truncToInt ((float) ((double) tick + next->tick) * 0.5f), value };
}

bool ControlPoint::hasEditableCurve() const noexcept
{
    // Segments shorter than 4 ticks, or whose values differ by 2 or less, offer no curve to edit.
    return next != nullptr && next->tick >= tick + 4 && std::abs (value - next->value) > 2.0f;
}

//==============================================================================
MidiController::MidiController (int lane)
    : laneIndex (lane), ccNumber (lane - 1),
      minValue (lane == 0 ? -100.0f : 0.0f), maxValue (lane == 0 ? 100.0f : 127.0f)
{
}

// The pointers are copied, not the points: both lanes then refer to the same ControlPoint objects,
// so their ticks, values and links are shared too. Only this lane is locked, so the other must not
// change meanwhile.
MidiController& MidiController::operator= (const MidiController& other)
{
    if (this == &other)
        return *this;
    const juce::ScopedWriteLock sl (lock);
    points = other.points;
    laneIndex = other.laneIndex;
    ccNumber = other.ccNumber;
    minValue = other.minValue;
    maxValue = other.maxValue;
    return *this;
}

MidiController& MidiController::operator= (MidiController&& other)
{
    if (this == &other)
        return *this;
    const juce::ScopedWriteLock sl (lock);
    points = std::move (other.points);
    // A moved-from vector has unspecified contents, so it is emptied explicitly. The settings are
    // swapped, which leaves the other lane with a usable number and range.
    other.points.clear();
    std::swap (laneIndex, other.laneIndex);
    std::swap (ccNumber, other.ccNumber);
    std::swap (minValue, other.minValue);
    std::swap (maxValue, other.maxValue);
    return *this;
}

// First point at or after the tick, found by binary search; this holds only while the vector is
// sorted by tick.
std::vector<ControlPointPtr>::const_iterator MidiController::lowerBound (int tick) const
{
    return std::lower_bound (points.begin(), points.end(), tick, tickLess);
}

std::vector<ControlPointPtr>::const_iterator MidiController::findPoint (const ControlPoint* point) const
{
    if (point == nullptr)
        return points.end();
    // Several points can share a tick, so the search jumps to the first of them and compares
    // addresses. It relies on the point's current tick being the one it was sorted under: a tick
    // changed in place makes the point unfindable.
    for (auto it = lowerBound (point->tick); it != points.end() && (*it)->tick == point->tick; ++it)
        if (it->get() == point)
            return it;
    return points.end();
}

ControlPointPtr MidiController::getNextPoint (const ControlPoint* point) const
{
    // The neighbour comes from the vector rather than the next link, so a point that is not in the
    // lane gives null, as does the last one.
    auto it = findPoint (point);
    if (it == points.end() || it + 1 == points.end())
        return {};
    return *(it + 1);
}

ControlPointPtr MidiController::getPreviousPoint (const ControlPoint* point) const
{
    auto it = findPoint (point);
    if (it == points.end() || it == points.begin())
        return {};
    return *(it - 1);
}

std::vector<ControlPointPtr> MidiController::getPointsInTickRange (int from, int to) const
{
    std::vector<ControlPointPtr> result;
    // Both ends are included: 0 to 480 returns points at 0 and at 480.
    for (auto it = lowerBound (from); it != points.end() && (*it)->tick <= to; ++it)
        result.push_back (*it);
    return result;
}

std::vector<ControlPointPtr> MidiController::getPointsInRange (std::pair<int, int> ticks, std::pair<float, float> values) const
{
    std::vector<ControlPointPtr> result;
    // The tick range and the value range both include their ends.
    for (auto it = lowerBound (ticks.first); it != points.end() && (*it)->tick <= ticks.second; ++it)
        if ((*it)->value >= values.first && (*it)->value <= values.second)
            result.push_back (*it);
    return result;
}

//==============================================================================
void MidiController::insertPoint (const ControlPointPtr& point)
{
    if (point == nullptr)
        return;

    if (points.empty())
    {
        // A point reused from elsewhere may still carry links, so they are cleared. Without a next
        // point there is no anchor to refresh.
        point->prev = point->next = nullptr;
        const juce::ScopedWriteLock sl (lock);
        points.push_back (point);
        return;
    }

    const juce::ScopedWriteLock sl (lock);
    // upper_bound skips the points at the same tick: with ticks 0, 480, 480, 960, a new point at
    // 480 gets index 3.
    auto pos = std::upper_bound (points.begin(), points.end(), point->tick,
                                 [] (int t, const ControlPointPtr& p) { return t < p->tick; });
    ControlPoint* before = pos == points.begin() ? nullptr : (pos - 1)->get();
    ControlPoint* after = pos == points.end() ? nullptr : pos->get();

    point->prev = before;
    point->next = after;
    if (before != nullptr)
        before->next = point.get();
    if (after != nullptr)
        after->prev = point.get();

    // An anchor depends on its own point and the next one, so just the new point and the one
    // before it need refreshing; this must follow the relinking.
    point->updateAnchor();
    if (before != nullptr)
        before->updateAnchor();
    // The insertion comes last because it invalidates pos; before and after point to the records
    // themselves and are unaffected.
    points.insert (pos, point);
}

// The run goes in as one block, ahead of lane points at its first tick, whereas insertPoint goes
// behind them. To keep the lane sorted, the run's last tick must not exceed the tick of the point
// that will follow it.
void MidiController::insertPoints (const std::vector<ControlPointPtr>& run)
{
    if (run.empty())
        return;

    const juce::ScopedWriteLock sl (lock);
    auto pos = lowerBound (run.front()->tick);
    // An index is kept because the search returns a const iterator and the neighbours are read by
    // position; it is turned back into an iterator for the insertion.
    const auto index = pos - points.begin();
    ControlPoint* before = index == 0 ? nullptr : points[(size_t) index - 1].get();
    ControlPoint* after = (size_t) index < points.size() ? points[(size_t) index].get() : nullptr;

    // Only the outer links of the run are set here; its inner links must already be right.
    run.front()->prev = before;
    run.back()->next = after;
    if (before != nullptr)
        before->next = run.front().get();
    if (after != nullptr)
        after->prev = run.back().get();

    // The point before the run now leads to the run's first point, and the run's last point may
    // have gained a next, so both need new anchors.
    if (before != nullptr)
        before->updateAnchor();
    for (auto& p : run)
        p->updateAnchor();
    points.insert (points.begin() + index, run.begin(), run.end());
}

void MidiController::removePoint (const ControlPoint* point)
{
    // A null pointer or a point that is not in this lane finds nothing, and the lane stays
    // unchanged.
    auto it = findPoint (point);
    if (it == points.end())
        return;

    const juce::ScopedWriteLock sl (lock);
    ControlPoint* p = it->get();
    if (p->prev != nullptr)
    {
        // The point before now curves toward the one after the gap, so its anchor is computed from
        // that new pair.
        p->prev->next = p->next;
        p->prev->updateAnchor();
    }
    if (p->next != nullptr)
        p->next->prev = p->prev;
    // The caller may still hold the point, so it must not keep raw pointers to neighbours that can
    // go away later. The links are cleared before erase because that may drop the last reference.
    p->prev = p->next = nullptr;
    points.erase (it);
}

void MidiController::removePoints (const std::vector<ControlPointPtr>& gone)
{
    if (gone.empty() || points.empty())
        return;
    // A set of addresses makes the membership test constant on average, so removing many points
    // stays one pass over the lane instead of a search for each. Listed points from elsewhere
    // match nothing.
    std::unordered_set<const ControlPoint*> wanted;
    wanted.reserve (gone.size());
    for (const auto& p : gone)
        wanted.insert (p.get());
    const auto isGone = [&wanted] (const ControlPointPtr& p) { return wanted.count (p.get()) != 0; };

    const juce::ScopedWriteLock sl (lock);
    const auto firstGone = std::find_if (points.begin(), points.end(), isGone);
    if (firstGone == points.end())
        return;
    // The links are cleared before remove_if, since it moves the pointers and leaves the tail with
    // unspecified contents.
    for (auto it = firstGone; it != points.end(); ++it)
        if (isGone (*it))
            (*it)->prev = (*it)->next = nullptr;
    points.erase (std::remove_if (firstGone, points.end(), isGone), points.end());
    // The links are rebuilt from the vector order, while an anchor is recomputed only where next
    // has changed. Removing B and C from A, B, C, D refreshes A alone.
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto* p = points[i].get();
        auto* following = i + 1 < points.size() ? points[i + 1].get() : nullptr;
        p->prev = i > 0 ? points[i - 1].get() : nullptr;
        if (p->next != following)
        {
            p->next = following;
            p->updateAnchor();
        }
    }
}

void MidiController::removePointsInRange (int from, int to)
{
    const juce::ScopedWriteLock sl (lock);
    // Both ends are included, and a range with from above to selects nothing.
    auto first = lowerBound (from);
    auto last = first;
    while (last != points.end() && (*last)->tick <= to)
        ++last;
    if (first == last)
        return;

    // The two survivors around the gap are noted before the erase, which invalidates the
    // iterators.
    ControlPoint* before = first == points.cbegin() ? nullptr : (first - 1)->get();
    ControlPoint* after = last == points.cend() ? nullptr : last->get();
    for (auto it = first; it != last; ++it)
        (*it)->prev = (*it)->next = nullptr;
    if (before != nullptr)
        before->next = after;
    if (after != nullptr)
        after->prev = before;
    // If the range reached the end of the lane, next is null here and the anchor stays as it was.
    if (before != nullptr)
        before->updateAnchor();
    points.erase (first, last);
}

void MidiController::relocatePoint (const ControlPoint* point, int tick, bool afterEqualTicks)
{
    // The lookup uses the point's old tick, so callers must leave the tick alone and let this
    // method change it.
    auto it = findPoint (point);
    if (it == points.end())
        return;

    const juce::ScopedWriteLock sl (lock);
    const auto from = it - points.cbegin();
    // This copy of the shared pointer keeps the point alive once its entry is erased.
    ControlPointPtr moving = points[(size_t) from];
    if (moving->prev != nullptr)
    {
        moving->prev->next = moving->next;
        moving->prev->updateAnchor();
    }
    if (moving->next != nullptr)
        moving->next->prev = moving->prev;
    // The point leaves the vector before its tick changes, so the search below runs over a sorted
    // sequence that does not contain it.
    points.erase (points.begin() + from);

    moving->tick = tick;
    // With ticks 0, 480, 960, moving the last to 480 with afterEqualTicks puts it behind the
    // existing 480; moving the first to 480 without it puts it ahead.
    auto pos = afterEqualTicks
        ? std::upper_bound (points.begin(), points.end(), tick, [] (int t, const ControlPointPtr& p) { return t < p->tick; })
        : std::lower_bound (points.begin(), points.end(), tick, [] (const ControlPointPtr& p, int t) { return p->tick < t; });
    ControlPoint* before = pos == points.begin() ? nullptr : (pos - 1)->get();
    ControlPoint* after = pos == points.end() ? nullptr : pos->get();
    moving->prev = before;
    moving->next = after;
    if (before != nullptr)
        before->next = moving.get();
    if (after != nullptr)
        after->prev = moving.get();
    points.insert (pos, moving);

    // The anchors at the new place wait until the tick and both links are final.
    if (before != nullptr)
        before->updateAnchor();
    moving->updateAnchor();
}

float MidiController::snapValue (float v) const noexcept
{
    if (! std::isfinite (v))
        v = minValue;
    v = juce::jlimit (minValue, maxValue, v);
    // Eight steps give nine levels. A bend lane has steps of 25: 30 lies 5.2 steps above -100,
    // rounds to 5 and becomes 25. A controller lane has steps of 15.875.
    const float step = (maxValue - minValue) / 8.0f;
    const float k = std::round ((v - minValue) / step);
    return minValue + k * step;
}

int MidiController::getValueAt (int tick) const noexcept
{
    if (points.empty())
        return -1;

    auto it = lowerBound (tick);
    // Past the last point its value holds, whatever its curve type, since there is nothing to
    // curve toward.
    if (it == points.end())
        return toMidiValue (points.back()->value, true);
    const ControlPoint& p = **it;
    if (it == points.begin() && tick < p.tick)
        return toMidiValue (0.0f, true);
    if (p.tick == tick)
        return -1;

    // Here the tick lies strictly between two points, so it - 1 exists and the division below has
    // a positive divisor. Where several points share the earlier tick, the last of them counts.
    const ControlPoint& s = **(it - 1);
    if (s.curveType == 0)
        return toMidiValue (s.value, true);
    if (s.curveType != 1)
        return -1;

    // The share of the tick span serves directly as the curve parameter, so anchorTick plays no
    // part. On a controller lane, from 0 to 100 with anchor value 20, the middle gives 0.75 * 20 +
    // 0.125 * 100 = 27.5, sent as 27.
    const float f = (float) (tick - s.tick) / (float) (p.tick - s.tick);
    const float g = 1.0f - f;
    const float v = 3.0f * (f * f * g + g * g * f) * s.anchorValue + g * g * g * s.value + f * f * f * p.value;
    return toMidiValue (v, true);
}

void MidiController::renderToMidi (std::vector<TimedMessage>& events) const
{
    auto append = [&events] (const juce::MidiMessage& m, int tick)
    {
        events.emplace_back (m.withTimeStamp ((double) tick));
    };
    // The lane's kind and range belong to the points: a copy of a whole riff replaces them
    // together under the write lock while this thread renders.
    const juce::ScopedReadLock sl (lock);
    // The resting value is 85 for expression, 8192 for bend and 0 for the other controllers.
    const int defaultValue = laneIndex == riffControllerLanes::expression ? 85 : toMidiValue (0.0f, true);
    if (points.empty())
    {
        // An empty lane still states its resting value at tick 0 for these three; other empty
        // lanes send nothing.
        if (laneIndex == riffControllerLanes::bend || laneIndex == riffControllerLanes::modulation
            || laneIndex == riffControllerLanes::expression)
            append (makeMessage (defaultValue, 1), 0);
        return;
    }

    // Any lane with points gets a value at tick 0, so the stretch before its first point is
    // defined.
    if (points.front()->tick != 0)
        append (makeMessage (defaultValue, 1), 0);

    for (const auto& p : points)
    {
        const int m = toMidiValue (p->value, true);
        append (makeMessage (m, 1), p->tick);
        // Ends that round to the same value get no samples between them. The next point sends its
        // own message on its turn, so the segment need not include it.
        if (p->next != nullptr && p->curveType == 1 && std::round (p->next->value) != std::round (p->value))
            renderCurveSegment (*p, m, events);
    }
}

void MidiController::renderCurveSegment (const ControlPoint& p, int firstValue, std::vector<TimedMessage>& events) const
{
    const ControlPoint& n = *p.next;
    // A span of 480 ticks gives 1 / 47, so samples come roughly 10 ticks apart. Spans up to 20
    // give a step of 1 or more, an infinite or a negative one, and the negated test turns these
    // and NaN away, leaving just the end points.
    float step = 1.0f / ((float) ((double) n.tick - p.tick) / 10.0f - 1.0f);
    if (! (step > 0.0f && step < 1.0f))
        return;

    // Segments longer than any riff (over ten million ticks, from a damaged file) are
    // sampled more coarsely, so one lane cannot hold the generator for seconds.
    constexpr float finestStep = 1.0f / (float) (1 << 20);
    step = std::max (step, finestStep);

    // The running sum is single precision on purpose (its samples are the lane's sound), but
    // on long segments adding a tiny step to t stops changing t: the count bounds the loop.
    const double exactCount = 1.0 / (double) step;
    // At the finest step this allows 1048577 rounds; otherwise t normally reaches 1 and ends the
    // loop.
    const auto maxSamples = (std::int64_t) exactCount + 1;
    int last = firstValue;
    float t = step;
    for (std::int64_t k = 0; k < maxSamples && t < 1.0f; ++k, t += step)
    {
        const float u = 1.0f - t;
        const float w = 3.0f * (u * t * t + u * u * t);
        // Ticks follow the curve as well, so an anchor off the middle bunches the samples toward
        // one side.
        const int tick = truncToInt ((float) p.anchorTick * w + (float) p.tick * u * u * u + (float) n.tick * t * t * t);
        const float value = w * p.anchorValue + u * u * u * p.value + t * t * t * n.value;
        // No centre snapping here, so a bend gliding through 0 keeps its fine steps: 0.4 gives
        // 8224, not 8192.
        const int c = toMidiValue (value, false);
        // Only changes are sent; the comparison starts from the value the segment's first point
        // has already sent.
        if (c != last)
        {
            events.emplace_back (makeMessage (c, 1).withTimeStamp ((double) tick));
            last = c;
        }
    }
}

//==============================================================================
int BendController::toMidiValue (float value, bool snapCentre) const noexcept
{
    // The chase snapshot converts through the same function, so both agree on a bend's number.
    return riffBendToMidi (value, snapCentre);
}

juce::MidiMessage BendController::makeMessage (int midiValue, int channel) const
{
    const int c = juce::jlimit (0, 15, channel - 1);
    // Pitch bend carries 14 bits, the low seven first: 8192 goes out as 0 and 64. Channels 1 to 16
    // become 0 to 15 in the status byte.
    return juce::MidiMessage (0xE0 | c, midiValue & 0x7F, (midiValue >> 7) & 0x7F);
}

// Controllers have no centre, so the snapping flag is ignored.
int CCController::toMidiValue (float value, bool) const noexcept
{
    return riffControllerToMidi (value);
}

juce::MidiMessage CCController::makeMessage (int midiValue, int channel) const
{
    const int c = juce::jlimit (0, 15, channel - 1);
    return juce::MidiMessage (0xB0 | c, ccNumber & 0x7F, midiValue & 0x7F);
}

//==============================================================================
NoteOnVelocityController::NoteOnVelocityController() : MidiController (riffControllerLanes::velocity)
{
    ccNumber = -2;
}

// Copies the list and its sort flag, not the base lane's points or settings. The pointers do not
// own: they still name the elements the source listed.
NoteOnVelocityController& NoteOnVelocityController::operator= (const NoteOnVelocityController& other)
{
    elements = other.elements;
    needsSort = other.needsSort;
    return *this;
}

NoteOnVelocityController& NoteOnVelocityController::operator= (NoteOnVelocityController&& other)
{
    elements = std::move (other.elements);
    other.elements.clear();
    std::swap (needsSort, other.needsSort);
    return *this;
}

// The list borrows raw pointers from the riff, so it must be rebuilt or trimmed when the riff
// drops an element. Elements arrive lane by lane, hence the sort flag.
void NoteOnVelocityController::rebuild (const VTRiff& riff)
{
    elements.clear();
    for (int lane = 0; lane <= riffLanes::fxLane; ++lane)
        for (const auto& note : riff.getLane (lane).getNotes())
            elements.push_back (note.get());
    for (const auto& block : riff.getStrumBlocks())
        elements.push_back (block.get());
    needsSort = true;
}

void NoteOnVelocityController::sortIfNeeded()
{
    if (! needsSort)
        return;
    // Elements equal in start and velocity keep their present order, so repeated sorts do not
    // shuffle them.
    std::stable_sort (elements.begin(), elements.end(), [] (const VTRiffElementBase* a, const VTRiffElementBase* b)
    {
        return a->startTick != b->startTick ? a->startTick < b->startTick : a->velocity > b->velocity;
    });
    needsSort = false;
}

// The binary search needs a sorted list, so sortIfNeeded has to run first if the flag is set. An
// element already listed under its start tick is not added twice.
void NoteOnVelocityController::insertElement (VTRiffElementBase* e)
{
    auto it = std::lower_bound (elements.begin(), elements.end(), e->startTick,
                                [] (const VTRiffElementBase* x, int t) { return x->startTick < t; });
    for (auto j = it; j != elements.end() && (*j)->startTick == e->startTick; ++j)
        if (*j == e)
            return;
    // Among velocities 100, 80, 60 at one tick, a new 80 goes between 80 and 60.
    while (it != elements.end() && (*it)->startTick == e->startTick && (*it)->velocity >= e->velocity)
        ++it;
    elements.insert (it, e);
}

void NoteOnVelocityController::removeElement (const VTRiffElementBase* e)
{
    // A linear search by address works even if the list is unsorted or the element's start has
    // changed.
    auto it = std::find (elements.begin(), elements.end(), e);
    if (it != elements.end())
        elements.erase (it);
}

std::vector<VTRiffElementBase*> NoteOnVelocityController::getElementsInTickRange (float from, float to) const
{
    std::vector<VTRiffElementBase*> result;
    const int lo = truncToInt (from);
    // Scans the whole list, so it needs no sorting, but the result keeps the list's order. The
    // lower end is cut to a whole tick: from 100.7 includes an element at 100.
    for (auto* e : elements)
        if (e->startTick >= lo && (float) e->startTick <= to)
            result.push_back (e);
    return result;
}

std::vector<VTRiffElementBase*> NoteOnVelocityController::getElementsInRect (std::pair<float, float> ticks, std::pair<int, int> values) const
{
    std::vector<VTRiffElementBase*> result;
    // Unlike the ticks, the velocity range leaves out its upper end.
    for (auto* e : getElementsInTickRange (ticks.first, ticks.second))
        if (e->velocity >= values.first && e->velocity < values.second)
            result.push_back (e);
    return result;
}

VTRiffElementBase* NoteOnVelocityController::pickElementAt (std::pair<float, float> ticks) const
{
    const auto found = getElementsInTickRange (ticks.first, ticks.second);
    if (found.empty())
        return nullptr;
    // A sole candidate wins outright, and so does a selected first one, without comparing
    // distances.
    if (found.size() == 1 || found.front()->selected)
        return found.front();

    // Once anything in range is selected, unselected elements no longer compete.
    const bool anySelected = std::any_of (found.begin(), found.end(), [] (auto* e) { return e->selected; });
    const float middle = (ticks.first + ticks.second) * 0.5f;
    VTRiffElementBase* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* e : found)
    {
        if (anySelected && ! e->selected)
            continue;
        const float d = std::abs ((float) e->startTick - middle);
        // For 90 to 110 the middle is 100, so an element at 103 beats one at 94. A tie keeps the
        // earlier one in the list.
        if (best == nullptr || d < bestDistance)
        {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}
