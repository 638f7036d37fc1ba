#pragma once

#include "engine/VGLocalPluginController.h"
#include "engine/VTAudioModule.h"
#include "engine/VTRenderer.h"
#include "engine/VTSamplerEngine.h"
#include "platform/BackgroundJobs.h"
#include "processor/PendingHostChanges.h"
#include "processor/ProcessingGate.h"
#include "processor/VGKConfigurator.h"
#include "presets/VTPresetManagerSet.h"
#include "processor/VGKLoadProblem.h"
#include "control/VQGLocalCtrlModule.h"
#include "control/VQGStrumModeKeys.h"
#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "platform/MessageThreadPoll.h"
#include "platform/PluginMessageThreadRest.h"
#include "processor/VGKSubsystemLinks.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VQGParameterTable.h"
#include "instrument/VQGStateDocument.h"
#include "processor/VTPluginExtAPI.h"
#include "instrument/VibratoController.h"
#include "riff/VQGRiffer.h"
#include "tab/VTTabPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class VTSamplePool;
class VGKPresetHost;

/** The instrument: the one object a host's plug-in wrapper creates per instance.

    It owns every per-instance subsystem (sampler engine with its voices, plug-in controller,
    parameter list, configurator, control module, effects), builds them in a fixed order,
    loads the sample library on a thread of its own (the loader thread, which this object
    is), answers the framework's queries, creates the editor, and saves and restores the
    instance state ("VC2!" chunks holding the "VQG_STATE" document).

    Threads:
    - message thread: construction, destruction, createEditor, state save and restore,
      loadTuning, setInstrumentDirectory, the file operations of the extension interface.
    - audio thread: processBlock and processBlockBypassed. They allocate nothing, do no I/O
      and take only the keyboard state's, the engine's command and the controller's queue
      locks, each held for a few instructions. A parameter they move (MIDI learn, the
      generators) reaches the host through the message-thread poll, never from the block.
    - loader thread: run and applyTuningFiles; it touches the voices only while its
      suspension keeps blocks out, and never waits for the message thread.
    - pool threads ("Pool"): release of a previous instrument.

    Suspensions count (ProcessingGate): a state restore, an instrument load (from the moment
    loadTuning decides to reload until the loader thread ends), a voice-count change and a
    new sample rate each hold one, and blocks run only when none is held. In real time a
    block that finds processing suspended returns silence at once; offline (the host's
    non-realtime mode) it waits until processing resumes, at most two minutes, and then
    plays its MIDI as if the instrument had been there all along. Host parameter changes
    that arrive while suspended are kept and applied before the next block.
    Host parameter changes reach the engine (voices, control module) only where no block
    can run beside them: on the block's own thread, or while blocks have stopped coming
    (then the change takes the block's place at the gate for as long as it is applied).
    A change from another thread while blocks keep coming waits for the next block, which
    applies it at its start; the host reads its own value back at once, and a state saved
    meanwhile holds it. The message-thread poll applies what still waits once blocks stop.
    Waiting for the loader (loadTuning, setStateInformation, destruction) sleeps in 2 ms
    steps on the caller's thread; the loader never needs that thread, so the wait ends.
*/
class Vgk2AudioProcessor : public juce::Thread,
                           public VTPluginExtAPI,
                           public juce::ChangeBroadcaster
{
public:
    /** The subsystems built elsewhere, reached through narrow faces. Entries left empty get
        the instrument's own (the effects module of VGKFxModuleLink, the preset libraries,
        the strummer, tab and riff links); tests pass recording fakes. */
    struct Links
    {
        std::unique_ptr<VGKEffectsModule> effects;
        std::unique_ptr<VGKPresetLibrary> globalPresets;
        std::unique_ptr<VGKPresetLibrary> chordPresets;
        std::unique_ptr<VGKPresetLibrary> patternPresets;
        std::unique_ptr<VGKStrummerContent> strummer;
        std::unique_ptr<VGKTabTransport> tabPlayer;
        std::unique_ptr<VGKRiffTransport> riffPlayer;
        VGKStreamingService* streaming = nullptr;   ///< not owned; the process-wide registry by default
    };

    Vgk2AudioProcessor();
    explicit Vgk2AudioProcessor (Links links);
    ~Vgk2AudioProcessor() override;

    //==============================================================================
    // The framework's processor.
    const juce::String getName() const override { return "Veltrane Guitar K"; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    const juce::String getInputChannelName (int index) const override { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    //==============================================================================
    // The extension interface.
    void setParameterFromSource (int index, float value, VTAutomationControl* source) override;
    void setParameterNotifying (int index, float value, bool notify) override;
    bool setInstrumentDirectory (const juce::String& folder) override;
    void saveStateToFile (const juce::String& path) override;
    bool loadStateFromFile (const juce::String& path) override;
    void setRenderBusy (bool busy) override;
    bool getSecondaryFlag() override { return isNonRealtime(); }
    void renderMidiBuffer (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;

    //==============================================================================
    // Instrument loading.

    /** Applies the tuning of an instrument and, when the instrument differs from the loaded
        one or little sample data is held, reloads it on the loader thread. A name that is not
        a plain file name (separators, "..") is refused and changes nothing. */
    void loadTuning (const juce::String& instrumentName, bool releasePrevious);

    /** Releases this instance's references to its instrument and companion instrument. */
    void releaseInstruments();

    /** Loader thread: applies the companion's tuning files of the tuning folder, then the
        current tuning file. */
    void applyTuningFiles();

    /** Waits (2 ms sleeps) until the loader thread has ended. */
    void waitForLoader() const;

    /** The state document of this instance (root "VQG_STATE"). Message thread. */
    std::unique_ptr<juce::XmlElement> createStateXml();

    /** Applies a state document (the caller keeps it); false when it is refused and
        nothing changed. Processing is never left suspended without a load running.
        Message thread. */
    bool restoreState (const juce::XmlElement& document);

    //==============================================================================
    // Read by the editor, the tools and tests.
    juce::String getLoadStatusText() const;

    /** Why the instance is silent: a host rate it cannot play (until a playable one is
        prepared), else why the last load left it without samples (no problem after a
        successful load or before the first one ends); and that as a message a musician reads. */
    VGKLoadProblem getLoadProblem() const;
    juce::String getLoadStatusMessage() const { return getLoadProblem().message(); }
    int getStreamBufferSize() const noexcept { return streamBufferSize; }
    VTSamplerEngine& getEngine() noexcept { return engine; }
    VTAudioModule& getAudioModule() noexcept { return audioModule; }
    VGLocalPluginController& getController() noexcept { return controller; }
    VQGParameterList& getParameterList() noexcept { return parameterList; }
    VQGStateDocument& getStateDocument() noexcept { return stateDocument; }
    VGKConfigurator& getConfigurator() noexcept { return configurator; }
    VQGLocalCtrlModule& getControlModule() noexcept { return controlModule; }
    VTStrummer& getStrummer() noexcept { return strummer; }
    VTSequencer& getSequencer() noexcept { return sequencer; }
    VQGStrumModeKeys& getStrumModeKeys() noexcept { return strumModeKeys; }
    /** The riff player (built after the control module; lives as long as the processor). */
    VQGRiffer& getRiffer() noexcept { return *riffer; }
    /** The tab player (built after the riff player; lives as long as the processor). */
    VTTabPlayer& getTabPlayer() noexcept { return *tabPlayer; }
    VTRenderer* getRenderer() const noexcept { return renderer.get(); }
    Links& getLinks() noexcept { return links; }
    /** The preset libraries of every kind (built and scanned by the constructor). */
    VTPresetManagerSet& getPresetManagers() noexcept { return *presetManagers; }
    /** What the preset libraries reach of this instance; the riff model sets its saver. */
    VGKPresetHost& getPresetHost() noexcept { return *presetHost; }
    BackgroundJobs& getBackgroundJobs() noexcept { return backgroundJobs; }

    /** The text of the last warning shown by the extension interface (message thread). */
    const juce::String& getLastWarning() const noexcept { return lastWarning; }

    /** How many times the loader thread has run (tests and diagnostics). */
    int getLoadRunCount() const noexcept { return loadRuns.load(); }

    /** Whether a suspension (restore, load, voice-count change, export render) keeps blocks out. */
    bool isProcessingSuspended() const noexcept { return gate.isSuspended(); }
    ProcessingGate& getProcessingGate() noexcept { return gate; }

    /** Blocks that ran the engine while a state restore or an instrument load was under way
        (always 0 unless the suspension fails; tests and diagnostics). */
    int getBlocksDuringStateChanges() const noexcept { return blocksDuringStateChanges.load(); }

    /** How long an offline block waits for a suspension (a load) to end before it gives up and
        returns silence. Two minutes unless a test shortens it. */
    void setOfflineWaitLimit (std::chrono::milliseconds limit) noexcept { offlineWaitLimitMs.store ((int) limit.count()); }
    static constexpr int defaultOfflineWaitLimitMilliseconds = 120000;

    /** How recently a real-time block must have arrived on another thread for a host change
        to wait for the next block instead of going in at once. A quarter second unless a
        test changes it. */
    void setBlockActivityWindow (std::chrono::milliseconds window) noexcept { blockActivityWindowMs.store ((int) window.count()); }
    static constexpr int defaultBlockActivityWindowMilliseconds = 250;

    /** Told on the message thread, at the poll's fast rate, while blocks have notes, sounding
        voices or a playing transport: the editor's meter and progress displays, which stop
        while nothing moves, start again from here. The audio thread only sets a flag. */
    using ActivityListener = InstrumentActivityListener;
    void addActivityListener (ActivityListener* listener)    { activityListeners.add (listener); }
    void removeActivityListener (ActivityListener* listener) { activityListeners.remove (listener); }

    /** The instruments this instance holds a reference to in the sample pool. */
    juce::String getHeldInstrument() const;
    juce::String getHeldCompanion() const;

    /** Process-wide: the live instances, and the start-up purge setting. */
    static int getInstanceCount() noexcept { return processorInstanceCount.load(); }
    static bool purgeSamplesAtStart() noexcept { return purgeAtStart.load(); }

    /** The stream buffer length used when "BufSize" is missing or not positive, and the
        range any setting is clamped to (frames). */
    static constexpr int defaultStreamBufferFrames = 4096;
    static constexpr int minimumStreamBufferFrames = 256;
    static constexpr int maximumStreamBufferFrames = 65536;

    /** Appends one control message per 2- or 3-byte event of midi to the engine's input, in
        buffer order, with the given source; other events are dropped, and so is anything
        beyond the engine's message capacity. Audio thread: no allocation. */
    static void fillControlMessages (VTSamplerEngine& engine, const juce::MidiBuffer& midi, std::uint8_t source) noexcept;

    /** True for a name that can only address a file inside one folder. */
    static bool isPlainName (const juce::String& name);

    /** A settings value of store "VGK" as text ("FileNotFound"/"KeyNotFound" when absent). */
    static juce::String readSetting (const juce::String& section, const juce::String& key);

private:
    void run() override;
    void construct();
    void releasePendingInstruments();
    void loadTuningInternal (const juce::String& instrumentName, bool releasePrevious, bool forceReload);
    bool enterBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void endLoaderSuspension();
    void resumeProcessing();
    void applyHostChange (int index, float value);
    void applyPendingHostChanges();
    void applyWaitingHostChangesInside();
    /** Any thread, at the start of every block (also one that is refused or bypassed). */
    void noteBlockArrived() noexcept;
    /** Whether a host change made on the calling thread must wait for the block: blocks
        keep coming on another thread (one arrived within the activity window), in real time. */
    bool hostChangesWaitForTheBlock() const noexcept;
    void handleTransport (bool hasPosition,
                          double tempo, int numerator, int denominator, juce::int64 timeInSamples,
                          double ppq, bool playing, int numSamples);
    bool isOn (int index) noexcept;

    static juce::String loaderThreadName();

    static std::atomic<int> processorInstanceCount;
    static std::atomic<bool> purgeAtStart;

    // Members in construction order.
    juce::String loadStatusText;
    VGKLoadProblem loadProblem;   // under heldLock, like loadStatusText
    VGKLoadProblem rateProblem;   // under heldLock: the host's rate is not one the instrument plays
    int streamBufferSize = 0;
    VTSamplePool* samplePool = nullptr;
    VTSamplerEngine engine;
    VTAudioModule audioModule;
    VGLocalPluginController controller;

    /** Whether an editor exists: read on the audio thread instead of the framework's
        locked query; set by createEditor, followed by the message-thread poll. */
    std::atomic<bool> editorOpen { false };

    /** Message thread: what the audio thread left for it (editor updates, parameter values
        the host has yet to hear of, the list's change message, the sequencer's chord
        notes). */
    void deliverMessageThreadWork();
    /** Whether the poll should keep its fast rate: a block had notes or sounding voices since
        the last tick, a host gesture waits to be closed, or host changes wait. */
    bool messageThreadBusy() noexcept;
    std::atomic<bool> blockActivity { false };   // set by the audio thread, cleared by the poll
    juce::ListenerList<ActivityListener> activityListeners;   // message thread
    MessageThreadPoll messageThreadPoll;
    /** The module's share in the rest of the framework's message thread (modules only). */
    std::optional<juce::SharedResourcePointer<vgk::platform::PluginMessageThreadRest>> messageThreadRest;
    /** This instance's share in the editor images the process decodes at its first editor
        opening: they stay decoded while any instance lives. */
    std::shared_ptr<void> editorImages;
    VQGParameterList parameterList;
    VQGStateDocument stateDocument;
    VGKConfigurator configurator;
    VibratoController vibrato;
    VQGLocalCtrlModule controlModule;
    // The control module's generators: the strummer plays strums of the current chord, the
    // step sequencer plays strum patterns by sending strum-mode keys, and the strum-mode
    // keys are the seam through which the control module hands them its keys.
    VTStrummer strummer;
    VTSequencer sequencer;
    VQGStrumModeKeys strumModeKeys;
    std::unique_ptr<VQGRiffer> riffer;
    std::unique_ptr<VTTabPlayer> tabPlayer;
    // Before the links: the preset faces there are views of these libraries.
    std::unique_ptr<VGKPresetHost> presetHost;
    std::unique_ptr<VTPresetManagerSet> presetManagers;
    Links links;
    std::unique_ptr<VTRenderer> renderer;
    BackgroundJobs backgroundJobs;

    // Block-processing state.
    double lastTick = 0.0;
    juce::MidiBuffer internalMidi;
    bool hasPushedMetre = false;
    double pushedTempo = 0.0;
    int pushedNumerator = 0, pushedDenominator = 0;
    bool wasPlaying = false;
    double lastPpq = 0.0;
    juce::int64 riffHostSamplePos = -1;

    // Instruments this instance holds in the pool (set by the loader, released once).
    mutable juce::CriticalSection heldLock;
    juce::String heldInstrument, heldCompanion;
    juce::StringArray pendingReleases;
    juce::String lastWarning;
    std::atomic<int> loadRuns { 0 };

    // Who may run the engine, and what waits for it.
    ProcessingGate gate;
    PendingHostChanges<productParameterCount> pendingHostChanges;
    /** When the last block arrived (steady clock) and on which thread. */
    std::atomic<std::int64_t> lastBlockNanos { 0 };
    std::atomic<std::thread::id> lastBlockThread {};
    std::atomic<int> blockActivityWindowMs { defaultBlockActivityWindowMilliseconds };
    /** Set by the gate's holder while it applies waiting host changes (a change that
        resumes processing must not apply them again from inside). */
    bool applyingHostChanges = false;
    std::atomic<bool> loaderHoldsSuspension { false };
    std::atomic<int> stateChanges { 0 };
    std::atomic<int> blocksDuringStateChanges { 0 };
    std::atomic<int> offlineWaitLimitMs { defaultOfflineWaitLimitMilliseconds };
    std::atomic<bool> offlineWaitGaveUp { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vgk2AudioProcessor)
};
