#pragma once

#include "engine/VTEngineVoices.h"
#include "engine/VTVoice.h"
#include "platform/ZeroedPages.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Sample;
class VTSamplePool;
class VTSamplerEngine;

/** The voice manager of the sampler engine: owns the 256 voices, turns guitar events into
    started, released or choked voices, and mixes the sounding ones one frame at a time.

    Note start: the instrument is found by name (the companion instrument, "VGKCm", for
    articulation ids up to 74, the engine's instrument above; "Com" and the layer number
    appended for layers above 0), the group by articulation id, the zone by key (ids 75..80
    one octave up), velocity and cycle mode. A voice is taken idle while fewer voices than the
    polyphony are active; otherwise the last active voice that started earlier than the first
    active one is stolen (the first one when none did): it makes a 1 ms quick release and then
    starts the new note itself.

    The control module also selects voices by their string, key, articulation and flags: a
    new note on a string chokes the string notes ringing there with another key, the strum
    mute chokes the voices a strum started, and a held note stops following the bend when a
    new note takes the bender.

    Every selection, the releases and chokes of guitar events included, counts a stolen voice
    as the note it is about to start: a release of that note drops it before it sounds, and a
    release of the old note (already in its quick release) finds nothing there.

    Threads: everything on the audio thread without allocation or lock (the voices and the
    active list are built and reserved at construction), except `refillStreams` (disk
    thread) and the set-up operations marked as such.
*/
class VTAudioModule final : public VTEngineVoices,
                            public VTVoice::Listener
{
public:
    static constexpr int maxVoices = 256;

    /** Builds one voice. Without one, the engine's streaming flag chooses: disk-streaming
        voices (refilled by the pool's disk thread) or memory voices. */
    using VoiceFactory = std::function<std::unique_ptr<VTVoice> (VTSamplerEngine&, VTVoice::Listener&)>;

    /** Message thread: builds the voices and registers with the engine as its voices. */
    VTAudioModule (VTSamplerEngine& engine, VTSamplePool& pool, VoiceFactory factory = {});
    ~VTAudioModule() override;

    VTAudioModule (const VTAudioModule&) = delete;
    VTAudioModule& operator= (const VTAudioModule&) = delete;

    // ---- VTEngineVoices ---------------------------------------------------------------------
    void renderFrame (VTMixFrame& dryBus, VTMixFrame& sendBus, bool companionMode) noexcept override;
    void renderFrames (float* const* dry, float* const* send, int numFrames, bool companionMode) noexcept override;
    void pruneFinishedVoices() noexcept override;
    void handleGuitarEvent (const GuitarEvent& event) noexcept override;
    int getActiveVoiceCount() const noexcept override { return (int) activeVoices.size(); }
    void releaseAllVoices() noexcept override;
    void resetVoices() override;
    void setVoiceCount (int count) override;
    void forEachActiveVoice (int kind, float value, int a, int b, float c) noexcept override;
    void refillStreams() override;
    void chokeStringVoices (int string, int keyToKeep) noexcept override;
    void stopFollowingBend (int key, int articulation) noexcept override;
    void chokeStrumVoices() noexcept override;
    void resetRoundRobin() noexcept override;

    /** Disk thread: refills the streaming voices' buffers, then releases the compact files
        that finished voices held. */
    void serviceStreamingVoices();

    /** Disk thread, or any thread while processing is suspended: releases the compact-file
        holds that finished voices left behind. */
    void releaseFinishedSampleFiles();

    // ---- note operations (audio thread) -----------------------------------------------------
    /** The note-start path of one event (all layers); returns the sample of the first voice. */
    Sample* noteStart (const GuitarEvent& event) noexcept;
    Sample* startNote (const GuitarEvent& event, int companion, int layer, const Sample* firstSample) noexcept;
    void releaseNote (const GuitarEvent& event) noexcept;
    void chokeMatchingVoices (const GuitarEvent& event) noexcept;
    void chokeAllVoices() noexcept;
    void resetAllVoices() noexcept;
    void stopMatchingVoices (const GuitarEvent& event, bool force, int companion, int layer) noexcept;

    // ---- VTVoice::Listener -------------------------------------------------------------------
    void voiceFinished (VTVoice* voice) override;

    // ---- inspection ----------------------------------------------------------------------------
    VTVoice* getVoice (int index) const noexcept { return voices[(size_t) index].get(); }
    const std::vector<VTVoice*>& getActiveVoices() const noexcept { return activeVoices; }
    int getVoiceCount() const noexcept { return voiceCount; }
    int& getCycleCounter() noexcept { return cycleCounter; }

    /** Voice frames mixed so far: every active voice's frames of every span rendered (a
        voice that ends inside a span counts the whole span). What a render's cost is
        measured per; any thread reads it. */
    std::uint64_t getRenderedVoiceFrames() const noexcept { return renderedVoiceFrames.load (std::memory_order_relaxed); }

    /** The instrument that holds articulation ids 0..74 (the product code and "Cm"). */
    void setCompanionInstrumentName (const std::string& name);

private:
    VTVoice* acquireVoice() noexcept;
    VTVoice* findMatchingVoice (const GuitarEvent& event, bool force, int companion, int layer) const noexcept;
    void chokeCollected (int articulation, int companion, int layer) noexcept;
    void applyStop (VTVoice* voice, int type) noexcept;
    /** Chokes the note a voice stands for: a stolen voice, already in its quick release,
        stands for the note it is about to start, which is dropped instead. */
    static void chokeVoiceNote (VTVoice& voice) noexcept;
    bool instrumentNameFor (const GuitarEvent& event, int layer, char* out, size_t capacity) const noexcept;

    VTSamplerEngine& engine;
    VTSamplePool& pool;
    /** The stream buffers of every streaming voice, one mapping (declared before the voices,
        so it outlives them). */
    vgk::platform::ZeroedPages streamBuffers;
    std::vector<std::unique_ptr<VTVoice>> voices;
    int voiceCount = 0;
    int cycleCounter = 0;
    std::vector<VTVoice*> activeVoices;
    bool voicesFinished = false;
    std::atomic<std::uint64_t> renderedVoiceFrames { 0 };
    std::string companionName { "VGKCm" };

    // Voice resets come from the message thread (voice count), the loader thread (a new
    // instrument) and host automation; they must not run over each other. Held only for
    // the reset itself.
    juce::SpinLock resetLock;
};
