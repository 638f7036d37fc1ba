#pragma once

#include "riff/RiffNoteLane.h"
#include "riff/RiffTime.h"

#include <vector>

class VTRiffer;

/** The controller lane's curve presets as edits of the riff: the spans they shape (one per
    run of touching or overlapping notes) and the five fixed shapes drawn over a span of the
    current lane. Model code: no window needed, every change goes through the riffer's edit
    model inside the caller's transaction. Message thread (the edit model's thread). */
namespace ccPresets
{
/** Preset numbers, in the order of the preset buttons. */
enum Id : int { autoMod = 0, hold = 1, exp1 = 2, exp2 = 3, bend = 4, release = 5, numPresets = 6 };

/** The undo name of a preset ("CC - Hold" ...); empty for a number outside 0..5. */
const char* transactionName (int preset) noexcept;

/** The spans the presets shape: each note gives (start, max(start, end)). One note gives its
    span when it is at least 4 ticks long. Several are taken in the given order: a span equal
    to the last one kept is skipped, one that overlaps it by a tick or starts exactly at its
    end merges with it, any other is appended; spans shorter than 4 ticks are dropped. */
std::vector<TickRange> mergeNoteSpans (const std::vector<RiffNotePtr>& notes);
std::vector<TickRange> mergeSpans (const std::vector<TickRange>& spans);

/** Each replaces the lane's points inside [start, end] (both ends) by its shape; a lane
    number the riff lacks changes nothing. */
void buildHoldPreset (VTRiffer& riffer, int lane, TickRange range);
void buildExp1Preset (VTRiffer& riffer, int lane, TickRange range);
void buildExp2Preset (VTRiffer& riffer, int lane, TickRange range);
void buildBendPreset (VTRiffer& riffer, int lane, TickRange range);
void buildReleasePreset (VTRiffer& riffer, int lane, TickRange range);

/** The shape of presets 1..5 over one span (nothing for other numbers). */
void buildPresetShape (VTRiffer& riffer, int preset, int lane, TickRange range);
} // namespace ccPresets
