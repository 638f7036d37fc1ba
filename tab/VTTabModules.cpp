/*
 * Carries out the timed part of a tab note: a late start or stop, a bend curve, a trill or a
 * repeated pick. TabModuleNote::of() reduces the tab note to what is needed, begin() ties a module
 * to the player, and each clock event runs the subclass's onTick(). That calls back into the
 * player and ends in advance(), which counts the event and passes on whether the module is done.
 */
#include "tab/VTTabModules.h"

#include "parameters/ParameterIds.h"
#include "tab/VTTabPlayer.h"

#include <cmath>

TabModuleNote TabModuleNote::of (const TabNote& n) noexcept
{
    TabModuleNote m;
    const auto& e = n.effects;
    m.source = &n;
    m.string = n.string;
    m.fret = n.fret;
    m.velocity = n.velocity;
    // Without a slide the type becomes 6, which matches none of the values onTick() tests, so the
    // slideType in the effects then has no influence.
    m.slideType = e.slide ? e.slideType : 6;
    m.trillFret = e.trillFret;
    m.hasGrace = e.grace.present;
    m.graceTransition = e.grace.transition;
    m.vibrato = e.vibrato;
    m.bendPoints = e.bend.present ? &e.bend.points : nullptr;
    return m;
}

// Sets only what the modules share. Subclass settings such as startMode, bendScale or upperNow
// keep the value of the module's previous use, so whoever takes it from the pool has to set them.
void VTTabModule::begin (VTTabPlayer& owner, const TabModuleNote& what, const TabBeat* createdAt,
                         double intervalQuarters, const double* stepPerSample, double startPosition) noexcept
{
    player = &owner;
    note = what;
    beat = createdAt;
    count = 0.0;
    VTClock::start (intervalQuarters, 1.0, stepPerSample, startPosition, false, true);
}

//==============================================================================
bool VTTabNoteModule::onTick()
{
    auto& p = *player;

    if (! startMode)
    {
        auto stopEvent = VTTabPlayer::makeNoteEvent (GuitarEvent::release, note.string, p.getCapo() + note.fret, -1);
        p.sendEvent (stopEvent);
        return advance (true);
    }

    if (note.slideType == 2)
    {
        p.sendKey (0x90, 27, p.humaniseVelocity (note.velocity));
        return advance (true);
    }

    auto e = VTTabPlayer::makeNoteEvent (GuitarEvent::noteStart, note.string, p.getCapo() + note.fret,
                                         p.humaniseVelocity (note.velocity));
    if (note.slideType == 3)
        e.articulation = note.string + 66;
    else if (note.slideType == 5)
        e.articulation = note.string + 47;
    else if (note.hasGrace)
        e.articulation = note.string + (note.graceTransition == 1 ? 66 : 14);

    p.sendEvent (e);
    return advance (true);
}

//==============================================================================
namespace
{
    double signedLog (double v) noexcept
    {
        return v > 0.0 ? std::log (v + 1.0) : (v < 0.0 ? -std::log (1.0 - v) : 0.0);
    }
}

bool VTTabBendModule::valueAt (const std::vector<TabBendPoint>& points, int t, float scale,
                               float& value, bool& finished) noexcept
{
    const int n = (int) points.size();
    finished = true;
    if (n == 0)
        return false;

    int i = -1;
    for (int k = 0; k < n; ++k)
    {
        // Among points at the same position the last one wins, since its successor must lie beyond
        // t. That also keeps the divisor below above zero.
        if (t >= points[(size_t) k].position && (k == n - 1 || points[(size_t) k + 1].position > t))
        {
            i = k;
            break;
        }
    }

    if (i < 0)
        return false;   // before the first point

    const auto& a = points[(size_t) i];
    if (i == n - 1)
    {
        value = (float) a.value * scale;
        return true;
    }

    finished = false;
    if (t % 8 != 0)
        return false;

    const auto& b = points[(size_t) i + 1];
    const double f = (double) (t - a.position) / (double) (b.position - a.position);
    const double sa = signedLog (a.value);
    // From 0 to 4, halfway: the logs are 0 and 1.609, so w = exp(0.805) - 1 = 1.24 rather than 2,
    // and a scale of 1/24 makes it 0.052.
    const double w = std::exp (f * (signedLog (b.value) - sa) + sa) - 1.0;
    value = (float) (w * scale);
    return true;
}

bool VTTabBendModule::onTick()
{
    if (! note.hasBend())
        return advance (true);

    float value = 0.0f;
    bool finished = true;
    if (valueAt (*note.bendPoints, eventCount(), bendScale, value, finished))
        player->setParameter (params::pitchBend, value);

    return advance (finished);
}

//==============================================================================
bool VTTabTrillModule::onTick()
{
    auto& p = *player;
    upperNow = ! upperNow;

    const int velocity = p.humaniseVelocity (note.velocity);
    const int fret = p.getCapo() + (upperNow ? note.trillFret : note.fret);
    auto e = VTTabPlayer::makeNoteEvent (GuitarEvent::noteStart, note.string, fret, velocity);
    e.articulation = note.string + ((upperNow == upward) ? 14 : 20);
    p.sendEvent (e);
    return advance (false);
}

//==============================================================================
bool VTTabTremoloPickingModule::onTick()
{
    const int t = eventCount();
    // Event 1 reads entry 0 and event 17 starts over. The added 16 keeps the index from going
    // negative: t = 0 would read entry 15.
    const int velocity = velocityTable[(size_t) ((t - 1) % 16 + 16) % 16];
    if (note.source != nullptr && beat != nullptr)
        player->startTabNote (*note.source, *beat, velocity);
    return advance (false);
}
