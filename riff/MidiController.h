#pragma once

#include "control/TimedMessage.h"
#include "riff/RiffElementPool.h"
#include "riff/RiffNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class VTRiff;

/** Controller lane numbers: -1 velocity, 0 pitch bend, n = 1..128 MIDI controller n - 1. */
namespace riffControllerLanes
{
inline constexpr int velocity = -1;
inline constexpr int bend = 0;
inline constexpr int numLanes = 129;
inline constexpr int expression = 12;   ///< controller 11
inline constexpr int modulation = 2;    ///< controller 1
} // namespace riffControllerLanes

/** "Velocity" for -1, else the controller-lane name ("Bend", "0.Bank Select MSB", ...). */
juce::String getControllerLaneName (int laneIndex);

/** One automation point of a controller lane. Between it and `next` the value holds (stair,
    curveType 0) or follows a cubic Bezier curve through one anchor (curveType 1). A plain
    record; `prev`/`next` never own. Held by shared pointer from the riff player's pool. */
struct ControlPoint
{
    ControlPoint* prev = nullptr;
    ControlPoint* next = nullptr;
    std::int32_t tick = 0;
    float value = 0.0f;
    std::int32_t curveType = 1;
    float curvePointTickProp = 0.5f;
    float curvePointValueProp = 0.5f;
    std::int32_t anchorTick = 0;
    float anchorValue = 0.0f;
    std::array<float, 4> displayCache {};
    bool selected = false;
    std::int32_t laneIndex = 0;

    ControlPoint() = default;
    ControlPoint (int lane, int t, float v, int curve) : tick (t), value (v), curveType (curve), laneIndex (lane) {}

    /** Refreshes the anchor from `next` (nothing without one). */
    void updateAnchor() noexcept;
    /** The anchor this point would have with `following` as its next point. */
    std::pair<int, float> anchorFor (const ControlPoint& following) const noexcept;
    /** The curve at x in 0..1 toward `next` (which must exist). */
    std::pair<int, float> bezierPoint (float x) const noexcept;
    /** The handle shown for the segment toward `next` (which must exist). */
    std::pair<int, float> getAnchorPosition() const noexcept;
    bool hasEditableCurve() const noexcept;
};

/** A point position carried by point edit actions. */
struct TickValue
{
    std::int32_t tick = 0;
    float value = 0.0f;
    bool operator!= (const TickValue& o) const noexcept { return tick != o.tick || value != o.value; }
    bool operator== (const TickValue& o) const noexcept { return ! (*this != o); }
};

using ControlPointPtr = std::shared_ptr<ControlPoint>;

/** One automation lane of a riff: points sorted by tick (a new point goes after the points
    already at its tick), its MIDI rendering and the value in force at a tick.

    Threads: the message thread edits; the riff player's generator thread renders
    (`renderToMidi`, under the read lock) and asks `getValueAt`. Insertions, removals and
    assignments take the write lock; queries take none (the player's dirty flags keep the
    generator from reading a lane half-way through an edit). Nothing here is for the audio
    thread.
*/
class MidiController
{
public:
    explicit MidiController (int laneIndex);
    virtual ~MidiController() = default;

    MidiController (const MidiController&) = delete;
    /** Shares the other lane's points and copies its settings (under this lane's write lock). */
    MidiController& operator= (const MidiController& other);
    /** Takes the other lane's points (under this lane's write lock). */
    MidiController& operator= (MidiController&& other);

    /** The lane's MIDI value of a lane value; `snapCentre` puts bends that round to 0 on 8192. */
    virtual int toMidiValue (float value, bool snapCentre) const noexcept = 0;
    virtual juce::MidiMessage makeMessage (int midiValue, int channel) const = 0;

    // ----- queries ----------------------------------------------------------------------------
    const std::vector<ControlPointPtr>& getPoints() const noexcept { return points; }
    bool isEmpty() const noexcept { return points.empty(); }
    std::vector<ControlPointPtr>::const_iterator lowerBound (int tick) const;
    std::vector<ControlPointPtr>::const_iterator findPoint (const ControlPoint* point) const;
    ControlPointPtr getNextPoint (const ControlPoint* point) const;
    ControlPointPtr getPreviousPoint (const ControlPoint* point) const;
    std::vector<ControlPointPtr> getPointsInTickRange (int from, int to) const;
    std::vector<ControlPointPtr> getPointsInRange (std::pair<int, int> ticks, std::pair<float, float> values) const;

    // ----- edits (message thread) -------------------------------------------------------------
    void insertPoint (const ControlPointPtr& point);
    /** A sorted run of points already linked among themselves. */
    void insertPoints (const std::vector<ControlPointPtr>& run);
    void removePoint (const ControlPoint* point);
    /** Takes every listed point that is in the lane out in one pass under the write lock (a
        reader never sees half of them gone) and relinks the rest. */
    void removePoints (const std::vector<ControlPointPtr>& gone);
    void removePointsInRange (int from, int to);
    /** Gives a point of the lane a new tick and moves it to its sorted place: after the points
        already at that tick (`afterEqualTicks`, a move earlier) or before them (a move later).
        A point that is not in the lane is left alone. */
    void relocatePoint (const ControlPoint* point, int tick, bool afterEqualTicks);
    /** Empties the lane without its lock (whole-riff clearing). */
    void clearPoints() { points.clear(); }
    void reserve (size_t n) { points.reserve (n); }

    /** The lane value limited to the range and rounded to one of nine levels. */
    float snapValue (float v) const noexcept;

    /** The value in force just before `tick` as a MIDI value; -1 when a point sits exactly
        there (the sequence plays it) or the curve type is unknown. */
    int getValueAt (int tick) const noexcept;

    /** Appends the lane's messages (channel 1, time stamps in ticks, string -1). Curve
        segments are sampled about every 10 ticks where the MIDI value changes. */
    void renderToMidi (std::vector<TimedMessage>& events) const;

    juce::ReadWriteLock& getLock() noexcept { return lock; }

    std::int32_t laneIndex;
    std::int32_t ccNumber;
    float minValue, maxValue;

protected:
    std::vector<ControlPointPtr> points;
    mutable juce::ReadWriteLock lock;

private:
    void renderCurveSegment (const ControlPoint& p, int firstValue, std::vector<TimedMessage>& events) const;
};

/** Lane 0: pitch bend, -100..100 mapped to 0..16383 (centre 8192). */
class BendController final : public MidiController
{
public:
    BendController() : MidiController (0) {}
    int toMidiValue (float value, bool snapCentre) const noexcept override;
    juce::MidiMessage makeMessage (int midiValue, int channel) const override;
};

/** Lanes 1..128: MIDI controller lane - 1, values 0..127. */
class CCController final : public MidiController
{
public:
    explicit CCController (int lane) : MidiController (lane) {}
    int toMidiValue (float value, bool snapCentre) const noexcept override;
    juce::MidiMessage makeMessage (int midiValue, int channel) const override;
};

/** Lane -1: no points of its own; lists the riff's notes and strum blocks (start ascending,
    velocity descending) so the editor can draw and edit velocities. Message thread only. */
class NoteOnVelocityController final : public MidiController
{
public:
    NoteOnVelocityController();
    NoteOnVelocityController& operator= (const NoteOnVelocityController& other);
    NoteOnVelocityController& operator= (NoteOnVelocityController&& other);

    int toMidiValue (float, bool) const noexcept override { return 0; }
    juce::MidiMessage makeMessage (int, int) const override { return {}; }

    void rebuild (const VTRiff& riff);
    void sortIfNeeded();
    void markUnsorted() noexcept { needsSort = true; }
    void clearElements() noexcept { elements.clear(); }
    void insertElement (VTRiffElementBase* element);
    void removeElement (const VTRiffElementBase* element);
    std::vector<VTRiffElementBase*> getElementsInTickRange (float from, float to) const;
    std::vector<VTRiffElementBase*> getElementsInRect (std::pair<float, float> ticks, std::pair<int, int> values) const;
    VTRiffElementBase* pickElementAt (std::pair<float, float> ticks) const;
    const std::vector<VTRiffElementBase*>& getElements() const noexcept { return elements; }

private:
    std::vector<VTRiffElementBase*> elements;
    bool needsSort = false;
};
