/*
 * Chooses which recording sounds for a key and velocity. SampleGroup::findZone first finds a zone,
 * either by scanning the zones for matching ranges or by turning the velocity into a layer number
 * and looking that up at the key; the cycle mode then decides how the zone picks among its
 * alternates. Zones and alternates are added before any lookup runs, and lookups change only the
 * zones' round-robin state and the caller's counter. A null result means that no zone matched or
 * that the zone has no alternates.
 */
#include "engine/SampleGroup.h"

#include "vocabulary/SharedRandom.h"

SampleZone::SampleZone (int id_, int lowKey_, int highKey_, int lowVelocity_, int highVelocity_,
                        int velocityLayer_, SampleGroup* owner_)
    : id (id_), lowKey (lowKey_), highKey (highKey_), lowVelocity (lowVelocity_), highVelocity (highVelocity_),
      velocityLayer (velocityLayer_), owner (owner_)
{
}

bool SampleZone::addSample (const SampleZoneRecord& record, CompactSampleFile* file, std::uint64_t byteOffset,
                            const SampleBuildSettings& settings, const float* groupGain,
                            SampleLoadContext* context)
{
    auto sample = std::make_unique<Sample> (record, file, byteOffset, settings, groupGain, context);
    // A sample that failed is destroyed here, so the alternates hold only usable ones and later
    // samples move up an index.
    if (! sample->isOk())
        return false;

    alternates.push_back (std::move (sample));
    return true;
}

Sample* SampleZone::nextRoundRobin (bool companionFlag, const Sample* companionSample) noexcept
{
    const int n = size();
    if (n == 0)
        return nullptr;

    auto index = roundRobinIndex.load (std::memory_order_relaxed);
    if (index < 0 || index >= n)
        index = 0;

    if (companionFlag)
    {
        // A companion part plays two cycles away from the first part, so the two differ.
        if (n > 2 && companionSample != nullptr)
        {
            // With four alternates, cycle 3 leads to 1. The second modulo brings a negative cycle
            // index into range: -3 gives -1, then 3. This branch leaves the round-robin state as
            // it was, so a companion part does not use up a turn.
            const int pick = ((companionSample->getRecord().cycleIndex + 2) % n + n) % n;
            return alternates[(size_t) pick].get();
        }
        return alternates[(size_t) index].get();
    }

    // One or two alternates simply take turns. The shifting offset used below would make two of
    // them play 0, 1, 1, 0 and so repeat at the seam.
    if (n <= 2)
    {
        roundRobinIndex.store ((index + 1) % n, std::memory_order_relaxed);
        return alternates[(size_t) index].get();
    }

    auto offset = roundRobinOffset.load (std::memory_order_relaxed);
    if (offset < 0 || offset >= n)
        offset = 0;

    // Three alternates play 0 1 2, then 1 2 0, then 2 0 1, after which the offset is back at 0.
    Sample* pick = alternates[(size_t) ((index + offset) % n)].get();
    const int nextIndex = (index + 1) % n;
    roundRobinIndex.store (nextIndex, std::memory_order_relaxed);

    // Each full turn starts one alternate later, so no alternate repeats across the seam.
    if (nextIndex == 0)
        roundRobinOffset.store ((offset + 1) % n, std::memory_order_relaxed);

    return pick;
}

Sample* SampleZone::nextInCycleGroup (int& counter) noexcept
{
    const int n = size();
    if (n == 0)
        return nullptr;

    if (n >= 2 && alternates.front()->getRecord().cycleGrouped)
    {
        // The counter belongs to the caller and may lie outside this zone's range, in which case
        // alternate 0 plays. In range it steps and wraps: with four alternates, 3 plays the last
        // one and leaves 0. Zones that are not cycle grouped use the round robin and leave the
        // counter alone.
        const int old = counter;
        Sample* pick = alternates[(size_t) ((old >= 0 && old < n) ? old : 0)].get();
        counter = ((old + 1) % n + n) % n;
        return pick;
    }

    return nextRoundRobin (false, nullptr);
}

Sample* SampleZone::randomAlternate() noexcept
{
    const int n = size();
    if (n == 0)
        return nullptr;

    // A single alternate needs its own path, because the loop below could never draw an index
    // other than 0.
    if (n == 1)
    {
        roundRobinIndex.store (0, std::memory_order_relaxed);
        return alternates.front().get();
    }

    // In this mode the round-robin index holds the last pick rather than the next one. After a
    // reset it is 0, so the first draw skips alternate 0.
    const int previous = roundRobinIndex.load (std::memory_order_relaxed);
    int index = previous;
    while (index == previous)
        index = (int) (nextRandom() % (std::uint32_t) n);

    roundRobinIndex.store (index, std::memory_order_relaxed);
    return alternates[(size_t) index].get();
}

// ------------------------------------------------------------------------------------------

SampleGroup::SampleGroup (int id_, std::string name_, std::string dbName_, const EnvelopeSettings& envelope)
    : id (id_), name (std::move (name_)), dbName (std::move (dbName_)), envelopeSettings (envelope)
{
    // Searches the member because dbName_ has already been moved from. The match is case-sensitive
    // and may fall anywhere in the name.
    companion = dbName.find ("Com") != std::string::npos;
}

SampleZone* SampleGroup::addZone (int zoneId, int lowKey, int highKey, int velocityLayer)
{
    zones.push_back (std::make_unique<SampleZone> (zoneId, lowKey, highKey, 0, 0, velocityLayer, this));
    auto* zone = zones.back().get();

    // The layer count is kept under lowKey alone, however wide the zone is, while zonesByKey lists
    // the zone at each MIDI key it covers.
    const int count = ++keyMap[lowKey];
    if (lowKey >= 0 && lowKey < 128)
        layersByKey[(size_t) lowKey] = (std::int16_t) std::min (count, 32767);

    for (int key = std::max (lowKey, 0); key <= std::min (highKey, 127); ++key)
        zonesByKey[(size_t) key].push_back (zone);

    return zone;
}

SampleZone* SampleGroup::findZoneById (int zoneId) const noexcept
{
    for (auto& zone : zones)
        if (zone->id == zoneId)
            return zone.get();
    return nullptr;
}

int SampleGroup::layerCountAt (int key) const noexcept
{
    if (key >= 0 && key < 128)
        return layersByKey[(size_t) key];

    const auto found = keyMap.find (key);
    return found != keyMap.end() ? found->second : 0;
}

int SampleGroup::layerForVelocity (int velocity, int layerCount, const int* thresholds, int thresholdCount) noexcept
{
    // Two layers with two or more thresholds split at the second one: with 100 and 70, velocity 80
    // gives layer 0 and 70 gives layer 1. With a single threshold the general rule below applies.
    if (layerCount == 2 && thresholdCount >= 2)
        return velocity <= thresholds[1] ? 1 : 0;

    if (layerCount >= 2)
    {
        // The limit keeps the result below layerCount and the reads inside the thresholds. Four
        // layers with 100, 70 and 40 put velocity 80 in layer 1 and velocity 40 in layer 3.
        const int limit = std::min (layerCount - 1, thresholdCount);
        int layer = 0;
        while (layer < limit && velocity <= thresholds[layer])
            ++layer;
        return layer;
    }

    return 0;
}

SampleZone* SampleGroup::findKeyMapZone (int key, int layer) const noexcept
{
    if (key >= 0 && key < 128)
    {
        // The first zone added wins when several share a key and layer, as in the scan below for
        // keys outside 0 to 127.
        for (auto* zone : zonesByKey[(size_t) key])
            if (zone->velocityLayer == layer)
                return zone;
        return nullptr;
    }

    for (auto& zone : zones)
        if (zone->lowKey <= key && key <= zone->highKey && zone->velocityLayer == layer)
            return zone.get();

    return nullptr;
}

Sample* SampleGroup::findZone (int key, int velocity, const int* thresholds, int thresholdCount,
                               int cycleMode, int& counter, bool companionFlag, const Sample* companionSample) noexcept
{
    // The linear scan uses each zone's own velocity range and ignores the thresholds and both
    // companion arguments.
    if (lookupMode == 0)
    {
        for (auto& zone : zones)
        {
            if (zone->lowKey <= key && key <= zone->highKey && zone->lowVelocity <= velocity && velocity <= zone->highVelocity)
            {
                if (cycleMode == 0)
                    return zone->nextRoundRobin (false, nullptr);
                if (cycleMode == 1)
                    return zone->nextInCycleGroup (counter);
                return zone->randomAlternate();
            }
        }
        return nullptr;
    }

    const int layerCount = layerCountAt (key);
    if (layerCount <= 0)
        return nullptr;

    const int layer = layerForVelocity (velocity, layerCount, thresholds, thresholdCount);
    SampleZone* zone = findKeyMapZone (key, layer);
    if (zone == nullptr)
        return nullptr;

    // A companion instrument plays the cycle the first layer chose. A cycle index that the
    // zone does not have falls back to the cycle mode rather than reading past the list.
    if (companion && companionSample != nullptr && zone->size() > 0)
    {
        // Taking the alternate directly advances neither the zone's round robin nor the caller's
        // counter.
        const int cycle = companionSample->getRecord().cycleIndex;
        if (cycle >= 0 && cycle < zone->size())
            return zone->getAlternate (cycle);
    }

    if (cycleMode == 1)
        return zone->nextInCycleGroup (counter);
    if (cycleMode != 0)
        return zone->randomAlternate();
    return zone->nextRoundRobin (companionFlag, companionSample);
}

void SampleGroup::resetRoundRobin() noexcept
{
    // Counters that callers pass for cycle mode 1 are not stored here and keep their values.
    for (auto& zone : zones)
        zone->resetRoundRobin();
}
