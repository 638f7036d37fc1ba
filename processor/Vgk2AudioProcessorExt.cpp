// The processor's extension interface (parameters by index, sample folder, state files,
// suspension, offline rendering) and the instance's state document.

#include "processor/Vgk2AudioProcessor.h"

#include "editor/Vgk2EditorFactory.h"
#include "platform/ThreadRole.h"
#include "vocabulary/SafeXml.h"
#include "parameters/LocalAppInfo.h"
#include "processor/VGKStateChunk.h"
#include "parameters/VTPropertyV3.h"
#include "platform/XmlContentFile.h"

namespace
{
constexpr int firstIndex = 0;
constexpr int lastIndex = productParameterCount - 1;
constexpr juce::int64 maximumStateFileBytes = vgk::state::maximumTextBytes;

} // namespace

juce::String Vgk2AudioProcessor::getLoadStatusText() const
{
    juce::String text;
    {
        const juce::ScopedLock sl (heldLock);
        text = loadStatusText;
    }

    if (offlineWaitGaveUp.load())
        text << (text.isEmpty() ? "" : " ") << "Offline render did not wait any longer for the instrument to load ("
             << juce::String (offlineWaitLimitMs.load() / 1000) << " s): blocks were rendered silent.";
    return text;
}

VGKLoadProblem Vgk2AudioProcessor::getLoadProblem() const
{
    const juce::ScopedLock sl (heldLock);
    return rateProblem.exists() ? rateProblem : loadProblem;
}

//==============================================================================
void Vgk2AudioProcessor::setParameterFromSource (int index, float value, VTAutomationControl* source)
{
    if (index < firstIndex || index > lastIndex)
        return;

    parameterList.setParameterFromSource (index, value, source);
}

void Vgk2AudioProcessor::setParameterNotifying (int index, float value, bool notify)
{
    if (index < firstIndex || index > lastIndex)
        return;

    // Called on the audio thread too (MIDI-driven changes): an atomic flag, not the
    // framework's locked editor query.
    parameterList.setParameterNotifying (index, value, notify, editorOpen.load());
}

bool Vgk2AudioProcessor::setInstrumentDirectory (const juce::String& folder)
{
    const auto warn = [this] (const juce::String& message)
    {
        lastWarning = message;
        showVgk2Warning (TRANS ("Warning"), message, TRANS ("OK"), getActiveEditor());
    };

    if (processorInstanceCount.load() != 1 || links.streaming->getRegisteredEngineCount() > 1)
    {
        warn (TRANS ("SetPathError1") + LocalAppInfo::getInstance().getProductCode() + TRANS ("SetPathError2"));
        return false;
    }

    const juce::String key = LocalAppInfo::getInstance().getInstrumentDirKey();
    if (folder == readSetting ("inst", key))
    {
        warn (TRANS ("SetPathError3"));
        return false;
    }

    VTPropertyV3::setValue ("inst", "VGK", key, folder);

    // The instrument is released here, once; the reload must not release it again.
    releaseInstruments();
    loadTuningInternal (engine.getName(), false, true);
    return true;
}

void Vgk2AudioProcessor::saveStateToFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return;

    if (const auto document = createStateXml())
        vgk::xmlfile::writeAtomically (*document, juce::File (path));   // declaration, 60-column wrap, CR LF; atomic
}

bool Vgk2AudioProcessor::loadStateFromFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    SafeXmlLimits limits;
    limits.maxBytes = (std::size_t) maximumStateFileBytes;
    const auto document = std::move (readSafeXmlFile (file, limits).root);
    if (document == nullptr || ! document->hasTagName (vgk::state::expectedRoot))
        return false;

    waitForLoader();
    if (! restoreState (*document))
        return false;
    links.globalPresets->selectPresetByPath (path, false);
    return true;
}

void Vgk2AudioProcessor::setRenderBusy (bool busy)
{
    if (busy)
        gate.suspend();
    else
        resumeProcessing();
}

void Vgk2AudioProcessor::resumeProcessing()
{
    gate.resume();

    // Host changes kept while suspended go in now, unless the blocks take them.
    if (! gate.isSuspended() && ! hostChangesWaitForTheBlock())
        applyPendingHostChanges();
}

void Vgk2AudioProcessor::noteBlockArrived() noexcept
{
    lastBlockThread.store (std::this_thread::get_id());
    lastBlockNanos.store (std::chrono::duration_cast<std::chrono::nanoseconds> (
                              std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool Vgk2AudioProcessor::hostChangesWaitForTheBlock() const noexcept
{
    // Offline a block waits while a change holds the gate; the block's own thread, between
    // its blocks, never meets one.
    if (isNonRealtime() || lastBlockThread.load() == std::this_thread::get_id())
        return false;

    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds> (
                         std::chrono::steady_clock::now().time_since_epoch()).count();
    return now - lastBlockNanos.load() < (std::int64_t) blockActivityWindowMs.load() * 1000000;
}

void Vgk2AudioProcessor::applyHostChange (int index, float value)
{
    // A change the block makes itself (or a host calling from inside it) goes straight in.
    if (gate.isInsideOnThisThread())
    {
        parameterList.parameterChanged (index, value);
        return;
    }

    // The dispatch reaches voices and control state that a running block renders, so a
    // change never goes in beside a block: it waits for the next block when blocks keep
    // coming on another thread; otherwise it goes in at once, in the block's place.
    const bool waitForTheBlock = hostChangesWaitForTheBlock();
    if (! waitForTheBlock && gate.tryEnter())
    {
        pendingHostChanges.discard (index);
        applyWaitingHostChangesInside();
        parameterList.parameterChanged (index, value);
        gate.leave();
        applyPendingHostChanges();   // any that came while this one held the gate
        return;
    }

    // Processing is suspended (a restore or a load is changing the engine), a block or
    // another change is inside, or blocks keep coming: keep the latest value until it can
    // go in. Whoever held the gate may have left meanwhile: look once more.
    pendingHostChanges.put (index, value);
    messageThreadPoll.wake();
    if (! waitForTheBlock)
        applyPendingHostChanges();
}

void Vgk2AudioProcessor::applyPendingHostChanges()
{
    if (gate.isInsideOnThisThread())
    {
        applyWaitingHostChangesInside();
        return;
    }

    // In the block's place, so no block runs meanwhile; a change that arrived while the
    // gate was held by someone else is taken on the next round.
    while (! pendingHostChanges.isEmpty() && gate.tryEnter())
    {
        applyWaitingHostChangesInside();
        gate.leave();
    }
}

void Vgk2AudioProcessor::applyWaitingHostChangesInside()
{
    if (applyingHostChanges)
        return;

    applyingHostChanges = true;
    pendingHostChanges.takeEach ([this] (int index, float value)
    {
        auto* p = parameterList.getParameter (index);
        if (p == nullptr)
            return;

        // As when the host set it: not written back to the host.
        p->fromHost.store (true, std::memory_order_relaxed);
        parameterList.parameterChanged (index, value);
        p->fromHost.store (false, std::memory_order_relaxed);
        p->notifyAttachedControls (nullptr);
    });
    applyingHostChanges = false;
}

void Vgk2AudioProcessor::renderMidiBuffer (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // An export render is a block of its own: it waits for a load or restore to end, and the
    // host's blocks stay out while it runs.
    if (! gate.enterWhenOpen (std::chrono::milliseconds (offlineWaitLimitMs.load())))
    {
        offlineWaitGaveUp.store (true);
        audio.clear();
        return;
    }

    // The exporter's thread is the audio thread while the render lasts.
    const vgk::platform::ScopedThreadRole audioThread (vgk::platform::ThreadRole::audio);
    engine.clearControlMessages();
    fillControlMessages (engine, midi, ControlMessage::fromHost);

    engine.waitForDisk = true;
    if (renderer != nullptr)
        renderer->render (audio);
    else
        audio.clear();
    engine.waitForDisk = false;
    engine.clearControlMessages();

    gate.leave();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Vgk2AudioProcessor::createStateXml()
{
    return stateDocument.createStateXml();
}

bool Vgk2AudioProcessor::restoreState (const juce::XmlElement& document)
{
    // The whole restore holds one suspension; a reload it starts holds its own until the
    // loader thread ends, so processing resumes only when both are done.
    gate.suspend();
    stateChanges.fetch_add (1);

    // Host changes that arrived before the restore and still wait would undo the document's
    // values once processing resumes: the document replaces them. (A valid document only:
    // a rejected one changes nothing.)
    const bool restored = stateDocument.restoreState (document);
    if (restored)
    {
        pendingHostChanges.discardAll();
        if (presetManagers != nullptr)
            presetManagers->restoreAuthorsAfterState (document);
    }

    stateChanges.fetch_sub (1);
    resumeProcessing();
    return restored;
}
