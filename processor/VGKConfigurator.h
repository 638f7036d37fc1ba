#pragma once

#include "engine/VTConfigurator.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>
#include <vector>

class CircularBufferMono;
class VibratoController;
class VQGParameterList;
class VTParamBool;
class VTParamFloat;
class VTParamInt;
class VTSamplerEngine;

/** What the guitar's output stage needs of the effects module: the microphone stage's
    filters and side delay, the doubling delay, and the effects chain itself. The effects
    module implements it; without one the configurator passes audio through those stages
    unchanged. Audio thread only. */
class VGKOutputEffects
{
public:
    virtual ~VGKOutputEffects() = default;

    /** High-pass filter of the second microphone (sound modes 1 and 3). */
    virtual void highPass (float* samples, int numSamples) noexcept = 0;
    /** The first biquad of the equaliser's chain (sound mode 3). */
    virtual void firstBiquad (float* samples, int numSamples) noexcept = 0;
    virtual CircularBufferMono& sideDelay() noexcept = 0;
    virtual CircularBufferMono& doublingDelay() noexcept = 0;
    /** Effects switched on, or an equaliser transition or a fade still running. */
    virtual bool isActive() const noexcept = 0;
    virtual int getBlockSize() const noexcept { return 512; }
    /** The effects chain over one stereo chunk of at most getBlockSize() frames. */
    virtual void processBlock (float* const* channels, int numFrames) noexcept = 0;
    /** Frames the effects may go on sounding after their input fell silent (0: none). */
    virtual int tailFrames() noexcept { return 0; }
};

/** The guitar's configurator: per-articulation start points, envelopes and gains, the
    release list (250 voices) and resonance list (12 voices) that keep the number of
    ringing release and resonance sounds bounded, the microphone stage, the doubling delay,
    the effects chain, and pan and master volume.

    Parameter values come from the product parameter list; where a value is described as
    smoothed, every read advances that parameter's one-pole smoother one step.

    Threads: built on the message thread with the engine and parameter list; every hook
    runs on the audio thread, and voice resets (loader and message threads, with processing
    suspended) reach the lists too. The lists are reserved for every voice at construction
    so the audio thread never allocates; their lock is a short re-entrant spin lock (choking
    a listed voice releases it into the other list), never a mutex the audio thread could
    sleep on.
*/
class VGKConfigurator final : public VTConfigurator
{
public:
    static constexpr int releaseListCap = 250;
    static constexpr int resonanceListCap = 12;

    VGKConfigurator (VTSamplerEngine& engine, VQGParameterList& parameters);
    ~VGKConfigurator() override;

    void setVibratoController (VibratoController* controller) noexcept { vibrato = controller; }
    void setEffects (VGKOutputEffects* effects) noexcept { outputEffects = effects; }

    /** The strum state of the control module (2 = muted strum, from controller 118). */
    void setStrumState (int state) noexcept { strumState.store (state, std::memory_order_relaxed); }

    // ---- VTConfigurator ---------------------------------------------------------------------
    void clearVoiceLists() override;
    void voiceGainForArticulation (float& left, float& right, const Sample* sample, VTVoice* voice) noexcept override;
    bool fixedArticulationGain (const Sample* sample, float& g, float& h) const noexcept override;
    bool steadyArticulationGain (const Sample* sample, float& g, float& h) noexcept override;
    bool glidingArticulationGain (const Sample* sample, ArticulationGlide& glide) noexcept override;
    void processOutputFrame (float& left, float& right) noexcept override;
    void processOutputBlock (float* const* channels, int numChannels, int numFrames, VTFxModuleV1* fx) noexcept override;
    void setupVoice (NoteSettings& note, const Sample* sample, EnvelopeSettings& envelope,
                     const GuitarEvent& event, VTVoice* voice, int layer) noexcept override;
    void onVoiceEvent (VTVoice* voice, int kind, float value, int a, int b, float c, std::int64_t d) noexcept override;
    void processMixBlock (float* const* staging, int numFrames, VTFxModuleV1* fx) noexcept override;
    int getSelectedLayer (const GuitarEvent*) override { return 0; }
    void onVoiceFinished (VTVoice* voice) noexcept override;
    void onVoiceReleased (VTVoice* voice) noexcept override;
    void beginSubBlock() noexcept override;
    int outputTailFrames() noexcept override;
    void skipSilentFrames (int numChannels, int numFrames) noexcept override;

    const std::vector<VTVoice*>& getReleaseList() const noexcept { return releaseList; }
    const std::vector<VTVoice*>& getResonanceList() const noexcept { return resonanceList; }

private:
    /** Re-entrant on the thread that holds it; others spin, then yield. Held only for a
        few list operations. */
    class ListLock
    {
    public:
        void enter() noexcept;
        void exit() noexcept;

        struct Scoped
        {
            explicit Scoped (ListLock& l) noexcept : lock (l) { lock.enter(); }
            ~Scoped() { lock.exit(); }
            ListLock& lock;
        };

    private:
        std::atomic<std::thread::id> owner {};
        int depth = 0;
    };

    void addToList (std::vector<VTVoice*>& list, VTVoice* voice, int cap) noexcept;
    void removeFromList (std::vector<VTVoice*>& list, VTVoice* voice) noexcept;
    float value (int index) const noexcept;
    float smoothed (int index) noexcept;
    bool isOn (int index) const noexcept;
    int intValue (int index) const noexcept;

    VTSamplerEngine& engine;
    VQGParameterList& parameters;
    std::vector<VTVoice*> releaseList;
    std::vector<VTVoice*> resonanceList;
    ListLock listLock;

    VibratoController* vibrato = nullptr;
    VGKOutputEffects* outputEffects = nullptr;
    std::atomic<int> strumState { 0 };

    static constexpr int parameterSlots = 240;
    VTParamFloat* floats[parameterSlots] {};
    VTParamBool* bools[parameterSlots] {};
    VTParamInt* ints[parameterSlots] {};
    VTParamFloat* panLeft = nullptr;
    int skippedFrames = 0;   // frames of the last rest step, and its smoother decays
    double skipDecay = 1.0, skipDecayTwice = 1.0;
    VTParamFloat* panRight = nullptr;
};
