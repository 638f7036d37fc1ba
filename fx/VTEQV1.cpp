/*
 * Runs the equaliser's bands in place on one or two channels and answers questions about their
 * frequency response. A block is pushed to the analysis, filtered under the spin lock in chunks,
 * then pushed again as output. For each chunk, `transitionState` decides whether the plain chain,
 * the soloed filter or one of the crossfades produces the sound, and where the make-up gain goes
 * in. The fades share one `crossFade`, whose end returns the state to `Steady`. The response
 * queries take the same lock, because the filters they read can be exchanged.
 */
#include "fx/VTEQV1.h"

#include "fx/EffectsUiConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using Lock = juce::SpinLock::ScopedLockType;

constexpr float twoPi = 6.283185307179586f;
constexpr float log10Low = vgk::kLog10MinFrequency;
constexpr float log10High = vgk::kLog10MaxFrequency;
} // namespace

//==============================================================================
VTEQV1::VTEQV1()
    : crossFade (0.1f),
      engageTransition (crossFade),
      swapTransition (crossFade),
      bandFadeOut (crossFade)
{
    // Both paths of every crossfade are filtered versions of the same signal, so their gains
    // must add up to one: the decibel curves would leave the sum near -84 dB at mid-fade,
    // a 0.1 s drop-out on every band change.
    crossFade.setCurveType (VTFade::linearCurve);

    // Reserved up front, so filling the chains up to these sizes later does not allocate.
    chain.reserve (numBands);
    chainBands.reserve (numBands);
    previousChain.reserve (numBands + 1);

    // The wrappers are handed the addresses of the member vectors, so a chain is changed in place
    // and needs no new wrapper.
    chainWrapper = std::make_shared<SwitchableFilters> (&chain);
    previousWrapper = std::make_shared<SwitchableFilters> (&previousChain);
    emptyWrapper = std::make_shared<SwitchableFilters> (&emptyChain);

    // Set before `setSampleRate` below, whose rebuild of the filters then finds band 0 in use at 1
    // kHz.
    bands[0].frequency = 1000.0f;
    bands[0].enabled = true;
    bands[0].activated = true;

    for (auto& k : bandKinds)
        k = FilterKind::Biquad;

    setSampleRate (44100.0f);
    // Switched on only after the first build, when the setup is complete.
    liveBandUpdates = true;
}

VTEQV1::~VTEQV1() = default;

//==============================================================================
void VTEQV1::setSampleRate (float fs)
{
    // The limits keep the divisions by the rate in the response functions finite; an unchanged
    // rate skips the rebuild and the change message.
    if (! std::isfinite (fs) || fs < 1000.0f || fs > 1.0e6f || fs == sampleRate.load())
        return;

    {
        const Lock sl (lock);
        sampleRate = fs;
        crossFade.setSampleRate (fs);
    }

    // Outside the lock because it allocates, and the audio thread would spin meanwhile. The lock
    // does not cover the history, so no `processBlock` with analysis on may run during this call.
    VTEQHistory::setSampleRate ((double) fs);
    rebuildFilters();
    sendChangeMessage();
}

void VTEQV1::setMakeupGain (float gainDb)
{
    // NaN is dropped here because it would pass through the limits below and into the signal.
    if (std::isnan (gainDb))
        return;

    gainDb = std::min (gainDb, maxMakeupDb);
    // −6 dB gives 0.501. At −100 dB or below the gain is exactly 0, which `applyMakeup` treats as
    // silence.
    makeupGain = gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f;
}

//==============================================================================
void VTEQV1::processBlock (float* const* channels, int numChannels, int startSample, int numSamples) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0 || startSample < 0)
        return;

    // Channels beyond the second are neither filtered nor analysed.
    const int used = std::min (numChannels, 2);
    float* block[2] = { channels[0] + startSample, used > 1 ? channels[1] + startSample : nullptr };
    // Read once, so a switch during the block cannot send the input to the analysis without its
    // matching output.
    const bool analyse = analysisEnabled.load();

    // Has to come before the filtering, which overwrites the same buffers.
    if (analyse)
        push (block, used, numSamples, true);

    if (used == 1)
        processMono (block[0], numSamples);
    else
        processStereo (block[0], block[1], numSamples);

    if (analyse)
        push (block, used, numSamples, false);
}

void VTEQV1::processStereo (float* left, float* right, int numSamples) noexcept
{
    float* block[2] = { left, right };
    processLocked (block, 2, numSamples);
}

void VTEQV1::processMono (float* samples, int numSamples) noexcept
{
    float* block[1] = { samples };
    processLocked (block, 1, numSamples);
}

void VTEQV1::processLocked (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Held for the whole block, so filters and states cannot be changed from outside between two
    // chunks. The make-up gain is likewise read once and stays constant across the block.
    const Lock sl (lock);
    const float makeup = makeupGain.load();

    // Chunks of the transitions' scratch size: any block length works without growing them.
    for (int start = 0; start < numSamples; start += vgk::EQScratch::maxFrames)
    {
        const int n = std::min (vgk::EQScratch::maxFrames, numSamples - start);
        float* chunk[2] = { channels[0] + start, numChannels > 1 ? channels[1] + start : nullptr };
        processChunk (chunk, numChannels, n, makeup);
    }
}

void VTEQV1::processChunk (float* const* channels, int numChannels, int numSamples, float makeup) noexcept
{
    // The make-up gain belongs to the filtered path: while the equaliser is switched out it
    // is not applied, and engage and bypass fade it in and out with the filters, so that
    // the effects module can stop calling a bypassed equaliser without a level step.
    const int state = transitionState.load();
    // True where the gain belongs inside the fade, so that the common step after the switch does
    // not apply it a second time.
    const bool inPath = state == EngageIn || (state != Steady && bypassFade);

    switch (state)
    {
        case Steady:
            if (! engaged.load())
                return;   // switched out: the output is the input

            // A soloed band replaces the whole chain; without a solo filter the chain goes on
            // sounding. The chain's filters run in series, each on the output of the one before.
            if (soloBand >= 0 && soloFilter != nullptr)
                vgk::runEQFilter (*soloFilter, channels, numChannels, numSamples);
            else
                for (const auto& f : chain)
                    vgk::runEQFilter (*f, channels, numChannels, numSamples);
            break;

        case BandSwap:
            // `chainBands` runs parallel to `chain` and names the band behind each filter. The
            // changing band is left out here, as the transition filters it; running it in both
            // places would apply it twice.
            for (size_t i = 0; i < chain.size(); ++i)
                if (chainBands[i] != swapTransition.getBand())
                    vgk::runEQFilter (*chain[i], channels, numChannels, numSamples);

            swapTransition.process (channels, numChannels, numSamples);
            break;

        case SoloIn:
        case SoloOut:
        case SoloSwap:
        case ChainSwap:
            // Outside a bypass fade the transition gets unity, and the make-up gain follows after
            // the switch.
            swapTransition.process (channels, numChannels, numSamples, bypassFade ? makeup : 1.0f);
            break;

        case BandFadeOut:
            bandFadeOut.process (channels, numChannels, numSamples);
            break;

        case EngageIn:
            engageTransition.process (channels, numChannels, numSamples, makeup);
            break;

        default:
            break;
    }

    if (! inPath)
        applyMakeup (channels, numChannels, numSamples, makeup);

    // Checked after the chunk is rendered, so the fade's last samples still come from the
    // transition. Since the state is read per chunk, the rest of the block already runs as
    // `Steady`.
    if (state != Steady && ! crossFade.isRunning())
        finishTransition();
}

void VTEQV1::finishTransition() noexcept
{
    // The exchange hands back the state that just ended, which decides about `fadingOut`: it is
    // cleared after every fade except `EngageIn`. Runs on the audio thread with the lock held.
    const int state = transitionState.exchange (Steady);
    dropTransitions();

    if (state != EngageIn)
        fadingOut = false;
}

void VTEQV1::applyMakeup (float* const* channels, int numChannels, int numSamples, float g) noexcept
{
    // Unity gain leaves the samples untouched, which spares a pass over the buffers.
    if (std::fabs (g - 1.0f) <= FLT_EPSILON)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        if (g == 0.0f)
            juce::FloatVectorOperations::clear (channels[c], numSamples);
        else
            juce::FloatVectorOperations::multiply (channels[c], g, numSamples);
    }
}

//==============================================================================
int VTEQV1::getSoloBand() const
{
    const Lock sl (lock);
    return soloBand;
}

std::vector<int> VTEQV1::getChainBands() const
{
    std::vector<int> result;
    // Allocated before the lock is taken, so the copy under it needs no memory for up to
    // `numBands` entries and the audio thread waits only briefly.
    result.reserve (numBands);
    const Lock sl (lock);
    result.assign (chainBands.begin(), chainBands.end());
    return result;
}

int VTEQV1::getPoolMisses() const
{
    const Lock sl (lock);
    // The solo filters come from pools of their own, counted in addition to the four pools of each
    // band.
    int misses = soloLowPasses.getMisses() + soloHighPasses.getMisses() + soloBandPasses.getMisses();

    for (const auto& p : bandPools)
        misses += p.biquads.getMisses() + p.lowPasses.getMisses() + p.highPasses.getMisses() + p.bandPasses.getMisses();

    return misses;
}

//==============================================================================
float VTEQV1::getGridStep (int n)
{
    // n points span n − 1 steps, so 501 points give 500. A single point has no step, and the test
    // avoids dividing by zero.
    return n > 1 ? (log10High - log10Low) / (float) (n - 1) : 0.0f;
}

void VTEQV1::makeLogFrequencyGrid (int n, std::vector<float>& out) const
{
    out.resize ((size_t) std::max (0, n));
    const float step = getGridStep (n);
    const float fs = sampleRate.load();

    // Evenly spaced in log10 of the frequency, then converted to radians per sample: 1000 Hz at
    // 44.1 kHz becomes 0.1425. A zero or negative n leaves the grid empty.
    for (int k = 0; k < n; ++k)
        out[(size_t) k] = std::pow (10.0f, log10Low + (float) k * step) * (1.0f / fs) * twoPi;
}

float VTEQV1::toAngularFrequency (float frequencyHz) const noexcept
{
    return frequencyHz / sampleRate.load() * twoPi;
}

// The caller holds the lock. `w` is in radians per sample, and a band without a filter counts as
// flat, 0 dB.
float VTEQV1::bandMagnitudeDbLocked (int band, float w) const
{
    const auto& f = bandFilters[(size_t) band];

    if (f == nullptr)
        return 0.0f;

    if (bandKinds[(size_t) band] == FilterKind::Biquad)
        return f->getMagnitude (w);   // the biquad answers in dB for radians per sample

    // The Butterworth filters answer linearly for cycles per sample.
    const float m = f->getMagnitude (w / twoPi);
    // A magnitude of 0.5 gives −6.02 dB. Zero has no logarithm, so it takes the −100 dB floor that
    // also limits very small values.
    return m > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (m)) : -100.0f;
}

float VTEQV1::getBandMagnitudeAt (int band, float exponent) const
{
    if (band < 0 || band >= numBands || ! std::isfinite (exponent))
        return 0.0f;

    // `exponent` is the log10 of the frequency in Hz, so 3 asks for 1 kHz. The conversion needs no
    // filter and is done before locking.
    const float w = toAngularFrequency (std::pow (10.0f, exponent));
    const Lock sl (lock);
    return bandMagnitudeDbLocked (band, w);
}

void VTEQV1::getBandResponse (int band, const std::vector<float>& angularFrequencies, std::vector<float>& magnitudesDb) const
{
    magnitudesDb.resize (angularFrequencies.size());   // outside the lock: this allocates

    if (band < 0 || band >= numBands)
        return;

    const Lock sl (lock);

    // Without a filter the resized output stays as it is: earlier values remain and newly added
    // ones are zero.
    if (bandFilters[(size_t) band] != nullptr)
        bandFilters[(size_t) band]->getMagnitudeResponse (angularFrequencies, magnitudesDb);
}
