/*
 * Draws the preset curves of the controller lane as control points. Note spans are first merged
 * into longer runs; for one run, buildPresetShape picks a builder, which computes ticks and values
 * and hands them to buildShape. That function clears the run, adds the new points and then bends
 * the curve by moving anchors. No transaction is begun here, so the caller must open one before
 * building, and several runs can then share it.
 */
#include "riffeditor/maps/controllerlane/CCPresetShapes.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"

#include <algorithm>
#include <utility>

namespace ccPresets
{
namespace
{
struct ShapePoint
{
    int tick;
    float value;
};

struct Anchor
{
    size_t point;   ///< index into the created points
    int tick;
    float value;
};

int trunc (float v) noexcept { return (int) v; }

/** Replaces the span's points by the curve through `shape`, then places the anchors. */
void buildShape (VTRiffer& riffer, int lane, TickRange range, const std::vector<ShapePoint>& shape,
                 int innerCurveType, const std::vector<Anchor>& anchors)
{
    // A negative lane number, such as velocity's -1, is turned away here as well as one the riff
    // lacks, so no builder needs its own check.
    if (riffer.getRiff().getControllerLane (lane) == nullptr || lane < 0)
        return;
    auto& model = riffer.getEditModel();
    // The old points must go first; deleting after the insertion would remove the new shape too.
    model.deleteControlPointsInRange (lane, range);
    std::vector<std::pair<int, float>> pairs;
    pairs.reserve (shape.size());
    for (const auto& p : shape)
        pairs.emplace_back (p.tick, p.value);
    // Anchors refer to points by their position in the shape, so this relies on the created points
    // coming back in the order of the pairs. The size test below skips an anchor whose point was
    // not created.
    const auto created = model.addControlCurve (lane, innerCurveType, 0, pairs);
    for (const auto& a : anchors)
        if (a.point < created.size())
            model.moveCurveAnchor (lane, created[a.point], a.tick, a.value);
}

float laneMaximum (VTRiffer& riffer, int lane)
{
    const auto* l = riffer.getRiff().getControllerLane (lane);
    // The 0 for a missing lane never reaches a curve, because buildShape returns early for such a
    // lane.
    return l != nullptr ? l->maxValue : 0.0f;
}

/** trunc(start + f x length), in single precision. */
int at (TickRange r, float f) noexcept { return trunc ((float) r.begin + f * (float) (r.end - r.begin)); }
} // namespace

const char* transactionName (int preset) noexcept
{
    // The order must follow the Id enum, since the preset number is the index.
    static const char* const names[numPresets] = { "CC - Auto Mod", "CC - Hold", "CC - Exp1", "CC - Exp2", "CC - Bend", "CC - Release" };
    return preset >= 0 && preset < numPresets ? names[preset] : "";
}

std::vector<TickRange> mergeSpans (const std::vector<TickRange>& spans)
{
    std::vector<TickRange> out;
    for (const auto& s : spans)
    {
        if (out.empty())
        {
            out.push_back (s);
            continue;
        }
        auto& last = out.back();
        if (s.begin == last.begin && s.end == last.end)
            continue;
        // Comparison is with the last kept span alone, so the input order matters. A span ending
        // exactly where the last one begins is appended, not merged.
        const bool overlaps = s.begin < last.end && last.begin < s.end;
        if (overlaps || s.begin == last.end)
            last = { std::min (last.begin, s.begin), std::max (last.end, s.end) };
        else
            out.push_back (s);
    }
    // Short spans are dropped after merging, so short neighbours can survive together: {0,2} and
    // {2,4} become {0,4}, which is 4 ticks long and stays.
    out.erase (std::remove_if (out.begin(), out.end(), [] (const TickRange& r) { return r.end - r.begin < 4; }), out.end());
    return out;
}

std::vector<TickRange> mergeNoteSpans (const std::vector<RiffNotePtr>& notes)
{
    std::vector<TickRange> spans;
    spans.reserve (notes.size());
    for (const auto& n : notes)
        if (n != nullptr)
            spans.push_back (TickRange::make (n->startTick, n->endTick));
    return mergeSpans (spans);
}

void buildHoldPreset (VTRiffer& riffer, int lane, TickRange r)
{
    const float m = laneMaximum (riffer, lane);
    // With a lane maximum of 127 the first point gets about 80; the curve has no anchors to place.
    buildShape (riffer, lane, r, { { r.begin + 1, 0.63f * m }, { r.end, 0.0f } }, 0, {});
}

void buildExp1Preset (VTRiffer& riffer, int lane, TickRange r)
{
    // The peak is a fixed 100, not scaled to the lane's maximum. For a span 0..100 the points are
    // at 0, 50 and 100, and the anchors at tick 32 (0.65 x 50, truncated) and tick 78 (50 + 28).
    const int mid = (r.begin + r.end) / 2;
    buildShape (riffer, lane, r, { { r.begin, 0.0f }, { mid, 100.0f }, { r.end, 0.0f } }, 1,
                { { 0, r.begin + trunc (0.65f * (float) (mid - r.begin)), 37.0f },
                  { 1, mid + trunc (0.57f * (float) (r.end - mid)), 74.0f } });
}

void buildExp2Preset (VTRiffer& riffer, int lane, TickRange r)
{
    // For a span 0..100 the plateau runs from 25 to 75 and the anchors sit at 16 and 89. Anchor
    // index 2 is the point at three quarters, where the fall starts.
    const int length = r.end - r.begin;
    const int quarter = r.begin + length / 4, threeQuarters = r.begin + 3 * length / 4;
    buildShape (riffer, lane, r, { { r.begin, 0.0f }, { quarter, 100.0f }, { threeQuarters, 100.0f }, { r.end, 0.0f } }, 1,
                { { 0, r.begin + trunc (0.65f * (float) (length / 4)), 37.0f },
                  { 2, threeQuarters + trunc (0.57f * (float) (r.end - threeQuarters)), 74.0f } });
}

void buildBendPreset (VTRiffer& riffer, int lane, TickRange r)
{
    const float m = laneMaximum (riffer, lane);
    // Only the first quarter of the span is shaped: for 0..80 the value holds until 10 and reaches
    // zero at 20, with the anchor at 12 (10 + 2.5, truncated).
    const int t1 = at (r, 0.125f), t2 = at (r, 0.25f);
    buildShape (riffer, lane, r, { { r.begin, m }, { t1, m }, { t2, 0.0f } }, 1,
                { { 1, t1 + trunc (0.25f * (float) (t2 - t1)), 0.37f * m } });
}

void buildReleasePreset (VTRiffer& riffer, int lane, TickRange r)
{
    const float m = laneMaximum (riffer, lane);
    // For a span 0..80 the rise ends at 10, the fall runs from 20 to 30, and the anchors land at 7
    // and 22.
    const int t1 = at (r, 0.125f), t2 = at (r, 0.25f), t3 = at (r, 0.375f);
    buildShape (riffer, lane, r, { { r.begin, 0.0f }, { t1, m }, { t2, m }, { t3, 0.0f } }, 1,
                { { 0, r.begin + trunc (0.75f * (float) (t1 - r.begin)), 0.37f * m },
                  { 2, t2 + trunc (0.25f * (float) (t3 - t2)), 0.37f * m } });
}

void buildPresetShape (VTRiffer& riffer, int preset, int lane, TickRange range)
{
    switch (preset)
    {
        case hold:    buildHoldPreset (riffer, lane, range); break;
        case exp1:    buildExp1Preset (riffer, lane, range); break;
        case exp2:    buildExp2Preset (riffer, lane, range); break;
        case bend:    buildBendPreset (riffer, lane, range); break;
        case release: buildReleasePreset (riffer, lane, range); break;
        // Auto Mod ends up here as well; applyCCPreset sends it to the edit model instead.
        default: break;
    }
}
} // namespace ccPresets
