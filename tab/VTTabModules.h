#pragma once

#include "engine/VTClock.h"
#include "tab/TabSong.h"

#include <array>
#include <cstddef>

class VTTabPlayer;

/** What a note module plays: the few fields of a tab note it needs, or of a note the player
    makes up (a slide's upper note, a slide-out key). `source` and `bendPoints` point into
    the song the player has installed; the player empties its module list before it lets go
    of a song, so they never outlive it. A plain value: copying it allocates nothing. */
struct TabModuleNote
{
    const TabNote* source = nullptr;   ///< the tab note itself; null for a made-up note
    int string = 1;                    ///< 1 = highest string
    int fret = 0;
    int velocity = 100;
    int slideType = 6;
    int trillFret = 0;
    bool hasGrace = false;
    int graceTransition = 0;
    bool vibrato = false;
    const std::vector<TabBendPoint>* bendPoints = nullptr;   ///< the bend (or tremolo bar) curve

    bool hasBend() const noexcept { return bendPoints != nullptr && ! bendPoints->empty(); }

    /** The module form of a tab note. */
    static TabModuleNote of (const TabNote& note) noexcept;
};

/** A small clock that plays the time-dependent part of one tab note after its beat started:
    a delayed start or stop, a bend curve, a trill, tremolo picking.

    The tab player takes modules from its pool while it plays a beat, keeps them in its
    module list and ticks them from its own tick; they are never registered with the engine.
    The fire offset counts the module's events (1 at the first, then 2, 3 ...); a module is
    started with interval d quarter notes, scale 1, not firing at start, so its first event
    comes d host quarter notes after the beat and each further one d later.

    Threads: audio thread only. Nothing here allocates; every send goes through the player.
*/
class VTTabModule : public VTClock
{
public:
    enum class Kind { note, bend, trill, tremoloPicking };

    explicit VTTabModule (Kind k) noexcept : kind (k) {}

    /** Sets the module up and starts it (interval in quarter notes). */
    void begin (VTTabPlayer& owner, const TabModuleNote& what, const TabBeat* createdAt,
                double intervalQuarters, const double* stepPerSample, double startPosition) noexcept;

    /** The event counter t of the current event (1 at the first). */
    int eventCount() const noexcept { return (int) fireOffset; }

    const Kind kind;
    TabModuleNote note;
    const TabBeat* beat = nullptr;     ///< the beat that was playing when the module was made
    VTTabPlayer* player = nullptr;
    bool inUse = false;                ///< taken from the pool

protected:
    /** Counts the event and hands back the subclass's answer. */
    bool advance (bool finished) noexcept
    {
        fireOffset += 1.0;
        return finished;
    }
};

/** Starts (start mode) or stops the note once: a delayed note, grace notes, slides and
    staccato. Finishes after its first event. */
class VTTabNoteModule final : public VTTabModule
{
public:
    VTTabNoteModule() noexcept : VTTabModule (Kind::note) {}
    bool onTick() override;

    bool startMode = true;
};

/** Plays a bend curve through parameter 15 ("M-Pitch Bend"): points at positions 0..1200
    of the event counter, values in quarter tones, interpolated on a signed-logarithm curve
    every eighth event. Finishes at the last point. */
class VTTabBendModule final : public VTTabModule
{
public:
    VTTabBendModule() noexcept : VTTabModule (Kind::bend) {}
    bool onTick() override;

    /** The pitch-bend value (quarter tones times bendScale) at event t; false when t lies
        before the first point or the module computes nothing at t. `finished` is set at
        the last point. */
    static bool valueAt (const std::vector<TabBendPoint>& points, int t, float bendScale,
                         float& value, bool& finished) noexcept;

    float bendScale = 1.0f / 24.0f;   ///< 1 / (2 x bend range)
};

/** Alternates between the note and its trill fret. Never finishes by itself. */
class VTTabTrillModule final : public VTTabModule
{
public:
    VTTabTrillModule() noexcept : VTTabModule (Kind::trill) {}
    bool onTick() override;

    bool upperNow = false;   ///< on the trill fret after the last event
    bool upward = true;      ///< the trill fret lies above the note
};

/** Repeats the note with the tremolo velocity table. Never finishes by itself. */
class VTTabTremoloPickingModule final : public VTTabModule
{
public:
    VTTabTremoloPickingModule() noexcept : VTTabModule (Kind::tremoloPicking) {}
    bool onTick() override;

    static constexpr std::array<int, 16> velocityTable { 60, 50, 40, 50, 30, 20, 10, 20, 50, 40, 50, 60, 70, 80, 90, 80 };
};

/** Preallocated modules of one kind: take one (null when all are in use), give it back. */
template <typename Module, std::size_t Capacity>
class VTTabModulePool
{
public:
    Module* take() noexcept
    {
        for (auto& m : modules)
        {
            if (! m.inUse)
            {
                m.inUse = true;
                return &m;
            }
        }
        return nullptr;
    }

    int countInUse() const noexcept
    {
        int n = 0;
        for (const auto& m : modules)
            n += m.inUse ? 1 : 0;
        return n;
    }

private:
    std::array<Module, Capacity> modules {};
};
