#pragma once

#include "riff/VTRiff.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

/** Every note lane of a riff is in key order and holds the overlap set a fresh lane built
    from its notes has: what edits that defer lane upkeep must leave behind. */
inline void expectLanesInOrderWithRebuiltOverlaps (const VTRiff& riff, const std::string& step)
{
    for (int index = 0; index < riffLanes::numLanes; ++index)
    {
        const auto& lane = riff.getLane (index);
        RiffNoteLane rebuilt;
        rebuilt.setLaneIndex (index);
        if (lane.isOrderedByPitch())
            rebuilt.setOrderByPitch();
        rebuilt.insertMany (lane.getNotes());
        std::vector<std::pair<int, int>> keys, rebuiltKeys;
        for (const auto& n : lane.getNotes())
            keys.emplace_back (n->startTick, lane.isOrderedByPitch() ? n->getPitchIndex() : 0);
        for (const auto& n : rebuilt.getNotes())
            rebuiltKeys.emplace_back (n->startTick, lane.isOrderedByPitch() ? n->getPitchIndex() : 0);
        EXPECT_EQ (keys, rebuiltKeys) << step << " lane " << index;
        EXPECT_TRUE (lane.getOverlaps() == rebuilt.getOverlaps()) << step << " lane " << index;
    }
}
