#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** What playback started inside a riff must send first: the key switches of the next note
    and the controller values in force. The generator thread builds this from the riff with
    every rebuild; the audio thread answers its chase queries from it without locks or
    allocation (no pointer into the riff reaches the audio thread).
*/
struct RiffChaseData
{
    /** A note that may be the next one: tone and FX/legato notes of lanes 0..48, and the
        first-struck note of each chord strum. Sorted by (tick, strum after notes, lane). */
    struct NoteEntry
    {
        std::int32_t tick = 0;
        std::int8_t fromStrum = 0;
        std::int16_t lane = 0;
        std::uint8_t numSwitches = 0;
        std::array<std::array<std::uint8_t, 2>, 3> switches {};   ///< key, velocity
    };

    /** The points of one controller lane (copied), and how its values map to MIDI. */
    struct Lane
    {
        std::int32_t lane = 0;          ///< 0 bend, 1..128 controller lane - 1
        std::int32_t firstPoint = 0;
        std::int32_t numPoints = 0;
    };

    struct Point
    {
        std::int32_t tick = 0;
        float value = 0.0f;
        std::int32_t curveType = 0;
        float anchorValue = 0.0f;
    };

    std::vector<NoteEntry> notes;
    std::vector<Lane> lanes;
    std::vector<Point> points;

    /** Index of the note entry that chases `tick` (the first at or after it), -1 for none. */
    int findNextNote (int tick, int lengthTicks) const noexcept;

    /** The MIDI value of a lane just before `tick`: -1 when a point sits there. */
    int valueAt (const Lane& lane, int tick) const noexcept;
};

/** MIDI values of the controller lanes, shared by the lanes' rendering and the chase. */
int riffBendToMidi (float value, bool snapCentre) noexcept;
int riffControllerToMidi (float value) noexcept;

/** Hands chase snapshots from the generator thread to the audio thread.

    publish (generator thread) parks a new snapshot; takeOver (audio thread) makes the parked
    one current, retiring the old one; the generator frees retired snapshots on its next
    publish, so the audio thread never frees. While a retired snapshot waits to be freed the
    audio thread keeps its current one. Lock-free both ways.
*/
class RiffChaseSnapshotExchange
{
public:
    RiffChaseSnapshotExchange() = default;
    ~RiffChaseSnapshotExchange();

    RiffChaseSnapshotExchange (const RiffChaseSnapshotExchange&) = delete;
    RiffChaseSnapshotExchange& operator= (const RiffChaseSnapshotExchange&) = delete;

    /** Generator thread. */
    void publish (std::unique_ptr<RiffChaseData> snapshot);

    /** Audio thread: true when a new snapshot became current. */
    bool takeOver() noexcept;

    /** Audio thread: the current snapshot (null before the first). */
    const RiffChaseData* current() const noexcept { return active; }

private:
    std::atomic<RiffChaseData*> pending { nullptr };
    std::atomic<RiffChaseData*> retired { nullptr };
    RiffChaseData* active = nullptr;
};
