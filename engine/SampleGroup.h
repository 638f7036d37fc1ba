#pragma once

#include "engine/EnvelopeSettings.h"
#include "engine/Sample.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SampleGroup;

/** One key and velocity layer of a sample group, holding the alternate recordings (cycles)
    of that note in round-robin order, and the round-robin state that picks the next one.

    Threads: built on the loader thread. The lookups run on audio threads (more than one
    when two instances share the instrument) and change the round-robin state with relaxed
    atomics; no lock, no allocation.
*/
class SampleZone
{
public:
    SampleZone (int id, int lowKey, int highKey, int lowVelocity, int highVelocity,
                int velocityLayer, SampleGroup* owner);

    /** Builds a Sample and appends it when its stream opened; returns whether it did. */
    bool addSample (const SampleZoneRecord& record, CompactSampleFile* file, std::uint64_t byteOffset,
                    const SampleBuildSettings& settings, const float* groupGain,
                    SampleLoadContext* context = nullptr);

    /** Cycle mode 0: rotating round robin with a rotating offset (companion-aware). */
    Sample* nextRoundRobin (bool companionFlag, const Sample* companionSample) noexcept;

    /** Cycle mode 1: the caller's counter picks the alternate and advances. */
    Sample* nextInCycleGroup (int& counter) noexcept;

    /** Cycle mode 2: a random alternate, never the previous one. */
    Sample* randomAlternate() noexcept;

    int size() const noexcept { return static_cast<int> (alternates.size()); }
    Sample* getAlternate (int index) const noexcept { return alternates[(size_t) index].get(); }
    const std::vector<std::unique_ptr<Sample>>& getAlternates() const noexcept { return alternates; }

    void resetRoundRobin() noexcept
    {
        roundRobinIndex.store (0, std::memory_order_relaxed);
        roundRobinOffset.store (0, std::memory_order_relaxed);
    }

    int getRoundRobinIndex() const noexcept { return roundRobinIndex.load (std::memory_order_relaxed); }
    int getRoundRobinOffset() const noexcept { return roundRobinOffset.load (std::memory_order_relaxed); }

    const int id;
    const int lowKey, highKey;
    const int lowVelocity, highVelocity;
    const int velocityLayer;
    SampleGroup* const owner;

private:
    std::vector<std::unique_ptr<Sample>> alternates;
    std::atomic<int> roundRobinIndex { 0 };
    std::atomic<int> roundRobinOffset { 0 };
};

/** One articulation of an instrument: its zones (one per key and velocity layer), the key
    map that counts the layers at each key, the envelope settings a voice starts with, and a
    gain that scales every sample of the group.

    Threads: built on the loader thread; findZone on audio threads (no lock, no allocation).
*/
class SampleGroup
{
public:
    SampleGroup (int id, std::string name, std::string dbName, const EnvelopeSettings& envelope = {});

    SampleZone* addZone (int zoneId, int lowKey, int highKey, int velocityLayer);
    SampleZone* findZoneById (int zoneId) const noexcept;

    /** The sample to play for a key and velocity, or null (see the lookup rules in the .cpp). */
    Sample* findZone (int key, int velocity, const int* thresholds, int thresholdCount,
                      int cycleMode, int& counter, bool companionFlag, const Sample* companionSample) noexcept;

    Sample* findZone (int key, int velocity, const std::vector<int>& thresholds,
                      int cycleMode, int& counter, bool companionFlag, const Sample* companionSample) noexcept
    {
        return findZone (key, velocity, thresholds.data(), static_cast<int> (thresholds.size()),
                         cycleMode, counter, companionFlag, companionSample);
    }

    /** The velocity layer that a key-map lookup picks for a velocity at a key with
        layerCount layers (thresholds descending: layer 0 takes the highest velocities). */
    static int layerForVelocity (int velocity, int layerCount, const int* thresholds, int thresholdCount) noexcept;

    /** Number of velocity layers at a key (0 when the key is not mapped). */
    int layerCountAt (int key) const noexcept;

    void resetRoundRobin() noexcept;

    const std::vector<std::unique_ptr<SampleZone>>& getZones() const noexcept { return zones; }
    const std::map<int, int>& getKeyMap() const noexcept { return keyMap; }
    bool isCompanionGroup() const noexcept { return companion; }

    const int id;
    std::uint8_t lookupMode = 1;   // 1 key map, 0 linear
    const std::string name;
    const std::string dbName;
    EnvelopeSettings envelopeSettings;
    float gain = 1.0f;

private:
    SampleZone* findKeyMapZone (int key, int layer) const noexcept;

    std::vector<std::unique_ptr<SampleZone>> zones;
    std::map<int, int> keyMap;
    // Fast paths for MIDI keys: layer count and the zones covering each key, in zone order.
    std::array<std::int16_t, 128> layersByKey {};
    std::array<std::vector<SampleZone*>, 128> zonesByKey;
    bool companion = false;
};
