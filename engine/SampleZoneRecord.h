#pragma once

#include <cstdint>
#include <string>

/** One entry of an instrument database's "SampleConfigs", as the loader built it.

    Every `Sample` keeps its own copy; the voice reads it at note start. Frame positions are
    in frames of the sample stream (44100 frames per second).

    Live tune and gain: a tuning file may change them while instruments play, so the voice
    reads them through `Sample::getTune` and `Sample::getEffectiveGain` (atomics), not from
    this record; `tune` and `gain` here hold the values as loaded.

    Threads: written by the loader thread before the sample is published; read-only after.
*/
struct SampleZoneRecord
{
    std::int32_t sampleId = 0;        // "SampleID" (a tuning file may overwrite the live copy)
    std::string groupName;            // "GroupName"
    std::int32_t groupId = 0;         // GroupID of the group found by that name
    std::int32_t rootNote = 0;        // "RootNote"
    std::int32_t lowKey = 0;          // == rootNote
    std::int32_t highKey = 0;         // == rootNote
    std::int32_t velocityLayer = 0;   // "VelLayer"
    std::int64_t headStartFrame = 0;  // first frame of the streaming head
    std::int64_t lastFrame = 0;       // frame count - 1, set by the Sample
    std::int32_t useLoop = 0;         // 0 none, 1 crossfaded loop, 2 plain loop
    std::int64_t loopStart = 0;       // "LoopStartPos" (+ 441 for loop mode 1)
    std::int64_t loopEnd = 0;         // "LoopEndPos"; 0 means lastFrame
    std::int64_t cueStart = 0;        // "CueStartPos"
    std::int32_t cueBlockIndex = 0;   // computed in streaming mode
    std::int32_t cueBlockCount = 0;   // computed in streaming mode
    std::int32_t tune = 0;            // cents, as loaded (0)
    std::int32_t useCue = 0;          // "UseCue"
    std::int64_t skipFrames = 0;      // frames never played at the start of the stream
    std::int32_t cycleIndex = -1;     // "Cycle" - 1; -1 when absent
    bool cycleGrouped = false;        // group id outside the fixed list of ungrouped ids
    std::string dbName;               // the instrument's DB name
    float gain = 1.0f;                // linear, as loaded (1.0)

    /** True when samples of this articulation id advance the caller's shared cycle counter:
        every id except 0-14, 33, 40-47, 60, 73, 74 and 93-97 (negative ids included). */
    static bool isCycleGroupedId (int groupId) noexcept
    {
        if (groupId >= 0 && groupId <= 14) return false;
        if (groupId == 33 || groupId == 60 || groupId == 73 || groupId == 74) return false;
        if (groupId >= 40 && groupId <= 47) return false;
        if (groupId >= 93 && groupId <= 97) return false;
        return true;
    }
};
