#include "processor/Vgk2AudioProcessor.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"
#include "processor/VGKRiffLink.h"
#include "processor/VGKTabLink.h"

#include "editor/Vgk2EditorFactory.h"
#include "engine/VTSamplePool.h"
#include "parameters/LocalAppInfo.h"
#include "processor/VGKFxModuleLink.h"
#include "processor/VGKLoadProblem.h"
#include "processor/VGKPoolStreaming.h"
#include "processor/VGKPresetLinks.h"
#include "presets/PresetTables.h"
#include "processor/VGKStrummerLink.h"
#include "processor/VGKStateChunk.h"
#include "processor/VTHostParameters.h"
#include "parameters/VTPropertyV3.h"
#include "platform/UserValueStore.h"
#include "platform/AtomicFileWriter.h"
#include "vocabulary/CentsToRatioTable.h"
#include "vocabulary/VocabularyTables.h"

#include <array>
#include <iostream>
#include <mutex>
#include <type_traits>

std::atomic<int> Vgk2AudioProcessor::processorInstanceCount { 0 };
std::atomic<bool> Vgk2AudioProcessor::purgeAtStart { false };

namespace
{
const char* const storeName = "VGK";

/** "Language" switches the interface language; "BufSize" gives the stream buffer length,
    which the streaming code divides by: a missing or non-positive value takes the default,
    any other is clamped to a range the streams can hold. */
int readStartupSettings()
{
    LocalAppInfo::setUiLanguageByName (Vgk2AudioProcessor::readSetting ("info", "Language"));

    const juce::String text = Vgk2AudioProcessor::readSetting ("info", "BufSize");
    const int frames = text.getIntValue();
    if (VTPropertyV3::isAbsent (text) || frames <= 0)
        return Vgk2AudioProcessor::defaultStreamBufferFrames;

    return juce::jlimit (Vgk2AudioProcessor::minimumStreamBufferFrames,
                         Vgk2AudioProcessor::maximumStreamBufferFrames, frames);
}

/** Once per process, before the preset libraries first scan: removes what saves killed
    half-way left in the folders the instrument writes (the maker folder's tree under the
    Documents folder, and the folder of the per-user values): only files of our own
    temporary names, old enough that no save can still be writing them (see
    vgk::xmlfile::removeStaleLeftovers), so an older writer's leftovers are never listed as
    presets. */
void removeSaveLeftoversOnce()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        const auto maker = LocalAppInfo::getInstance().getMakerFolder();
        if (maker.isNotEmpty())
            vgk::xmlfile::removeStaleLeftovers (juce::File (maker), vgk::xmlfile::staleLeftoverAgeSeconds, 6);
        vgk::xmlfile::removeStaleLeftovers (vgk::platform::userValues::file().getParentDirectory(),
                                            vgk::xmlfile::staleLeftoverAgeSeconds);
    });
}

/** The live instances. At process exit (a host that ends with instances still open, or is
    ended under them) or module unload, static destructors free the process-wide objects an
    instance's loader thread and background jobs read (the settings, the folders, the sample
    pool): those threads are stopped and waited for first. The object that does it is made
    as the first instance's construction ends, after all those objects exist, so it is
    destroyed before any of them. The list itself has no destructor (fixed slots and a
    mutex), so an instance a host destroys later still finds it. An instance beyond the
    slots is not stopped at exit; no process holds that many. */
class LiveInstances
{
public:
    static LiveInstances& get() noexcept
    {
        static LiveInstances instances;
        return instances;
    }

    void add (Vgk2AudioProcessor& p)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (auto& slot : slots)
            {
                if (slot == nullptr)
                {
                    slot = &p;
                    break;
                }
            }
        }

        struct StopAtExit
        {
            ~StopAtExit() { get().stopBackgroundThreads(); }
        };
        static const StopAtExit stopAtExit;
    }

    void remove (Vgk2AudioProcessor& p)
    {
        const std::lock_guard<std::mutex> guard (lock);
        for (auto& slot : slots)
            if (slot == &p)
                slot = nullptr;
    }

private:
    void stopBackgroundThreads()
    {
        // Held throughout: an instance being destroyed meanwhile waits here, then finds its
        // threads already stopped.
        const std::lock_guard<std::mutex> guard (lock);
        for (auto* p : slots)
        {
            if (p == nullptr)
                continue;
            p->signalThreadShouldExit();   // a load under way ends at its next sample
            p->waitForLoader();
            p->getBackgroundJobs().cancelPending();
        }
    }

    std::mutex lock;
    std::array<Vgk2AudioProcessor*, 1024> slots {};
};
static_assert (std::is_trivially_destructible_v<std::mutex> && std::is_trivially_destructible_v<std::array<Vgk2AudioProcessor*, 1024>>,
               "the list must outlive every static destructor");
} // namespace

//==============================================================================
juce::String Vgk2AudioProcessor::readSetting (const juce::String& section, const juce::String& key)
{
    return VTPropertyV3::getValue (section, storeName, key).toString();
}

bool Vgk2AudioProcessor::isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\:") && name != "." && ! name.contains ("..")
           && name.length() <= 255 && ! name.containsChar (0);
}

juce::String Vgk2AudioProcessor::loaderThreadName()
{
    return juce::String (LocalAppInfo::getInstance().getProductCode()) + " Loading Thread "
           + juce::String (processorInstanceCount.load() + 1);
}

//==============================================================================
Vgk2AudioProcessor::Vgk2AudioProcessor() : Vgk2AudioProcessor (Links {}) {}

Vgk2AudioProcessor::Vgk2AudioProcessor (Links l)
    : juce::Thread (loaderThreadName()),
      VTPluginExtAPI (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      streamBufferSize (readStartupSettings()),
      samplePool (&VTSamplePool::getInstance()),
      engine (LocalAppInfo::getInstance().getChannelCount(), streamBufferSize, this, nullptr),
      audioModule (engine, *samplePool),
      controller (this, &engine),
      parameterList (this, &engine, &controller),
      stateDocument (parameterList),
      configurator (engine, parameterList),
      vibrato (&engine, &parameterList),
      controlModule (this, &engine, &parameterList, &controller),
      strummer (&engine),
      sequencer (&engine, &controller),
      strumModeKeys (strummer, &engine, &parameterList),
      links (std::move (l))
{
    construct();
}

void Vgk2AudioProcessor::construct()
{
    auto& info = LocalAppInfo::getInstance();

    // The framework's wrapper may have connected the module to a display already (it does
    // so on Linux before any instance exists): losing it must not end the host's render.
    guardVgk2AgainstLostDisplay();

    keyboardState.reset (createMidiKeyboardState());
    hostSampleRate = 44100.0;

    engine.setStringChannels (parameterList.midiGuitarChannels.data());

    // The riff player: it reads the open-string table the parameter list keeps for the
    // message thread (the control module keeps the audio thread's). Before the tab player
    // and the parameters' first dispatch.
    {
        RifferLinks rifferLinks;
        rifferLinks.engine = &engine;
        rifferLinks.pluginController = &controller;
        rifferLinks.processor = this;
        rifferLinks.openStringPitches = parameterList.getOpenStringNotesForEditors();
        rifferLinks.stringChannels = parameterList.midiGuitarChannels.data();
        rifferLinks.parameterValue = [this] (int index) { return parameterList.getParameterValue (index); };
        rifferLinks.handPosition = [this] { return controlModule.getEffectiveCapo(); };
        rifferLinks.riffEdited = [this] { parameterList.markRiffModified(); };
        riffer = std::make_unique<VQGRiffer> (std::move (rifferLinks));
        riffer->setStopMode (parameterList.riffStayAtStop);
        riffer->setExportMode (parameterList.riffExportMode < 0 ? 1 : parameterList.riffExportMode);
        riffer->setMetronomeSound (parameterList.riffMetronomeSound);
        riffer->setMetronomeVelocity ((std::uint8_t) juce::jlimit (0, 127, parameterList.riffMetronomeVel));
        parameterList.riffer = riffer.get();
        strumModeKeys.setMidiPlayer (riffer.get());
    }

    // The tab player: after the riff player, before the parameters' first dispatch (which
    // reaches it through the list) and the first load of the stored tab file.
    {
        TabPlayerLinks tabLinks;
        tabLinks.engine = &engine;
        tabLinks.controller = &controller;
        tabLinks.processor = this;
        tabLinks.parameters = &parameterList;
        tabLinks.strummer = &strummer;
        tabLinks.openStringNotes = parameterList.getOpenStringNotesForEditors();
        tabLinks.hasSongFlag = &parameterList.tabHasSong;
        tabLinks.songTempo = &parameterList.tabSongTempo;
        tabPlayer = std::make_unique<VTTabPlayer> (tabLinks);
        parameterList.tabPlayer = tabPlayer.get();
        controller.setTabTransport (tabPlayer.get());
    }
    controller.setTransportParameters (params::sequencerPlay, params::tabPlay);
    controller.setKeyColourModeSource ([this]
    {
        // The window width follows the capo logic (the parameter list keeps it).
        if (auto* state = getKeyboardState(); state != nullptr && state->getKeyWindowWidth() != parameterList.keyWindowWidth.load())
            state->setKeyWindowWidth (parameterList.keyWindowWidth.load());
        if (parameterList.getParameterValue (params::strumToggle) > 0.5f)
            return 1;
        if (controlModule.isCapoByKeyArmed())
            return 3;
        return controlModule.getPlayModeCode() == VQGLocalCtrlModule::naturalHarmonics ? 2 : 0;
    });
    engine.setConfigurator (&configurator);
    configurator.setVibratoController (&vibrato);

    if (links.effects == nullptr)
        links.effects = std::make_unique<VGKFxModuleLink> (parameterList, engine);
    configurator.setEffects (links.effects.get());

    removeSaveLeftoversOnce();

    // The preset libraries of every kind scan their folders now, before any editor opens;
    // the global, chord and pattern faces are three of them unless a test gave its own.
    juce::StringArray partIds;
    for (int part = 0; part < info.getPartCount(); ++part)
        partIds.add (info.getPartId (part));
    presetHost = std::make_unique<VGKPresetHost> (*this);
    presetManagers = std::make_unique<VTPresetManagerSet> (*presetHost, parameterList.userName, partIds);
    parameterList.presetManagers = presetManagers.get();
    if (links.globalPresets == nullptr)
        links.globalPresets = std::make_unique<VGKPresetManagerLink> (presetManagers->getInstrument());
    if (links.chordPresets == nullptr)
        links.chordPresets = std::make_unique<VGKPresetManagerLink> (*presetManagers->forKind (PresetKind::chordBank));
    if (links.patternPresets == nullptr)
        links.patternPresets = std::make_unique<VGKPresetManagerLink> (*presetManagers->forKind (PresetKind::strumPattern));
    if (links.strummer == nullptr)
        links.strummer = std::make_unique<VGKStrummerLink> (parameterList, &sequencer);
    if (links.tabPlayer == nullptr)
        links.tabPlayer = std::make_unique<VGKTabLink> (*tabPlayer);
    if (links.riffPlayer == nullptr)
        links.riffPlayer = std::make_unique<VGKRiffLink> (*riffer);
    if (links.streaming == nullptr)
        links.streaming = &VGKPoolStreaming::getInstance();

    // What the parameter dispatch drives.
    parameterList.controlModule = &controlModule;
    parameterList.strummer = &strummer;
    parameterList.sequencer = &sequencer;
    sequencer.setPatternSlots (parameterList.strumPatternSlots.data(), VQGParameterList::numPatternSlots);

    // The generators: strum-mode keys reach the strummer and the sequencer through the
    // control module's seam; the chord keys point the strummer at the list's chord slots.
    strumModeKeys.setChordSlots (&parameterList.chordSlots, &parameterList.chordLock);
    controlModule.setGeneratorSeam (&strumModeKeys);
    sequencer.setTempoSource ([this]
    {
        // Synchronised ("S-SEQ Sync Tog"): the host's tempo; else the selected pattern's.
        return parameterList.getParameterValue (params::sequencerSync) > 0.5f ? parameterList.hostTempo : parameterList.patternTempo;
    });
    parameterList.vibratoController = &vibrato;
    if (auto* fx = dynamic_cast<VGKFxModuleLink*> (links.effects.get()))
        parameterList.setFxModule (&fx->getModule());

    // The parts of a state restore that are the processor's.
    auto& hooks = stateDocument.hooks;
    hooks.loadTuning = [this] (const juce::String& name, bool releasePrevious) { loadTuning (name, releasePrevious); };
    hooks.setProcessingSuspended = [this] (bool suspend) { setRenderBusy (suspend); };
    hooks.waitingHostValue = [this] (int index, float& value) { return pendingHostChanges.valueIfWaiting (index, value); };
    hooks.stopRiffPlayer = [this]
    {
        // The audio thread stops the clock at its next block.
        riffer->requestPlay (false);
    };
    hooks.setRiffMetronome = [this] (int sound, int velocity)
    {
        riffer->setMetronomeSound (sound);
        riffer->setMetronomeVelocity ((std::uint8_t) juce::jlimit (0, 127, velocity));
    };
    hooks.createRiffElement = [this]
    {
        // The document adds the riff's folder, name and extension to the element.
        const auto& riff = riffer->getRiff();
        stateDocument.riffFilePath = riff.folder;
        stateDocument.riffName = riff.name;
        stateDocument.riffExtension = riff.extension.isNotEmpty() ? riff.extension : juce::String (riffFileExtension);
        return riff.createXml();
    };
    hooks.loadRiff = [this] (const juce::XmlElement* riffElement) { riffer->loadRiffXml (riffElement, riffFileExtension); };
    hooks.loadTab = [this] (const juce::String& path) { return links.tabPlayer->loadTabFile (path); };
    hooks.getPresetName = [this] { return links.globalPresets->getCurrentPresetName(); };
    hooks.setPresetName = [this] (const juce::String& name) { links.globalPresets->setCurrentPresetName (name); };
    hooks.getPresetDirectory = [this] { return presetManagers->getInstrument().getRootPath(); };

    // Host parameter changes pass the processing gate: kept while a restore or load runs.
    for (int i = 0; i < productParameterCount; ++i)
    {
        if (auto* p = parameterList.getParameter (i))
        {
            p->onChange = [this] (int index, float value) { applyHostChange (index, value); };
            p->hostChangeWaiting = [this] (int index) { return pendingHostChanges.isWaiting (index); };
        }
    }

    // Room for the riff player's events of one block, so the audio thread never grows it.
    internalMidi.ensureSize (8192);

    std::cout << "processor const" << std::endl;

    buildCentsTable();

    purgeAtStart.store (readSetting ("info", "PurgeAtStart") == "1");

    parameterList.applyAllParameters();
    createHostParameters (parameterList, *this);

    // The default preset, or else the first part's default tuning.
    const juce::String presetPath = info.getPresetFolder() + juce::File::getSeparatorString() + "Default."
                                    + links.globalPresets->getFileExtension();
    if (! links.globalPresets->loadPresetFile (presetPath))
        loadTuning (info.getPartId (0), false);

    // Chord bank and the eight strum-pattern slots; the chord and pattern libraries select
    // the files of the bank and of slot 0.
    links.strummer->loadChordBank (parameterList.chordBankFolder);
    links.chordPresets->selectPresetByPath (VQGParameterList::chordBankFile (parameterList.chordBank).getFullPathName(), false);

    auto* patternIndex = dynamic_cast<VTParamInt*> (parameterList.getParameter (params::patternIndex));
    for (int slot = 0; slot < 8; ++slot)
    {
        if (patternIndex != nullptr)
            patternIndex->setValue (slot);
        links.strummer->loadPatternSlot (slot, parameterList.strumPatternFolder);
    }
    if (patternIndex != nullptr)
        patternIndex->setValue (0);
    sequencer.setEditedPattern (&parameterList.strumPatternSlots[(size_t) parameterList.currentPatternSlot()]);
    parameterList.patternTempo = parameterList.strumPatternSlots[(size_t) parameterList.currentPatternSlot()].tempo;
    parameterList.pointStrummerAtCurrentChord();
    links.patternPresets->selectPresetByPath (VQGParameterList::strumPatternFile (parameterList.strumPatternSlots[0]).getFullPathName(),
                                              false);

    if (! links.tabPlayer->hasSong() && parameterList.tabFilePath.isNotEmpty())
        links.tabPlayer->loadTabFile (parameterList.tabFilePath);

    engine.sampleVersion = readSetting ("inst", "SampleVersion").getIntValue();

    links.streaming->queueRegister (&engine);

    ++processorInstanceCount;

    if (wrapperType == wrapperType_Standalone)
        prepareToPlay (44100.0, 512);

    editorImages = shareVgk2EditorImages();
    parameterList.onPendingWork = [this] { messageThreadPoll.wake(); };
    controller.onUpdateRequested = [this] { messageThreadPoll.wake(); };
    messageThreadPoll.start ([this] { deliverMessageThreadWork(); }, [this] { return messageThreadBusy(); });

    // In a module, the framework's own message thread would otherwise poll every millisecond
    // for as long as no host run loop serves it.
    if (wrapperType == wrapperType_VST3 || wrapperType == wrapperType_VST)
        messageThreadRest.emplace();

    LiveInstances::get().add (*this);
}

void Vgk2AudioProcessor::deliverMessageThreadWork()
{
    editorOpen.store (getActiveEditor() != nullptr);
    controller.deliverPendingUpdates();
    parameterList.deliverPendingHostUpdates();
    parameterList.deliverPendingChangeMessage();
    parameterList.applyPendingMessageThreadChanges();

    // Host changes that waited for blocks which then stopped coming.
    if (! pendingHostChanges.isEmpty() && ! hostChangesWaitForTheBlock())
        applyPendingHostChanges();
}

bool Vgk2AudioProcessor::messageThreadBusy() noexcept
{
    const bool blocksActive = blockActivity.exchange (false);
    if (blocksActive)
        activityListeners.call ([] (ActivityListener& l) { l.instrumentActive(); });
    return blocksActive || parameterList.hasOpenPollGestures() || ! pendingHostChanges.isEmpty();
}

Vgk2AudioProcessor::~Vgk2AudioProcessor()
{
    LiveInstances::get().remove (*this);
    messageThreadPoll.stop();
    backgroundJobs.cancelPending();
    releasePendingInstruments();

    std::cout << "processor dest" << std::endl;

    signalThreadShouldExit();
    waitForLoader();

    // Off the disk thread first (unregister returns once no pass touches this engine), then
    // stop the voices: releasing their files while a refill still reads them closes a file
    // under the disk thread's read.
    links.streaming->queueUnregister (&engine);
    audioModule.resetVoices();
    releaseInstruments();
    --processorInstanceCount;

    removeAllChangeListeners();
    parameterList.presetManagers = nullptr;
    // The generators go before the engine: it must hold no pointer to them.
    engine.removeAllGenerators();
    controlModule.setGeneratorSeam (nullptr);
    strumModeKeys.setMidiPlayer (nullptr);
    parameterList.riffer = nullptr;
    parameterList.tabPlayer = nullptr;
    controller.setTabTransport (nullptr);
    parameterList.strummer = nullptr;
    parameterList.sequencer = nullptr;
    engine.setConfigurator (nullptr);
    configurator.setEffects (nullptr);
    // Every thread that could raise work has stopped: the poll goes before these members.
    parameterList.onPendingWork = nullptr;
    controller.onUpdateRequested = nullptr;
}

//==============================================================================
bool Vgk2AudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto in = layout.getMainInputChannelSet();
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::stereo() || in.isDisabled());
}

juce::AudioProcessorEditor* Vgk2AudioProcessor::createEditor()
{
    auto* editor = createVgk2Editor (*this);
    editorOpen.store (editor != nullptr);
    return editor;
}

void Vgk2AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (! VGKLoadProblem::isPlayableSampleRate (sampleRate))
    {
        // No device plays at such a rate: the instrument stays silent (no renderer) and says
        // why, rather than render seconds of engine audio into every block of the host.
        const auto problem = VGKLoadProblem::unsupportedSampleRate (sampleRate);
        std::unique_ptr<VTRenderer> previous;
        {
            const ProcessingGate::ScopedSuspension suspension (gate);
            std::swap (renderer, previous);
        }
        previous.reset();
        VGKLoadProblem::reportOnce (problem);
        {
            const juce::ScopedLock sl (heldLock);
            rateProblem = problem;
        }
        sendChangeMessage();
        return;
    }
    bool hadRateProblem;
    {
        const juce::ScopedLock sl (heldLock);
        hadRateProblem = rateProblem.exists();
        rateProblem = {};
    }
    if (hadRateProblem)
        sendChangeMessage();

    // The new rate reaches the renderer, the control module and the effects with no block
    // running (nor an export render through the old renderer). A load that is under way
    // goes on: preparing never waits for it.
    auto next = std::make_unique<VTRenderer>();
    {
        const ProcessingGate::ScopedSuspension suspension (gate);

        hostSampleRate = (double) (int) sampleRate;
        next->create (hostSampleRate, engine);
        std::swap (renderer, next);

        const int engineRate = renderer->getEngineRate();
        controlModule.setSampleRate (engineRate);
        keyboardState->reset();

        // The effects get the host's blocks as engine sub-blocks of at most 512 frames; they
        // learn it before they are prepared.
        const double engineFramesPerBlock = samplesPerBlock * (double) engineRate / hostSampleRate;
        links.effects->setExpectedBlockSize (samplesPerBlock > 0 ? (int) std::ceil (juce::jmin (engineFramesPerBlock, 512.0)) : 0);

        // The list prepares the effects module it drives at the engine rate. Preparing it a
        // second time here would build the reverb's response and convolution again for the
        // same rate; a chain the list does not drive is prepared here instead.
        parameterList.sampleRate = engineRate;
        parameterList.sampleRateChanged();
        if (parameterList.fxModule == nullptr)
            links.effects->prepare (false);

        if (parameterList.prepared == 0)
        {
            parameterList.prepared = 1;
            links.strummer->commitPattern();
        }
    }
    next.reset();
}

//==============================================================================
void Vgk2AudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (const auto document = createStateXml())
        vgk::state::writeChunk (*document, destination);
}

void Vgk2AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto document = vgk::state::readChunk (data, sizeInBytes);
    if (document == nullptr)
        return;   // a damaged or foreign chunk: the instance keeps its state

    waitForLoader();
    restoreState (*document);
}

//==============================================================================
// Instrument loading.

void Vgk2AudioProcessor::waitForLoader() const
{
    while (isThreadRunning())
        juce::Thread::sleep (2);
}

void Vgk2AudioProcessor::loadTuning (const juce::String& instrumentName, bool releasePrevious)
{
    loadTuningInternal (instrumentName, releasePrevious, false);
}

void Vgk2AudioProcessor::loadTuningInternal (const juce::String& instrumentName, bool releasePrevious, bool forceReload)
{
    if (! isPlainName (instrumentName))
        return;

    waitForLoader();

    auto& info = LocalAppInfo::getInstance();

    const juce::String current = parameterList.tuningFilePath;
    const bool currentUsable = current.isNotEmpty() && juce::File::isAbsolutePath (current)
                               && juce::File (current).existsAsFile()
                               && juce::File (current).getFileExtension().fromFirstOccurrenceOf (".", false, false) == instrumentName;
    if (! currentUsable)
        parameterList.tuningFilePath = info.getTuneFolder() + "/Tune_Default." + instrumentName;

    samplePool->loadTuning (parameterList.tuningFilePath.toStdString(), info.getCompanionCode());

    if (! forceReload && instrumentName == engine.getName() && VTSamplePool::sampleMemoryMB() > 50.0f)
        return;

    // Processing stays suspended from here until the loader thread has finished.
    gate.suspend();
    stateChanges.fetch_add (1);
    loaderHoldsSuspension.store (true);
    offlineWaitGaveUp.store (false);
    audioModule.resetVoices();

    if (releasePrevious)
    {
        juce::String previous;
        {
            const juce::ScopedLock sl (heldLock);
            std::swap (previous, heldInstrument);
        }

        if (previous.isNotEmpty())
        {
            // Released on the job thread; the destructor releases what is still pending then.
            {
                const juce::ScopedLock sl (heldLock);
                pendingReleases.add (previous);
            }
            backgroundJobs.add ([this, previous]
            {
                const juce::ScopedLock sl (heldLock);
                const int index = pendingReleases.indexOf (previous);
                if (index < 0)
                    return;
                pendingReleases.remove (index);
                samplePool->releaseInstrument (previous.toStdString());
            });
        }
    }

    engine.setName (instrumentName);

    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = getActiveEditor())
            if (editor->isShowing())
                setVgk2EditorLoading (*editor, true);

    if (! startThread (juce::Thread::Priority::high))
        endLoaderSuspension();
}

void Vgk2AudioProcessor::endLoaderSuspension()
{
    if (! loaderHoldsSuspension.exchange (false))
        return;

    stateChanges.fetch_sub (1);
    resumeProcessing();
}

void Vgk2AudioProcessor::releaseInstruments()
{
    juce::String main, companion;
    {
        const juce::ScopedLock sl (heldLock);
        std::swap (main, heldInstrument);
        std::swap (companion, heldCompanion);
    }

    if (main.isNotEmpty())
        samplePool->releaseInstrument (main.toStdString());
    if (companion.isNotEmpty())
        samplePool->releaseInstrument (companion.toStdString());
}

void Vgk2AudioProcessor::releasePendingInstruments()
{
    juce::StringArray pending;
    {
        const juce::ScopedLock sl (heldLock);
        std::swap (pending, pendingReleases);
    }

    for (const auto& name : pending)
        samplePool->releaseInstrument (name.toStdString());
}

juce::String Vgk2AudioProcessor::getHeldInstrument() const
{
    const juce::ScopedLock sl (heldLock);
    return heldInstrument;
}

juce::String Vgk2AudioProcessor::getHeldCompanion() const
{
    const juce::ScopedLock sl (heldLock);
    return heldCompanion;
}

void Vgk2AudioProcessor::run()
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::sampleLoader);
    auto& info = LocalAppInfo::getInstance();

    ++loadRuns;
    setVgk2WaitCursor (true);
    links.streaming->setPaused (true);

    juce::String status;
    const juce::String setting = readSetting ("inst", info.getInstrumentDirKey());
    if (setting.contains ("NotFound"))
    {
        std::cout << "Get Inst Dir Error" << std::endl;
        status = "InstDir Read Error; ";
    }
    const juce::String folder = VGKLoadProblem::resolveInstrumentFolder (setting);

    VTSampleLoadOptions options;
    options.streaming = engine.streaming != 0;
    options.purgeAtStart = purgeAtStart.load();
    options.instrumentFolder = folder.toStdString();
    options.shouldStop = [this] { return threadShouldExit(); };   // the instance is closing
    std::string failedDatabase;

    // Each successful load adds one reference: keep exactly one per name.
    const auto keepOne = [this] (juce::String& held, const juce::String& name)
    {
        const juce::ScopedLock sl (heldLock);
        if (held == name)
            samplePool->releaseInstrument (name.toStdString());
        else if (held.isNotEmpty())
            samplePool->releaseInstrument (held.toStdString());
        held = name;
    };

    int companionStatus = 0;
    if (readSetting ("info", "HasCmInst").getIntValue() != 0 && ! threadShouldExit())
    {
        const juce::String companion (info.getCompanionCode());
        const auto database = VTSamplePool::databasePath (options.instrumentFolder, companion.toStdString());
        companionStatus = samplePool->loadInstrument (database, companion.toStdString(), streamBufferSize, options);
        status << companionStatus << "; ";
        if (companionStatus == VTSamplePool::statusLoaded)
            keepOne (heldCompanion, companion);
        else
            failedDatabase = database;
    }

    const juce::String name = engine.getName();
    int mainStatus = VTSamplePool::statusUnreadable;
    if (! threadShouldExit())
    {
        const auto database = VTSamplePool::databasePath (options.instrumentFolder, name.toStdString());
        mainStatus = samplePool->loadInstrument (database, name.toStdString(), streamBufferSize, options);
        if (mainStatus == VTSamplePool::statusLoaded)
            keepOne (heldInstrument, name);
        else if (failedDatabase.empty())
            failedDatabase = database;
    }

    const int sum = companionStatus + mainStatus;
    status << sum << "; ";

    if (sum == 0)
    {
        status = "Success";
        audioModule.resetVoices();
        configurator.clearVoiceLists();
        applyTuningFiles();
    }

    // A load that was told to stop (the instance is closing) is no problem to report.
    const auto problem = threadShouldExit() ? VGKLoadProblem {}
                                            : VGKLoadProblem::diagnose (setting, folder, juce::String (failedDatabase), sum);
    VGKLoadProblem::reportOnce (problem);

    {
        const juce::ScopedLock sl (heldLock);
        loadStatusText = status;
        loadProblem = problem;
    }

    // The disk thread first: the first blocks after the load already find it serving.
    links.streaming->setPaused (false);
    endLoaderSuspension();
    setVgk2WaitCursor (false);
    sendChangeMessage();
}

void Vgk2AudioProcessor::applyTuningFiles()
{
    auto& info = LocalAppInfo::getInstance();
    const juce::String companion (info.getCompanionCode());
    const juce::File folder (info.getTuneFolder());

    if (juce::File::isAbsolutePath (folder.getFullPathName()) && folder.isDirectory())
    {
        auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "Tune*");
        files.sort();
        for (const auto& file : files)
            if (file.getFileExtension() == "." + companion)
                samplePool->loadTuning (file.getFullPathName().toStdString(), companion.toStdString());
    }

    samplePool->loadTuning (parameterList.tuningFilePath.toStdString(), companion.toStdString());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vgk2AudioProcessor();
}
