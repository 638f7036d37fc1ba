#pragma once

#include "engine/GuitarEvent.h"
#include "engine/ControlMessage.h"
#include "engine/GeneratorCommand.h"
#include "engine/MidiOutAppender.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTLevelFollower.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class Sample;
class VTClock;
class VTConfigurator;
class VTControlModule;
class VTFxModuleV1;
class VTInstrumentAPI;

/** The per-instance sound engine.

    Once per host block the renderer asks it for a number of samples at the engine rate
    (44100 or 48000 Hz). The engine then runs the generator commands queued by other
    threads and renders in sub-blocks of at most 512 samples: at every sample it fires the
    control messages due at that sample through the control module, ticks every running
    generator clock and mixes one frame of the voices; at the end of every sub-block it runs
    the configurator's output hooks (which include the effects). It also turns guitar events
    into MIDI output, keeps the velocity gain table, and is the one place where generators
    are started and stopped.

    Threads: render and everything it calls run on the audio thread and allocate nothing in
    the steady state (the message vector holds 1000 records, the generator list 256 clocks,
    the MIDI output 32 kB). The post... operations may be called from any thread: they hold
    the command spin lock for one append. The parameter setters (velocity sensitivity,
    polyphony, modes) run on the message or audio thread.
*/
class VTSamplerEngine
{
public:
    static constexpr int maxSubBlock = 512;
    static constexpr int messageCapacity = 1000;
    static constexpr int generatorCapacity = 256;

    VTSamplerEngine (int channelCount, int streamBufferFrames, VTInstrumentAPI* processor, const std::atomic<int>* stringChannels);
    ~VTSamplerEngine();

    VTSamplerEngine (const VTSamplerEngine&) = delete;
    VTSamplerEngine& operator= (const VTSamplerEngine&) = delete;

    // ----- wiring (construction time) -------------------------------------------------------
    void setControlModule (VTControlModule* module) noexcept { controlModule = module; }
    void setVoices (VTEngineVoices* v) noexcept { voices = v; }
    void setConfigurator (VTConfigurator* c) noexcept { configurator = c; }
    void setFxModule (VTFxModuleV1* fx) noexcept { fxModule = fx; }
    void setStringChannels (const std::atomic<int>* channels) noexcept { stringChannels = channels; }

    VTControlModule* getControlModule() const noexcept { return controlModule; }
    VTEngineVoices* getVoices() const noexcept { return voices; }
    VTConfigurator* getConfigurator() const noexcept { return configurator; }
    VTFxModuleV1* getFxModule() const noexcept { return fxModule; }
    VTInstrumentAPI* getProcessor() const noexcept { return processor; }

    // ----- audio thread ---------------------------------------------------------------------
    /** Renders sampleCount engine samples into channels (1 or 2; any other count renders
        nothing and leaves the outputs untouched). */
    void render (float* const* channels, int numChannels, int sampleCount);

    /** One sub-block of at most 512 samples. */
    void renderSubBlock (float* const* channels, int numChannels, int n);

    /** Turns a control message into a guitar event through the control module, echoes it to
        MIDI output and hands it to the voices; returns the event. */
    GuitarEvent handleControlMessage (const ControlMessage& message);

    /** Path of an event that a generator produces itself: control module (unless
        preassigned), MIDI output, voices. */
    void sendGuitarEvent (GuitarEvent& event);

    /** Echoes a shown or MIDI-only event to the MIDI output at the current sample. */
    void sendMidiOut (const GuitarEvent& event);

    void addGenerator (VTClock* clock, double interval, double scale, const double* step,
                       double start, bool fireAtStart, bool deleteWhenDone);
    void removeGenerator (VTClock* clock);
    void removeAllGenerators();
    bool isGeneratorRunning (const VTClock* clock) const noexcept;
    int getNumGenerators() const noexcept { return (int) generators.size(); }

    void forEachActiveVoice (int kind, float value, int a, int b, float c) noexcept;
    void releaseAllVoices() noexcept;
    void resetVoices();
    void refillStreams();

    // ----- the block's control messages (filled by the processor before rendering) ----------
    void addControlMessage (const ControlMessage& message);
    void clearControlMessages() noexcept;
    void shiftMessageOffsets (int delta) noexcept;
    void scaleMessageOffsets() noexcept;

    /** Scales the offsets of a host block of hostFrames that the engine renders as
        engineFrames samples, keeping every message on its side of the block's end: one inside
        the host block fires within the engine block even where rounding would push it past
        the end, and one past the host block stays past it. */
    void scaleMessageOffsets (int hostFrames, int engineFrames) noexcept;
    const std::vector<ControlMessage>& getControlMessages() const noexcept { return controlMessages; }

    void setPositionScale (float scale) noexcept { positionScale = scale; }
    float getPositionScale() const noexcept { return positionScale; }

    /** Advances the control module's sample clock by n (rebasing it first), as a rendered
        block would; used while the processor is bypassed. */
    void advanceControlClock (int n) noexcept;

    /** MIDI produced in the current host block, timestamped in host samples. */
    juce::MidiBuffer& getMidiOut() noexcept { return midiOut; }

    // ----- any thread ------------------------------------------------------------------------
    void postAddGenerator (VTClock* clock, double interval, double scale, const double* step, double start);
    void postRemoveGenerator (VTClock* clock);
    void postRemoveAllGenerators();

    // ----- parameters (message or audio thread) ---------------------------------------------
    void setVelocitySensitivity (float sensitivity) noexcept;
    float getVelocityGain (int velocity) const noexcept;
    /** Voices 2..256, with processing suspended meanwhile. Every voice is stopped; the disk
        thread is neither paused nor woken: no voice is rebuilt or freed, and it serves every
        voice whatever the count, learning of the stops without a lock. */
    void setPolyphony (int n);
    int getPolyphony() const noexcept { return polyphony; }
    void setSampleRate (float rate) noexcept;
    float getSampleRate() const noexcept { return sampleRate; }
    /** MIDI output on one channel per string (the settings' per-string export mode) rather
        than all on channel 1. Any thread; the audio thread reads it for every note it echoes. */
    void setMidiGuitarMode (bool on) noexcept { midiGuitarMode.store (on, std::memory_order_relaxed); }
    bool isMidiGuitarMode() const noexcept { return midiGuitarMode.load (std::memory_order_relaxed); }
    void setCompanionMode (bool on) noexcept { companionMode = on; }
    bool isCompanionMode() const noexcept { return companionMode; }
    void setLayerCount (int n) noexcept { layerCount = n; }
    int getLayerCount() const noexcept { return layerCount; }
    void setCycleMode (std::int32_t mode) noexcept { cycleMode = mode; }
    std::int32_t getCycleMode() const noexcept { return cycleMode; }
    void setVelocityThresholds (std::vector<std::int32_t> thresholds) { velocityThresholds = std::move (thresholds); }
    const std::vector<std::int32_t>& getVelocityThresholds() const noexcept { return velocityThresholds; }
    /** The list itself, for the settings' threshold editor: it changes values in place and
        never the list's length (so the audio thread never sees it reallocated). */
    std::vector<std::int32_t>& getVelocityThresholdsForEditing() noexcept { return velocityThresholds; }
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getName() const noexcept { return name; }
    int getSelectedLayer (const GuitarEvent* event);

    /** The harmonic or sustain sample a layer-0 voice started last (the main page shows it);
        storing it raises update 13 through the control module. Audio thread. */
    void setLastSpecialZone (const Sample* sample);
    const Sample* getLastSpecialZone() const noexcept { return lastSpecialZone.load (std::memory_order_relaxed); }

    // ----- state read by the control module, voices and pages ---------------------------------
    int getCurrentSample() const noexcept { return currentSample; }
    /** Milliseconds of audio the engine has rendered, up to the sample it is rendering: the
        clock voices take their start times from, which choose the voice a note steals. It
        runs with the audio, not with the wall clock, so a render faster than real time
        steals the same voices as one in real time, every time. Audio thread. */
    std::uint32_t getAudioMilliseconds() const noexcept;
    int getSampleCounter() const noexcept { return sampleCounter; }
    void resetSampleCounter() noexcept { sampleCounter = 0; }
    /** Voices sounding after the last sub-block; the settings read it on the message thread. */
    int getActiveVoiceCount() const noexcept { return activeVoiceCount.load (std::memory_order_relaxed); }

    /** Resting: a sub-block with no voice sounding, no generator running and no message
        due, after the output has stayed below -120 dBFS for the output stage's tail time
        (configurator's outputTailFrames, plus 0.1 s), renders nothing: the output is
        silence, the voices and the output stage (effects included) are not called, and the
        clocks move on. The next note's sub-block renders in full from its first sample, so
        the note starts on its own sample and the effects go on from where they stood. */
    static constexpr float restThreshold = 1.0e-6f;
    static constexpr double restMarginSeconds = 0.1;

    /** Sub-blocks rendered at rest so far (any thread reads it). */
    std::uint64_t getRestedSubBlocks() const noexcept { return restedSubBlocks.load (std::memory_order_relaxed); }

    /** Switches resting off (on by default), to compare with an engine that always works. */
    void setRestingAllowed (bool allowed) noexcept { restingAllowed = allowed; }
    int getChannelCount() const noexcept { return channelCount; }
    int getStreamBufferFrames() const noexcept { return streamBufferFrames; }
    const VTLevelFollower& getOutputLevel (int channel) const noexcept { return outputLevel[channel & 1]; }

    // Plain engine values that voices and parameter dispatch read and write (audio thread).
    bool waitForDisk = false;
    int streaming = 1;
    /** Megabytes of the streaming voices' buffers (voices add theirs; the settings read it). */
    std::atomic<float> streamBufferMB { 0.0f };
    void addStreamBufferMB (float megabytes) noexcept
    {
        auto now = streamBufferMB.load (std::memory_order_relaxed);
        while (! streamBufferMB.compare_exchange_weak (now, now + megabytes, std::memory_order_relaxed)) {}
    }
    float pitchBendFactor = 1.0f;
    float modulationPitchFactor = 1.0f;
    float extraPitchFactor = 1.0f;
    int a4Frequency = 440;
    /** Semitones every voice sounds away from its event's note as it starts, and every note
        the MIDI output echoes: the tab player moves the whole guitar this far while it plays
        a tuning deeper than the string tuners reach. A sounding voice keeps the shift it
        started with, and events still match their voices by key and transpose. Audio
        thread. */
    int soundingShift = 0;
    /** Semitones more, per string (0 = sixth .. 5 = first), for a tuning whose strings lie
        further apart than the tuners reach: what the sounding shift and the string's tuner
        leave of the string's written tuning. A note sent as a guitar event takes its written
        string's value as it is sent (GuitarEvent::stringShift), so its voices and its MIDI
        echo sound the tuned string, and a harmonic the control module moves to another
        string keeps the one it was written on. Notes played from keys take none: they
        already name their pitch. Written and reset with the sounding shift. Audio thread. */
    std::array<int, 6> stringShifts {};
    int sampleVersion = 0;

private:
    void executeCommands();
    void removeGeneratorAt (size_t index);
    void tickGenerators();
    void fireMessagesAt (int index);
    void renderVoiceSpan (float* const* staging, int from, int to) noexcept;
    bool canRest (int n) const noexcept;
    void rest (float* const* channels, int numChannels, int n) noexcept;
    static float peakOf (const float* const* channels, int numChannels, int n) noexcept;
    void prepareMessageCursor();
    void sortMessagesByOffset();
    void writeMidi (const GuitarEvent& event);
    int hostTimestamp() const noexcept;

    int channelCount;
    int streamBufferFrames;
    int polyphony = 64;
    juce::String name { "unnamed" };
    std::atomic<int> activeVoiceCount { 0 };
    float sampleRate = 44100.0f;
    bool companionMode = false;
    int layerCount = 0;
    std::array<std::atomic<float>, 128> velocityGain;
    std::vector<std::int32_t> velocityThresholds;
    std::vector<ControlMessage> controlMessages;
    std::vector<ControlMessage> sortScratch;
    std::int32_t cycleMode = 0;
    VTControlModule* controlModule = nullptr;
    VTEngineVoices* voices = nullptr;
    VTFxModuleV1* fxModule = nullptr;
    VTInstrumentAPI* processor = nullptr;
    VTLevelFollower outputLevel[2];
    std::atomic<bool> midiGuitarMode { false };
    const std::atomic<int>* stringChannels = nullptr;   // six channels the settings change while playing
    VTConfigurator* configurator = nullptr;
    std::vector<VTClock*> generators;
    std::uint32_t generatorListVersion = 0;
    std::vector<GeneratorCommand> pendingCommands;
    std::vector<GeneratorCommand> workingCommands;
    juce::SpinLock commandLock;
    juce::MidiBuffer midiOut;
    MidiOutAppender midiOutAppender { midiOut };   // in-order echoes go straight to the end
    int currentSample = 0;
    int sampleCounter = 0;
    double renderedSeconds = 0.0;   // the audio clock: the sub-blocks rendered so far
    float positionScale = 1.0f;
    std::atomic<const Sample*> lastSpecialZone { nullptr };   // the sample editor reads it

    // Resting (audio thread; the count is read anywhere).
    bool restingAllowed = true;
    int quietFrames = 0;
    std::atomic<std::uint64_t> restedSubBlocks { 0 };

    // Cursor over the block's messages, kept sorted by offset (stable, so messages of one
    // sample fire in the order they were added).
    size_t messageCursor = 0;
    bool messagesSorted = true;
    std::int64_t blockPosition = 0; // engine samples rendered since the messages were cleared
    bool insideSubBlock = false;

    struct MixState
    {
        int channelCount = 0;
        float staging[2][maxSubBlock] {};
        float dry[2][maxSubBlock] {};
        float send[2][maxSubBlock] {};
        VTMixFrame frame, dryBus, sendBus;
    } mix;
};
