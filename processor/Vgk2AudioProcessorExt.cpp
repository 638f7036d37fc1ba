// The processor's extension interface (parameters by index, sample folder, state files,
// suspension, offline rendering) and the instance's state document.

#include "processor/Vgk2AudioProcessor.h"

#include "editor/Vgk2EditorFactory.h"
#include "engine/LibraryXml.h"
#include "processor/LocalAppInfo.h"
#include "processor/VGKStandIns.h"
#include "processor/VGKStateChunk.h"
#include "processor/VTPropertyV3.h"

namespace
{
constexpr int firstIndex = 0;
constexpr int lastIndex = 331;
constexpr juce::int64 maximumStateFileBytes = vgk::state::maximumTextBytes;

const char* const metronomeSoundNames[] = { "Slap", "Hit Top(mute)", "Hit Top(open)", "Hit Rim" };

const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& root, const char* tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

bool existsOnDisk (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists();
}
} // namespace

juce::String Vgk2AudioProcessor::getLoadStatusText() const
{
    const juce::ScopedLock sl (heldLock);
    return loadStatusText;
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

    parameterList.setParameterNotifying (index, value, notify, getActiveEditor() != nullptr);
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
    if (! file.existsAsFile() || file.getSize() > maximumStateFileBytes)
        return false;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;

    const auto document = parseLibraryXml (bytes.toString().toStdString());
    if (document == nullptr || ! document->hasTagName (vgk::state::expectedRoot))
        return false;

    waitForLoader();
    restoreState (*document);
    links.globalPresets->selectPresetByName (path, false);
    return true;
}

void Vgk2AudioProcessor::setRenderBusy (bool busy)
{
    suspendProcessing (busy);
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
    setRenderBusy (isThreadRunning());
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Vgk2AudioProcessor::createStateXml()
{
    auto root = std::make_unique<juce::XmlElement> (vgk::state::expectedRoot);
    root->setAttribute ("Name", links.globalPresets->getCurrentPresetName());
    root->setAttribute ("Ver", "4.1.0");
    root->setAttribute ("riffMetronomeSound", metronomeSoundNames[juce::jlimit (0, 3, parameterList.riffMetronomeSound)]);
    root->setAttribute ("riffMetronomeVel", parameterList.riffMetronomeVel);

    root->createNewChildElement ("Chord-Path")->setAttribute ("Value", parameterList.chordBankFolder);
    root->createNewChildElement ("Pattern-Path")->setAttribute ("Value", parameterList.strumPatternFolder);
    root->createNewChildElement ("Riff-Path")->setAttribute ("Value", parameterList.riffPath);
    root->createNewChildElement ("Tab-Path")->setAttribute ("Value", parameterList.tabFilePath);

    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
    {
        const int target = parameterList.getControllerAssignment (source);
        if (auto* p = parameterList.getParameter (target))
        {
            auto* control = root->createNewChildElement ("Control");
            control->setAttribute ("ID", source + 1);
            control->setAttribute ("Parameter", p->id);
        }
    }

    for (int index = firstIndex; index <= lastIndex; ++index)
    {
        auto* p = parameterList.getParameter (index);
        if (p == nullptr || ! p->stored)
            continue;

        auto* element = root->createNewChildElement ("Parameter");
        element->setAttribute ("Name", p->id);
        element->setAttribute ("Value", parameterList.formatStateValue (index, p->getValueAsFloat()));
        element->setAttribute ("Index", index);
    }

    root->createNewChildElement ("DBName")->setAttribute ("Value", engine.getName());
    root->createNewChildElement ("Tune-Path")->setAttribute ("Value", parameterList.tuningFilePath);
    root->createNewChildElement ("PresetDirectory")->setAttribute ("PresetDir", LocalAppInfo::getInstance().getPresetFolder());
    return root;
}

void Vgk2AudioProcessor::restoreState (const juce::XmlElement& root)
{
    parameterList.restoring = true;
    parameterList.riffModified = false;

    const auto* dbElement = firstChildIgnoringCase (root, "DBName");
    const auto* tuneElement = firstChildIgnoringCase (root, "Tune-Path");
    const juce::String dbName = dbElement != nullptr ? dbElement->getStringAttribute ("Value") : juce::String();
    const juce::String tunePath = tuneElement != nullptr ? tuneElement->getStringAttribute ("Value") : juce::String();

    if (tunePath.isNotEmpty() && juce::File::isAbsolutePath (tunePath) && juce::File (tunePath).existsAsFile())
        parameterList.tuningFilePath = tunePath;

    setRenderBusy (true);

    if (links.riffPlayer->isRunning())
        links.riffPlayer->stopFromHost();

    // The library is chosen by plain name inside the instrument folder only; any other
    // name keeps the loaded instrument.
    if (isPlainName (dbName))
        loadTuning (dbName, true);

    links.globalPresets->setCurrentPresetName (root.getStringAttribute ("Name"));

    parameterList.riffMetronomeSound = 0;
    const juce::String soundName = root.getStringAttribute ("riffMetronomeSound");
    for (int i = 0; i < 4; ++i)
        if (soundName.equalsIgnoreCase (metronomeSoundNames[i]))
            parameterList.riffMetronomeSound = i;
    parameterList.riffMetronomeVel = root.hasAttribute ("riffMetronomeVel") ? root.getIntAttribute ("riffMetronomeVel") : 100;

    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
    {
        parameterList.setControllerAssignment (source, -1);
        parameterList.savedControllerMap[(size_t) source] = -1;
    }

    controlModule.setCapo (0);
    controlModule.setPlayModeCode (VQGLocalCtrlModule::sustain);
    controller.requestUpdate (15);

    for (auto* child : root.getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag == "Riff-Path" || tag == "Chord-Path" || tag == "Pattern-Path")
        {
            const juce::String value = child->getStringAttribute ("Value");
            if (existsOnDisk (value))
                (tag == "Riff-Path" ? parameterList.riffPath
                                    : tag == "Chord-Path" ? parameterList.chordBankFolder
                                                          : parameterList.strumPatternFolder) = value;
        }
        else if (tag == "Tab-Path")
        {
            const juce::String value = child->getStringAttribute ("Value");
            if (existsOnDisk (value) && links.tabPlayer->loadTabFile (value))
            {
                parameterList.tabFilePath = value;
                controller.requestUpdate (10);
            }
        }
        else if (tag == "Control")
        {
            const int id = child->getIntAttribute ("ID");
            const juce::String name = child->getStringAttribute ("Parameter");
            if (id < 1 || id > VTParameterList::numControllerSources)
                continue;

            const auto found = parameterList.nameToIndex.find (name);
            if (found == parameterList.nameToIndex.end() || parameterList.getParameter (found->second) == nullptr)
                continue;

            parameterList.setControllerAssignment (id - 1, found->second);
            parameterList.savedControllerMap[(size_t) (id - 1)] = found->second;
        }
        else if (tag == "Parameter")
        {
            const juce::String name = child->getStringAttribute ("Name");
            const auto found = parameterList.nameToIndex.find (name);
            if (found == parameterList.nameToIndex.end())
            {
                if (name == "R-Metronome Snd")
                    parameterList.riffMetronomeSound = juce::jlimit (0, 3, child->getIntAttribute ("Value"));
                else if (name == "R-Metronome Vel")
                    parameterList.riffMetronomeVel = child->getIntAttribute ("Value");
                continue;
            }

            const int index = found->second;
            auto* p = parameterList.getParameter (index);
            if (p == nullptr || ! p->stored)
                continue;

            const float value = index == 28 ? 0.0f : parameterList.parseStateValue (*child, index);
            parameterList.parameterChanged (index, value);
            p->notifyAttachedControls (nullptr);
        }
    }

    setParameterFromSource (15, 0.0f, nullptr);
    applyPanGains();
    links.effects->applyAllParameters();

    parameterList.markAllUnmodified();
    controller.requestUpdate (20);
    parameterList.restoring = false;

    // Without a reload running nothing else will resume processing.
    if (! isThreadRunning())
        setRenderBusy (false);
}
