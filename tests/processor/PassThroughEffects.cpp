/*
 * Keeps the latest tempo and denominator for a test to read back; preparing it does nothing.
 */
#include "tests/processor/PassThroughEffects.h"

VGKPassThroughEffects::VGKPassThroughEffects()
    : side (0.001f, 44100.0f), doubling (0.001f, 44100.0f)
{
}

void VGKPassThroughEffects::prepare (bool) {}

void VGKPassThroughEffects::setDelayTempo (double bpm, int denominator) noexcept
{
    delayTempo = bpm;
    delayDenominator = denominator;
}
