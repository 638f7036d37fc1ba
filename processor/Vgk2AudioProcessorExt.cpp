// The processor's extension interface (parameters by index, sample folder, state files,
// suspension, offline rendering) and the instance's state document.

#include "processor/Vgk2AudioProcessor.h"

#include "editor/Vgk2EditorFactory.h"
#include "vocabulary/SafeXml.h"
#include "processor/LocalAppInfo.h"
#include "processor/VGKStandIns.h"
#include "processor/VGKStateChunk.h"
#include "processor/VTPropertyV3.h"

namespace
{
constexpr int firstIndex = 0;
constexpr int lastIndex = 331;
constexpr juce::int64 maximumStateFileBytes = vgk::state::maximumTextBytes;

} // namespace

juce::String Vgk2AudioProcessor::getLoadStatusText() const
{
    const juce::ScopedLock sl (heldLock);
    return loadStatusText;
}

VGKLoadProblem Vgk2AudioProcessor::getLoadProblem() const
{
    const juce::ScopedLock sl (heldLock);
    return loadProblem;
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
        document->writeTo (juce::File (path));   // declaration, 60-column wrap, CR LF; atomic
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
    suspendProcessing (busy);
}

void Vgk2AudioProcessor::setRenderBusyOrLoading (bool busy)
{
    const juce::ScopedLock sl (loadingLock);
    setRenderBusy (busy || loading);
}

void Vgk2AudioProcessor::renderMidiBuffer (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    waitForLoader();
    setRenderBusy (true);

    engine.clearControlMessages();
    fillControlMessages (engine, midi, ControlMessage::fromHost);

    engine.waitForDisk = true;
    if (renderer != nullptr)
        renderer->render (audio);
    else
        audio.clear();
    engine.waitForDisk = false;
    engine.clearControlMessages();

    // A load that started meanwhile keeps processing suspended until it ends.
    setRenderBusyOrLoading (false);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Vgk2AudioProcessor::createStateXml()
{
    return stateDocument.createStateXml();
}

bool Vgk2AudioProcessor::restoreState (const juce::XmlElement& document)
{
    const bool restored = stateDocument.restoreState (document);
    if (restored && presetManagers != nullptr)
        presetManagers->restoreAuthorsAfterState (document);

    // Whatever the document did, processing is not left suspended unless a reload runs.
    setRenderBusyOrLoading (false);

    return restored;
}
