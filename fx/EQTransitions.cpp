/*
 * Carries the equaliser from one signal path to another by running both and crossfading them. In
 * each process the new path ends up in scratch and the old one in the caller's channels, where the
 * fade writes the blend. A begin stores filter handles and starts the fade, process then runs
 * chunk by chunk, and release drops the handles. While held, a handle also keeps its filter from
 * counting as free in a pool that goes by the handle count.
 */
#include "fx/EQTransitions.h"

#include <algorithm>

namespace vgk
{

namespace
{
// Room for every band plus one, so copying a chain never allocates.
constexpr std::size_t snapshotCapacity = 9;

// clear keeps the capacity, so push_back stays within the room reserved by the constructors; a
// handle that would exceed it is left out.
void copyList (const EQFilterList& source, EQFilterList& destination) noexcept
{
    destination.clear();

    for (const auto& f : source)
        if (destination.size() < destination.capacity())
            destination.push_back (f);
}
} // namespace

// numSamples must be at most maxFrames (512), the length of each array; channels past the second
// are not copied.
void EQScratch::copyFrom (const float* const* source, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels && c < 2; ++c)
        std::copy (source[c], source[c] + numSamples, data[(std::size_t) c].data());
}

void applyEQGain (float* const* channels, int numChannels, int numSamples, float gain) noexcept
{
    if (gain == 1.0f)
        return;

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[c][i] *= gain;
}

//==============================================================================
EngageTransition::EngageTransition (VTCrossFade& sharedFade)
    : fade (sharedFade)
{
    snapshot.reserve (snapshotCapacity);
}

void EngageTransition::beginWithFilter (EQFilterHandle filter) noexcept
{
    snapshot.clear();
    single = std::move (filter);
    fade.start();
}

void EngageTransition::beginWithChain (const EQFilterList& chain) noexcept
{
    // process prefers single to the snapshot, so a filter left here would hide the chain.
    single.reset();
    copyList (chain, snapshot);
    fade.start();
}

void EngageTransition::release() noexcept
{
    single.reset();
    snapshot.clear();
}

void EngageTransition::process (float* const* channels, int numChannels, int numSamples, float wetGain) noexcept
{
    // Only the copy is filtered; channels stays dry as the side being faded out. With no filter
    // held, the wet side is the input times wetGain.
    scratch.copyFrom (channels, numChannels, numSamples);

    if (single != nullptr)
        runEQFilter (*single, scratch.channels, numChannels, numSamples);
    else
        for (const auto& f : snapshot)
            runEQFilter (*f, scratch.channels, numChannels, numSamples);

    applyEQGain (scratch.channels, numChannels, numSamples, wetGain);
    fade.apply (scratch.channels, channels, numChannels, numSamples, 0);
}

//==============================================================================
SwapTransition::SwapTransition (VTCrossFade& sharedFade)
    : fade (sharedFade)
{
}

// A null handle on either side stands for the unfiltered input. The band index is only kept for
// getBand and plays no part in the audio.
void SwapTransition::begin (EQFilterHandle outgoingPath, EQFilterHandle incomingPath, int bandIndex) noexcept
{
    outgoing = std::move (outgoingPath);
    incoming = std::move (incomingPath);
    band = bandIndex;
    holdCounter = 0;
    fade.start();
}

void SwapTransition::release() noexcept
{
    outgoing.reset();
    incoming.reset();
    band = -1;
}

void SwapTransition::process (float* const* channels, int numChannels, int numSamples, float outgoingGain) noexcept
{
    // The copy must come first, since the old path then filters channels in place.
    scratch.copyFrom (channels, numChannels, numSamples);

    // The new path also runs during the hold, with its output unused, so its filter state follows
    // the signal before it is heard.
    if (incoming != nullptr)
        runEQFilter (*incoming, scratch.channels, numChannels, numSamples);

    if (outgoing != nullptr)
        runEQFilter (*outgoing, channels, numChannels, numSamples);

    applyEQGain (channels, numChannels, numSamples, outgoingGain);

    int offset = 0;

    // With chunks of 512, four chunks bring the counter to 2048 and leave 157 of the 2205 samples.
    // The fifth then passes 157 as the offset, so its last 355 samples are the first to be
    // crossfaded.
    if (holdCounter < holdSamples)
    {
        const int holdLeft = holdSamples - holdCounter;

        if (numSamples <= holdLeft)
        {
            holdCounter += numSamples;   // the old path alone; the crossfade waits at its start
            return;
        }

        offset = holdLeft;
        holdCounter = holdSamples;
    }

    fade.apply (scratch.channels, channels, numChannels, numSamples, offset);
}

//==============================================================================
BandFadeOutTransition::BandFadeOutTransition (VTCrossFade& sharedFade)
    : fade (sharedFade)
{
    snapshot.reserve (snapshotCapacity);
}

void BandFadeOutTransition::begin (const EQFilterList& chain, int leavingPosition) noexcept
{
    copyList (chain, snapshot);
    // An index into the snapshot, which keeps the order of chain.
    position = leavingPosition;
    fade.start();
}

void BandFadeOutTransition::release() noexcept
{
    snapshot.clear();
    position = -1;
}

void BandFadeOutTransition::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Without the band into scratch, then the band on top of that: every filter keeps
    // running on the same signal as before, so neither path starts from a cold state.
    for (int i = 0; i < (int) snapshot.size(); ++i)
        if (i != position)
            runEQFilter (*snapshot[(std::size_t) i], channels, numChannels, numSamples);

    scratch.copyFrom (channels, numChannels, numSamples);

    // The leaving band runs last whatever its place: for filters A, B, C and position 1, A and C
    // run, their result is copied, then B runs. With a position outside the list, both sides are
    // equal.
    if (position >= 0 && position < (int) snapshot.size())
        runEQFilter (*snapshot[(std::size_t) position], channels, numChannels, numSamples);

    fade.apply (scratch.channels, channels, numChannels, numSamples, 0);
}

} // namespace vgk
