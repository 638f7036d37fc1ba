#include "engine/VTAudioModule.h"

#include "engine/GuitarArticulations.h"
#include "engine/Sample.h"
#include "engine/SampleGroup.h"
#include "engine/VTConfigurator.h"
#include "engine/VTDSVoice.h"
#include "engine/VTMemoryVoice.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
    int articulationOf (const Sample* sample) noexcept
    {
        return sample != nullptr ? sample->getArticulationId() : -1;
    }

    /** What every selection of voices (stops, chokes and the control module's selections)
        looks at in a voice: the note it plays or, for a stolen voice in its quick release,
        the note it is about to start. The old note ends within a millisecond anyway, and the
        voice's `string` already belongs to the new one; a stop meant for the new note must
        find it before it starts, or it would ring to the end of its sample. */
    struct VoiceNote
    {
        NoteSettings& note;
        int articulation;
        int companion;
        int layer;
        bool releasing;   // a note that has not begun is not releasing
    };

    VoiceNote noteOf (VTVoice& voice) noexcept
    {
        if (voice.restartPending)
            return { voice.pendingNote, articulationOf (voice.pendingSlot.sample),
                     voice.pendingCompanion, voice.pendingLayer, false };

        return { voice.note, articulationOf (voice.currentSample()), voice.companion, voice.layer,
                 voice.isReleasing() };
    }

    /** The stolen voice's next note is dropped: the voice ends its quick release and stops. */
    void dropPendingStart (VTVoice& voice) noexcept
    {
        voice.restartPending = false;
        voice.pendingSlot.sample = nullptr;
    }

    /** Notes that a new note on their string silences: the string notes, but not the fret
        sounds, fret release noises, hits, silent press, scratches, slap, effects and stroke
        noises, which ring on over it. */
    bool stopsWithItsString (int articulation) noexcept
    {
        return articulation >= GuitarArticulation::hammerOn && isRegularArticulation (articulation);
    }
}

VTAudioModule::VTAudioModule (VTSamplerEngine& engine_, VTSamplePool& pool_, VoiceFactory factory)
    : engine (engine_), pool (pool_)
{
    voices.reserve (maxVoices);

    // One mapping holds the stream buffers of all voices (one system call, not one per
    // voice), in 2 MB pages where the system has them: the disk thread's first fill of a
    // voice's buffers then faults once per 2 MB instead of once per page, and the voices
    // read the buffers of a whole chord through a handful of TLB entries. Voice i's
    // buffers start `stride` floats after voice i - 1's: a few cache lines more than they
    // take, so that voices reading the same column of their buffers (voices started
    // together at one pitch) fall into different sets of the caches. At a whole power of
    // two apart, every voice's frame would compete for the same few ways.
    const bool streamingVoices = ! factory && engine.streaming != 0;
    const auto perVoice = VTDSVoice::bufferFloats (engine.getStreamBufferFrames());
    constexpr std::size_t floatsPerLine = 16;
    const auto stride = perVoice + 5 * floatsPerLine;

    if (streamingVoices)
        streamBuffers = vgk::platform::ZeroedPages (stride * (size_t) maxVoices, vgk::platform::ZeroedPages::largePages);

    for (int i = 0; i < maxVoices; ++i)
    {
        if (factory)
            voices.push_back (factory (engine, *this));
        else if (streamingVoices)
            voices.push_back (std::make_unique<VTDSVoice> (&engine, this, engine.getStreamBufferFrames(),
                                                           &pool.getDiskStreamer(),
                                                           streamBuffers.data() + stride * (size_t) i));
        else
            voices.push_back (std::make_unique<VTMemoryVoice> (&engine, this));
    }

    activeVoices.reserve (maxVoices);
    voiceCount = std::clamp (engine.getPolyphony(), 1, maxVoices);
    engine.setVoices (this);
}

VTAudioModule::~VTAudioModule()
{
    resetAllVoices();

    if (engine.getVoices() == this)
        engine.setVoices (nullptr);
}

void VTAudioModule::setCompanionInstrumentName (const std::string& name)
{
    companionName = name;
}

//==============================================================================
void VTAudioModule::renderFrame (VTMixFrame& dryBus, VTMixFrame& sendBus, bool companionMode) noexcept
{
    for (VTVoice* voice : activeVoices)
    {
        float left, right;
        if (! voice->renderSample (left, right))
            continue;

        VTMixFrame& bus = voice->note.sendFlag ? sendBus : dryBus;

        if (! companionMode)
        {
            bus.left += left;
            bus.right += right;
        }
        else if (voice->companion == 0)
            bus.left += left;
        else
            bus.right += left;
    }
}

void VTAudioModule::renderFrames (float* const* dry, float* const* send, int numFrames, bool companionMode) noexcept
{
    // Voice by voice: nothing outside a voice changes it between two events.
    renderedVoiceFrames.store (renderedVoiceFrames.load (std::memory_order_relaxed) + (std::uint64_t) activeVoices.size() * (std::uint64_t) std::max (numFrames, 0),
                               std::memory_order_relaxed);
    for (VTVoice* voice : activeVoices)
        voice->renderBlock (dry, send, numFrames, companionMode);
}

void VTAudioModule::pruneFinishedVoices() noexcept
{
    if (! voicesFinished)
        return;

    voicesFinished = false;
    activeVoices.erase (std::remove_if (activeVoices.begin(), activeVoices.end(),
                                        [] (const VTVoice* v) { return ! v->playing; }),
                        activeVoices.end());
}

void VTAudioModule::voiceFinished (VTVoice* voice)
{
    voicesFinished = true;

    if (auto* configurator = engine.getConfigurator())
        configurator->onVoiceFinished (voice);
}

//==============================================================================
void VTAudioModule::handleGuitarEvent (const GuitarEvent& event) noexcept
{
    switch (event.type)
    {
        case GuitarEvent::noteStart:      noteStart (event); break;
        case GuitarEvent::release:
        case GuitarEvent::releaseByList:  releaseNote (event); break;
        case GuitarEvent::choke:          chokeMatchingVoices (event); break;
        case GuitarEvent::releaseAll:     releaseAllVoices(); break;
        case GuitarEvent::chokeAll:       chokeAllVoices(); break;
        default: break;
    }
}

Sample* VTAudioModule::noteStart (const GuitarEvent& event) noexcept
{
    const bool companionMode = engine.isCompanionMode();
    const int layer = companionMode ? engine.getSelectedLayer (&event) : 0;

    Sample* sample = startNote (event, 0, layer, nullptr);
    if (sample == nullptr)
        return nullptr;

    if (companionMode)
        startNote (event, 1, layer, sample);
    else
        for (int i = 1; i <= engine.getLayerCount(); ++i)
            startNote (event, 0, i, sample);

    return sample;
}

bool VTAudioModule::instrumentNameFor (const GuitarEvent& event, int layer, char* out, size_t capacity) const noexcept
{
    const char* base = event.articulation > 74 ? engine.getName().toRawUTF8() : companionName.c_str();
    const size_t baseLength = std::strlen (base);

    char suffix[24] = {};
    if (layer > 0)
        std::snprintf (suffix, sizeof (suffix), "Com%d", layer);

    const size_t suffixLength = std::strlen (suffix);
    if (baseLength + suffixLength + 1 > capacity)
        return false;

    std::memcpy (out, base, baseLength);
    std::memcpy (out + baseLength, suffix, suffixLength + 1);
    return true;
}

Sample* VTAudioModule::startNote (const GuitarEvent& event, int companion, int layer, const Sample* firstSample) noexcept
{
    char name[256];
    if (! instrumentNameFor (event, layer, name, sizeof (name)))
        return nullptr;

    const int key = event.articulation >= 75 && event.articulation <= 80 ? event.key + 12 : event.key;

    SampleGroup* group = nullptr;
    Sample* sample = pool.findZone (std::string_view (name), event.articulation, key, event.velocity,
                                    engine.getVelocityThresholds(), engine.getCycleMode(), cycleCounter,
                                    companion == 1, firstSample, &group);
    if (sample == nullptr || group == nullptr)
        return nullptr;

    // No voice to be had (only when the active list lost track of a playing voice): the
    // note is dropped.
    VTVoice* voice = acquireVoice();
    if (voice == nullptr)
        return nullptr;

    NoteSettings note;
    note.key = event.key;
    note.velocity = (float) (event.voiceVelocity > 0 ? event.voiceVelocity : event.velocity);
    note.transpose = event.transpose;
    note.soundingShift = engine.soundingShift + event.stringShift;
    note.startPosition = 0.0;
    note.followsBend = event.followsBend;
    note.followsModulation = event.followsModulation;
    note.chokable = event.chokable;

    EnvelopeSettings envelope = group->envelopeSettings;

    if (auto* configurator = engine.getConfigurator())
        configurator->setupVoice (note, sample, envelope, event, voice, layer);

    voice->string = event.string;

    SampleSlot slot;
    slot.currentBuffer = -1;
    if (! note.startInStream)
    {
        slot.nextFileFrame = slot.endFrame = sample->getHeadFrames();
        slot.chunk = note.chunkBase;
    }
    else
    {
        slot.nextFileFrame = slot.endFrame = engine.getStreamBufferFrames() + note.startFrame;
        slot.chunk = -2;
    }
    slot.pendingRequests = 0;
    slot.requestedBuffer = 0;
    slot.sample = sample;

    if (voice->restartPending)
        voice->storePendingStart (slot, note, envelope, companion, layer);
    else if (voice->start (slot, note, envelope, companion, layer))
        activeVoices.push_back (voice);

    const int id = sample->getArticulationId();
    if (layer == 0 && ((id >= 75 && id <= 80) || (id >= 98 && id <= 103)))
        engine.setLastSpecialZone (sample);

    return sample;
}

VTVoice* VTAudioModule::acquireVoice() noexcept
{
    if ((int) activeVoices.size() < engine.getPolyphony())
    {
        for (int i = 0; i < voiceCount; ++i)
            if (! voices[(size_t) i]->playing)
                return voices[(size_t) i].get();

        return nullptr;
    }

    if (activeVoices.empty())
        return nullptr;

    // The last active voice that started strictly earlier than the first one; else the first.
    const std::uint32_t firstStart = activeVoices.front()->startTime;
    VTVoice* chosen = activeVoices.front();

    for (VTVoice* v : activeVoices)
        if ((std::int32_t) (v->startTime - firstStart) < 0)
            chosen = v;

    chosen->prepareQuickRelease (true);
    chosen->choke (true);
    return chosen;
}

//==============================================================================
VTVoice* VTAudioModule::findMatchingVoice (const GuitarEvent& event, bool force, int companion, int layer) const noexcept
{
    for (VTVoice* v : activeVoices)
    {
        if (! v->playing)
            continue;

        const VoiceNote n = noteOf (*v);
        if (n.articulation >= 0 && n.articulation == event.articulation && n.note.key == event.key
            && (force || ! n.releasing) && n.note.transpose == event.transpose
            && n.companion == companion && n.layer == layer)
            return v;
    }

    return nullptr;
}

void VTAudioModule::chokeCollected (int articulation, int companion, int layer) noexcept
{
    for (VTVoice* v : activeVoices)
    {
        if (! v->playing)
            continue;

        const VoiceNote n = noteOf (*v);
        if (n.articulation >= 0 && n.articulation == articulation && n.companion == companion && n.layer == layer)
            chokeVoiceNote (*v);
    }
}

void VTAudioModule::applyStop (VTVoice* voice, int type) noexcept
{
    if (voice->restartPending)
    {
        // A stop for the note the stolen voice is about to start. Released before it began,
        // it is not heard at all; a stop through the release list lets it ring, so it starts
        // already marked (and joins the list as it starts).
        if (type == GuitarEvent::releaseByList)
            voice->pendingNote.releaseDeferred = true;
        else
            dropPendingStart (*voice);
        return;
    }

    if (voice->isReleasing())
        return;

    if (type == GuitarEvent::releaseByList)
        voice->markReleaseDeferred();
    else
        voice->startRelease();
}

void VTAudioModule::stopMatchingVoices (const GuitarEvent& event, bool force, int companion, int layer) noexcept
{
    VTVoice* voice = findMatchingVoice (event, force, companion, layer);
    if (voice == nullptr)
        return;

    if (! force)
        applyStop (voice, event.type);
    else
        chokeCollected (event.articulation, companion, layer);
}

void VTAudioModule::releaseNote (const GuitarEvent& event) noexcept
{
    if (engine.isCompanionMode())
    {
        const int layer = engine.getSelectedLayer (&event);
        stopMatchingVoices (event, false, 0, layer);
        stopMatchingVoices (event, false, 1, layer);
        return;
    }

    stopMatchingVoices (event, false, 0, 0);

    for (int i = 1; i <= engine.getLayerCount(); ++i)
        if (VTVoice* v = findMatchingVoice (event, false, 0, i))
            applyStop (v, event.type);
}

void VTAudioModule::chokeMatchingVoices (const GuitarEvent& event) noexcept
{
    if (engine.isCompanionMode())
    {
        const int layer = engine.getSelectedLayer (&event);
        stopMatchingVoices (event, true, 0, layer);
        stopMatchingVoices (event, true, 1, layer);
        return;
    }

    stopMatchingVoices (event, true, 0, 0);

    for (int i = 1; i <= engine.getLayerCount(); ++i)
        if (findMatchingVoice (event, true, 0, i) != nullptr)
            chokeCollected (event.articulation, 0, i);
}

void VTAudioModule::releaseAllVoices() noexcept
{
    for (VTVoice* v : activeVoices)
        if (v->playing && ! v->isReleasing())
            v->startRelease();
}

void VTAudioModule::chokeAllVoices() noexcept
{
    for (VTVoice* v : activeVoices)
        if (v->playing && v->note.chokable)
            v->choke();
}

void VTAudioModule::resetAllVoices() noexcept
{
    for (int i = 0; i < voiceCount; ++i)
    {
        VTVoice* v = voices[(size_t) i].get();
        if (v->playing)
        {
            v->prepareQuickRelease (false);
            v->stop();
        }
    }

    activeVoices.clear();
    voicesFinished = false;
}

void VTAudioModule::resetVoices()
{
    {
        const juce::SpinLock::ScopedLockType sl (resetLock);
        resetAllVoices();

        if (auto* configurator = engine.getConfigurator())
            configurator->clearVoiceLists();
    }

    // Called off the audio thread (with processing suspended) before instruments may be
    // released: the file holds of the stopped voices go back now, so that no finished-sample
    // list still names a sample when its instrument is freed. A refill pass that took a
    // request of one of these voices before it stopped may still read its file: the files
    // close only once that pass has ended.
    pool.getDiskStreamer().waitForRunningPass();
    releaseFinishedSampleFiles();
}

void VTAudioModule::setVoiceCount (int count)
{
    const juce::SpinLock::ScopedLockType sl (resetLock);

    // Voices beyond the new count may still sound: silence every voice first.
    voiceCount = maxVoices;
    resetAllVoices();
    voiceCount = std::clamp (count, 2, maxVoices);

    if (auto* configurator = engine.getConfigurator())
        configurator->clearVoiceLists();
}

void VTAudioModule::forEachActiveVoice (int kind, float value, int a, int b, float c) noexcept
{
    auto* configurator = engine.getConfigurator();
    if (configurator == nullptr)
        return;

    for (int i = 0; i < voiceCount; ++i)
    {
        VTVoice* v = voices[(size_t) i].get();
        if (v->playing)
            configurator->onVoiceEvent (v, kind, value, a, b, c, 0);
    }
}

void VTAudioModule::chokeVoiceNote (VTVoice& voice) noexcept
{
    if (! voice.restartPending)
    {
        voice.choke();
        return;
    }

    // The old note is already in its quick release; the new one is dropped before it starts,
    // and the voice then finishes as any other.
    if (voice.pendingNote.chokable)
        dropPendingStart (voice);
}

void VTAudioModule::chokeStringVoices (int string, int keyToKeep) noexcept
{
    if (string < 0 || string > 5)
        return;

    for (VTVoice* v : activeVoices)
    {
        if (! v->playing || v->string != string)
            continue;

        const VoiceNote n = noteOf (*v);
        if (stopsWithItsString (n.articulation) && n.note.key != keyToKeep)
            chokeVoiceNote (*v);
    }
}

void VTAudioModule::stopFollowingBend (int key, int articulation) noexcept
{
    for (VTVoice* v : activeVoices)
    {
        if (! v->playing)
            continue;

        const VoiceNote n = noteOf (*v);
        if (n.articulation != articulation || n.note.key != key || ! n.note.followsBend)
            continue;

        n.note.followsBend = false;

        if (! v->restartPending)
        {
            // The voice keeps the pitch it has: the bend it sounds with now becomes part of
            // its tuning, and later bends leave it alone.
            v->pitchRatio *= v->bendAtRelease;
            v->bendAtRelease = 1.0f;
            v->updateIncrement();
        }
    }
}

void VTAudioModule::chokeStrumVoices() noexcept
{
    for (VTVoice* v : activeVoices)
        if (v->playing && noteOf (*v).note.strumVoice)
            chokeVoiceNote (*v);
}

void VTAudioModule::resetRoundRobin() noexcept
{
    cycleCounter = 0;
    pool.resetRoundRobin();
}

void VTAudioModule::refillStreams()
{
    serviceStreamingVoices();
}

void VTAudioModule::serviceStreamingVoices()
{
    // Every voice, not only the first voiceCount: the count may change on another thread,
    // and a voice that is not streaming has nothing pending.
    for (auto& v : voices)
        v->serviceOwnRequest();

    releaseFinishedSampleFiles();
}

void VTAudioModule::releaseFinishedSampleFiles()
{
    // What every voice leaves behind is the compact file it held while it played: release
    // it here, off the audio thread.
    Sample* finished[32];

    for (auto& v : voices)
        for (int n = v->takeFinishedSamples (finished, 32); n > 0; n = v->takeFinishedSamples (finished, 32))
            for (int k = 0; k < n; ++k)
                if (finished[k] != nullptr && finished[k]->getFile() != nullptr)
                    finished[k]->releaseFile();
}
