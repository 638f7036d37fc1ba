#pragma once

#include "engine/GuitarEvent.h"

/** One stereo frame. */
struct VTMixFrame
{
    float left = 0.0f;
    float right = 0.0f;

    void clear() noexcept { left = right = 0.0f; }
};

/** The voices as the sampler engine sees them: the seam the audio module fills in.

    The engine calls it once per engine sample to render one frame of every sounding voice,
    after the control messages and clocks of that sample, and hands it every guitar event
    that reached the sound (after the control module and MIDI output saw it).

    Threads: audio thread only, inside the engine's render, except where noted. No
    allocation and no lock in renderFrame, pruneFinishedVoices and handleGuitarEvent.
*/
class VTEngineVoices
{
public:
    virtual ~VTEngineVoices() = default;

    /** Renders one frame of every active voice and adds it to the dry bus, or to the send
        bus for voices with the send flag. In companion mode only each voice's left sample
        is used: the main voice (companion 0) goes to the left side, the companion to the
        right. Both buses arrive cleared. */
    virtual void renderFrame (VTMixFrame& dryBus, VTMixFrame& sendBus, bool companionMode) noexcept = 0;

    /** Renders numFrames consecutive frames of every active voice, adding them into the dry
        buffers, or the send buffers for voices with the send flag (left and right; in
        companion mode the main voices' left samples go to the left buffer and the companion
        voices' to the right). The buffers arrive cleared. The engine renders the frames
        between two events this way, so that each voice can render a run of frames at once;
        the default renders them one frame at a time. */
    virtual void renderFrames (float* const* dry, float* const* send, int numFrames, bool companionMode) noexcept
    {
        for (int i = 0; i < numFrames; ++i)
        {
            VTMixFrame dryBus, sendBus;
            renderFrame (dryBus, sendBus, companionMode);
            dry[0][i] += dryBus.left;
            dry[1][i] += dryBus.right;
            send[0][i] += sendBus.left;
            send[1][i] += sendBus.right;
        }
    }

    /** Drops the voices that no longer play from the active list, keeping order. */
    virtual void pruneFinishedVoices() noexcept = 0;

    /** Starts, releases or chokes voices for one event: 0 note start (on the layers the
        engine asks for), 1 and 2 release, 3 choke matching, 4 release all, 5 choke all;
        any other type does nothing. */
    virtual void handleGuitarEvent (const GuitarEvent& event) noexcept = 0;

    /** Number of voices in the active list. */
    virtual int getActiveVoiceCount() const noexcept = 0;

    /** Every voice enters its release (type 4 without the control module). */
    virtual void releaseAllVoices() noexcept = 0;

    /** Silences and resets every voice and clears the configurator's voice lists. Called
        while processing is suspended. */
    virtual void resetVoices() = 0;

    /** New voice limit (2..256): silences and resets every voice and clears the
        configurator's voice lists, as resetVoices does, but leaves the stopped voices' sample
        files for the disk thread to give back (it may run inside a block, on the audio
        thread). Called while processing is suspended. */
    virtual void setVoiceCount (int count) = 0;

    /** Passes a voice event to the configurator for every sounding voice. */
    virtual void forEachActiveVoice (int kind, float value, int a, int b, float c) noexcept = 0;

    /** Disk-streaming thread: refills the voices' stream buffers. */
    virtual void refillStreams() {}

    // ----- voice selections the control module asks for (audio thread; no allocation) ------
    // The defaults do nothing, so voices that do not track these fields still work.

    /** Chokes every active voice on `string` that plays a string note (not a noise, fret
        sound or other non-regular articulation) with a key other than `keyToKeep`. */
    virtual void chokeStringVoices (int /*string*/, int /*keyToKeep*/) noexcept {}

    /** The voices of this key and articulation stop following the pitch bend. */
    virtual void stopFollowingBend (int /*key*/, int /*articulation*/) noexcept {}

    /** Chokes every sounding voice started by a strum (`strumVoice`). */
    virtual void chokeStrumVoices() noexcept {}

    /** Starts every round-robin counter of the loaded instrument again. */
    virtual void resetRoundRobin() noexcept {}
};
