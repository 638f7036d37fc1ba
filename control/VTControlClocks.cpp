/*
 * The ticks of the timed clocks: one sends a stored event, one plays a slide fret by fret, one
 * moves a pitch factor in a triangle. Returning true ends a clock, false keeps it running; a
 * running clock first advances fireOffset, which sets when the next tick is due.
 */
#include "control/VTControlClocks.h"

#include "engine/VTControlModule.h"
#include "engine/VTSamplerEngine.h"

#include <cmath>

bool VTCtrlMsgDelay::onTick()
{
    if (engine == nullptr)
        return true;

    // A message code takes precedence over the stored event and message, so neither of those is
    // sent while the code is zero or more.
    if (delayedMessageCode >= 0)
    {
        if (auto* module = engine->getControlModule())
            module->onDelayedMessage (delayedMessageCode);
        return true;
    }

    if (holdsEvent)
    {
        GuitarEvent e = event;
        engine->sendGuitarEvent (e);
    }
    else
    {
        engine->handleControlMessage (message);
    }

    return true;
}

bool VTSlideSmoother::onTick()
{
    if (engine == nullptr || targetFret < 0)
        return true;

    if (currentFret == targetFret)
        stepVelocity = finalVelocity;

    GuitarEvent start;
    start.type = GuitarEvent::noteStart;
    start.string = string;
    start.fret = currentFret;
    start.velocity = stepVelocity;
    start.requestedNote = requestedNote;
    engine->sendGuitarEvent (start);

    if (fireOffset > 0.0)
    {
        // The new fret starts before the previous one is released, so the slide never gaps.
        GuitarEvent stop;
        stop.type = GuitarEvent::release;
        stop.string = string;
        stop.fret = upward ? currentFret - 1 : currentFret + 1;
        stop.velocity = stepVelocity;
        stop.requestedNote = requestedNote;
        engine->sendGuitarEvent (stop);
    }

    if (currentFret == targetFret)
    {
        targetFret = -1;
        return true;
    }

    currentFret += upward ? 1 : -1;

    // Shortening comes before the offset is advanced, so a first step of 112 ms already gives a
    // gap of 108 ms. Below 20 ms the length stays put.
    if (stepLengthMs >= 20)
        stepLengthMs -= 4;

    fireOffset += (double) stepLengthMs / period;
    return false;
}

bool VTAutoModWheel::onTick()
{
    // At least 2, so that h is never zero as a divisor. With a period of 64, firing 8 gives 0.25
    // and firing 40 gives 24 / 32 = 0.75.
    const int period = periodFirings > 1 ? periodFirings : 2;
    const auto n = (long long) fireOffset;
    const int r = (int) (n % period);
    const int h = period / 2;
    double d = (double) (r > h ? period - r : r) / (double) h;
    d = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);

    if (engine != nullptr && n % 8 == 0)
        engine->modulationPitchFactor = (float) std::pow (2.0, d * depth1 * depth2 / 12.0);

    fireOffset += 1.0;
    return false;
}

void VTAutoModWheel::stop()
{
    active = false;
    if (engine != nullptr)
        engine->modulationPitchFactor = 1.0f;
}
