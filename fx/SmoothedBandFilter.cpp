/*
 * Runs audio through a cascade of second-order sections while parameter changes glide sample by
 * sample. A new set is checked by designing it, then stored as the target. The block calls first
 * run the samples still in transition, each with its own design, and finish with the fixed target
 * design. Both phases share the per-channel section states, so the signal carries on across the
 * switch.
 */
#include "fx/SmoothedBandFilter.h"

namespace vgk
{

namespace
{
constexpr int slotSampleRate = 0;
constexpr int slotOrder = 1;
constexpr int slotFrequency = 2;
constexpr int slotShape = 3;   // Q, or the band-pass bandwidth

inline double flushTiny (double v) noexcept
{
    return (v < 1.0e-30 && v > -1.0e-30) ? 0.0 : v;
}
} // namespace

SmoothedBandFilter::SmoothedBandFilter (BandFilterShape s) noexcept
    : shape (s)
{
    // Positions in this list are the slot numbers, so it must keep the order of the slot
    // constants: id 7 (order) is found at index 1.
    ids = { idSampleRate, idOrder, idFrequency, shape == BandFilterShape::BandPass ? idBandwidthHz : idQ };
    target = current = getDefaultParameters();
}

void SmoothedBandFilter::restart() noexcept
{
    target = current = getDefaultParameters();
    targetDesign = BandFilterCascade {};
    transitionDesign = BandFilterCascade {};
    states = {};
    liveSections = 0;
    remaining = 0;
    applied = false;
}

int SmoothedBandFilter::slotOf (int parameterId) const noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (ids[(size_t) i] == parameterId)
            return i;

    return -1;
}

SmoothedBandFilter::ParameterSet SmoothedBandFilter::getDefaultParameters() const noexcept
{
    return { 44100.0, 2.0, 2000.0, shape == BandFilterShape::BandPass ? 1720.0 : 1.0 };
}

double SmoothedBandFilter::getParameter (int parameterId) const noexcept
{
    const int slot = slotOf (parameterId);
    return slot >= 0 ? target[(size_t) slot] : 0.0;
}

BandFilterSettings SmoothedBandFilter::toSettings (const ParameterSet& values) const noexcept
{
    BandFilterSettings s;
    s.sampleRate = values[slotSampleRate];
    s.order = values[slotOrder];
    s.frequencyHz = values[slotFrequency];

    if (shape == BandFilterShape::BandPass)
        s.bandwidthHz = values[slotShape];
    else
        s.q = values[slotShape];

    return s;
}

void SmoothedBandFilter::applyParameters (const ParameterSet& values) noexcept
{
    // Designing into a local first means a rejected set leaves the target, its design and a
    // running glide untouched.
    BandFilterCascade design;

    if (! designBandFilter (shape, toSettings (values), design))
        return;

    target = values;
    targetDesign = design;

    if (! applied)
    {
        // The next change glides from these values, so they must match the design now in force.
        current = values;
        transitionDesign = design;
        remaining = 0;
        applied = true;
    }
    else
    {
        // Glide from wherever the running transition has got to.
        remaining = transitionSamples;
    }
}

void SmoothedBandFilter::setParameter (int parameterId, double value) noexcept
{
    const int slot = slotOf (parameterId);

    if (slot < 0)
        return;

    // Starting from the target rather than the gliding values lets successive calls add up: a new
    // frequency followed by a new Q keeps both.
    ParameterSet values = target;
    values[(size_t) slot] = value;
    applyParameters (values);
}

void SmoothedBandFilter::useSections (int count) noexcept
{
    // A section that drops out (the order glided down) starts from silence when it returns.
    if (count < liveSections)
        for (auto& channel : states)
            for (int i = count; i < liveSections; ++i)
                channel[(size_t) i] = {};

    // Sections from this index up hold zero state in both channels, so a growing cascade needs no
    // clearing.
    liveSections = count;
}

void SmoothedBandFilter::glideOneStep() noexcept
{
    // Dividing the distance left by the steps left gives equal steps: from 2000 to 4048 Hz with
    // 2048 remaining, the first adds 2048 / 2048 = 1 Hz, the next 2047 / 2047 = 1 Hz. Remaining
    // must be above 0 here, which the loop in processTransition checks.
    const double steps = (double) remaining;

    for (size_t i = 0; i < current.size(); ++i)
        current[i] += (target[i] - current[i]) / steps;

    if (--remaining == 0)
        current = target;

    designBandFilter (shape, toSettings (current), transitionDesign);
}

float SmoothedBandFilter::runCascade (const BandFilterCascade& design, ChannelState& state, float x) noexcept
{
    double v = (double) x;

    for (int i = 0; i < design.numSections; ++i)
    {
        const auto& c = design.sections[(size_t) i];
        auto& s = state[(size_t) i];

        // The feedback and the output sum both read the old w1 and w2, so these may shift only
        // after both lines.
        const double w = flushTiny (v - c.a1 * s.w1 - c.a2 * s.w2);
        v = c.b0 * w + c.b1 * s.w1 + c.b2 * s.w2;
        s.w2 = s.w1;
        s.w1 = w;
    }

    return (float) flushTiny (v);
}

int SmoothedBandFilter::processTransition (int numSamples, float* const* channels, int numChannelsToRun) noexcept
{
    int i = 0;

    // Samples form the outer loop because one design serves every channel at that instant. With 30
    // steps remaining in a block of 100, this returns 30 and the caller goes on from there.
    for (; remaining > 0 && i < numSamples; ++i)
    {
        glideOneStep();
        useSections (transitionDesign.numSections);

        for (int c = 0; c < numChannelsToRun; ++c)
            channels[c][i] = runCascade (transitionDesign, states[(size_t) c], channels[c][i]);
    }

    return i;
}

void SmoothedBandFilter::process (int numSamples, float* const* channels) noexcept
{
    if (! applied)
        return;

    const int start = processTransition (numSamples, channels, numChannels);

    // Leaving here keeps useSections from clearing, for a shorter target, sections that an
    // unfinished glide still runs.
    if (start >= numSamples)
        return;

    useSections (targetDesign.numSections);

    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = channels[c];
        auto& state = states[(size_t) c];

        for (int i = start; i < numSamples; ++i)
            samples[i] = runCascade (targetDesign, state, samples[i]);
    }
}

void SmoothedBandFilter::processMono (int numSamples, float* samples) noexcept
{
    if (! applied)
        return;

    float* const channels[] = { samples };
    // This uses up steps of the one glide both channels share, though only the first channel's
    // state is run.
    const int start = processTransition (numSamples, channels, 1);

    if (start >= numSamples)
        return;

    useSections (targetDesign.numSections);

    for (int i = start; i < numSamples; ++i)
        samples[i] = runCascade (targetDesign, states[0], samples[i]);
}

void SmoothedBandFilter::processChannel (int channel, const float* input, float* output, int numSamples) noexcept
{
    if (! applied)
    {
        if (input != output)
            for (int i = 0; i < numSamples; ++i)
                output[i] = input[i];

        return;
    }

    useSections (targetDesign.numSections);
    auto& state = states[(size_t) channel];

    for (int i = 0; i < numSamples; ++i)
        output[i] = runCascade (targetDesign, state, input[i]);
}

std::complex<double> SmoothedBandFilter::response (double normalisedFrequency) const noexcept
{
    if (! applied)
        return { 1.0, 0.0 };

    return targetDesign.response (normalisedFrequency);
}

void SmoothedBandFilter::reset() noexcept
{
    for (auto& channel : states)
        channel = {};
}

} // namespace vgk
