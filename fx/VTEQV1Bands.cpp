// The equaliser's band state and its transitions: the settings of the eight bands, the
// filters made from them, the chain and the solo filter, and the crossfades that replace
// them while they are heard. The processing chain that runs them is in VTEQV1.cpp.
#include "fx/VTEQV1.h"

#include <algorithm>
#include <cmath>

namespace
{
using Lock = juce::SpinLock::ScopedLockType;

// The listen filters: created at order 4, retuned in place at order 6.
constexpr int soloCreateOrder = 4;
constexpr int soloRetuneOrder = 6;

// These tests use raw type numbers while kindOfBandType uses the enumerators, so both must change
// together: retuneBand casts to BiquadFilter, and setBandQLocked to MITFilter, on the strength of
// them.
bool isBiquadType (int type) noexcept   { return type >= 1 && type <= 3; }
bool isCutBandType (int type) noexcept  { return type == 0 || type == 4; }

// Truncates rather than rounds: with limits 0 and 5, 2.9 gives 2 and 7.6 gives 5. NaN would pass
// through clamp into the conversion, so setBandParameter rejects non-finite values first.
int toIntInRange (float value, int low, int high) noexcept
{
    // Limits before the conversion: a huge float does not fit an int.
    return (int) std::clamp (value, (float) low, (float) high);
}
} // namespace

//==============================================================================
VTEQV1::FilterKind VTEQV1::kindOfBandType (int type) noexcept
{
    switch (type)
    {
        case (int) EQFilterType::LoCut:    return FilterKind::HighPass;
        case (int) EQFilterType::HiCut:    return FilterKind::LowPass;
        case (int) EQFilterType::BandPass: return FilterKind::BandPass;
        default:                           return FilterKind::Biquad;
    }
}

// The solo filter passes the region the band acts on, not what the band lets through. A low cut at
// 200 Hz is therefore heard through a low-pass at 200 Hz, which is the part the cut removes.
VTEQV1::FilterKind VTEQV1::kindOfSoloType (int type) noexcept
{
    switch (type)
    {
        case (int) EQFilterType::LoCut:
        case (int) EQFilterType::LoShelf:  return FilterKind::LowPass;
        case (int) EQFilterType::HiShelf:
        case (int) EQFilterType::HiCut:    return FilterKind::HighPass;
        default:                           return FilterKind::BandPass;
    }
}

//==============================================================================
vgk::EQFilterHandle VTEQV1::createBandFilter (int band)
{
    const auto& s = bands[(size_t) band];
    auto& pools = bandPools[(size_t) band];
    const float fs = sampleRate.load();
    const auto kind = kindOfBandType (s.type);
    // bandKinds records the class of the filter made here, which can differ from the band's type
    // setting while live updates are off. The setters compare the two before they cast the handle.
    bandKinds[(size_t) band] = kind;

    switch (kind)
    {
        case FilterKind::HighPass:
        {
            auto f = pools.highPasses.acquire();
            f->restart();
            f->setup (fs, s.frequency, s.order, s.q);
            return f;
        }
        case FilterKind::LowPass:
        {
            auto f = pools.lowPasses.acquire();
            f->restart();
            f->setup (fs, s.frequency, s.order, s.q);
            return f;
        }
        case FilterKind::BandPass:
        {
            auto f = pools.bandPasses.acquire();
            f->restart();
            const float upper = (s.frequencyEx - s.frequency < 1.0e-8f) ? s.frequency + 1.0e-8f : s.frequencyEx;
            f->setup (fs, s.order, s.frequency, upper);
            return f;
        }
        case FilterKind::Biquad:
        default:
        {
            auto f = pools.biquads.acquire();
            f->reset();
            f->setup (s.type, fs, s.frequency, s.q, s.gain);
            return f;
        }
    }
}

vgk::EQFilterHandle VTEQV1::createSoloFilter (int band)
{
    const auto [low, high] = bandRangeLocked (band);
    const auto& s = bands[(size_t) band];
    const float fs = sampleRate.load();
    // soloKind plays the same role for soloFilter as bandKinds does for the bands: it says which
    // class the handle may be cast to.
    soloKind = kindOfSoloType (s.type);

    switch (soloKind)
    {
        case FilterKind::LowPass:
        {
            auto f = soloLowPasses.acquire();
            f->restart();
            // A low-pass needs just the upper edge of the region and the high-pass below just the
            // lower one, since the other edge is the end of the audible range.
            f->setup (fs, high, soloCreateOrder, 1.0f);
            return f;
        }
        case FilterKind::HighPass:
        {
            auto f = soloHighPasses.acquire();
            f->restart();
            f->setup (fs, low, soloCreateOrder, 1.0f);
            return f;
        }
        case FilterKind::BandPass:
        case FilterKind::Biquad:
        default:
        {
            auto f = soloBandPasses.acquire();
            f->restart();
            // A band-pass band is soloed at its own order, so the solo has the band's slope; a
            // peak gets the fixed creation order.
            f->setup (fs, s.type == (int) EQFilterType::BandPass ? s.order : soloCreateOrder, low, high);
            return f;
        }
    }
}

// Answers for the chain as it was last rebuilt, not for the current flags. Callers rely on this:
// before rebuildChain it tells whether the band was in the chain, afterwards whether it is now.
bool VTEQV1::isInChain (int band) const noexcept
{
    return std::find (chainBands.begin(), chainBands.end(), band) != chainBands.end();
}

// Must follow any replacement in bandFilters, because the chain holds its own handles and would go
// on running the old filter. chain and chainBands are filled in step, so a position in one is
// valid in the other: with bands 1, 4 and 6 in use, band 4 is at position 1 in both.
void VTEQV1::rebuildChain() noexcept
{
    chain.clear();
    chainBands.clear();

    for (int b = 0; b < numBands; ++b)
    {
        if (bands[(size_t) b].activated && bands[(size_t) b].enabled && bandFilters[(size_t) b] != nullptr)
        {
            chain.push_back (bandFilters[(size_t) b]);
            chainBands.push_back (b);
        }
    }
}

// Clears previousChain and bypassFade, so a caller fills or sets them after this call, not before.
// It leaves transitionState alone; the methods here that call it go on to begin a new state. Of
// these, only engageLocked gets here while the equaliser is switched out, which is why setting
// changes do not cut a bypass fade short.
void VTEQV1::dropTransitions() noexcept
{
    // Releases only handles: every filter and wrapper is also held by a pool or a member,
    // so nothing is freed here (this may run on the audio thread).
    swapTransition.release();
    engageTransition.release();
    bandFadeOut.release();
    swapOutgoing.reset();
    previousChain.clear();
    bypassFade = false;
}

void VTEQV1::replaceBandFilter (int band)
{
    // A band that is not heard (soloed away, out of the chain, or the equaliser is switched
    // out) takes its new filter at once: a crossfade would only make it audible.
    if (soloBand >= 0 || ! engaged.load() || ! isInChain (band))
    {
        // The chain still holds the previous handle at this point; the caller's rebuildChain puts
        // the new filter into it.
        bandFilters[(size_t) band] = createBandFilter (band);
        return;
    }

    // The old handle is copied before the slot is overwritten and is then kept in swapOutgoing, so
    // the outgoing filter stays held while the fade runs.
    auto old = bandFilters[(size_t) band];
    dropTransitions();
    swapOutgoing = old;
    bandFilters[(size_t) band] = createBandFilter (band);
    swapTransition.begin (old, bandFilters[(size_t) band], band);
    beginState (BandSwap);
}

void VTEQV1::replaceSoloFilter (int band)
{
    if (band != soloBand)
        return;

    // Without a filter to fade from, or with nothing heard, the new filter simply takes its place.
    if (soloFilter == nullptr || ! engaged.load())
    {
        soloFilter = createSoloFilter (band);
        return;
    }

    auto old = soloFilter;
    dropTransitions();
    swapOutgoing = old;
    soloFilter = createSoloFilter (band);
    swapTransition.begin (old, soloFilter);
    beginState (SoloSwap);
}

void VTEQV1::updateSoloFilter (int band)
{
    if (band != soloBand || soloFilter == nullptr)
        return;

    const auto wanted = kindOfSoloType (bands[(size_t) band].type);

    // A different kind means that the type was changed while live updates were off. The cast below
    // would then be wrong, so the filter is left as it is.
    if (wanted != soloKind)
        return;

    const auto [low, high] = bandRangeLocked (band);
    const float fs = sampleRate.load();

    switch (soloKind)
    {
        case FilterKind::LowPass:  static_cast<LowPassFilter&> (*soloFilter).setup (fs, high, soloRetuneOrder, 1.0f); break;
        case FilterKind::HighPass: static_cast<HighPassFilter&> (*soloFilter).setup (fs, low, soloRetuneOrder, 1.0f); break;
        case FilterKind::BandPass: static_cast<BandPassFilter&> (*soloFilter).setup (fs, soloRetuneOrder, low, high); break;
        case FilterKind::Biquad:
        default: break;
    }
}

void VTEQV1::retuneBand (int band)
{
    // The biquad bands redesign in place (their state is kept, so no click).
    const auto& s = bands[(size_t) band];

    // All three tests are needed: the type setting may already be a biquad type while the slot
    // still holds a cut or band-pass filter, and the slot may be empty.
    if (isBiquadType (s.type) && bandKinds[(size_t) band] == FilterKind::Biquad && bandFilters[(size_t) band] != nullptr)
        static_cast<BiquadFilter&> (*bandFilters[(size_t) band]).setup (s.type, sampleRate.load(), s.frequency, s.q, s.gain);
}

void VTEQV1::fadeOutBand (int band)
{
    // The caller has already cleared the band's flag, but the chain has not been rebuilt, so the
    // band is still found at its old position.
    const auto it = std::find (chainBands.begin(), chainBands.end(), band);

    if (it == chainBands.end() || ! engaged.load())
    {
        rebuildChain();
        return;
    }

    dropTransitions();
    // The transition needs the chain with the leaving band still in it, plus that band's position,
    // so it begins before rebuildChain. With bands 1, 4 and 6 in the chain, taking out band 4
    // passes position 1.
    bandFadeOut.begin (chain, (int) (it - chainBands.begin()));
    rebuildChain();
    beginState (BandFadeOut);
}

// Call it after rebuildChain: a band that did not make it into the chain, because one of its two
// flags is off, is turned away by the isInChain test.
void VTEQV1::fadeInBand (int band)
{
    // A band joining the chain is faded in from the dry path, as a swap from "nothing".
    if (soloBand >= 0 || ! engaged.load() || ! isInChain (band))
        return;

    dropTransitions();
    swapTransition.begin (emptyWrapper, bandFilters[(size_t) band], band);
    beginState (BandSwap);
}

void VTEQV1::rebuildFiltersLocked()
{
    if (! engaged.load())
    {
        // Nothing of the filters is heard, or only a bypass fade, which runs its own
        // snapshot of the old filters and goes on.
        for (int b = 0; b < numBands; ++b)
            bandFilters[(size_t) b] = createBandFilter (b);

        // A rebuild also ends a solo, here as well as in the audible case below.
        soloBand = -1;
        soloFilter.reset();
        rebuildChain();
        return;
    }

    dropTransitions();

    for (int b = 0; b < numBands; ++b)
        bandFilters[(size_t) b] = createBandFilter (b);

    if (soloBand >= 0)
    {
        soloBand = -1;
        rebuildChain();

        // While soloed, the solo filter alone is the path being heard, so it becomes the whole
        // outgoing chain and the rebuilt bands fade in against it.
        if (soloFilter != nullptr)
            previousChain.push_back (soloFilter);

        soloFilter.reset();
        swapTransition.begin (previousWrapper, chainWrapper);
        beginState (SoloOut);
    }
    else
    {
        // bandFilters already holds the new filters, but chain still has the handles of the old
        // ones. They have to be copied before rebuildChain overwrites them, or both sides of the
        // crossfade would run the new filters.
        for (const auto& f : chain)
            previousChain.push_back (f);

        rebuildChain();
        swapTransition.begin (previousWrapper, chainWrapper);
        beginState (ChainSwap);
    }
}

void VTEQV1::setSoloBandLocked (int band)
{
    // Asking for the band that is already soloed is ignored too, so a repeated call does not
    // restart the fade.
    if (band < -1 || band >= numBands || band == soloBand)
        return;

    if (! engaged.load())
    {
        soloBand = band;
        soloFilter = band >= 0 ? createSoloFilter (band) : nullptr;
        return;
    }

    if (band >= 0 && soloBand < 0)
    {
        dropTransitions();
        soloFilter = createSoloFilter (band);
        // The outgoing side is the live chain through its wrapper, not a snapshot as in a rebuild
        // or a bypass.
        swapTransition.begin (chainWrapper, soloFilter);
        beginState (SoloIn);
        soloBand = band;
    }
    else if (band >= 0)
    {
        // From one soloed band to another the fade goes directly between the two solo filters,
        // without passing through the full chain.
        auto old = soloFilter;
        dropTransitions();
        swapOutgoing = old;
        soloFilter = createSoloFilter (band);
        swapTransition.begin (old, soloFilter);
        beginState (SoloSwap);
        soloBand = band;
    }
    else
    {
        soloBand = -1;

        if (soloFilter != nullptr)
        {
            dropTransitions();
            // soloFilter is kept after the release because it is the outgoing side of this fade. A
            // non-null soloFilter therefore does not mean that a solo is active; soloBand decides
            // that, and code that uses the filter has to test it first.
            swapTransition.begin (soloFilter, chainWrapper);
            beginState (SoloOut);
        }
    }
}

void VTEQV1::engageLocked()
{
    // Engaging what is already in restarts the fade from the dry signal, on purpose: the
    // effects module may just have started calling after its global bypass, so dry is
    // what was last heard.
    dropTransitions();
    engaged = true;
    fadingOut = false;   // a bypass fade that was running has just been dropped

    // The filters may still hold state from before the equaliser was switched out, so they are
    // cleared before they are faded in.
    for (const auto& f : chain)
        f->reset();

    // With a solo active, the solo filter is what gets faded in, and the chain waits until the
    // solo is released.
    if (soloBand < 0 || soloFilter == nullptr)
    {
        engageTransition.beginWithChain (chain);
    }
    else
    {
        soloFilter->reset();
        engageTransition.beginWithFilter (soloFilter);
    }

    beginState (EngageIn);
}

void VTEQV1::bypassLocked()
{
    // Bypassing what is already out would bring the filtered signal back for the fade.
    if (! engaged.load())
        return;

    dropTransitions();

    if (soloBand < 0 || soloFilter == nullptr)
    {
        // The fade-out runs a snapshot of the chain, so that changes made while it runs
        // (a preset loaded, a band switched) do not restart the filters it is fading.
        for (const auto& f : chain)
            previousChain.push_back (f);

        // emptyWrapper stands for the dry path, so this swap ends on the unfiltered input.
        swapTransition.begin (previousWrapper, emptyWrapper);
        beginState (ChainSwap);
    }
    else
    {
        swapTransition.begin (soloFilter, emptyWrapper);
        beginState (SoloOut);
    }

    // Has to come after dropTransitions, which clears this flag. With engaged false from here on,
    // later setting changes take their immediate branches and start no transition that would
    // replace this fade.
    bypassFade = true;
    engaged = false;
    fadingOut = true;
}

//==============================================================================
void VTEQV1::setBandParameter (int band, int kind, float value)
{
    if (band < 0 || band >= numBands || ! std::isfinite (value))
        return;

    // The lock covers both the stored setting and the start of its transition, so a block runs
    // either entirely before the change or entirely after it.
    const Lock sl (lock);
    // Read once, so that one call is handled as live or as stored throughout, even if the flag
    // changes meanwhile.
    const bool live = liveBandUpdates.load();

    switch (kind)
    {
        case kindType:           setBandTypeLocked (band, value, live); break;
        case kindQ:              setBandQLocked (band, value, live); break;
        case kindGain:           setBandGainLocked (band, value, live); break;
        case kindOrder:          setBandOrderLocked (band, value, live); break;
        case kindFrequency:      setBandFrequencyLocked (band, value, live); break;
        case kindActivated:      setBandActivatedLocked (band, value, live); break;
        case kindEnabled:        setBandEnabledLocked (band, value, live); break;
        case kindUpperFrequency: setBandUpperFrequencyLocked (band, value, live); break;
        default:                 break;
    }
}

void VTEQV1::setBandTypeLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const int t = toIntInRange (value, 0, 5);

    if (t == s.type)
        return;

    s.type = t;

    if (! live)
        return;

    // The order matters. With this band soloed, the first call swaps its filter silently and the
    // second starts the one audible fade; without a solo it is the other way round. rebuildChain
    // comes last to pick up the new handle.
    replaceBandFilter (band);
    replaceSoloFilter (band);
    rebuildChain();
}

void VTEQV1::setBandQLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const float q = std::clamp (value, minQ, maxQ);

    // The comparison is with the stored value, so small steps add up until they count: from 1.0, a
    // Q of 1.005 is dropped, but a following 1.02 is taken.
    if (! (std::fabs (s.q - q) > 0.01f))
        return;

    s.q = q;

    if (! live)
        return;

    // A band-pass has no branch here: its setup takes no Q, so the value is just stored for a
    // later change of type.
    if (isBiquadType (s.type))
    {
        retuneBand (band);

        // Of the biquad types, the peak is the one whose region depends on Q, so the shelves need
        // no update of the solo filter.
        if (s.type == (int) EQFilterType::Peak)
            updateSoloFilter (band);
    }
    else if (isCutBandType (s.type) && bandKinds[(size_t) band] == kindOfBandType (s.type))
    {
        // No null test is needed: bandKinds starts as Biquad, so a matching cut kind means that
        // createBandFilter has filled this slot.
        static_cast<MITFilter&> (*bandFilters[(size_t) band]).setParameter (vgk::SmoothedBandFilter::idQ, q);
    }
}

void VTEQV1::setBandGainLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const float g = std::clamp (value, -maxGainDb, maxGainDb);

    if (! (std::fabs (s.gain - g) > 0.01f))
        return;

    s.gain = g;

    // Cuts and band-passes have no gain, so for them retuneBand does nothing and the value waits
    // for a change of type. The solo filter does not depend on gain either.
    if (live)
        retuneBand (band);
}

void VTEQV1::setBandOrderLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const int o = toIntInRange (value, 1, 6);

    if (o == s.order)
        return;

    s.order = o;

    // The biquads ignore the order; it is stored and takes effect when the band becomes a cut or a
    // band-pass.
    if (! live || isBiquadType (s.type))
        return;

    // A new order is applied by a new filter and a crossfade, unlike frequency and Q, which are
    // set on the running filter.
    replaceBandFilter (band);
    rebuildChain();
}

void VTEQV1::setBandFrequencyLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    if (! (std::fabs (s.frequency - value) > 0.1f))
        return;

    float f = value;

    // Keeps the lower edge of a band-pass clear of the upper one. With the upper edge at 1200 Hz,
    // a request for 1100 Hz has a ratio of 1.09 and becomes 1200 / 1.2001, about 999.9 Hz. The
    // divisor is a little above the minimum ratio so that rounding cannot put the result back
    // under it.
    if (s.type == (int) EQFilterType::BandPass && s.frequencyEx / f < bandPassMinRatio)
        f = s.frequencyEx / 1.2001f;

    f = std::clamp (f, minFrequency, maxFrequency);
    s.frequency = f;

    if (! live)
        return;

    const bool filterMatches = bandKinds[(size_t) band] == kindOfBandType (s.type) && bandFilters[(size_t) band] != nullptr;

    if (isBiquadType (s.type))
        retuneBand (band);
    else if (s.type == (int) EQFilterType::BandPass && filterMatches)
        static_cast<BandPassFilter&> (*bandFilters[(size_t) band]).setLowFrequency (f);
    else if (filterMatches)
        static_cast<MITFilter&> (*bandFilters[(size_t) band]).setParameter (vgk::SmoothedBandFilter::idFrequency, f);

    // The region of every band type depends on this frequency, so the update is not tied to a
    // type; for a band that is not soloed it returns at once.
    updateSoloFilter (band);
}

void VTEQV1::setBandActivatedLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const bool on = value > 0.5f;

    if (on == s.activated)
        return;

    s.activated = on;

    // The chain takes a band only when both flags are set, so activating or deactivating a
    // disabled band changes nothing that is heard.
    if (! live || ! s.enabled)
        return;

    if (on)
    {
        // The steps build on each other: the chain must pick up the new filter, and fadeInBand
        // must find the band in the chain. If the band is soloed, fadeInBand returns early and
        // leaves the solo swap running.
        bandFilters[(size_t) band] = createBandFilter (band);
        replaceSoloFilter (band);
        rebuildChain();
        fadeInBand (band);
    }
    else
    {
        takeBandOut (band);
    }
}

void VTEQV1::setBandEnabledLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    const bool on = value > 0.5f;

    if (on == s.enabled)
        return;

    s.enabled = on;

    if (! live)
        return;

    if (on)
    {
        // The existing filter is reused here, so whatever it held when the band left the chain is
        // cleared before it is heard again.
        if (bandFilters[(size_t) band] != nullptr)
            bandFilters[(size_t) band]->reset();

        rebuildChain();
        fadeInBand (band);
    }
    else if (band == soloBand || s.activated)
    {
        // A band that is neither soloed nor activated was not in the chain, so there is nothing to
        // fade out.
        takeBandOut (band);
    }
}

void VTEQV1::takeBandOut (int band)
{
    // A soloed band leaving releases the solo; any other band fades out of the chain.
    if (band == soloBand)
    {
        // The chain is rebuilt first, so that releasing the solo fades to a chain that no longer
        // contains this band.
        rebuildChain();
        setSoloBandLocked (-1);
    }
    else
    {
        fadeOutBand (band);
    }
}

void VTEQV1::setBandUpperFrequencyLocked (int band, float value, bool live)
{
    auto& s = bands[(size_t) band];

    if (! (std::fabs (s.frequencyEx - value) > 0.01f))
        return;

    float f = value;

    // With the lower edge at 1000 Hz, a request for 1100 Hz becomes 1200.1 Hz. The division is
    // sound because setBandFrequencyLocked keeps the lower edge at 20 Hz or above, and the edge is
    // applied for any type, since a band may become a band-pass later.
    if (f / s.frequency < bandPassMinRatio)
        f = s.frequency * 1.2001f;

    // The ceiling takes precedence over the ratio: with the lower edge at 18000 Hz the upper edge
    // ends at 20000 Hz. No lower limit is needed, because the step above has already placed the
    // value over the lower edge.
    f = std::min (f, maxFrequency);
    s.frequencyEx = f;

    if (! live || s.type != (int) EQFilterType::BandPass || bandKinds[(size_t) band] != FilterKind::BandPass)
        return;

    static_cast<BandPassFilter&> (*bandFilters[(size_t) band]).setHighFrequency (f);

    if (band == soloBand && soloFilter != nullptr && soloKind == FilterKind::BandPass)
    {
        const auto [low, high] = bandRangeLocked (band);
        // Moves both edges of the running solo filter without passing an order, where
        // updateSoloFilter sets it up again.
        static_cast<BandPassFilter&> (*soloFilter).setBand (low, high);
    }
}

void VTEQV1::setEnabled (bool on)
{
    // The exchange tests and sets in one step, so of two threads switching the same way just one
    // starts the fade.
    if (enabled.exchange (on) == on)
        return;

    if (on)
        engage();
    else
        bypass();
}

void VTEQV1::engage()
{
    // The spin lock is not re-entrant. Code that already holds it has to call the Locked variant,
    // or it would wait for itself forever.
    const Lock sl (lock);
    engageLocked();
}

void VTEQV1::bypass()
{
    const Lock sl (lock);
    bypassLocked();
}

void VTEQV1::setSoloBand (int band)
{
    const Lock sl (lock);
    setSoloBandLocked (band);
}

void VTEQV1::rebuildFilters()
{
    const Lock sl (lock);
    rebuildFiltersLocked();
}

//==============================================================================
VTEQV1::BandSettings VTEQV1::getBandSettings (int band) const
{
    const Lock sl (lock);
    // Returns a copy, so the caller reads a consistent set after the lock is gone. The index is
    // clamped instead of rejected: -1 reads band 0 and 12 reads band 7, and isBandPass and
    // isCutType inherit this.
    return bands[(size_t) std::clamp (band, 0, numBands - 1)];
}

std::pair<float, float> VTEQV1::bandRangeLocked (int band) const noexcept
{
    const auto& s = bands[(size_t) band];

    switch (s.type)
    {
        case (int) EQFilterType::LoCut:
        case (int) EQFilterType::LoShelf:
            return { minFrequency, s.frequency };

        case (int) EQFilterType::Peak:
        {
            // Edges geometric around f (f^2 = low * high) and f/q apart.
            const float f = s.frequency;
            const float b = f / s.q;
            // The positive root of low^2 + b * low - f^2 = 0, which follows from high = low + b.
            // For 1000 Hz at Q 1, b is 1000, low is about 618 and high about 1618. Only the upper
            // edge is limited: 20 Hz at Q 1 gives a low edge near 12.4 Hz.
            const float low = (std::sqrt (b * b + 4.0f * f * f) - b) * 0.5f;
            return { low, std::min (maxFrequency, f * f / low) };
        }

        case (int) EQFilterType::HiShelf:
        case (int) EQFilterType::HiCut:
            return { s.frequency, maxFrequency };

        case (int) EQFilterType::BandPass:
        default:
            return { s.frequency, s.frequencyEx };
    }
}

std::pair<float, float> VTEQV1::getBandRange (int band) const
{
    // An unknown band yields the full range, unlike getBandSettings, which falls back to the
    // nearest band.
    if (band < 0 || band >= numBands)
        return { minFrequency, maxFrequency };

    const Lock sl (lock);
    return bandRangeLocked (band);
}

int VTEQV1::countActivatedBands() const
{
    const Lock sl (lock);
    // Counts bands by the activated flag alone, so a disabled band still counts as in use.
    return (int) std::count_if (bands.begin(), bands.end(), [] (const BandSettings& s) { return s.activated; });
}

int VTEQV1::firstInactiveBand() const
{
    const Lock sl (lock);

    for (int b = 0; b < numBands; ++b)
        if (! bands[(size_t) b].activated)
            return b;

    // All eight bands are activated, so there is no free one to offer.
    return -1;
}

bool VTEQV1::isBandPass (int band) const
{
    // getBandSettings takes the lock, so neither this nor isCutType may be called with the lock
    // held.
    return getBandSettings (band).type == (int) EQFilterType::BandPass;
}

bool VTEQV1::isCutType (int band) const
{
    return isCutBandType (getBandSettings (band).type);
}
