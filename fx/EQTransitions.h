#pragma once

#include "fx/RBJFilter.h"
#include "fx/VTFade.h"

#include <array>
#include <memory>
#include <vector>

namespace vgk
{

using EQFilterHandle = std::shared_ptr<RBJFilter>;
using EQFilterList = std::vector<EQFilterHandle>;

/** Runs a filter on one channel (processMono) or on two (process). */
inline void runEQFilter (RBJFilter& filter, float* const* channels, int numChannels, int numSamples)
{
    if (numChannels >= 2)
        filter.process (numSamples, channels);
    else
        filter.processMono (numSamples, channels[0]);
}

/** Two channels of scratch for one chunk; the equaliser feeds its transitions chunks of at
    most maxFrames samples, so nothing ever grows on the audio thread. */
struct EQScratch
{
    static constexpr int maxFrames = 512;

    std::array<std::array<float, maxFrames>, 2> data {};
    float* channels[2] = { data[0].data(), data[1].data() };

    void copyFrom (const float* const* source, int numChannels, int numSamples) noexcept;
};

/** Multiplies numChannels channels by gain; nothing when gain is 1. */
void applyEQGain (float* const* channels, int numChannels, int numSamples, float gain) noexcept;

/** The equaliser being switched in: dry input crossfaded to the filtered signal.

    Runs either one filter (the solo listen filter) or a snapshot of the chain list. All
    transitions below are members of the equaliser, reused rather than recreated: begin and
    release are called under its lock (the snapshot has room for every band, so begin does
    not allocate), process on the audio thread under the same lock. */
class EngageTransition
{
public:
    explicit EngageTransition (VTCrossFade& sharedFade);

    void beginWithFilter (EQFilterHandle filter) noexcept;
    void beginWithChain (const EQFilterList& chain) noexcept;
    void release() noexcept;

    /** numSamples at most EQScratch::maxFrames. wetGain multiplies the filtered side only,
        so that a make-up gain fades in with the filters. */
    void process (float* const* channels, int numChannels, int numSamples, float wetGain = 1.0f) noexcept;

private:
    VTCrossFade& fade;
    EQFilterHandle single;
    EQFilterList snapshot;
    EQScratch scratch;
};

/** One signal path replaced by another: the new path runs alongside the old one for
    holdSamples, then the old is crossfaded to the new. Serves band swaps (with the band
    index), solo changes, chain rebuilds and bypass. Threads as EngageTransition. */
class SwapTransition
{
public:
    static constexpr int holdSamples = 2205;

    explicit SwapTransition (VTCrossFade& sharedFade);

    void begin (EQFilterHandle outgoingPath, EQFilterHandle incomingPath, int bandIndex = -1) noexcept;
    void release() noexcept;

    /** outgoingGain multiplies the old path only (a bypass fades the make-up gain out with
        the filters). */
    void process (float* const* channels, int numChannels, int numSamples, float outgoingGain = 1.0f) noexcept;

    int getBand() const noexcept { return band; }
    int getHoldCounter() const noexcept { return holdCounter; }
    const RBJFilter* getIncoming() const noexcept { return incoming.get(); }
    const RBJFilter* getOutgoing() const noexcept { return outgoing.get(); }

private:
    VTCrossFade& fade;
    EQFilterHandle outgoing, incoming;
    int band = -1;
    int holdCounter = 0;
    EQScratch scratch;
};

/** One band leaving the chain: the chain with the band crossfaded to the chain without it.
    Threads as EngageTransition. */
class BandFadeOutTransition
{
public:
    explicit BandFadeOutTransition (VTCrossFade& sharedFade);

    void begin (const EQFilterList& chain, int leavingPosition) noexcept;
    void release() noexcept;

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    int getPosition() const noexcept { return position; }

private:
    VTCrossFade& fade;
    EQFilterList snapshot;
    int position = -1;
    EQScratch scratch;
};

} // namespace vgk
