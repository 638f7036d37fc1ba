/*
 * Writes the instrument's settings as one XML document and reads them back into the parameter
 * list. A restore checks the root tag and the instrument name before it changes anything, then
 * runs beginRestore, passes the children by tag to one method each in document order, and ends
 * with endRestore, which loads the riff kept aside until then. Between those two the list is
 * marked as restoring and processing is suspended, so they have to stay paired. Many steps use an
 * optional hook when it is set and otherwise work on the list and the objects it points to, where
 * these exist.
 */
#include "instrument/VQGStateDocument.h"

#include "control/VQGLocalCtrlModule.h"
#include "control/VTMidiPlayer.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "fx/VTFxModuleV1.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "engine/VTInstrumentAPI.h"
#include "platform/XmlContentFile.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "engine/VTInstrumentAPI.h"
#include "platform/XmlContentFile.h"

namespace
{
constexpr int bpmSyncRow = params::delayTempoSync;
constexpr int pitchBendRow = params::pitchBend;
constexpr int transposeRow = params::chordBankTranspose;
constexpr int patternIndexRow = params::patternIndex;
constexpr int rifferPlayRow = params::riffPlay;
constexpr int holdPedalRow = params::holdPedal;
constexpr int autoLegatoRow = params::autoLegato;

// Finds elements that are needed before the children are gone through in order. The tag's case
// does not matter here, while restoreState's own loop compares tags exactly.
const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& root, const char* tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

juce::XmlElement* addValueElement (juce::XmlElement& root, const char* tag, const juce::String& value)
{
    auto* e = root.createNewChildElement (tag);
    e->setAttribute ("Value", value);
    return e;
}

/** The riff name as the document writes it: without trailing asterisks (the editor's
    unsaved marks), "Untitled" when nothing is left. */
juce::String documentRiffName (const juce::String& name)
{
    // "Blues**" becomes "Blues", and "***" becomes "Untitled". An asterisk inside the name stays.
    auto trimmed = name.trimCharactersAtEnd ("*");
    return trimmed.isEmpty() ? juce::String ("Untitled") : trimmed;
}

/** An instrument name from a document: a plain name (or none). */
bool isAcceptableInstrumentName (const juce::String& name)
{
    return name.isEmpty() || vgk::xmlfile::isPlainFileName (name);
}
} // namespace

// The position in this list is the value of riffMetronomeSound, but the document stores the text.
// Changing the order changes what a stored number means, and changing a text makes documents that
// hold the old one read as the first sound.
const juce::StringArray& VQGStateDocument::metronomeSoundNames()
{
    static const juce::StringArray names { "Slap", "Hit Top(mute)", "Hit Top(open)", "Hit Rim" };
    return names;
}

VQGStateDocument::VQGStateDocument (VQGParameterList& listToUse) : list (listToUse) {}

//==============================================================================
std::unique_ptr<juce::XmlElement> VQGStateDocument::createStateXml() const
{
    // The order of the elements matters to a restore, which applies them as they come. Reading a
    // pattern moves the pattern selection, so the parameters follow the patterns and a stored
    // selection has the last word.
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("Name", hooks.getPresetName ? hooks.getPresetName() : list.currentPresetName);
    root->setAttribute ("Ver", version);
    // The limit guards the list access: a sound number outside 0..3 is written as the nearest
    // name.
    root->setAttribute ("riffMetronomeSound", metronomeSoundNames()[juce::jlimit (0, 3, list.riffMetronomeSound)]);
    root->setAttribute ("riffMetronomeVel", list.riffMetronomeVel);

    addValueElement (*root, "Chord-Path", list.chordBankFolder);

    {
        // chordBankToXml writes the bank's content alone, so its folder and name are added here.
        // release() hands the element to the root, which then owns it.
        auto chords = list.chordBankToXml (list.chordBank);
        chords->setAttribute ("Path", list.chordBank.folder);
        chords->setAttribute ("Name", list.chordBank.name);
        root->addChildElement (chords.release());
    }

    addValueElement (*root, "Pattern-Path", list.strumPatternFolder);

    // Every slot is written, an empty one too, with a 1-based ID that restorePattern turns back
    // into an index.
    for (int slot = 0; slot < VQGParameterList::numPatternSlots; ++slot)
    {
        const auto& pattern = list.strumPatternSlots[(size_t) slot];
        auto element = VQGParameterList::strumPatternToXml (pattern);
        element->setAttribute ("ID", slot + 1);
        element->setAttribute ("Path", pattern.folder);
        element->setAttribute ("Name", pattern.name);
        root->addChildElement (element.release());
    }

    addValueElement (*root, "Riff-Path", list.riffPath);

    {
        std::unique_ptr<juce::XmlElement> riff;
        // With the hook set, its answer counts even when it is null. Without it, the element kept
        // by the last restore is copied out again, so a riff survives loading and saving where
        // nothing else holds it.
        if (hooks.createRiffElement)
            riff = hooks.createRiffElement();
        else if (lastRiff != nullptr)
            riff = std::make_unique<juce::XmlElement> (*lastRiff);

        if (riff != nullptr)
        {
            riff->setAttribute ("Path", riffFilePath);
            riff->setAttribute ("Name", documentRiffName (riffName));
            riff->setAttribute ("Ext", riffExtension);
            root->addChildElement (riff.release());
        }
    }

    addValueElement (*root, "Tab-Path", list.tabFilePath);

    if (list.engine != nullptr)
    {
        const auto& layers = list.engine->getVelocityThresholds();
        for (size_t i = 0; i < layers.size(); ++i)
        {
            auto* layer = root->createNewChildElement ("Layer");
            layer->setAttribute ("ID", (int) i + 1);
            layer->setAttribute ("Value", layers[i]);
        }
    }

    // A source whose assignment names no parameter gets no element. beginRestore clears all
    // assignments first, so a missing element reads back as unassigned.
    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
    {
        const int target = list.getControllerAssignment (source);
        if (auto* p = list.getParameter (target))
        {
            auto* control = root->createNewChildElement ("Control");
            control->setAttribute ("ID", source + 1);
            control->setAttribute ("Parameter", p->id);
        }
    }

    // While the riff plays, hold pedal and auto legato are written from their saved values and not
    // from the live rows, so that playback does not end up in the document.
    const bool rifferPlays = list.getParameter (rifferPlayRow)->getValueAsFloat() > 0.5f;

    for (int i = 0; i < list.getParameterCount(); ++i)
    {
        auto* p = list.getParameter (i);
        if (p == nullptr || ! p->stored)
            continue;

        juce::String value;
        if (rifferPlays && i == holdPedalRow)
            value = p->getSavedValueAsFloat() > 0.5f ? "1" : "0";
        else if (rifferPlays && i == autoLegatoRow)
            value = list.formatStateValue (i, (float) list.savedAutoLegato);
        else
        {
            // The list's value goes in first and stands unless the hook puts another in its place.
            float v = list.getParameterValue (i);
            if (hooks.waitingHostValue)
                hooks.waitingHostValue (i, v);
            value = list.formatStateValue (i, v);
        }

        auto* element = root->createNewChildElement ("Parameter");
        // The name is what restoreParameter looks up, so an id must stay the same for existing
        // documents to find their row. Inserting a row changes the index but not this lookup.
        element->setAttribute ("Name", p->id);
        element->setAttribute ("Value", value);
        element->setAttribute ("Index", i);
    }

    // This element is written even with an empty value, because restoreState refuses a document
    // that has no "DBName".
    addValueElement (*root, "DBName", hooks.getInstrumentName ? hooks.getInstrumentName()
                                      : (list.engine != nullptr ? list.engine->getName() : juce::String()));
    addValueElement (*root, "Tune-Path", list.tuningFilePath);

    root->createNewChildElement ("PresetDirectory")
        ->setAttribute ("PresetDir", hooks.getPresetDirectory ? hooks.getPresetDirectory()
                                                              : LocalAppInfo::getInstance().getPresetFolder());
    return root;
}

//==============================================================================
bool VQGStateDocument::restoreState (const juce::XmlElement& root)
{
    // Outside input: refuse what is not a state document before anything changes.
    if (! root.hasTagName (rootTag))
        return false;

    // The element must be present, but its value may be empty. Both this and the name check come
    // before beginRestore, so a refused document leaves the list as it was.
    const auto* dbNameElement = firstChildIgnoringCase (root, "DBName");
    if (dbNameElement == nullptr)
        return false;

    const auto dbName = dbNameElement->getStringAttribute ("Value");
    if (! isAcceptableInstrumentName (dbName))
        return false;

    // From here on the function must reach endRestore, which clears the restoring flag and lifts
    // the suspension. A return in between would leave both in place.
    beginRestore (root, dbName);

    // The children in document order.
    const juce::XmlElement* riffElement = nullptr;

    // Tags not named here are skipped. That includes "Tune-Path" and "DBName", which were read
    // ahead of the loop. The riff is remembered and not loaded, and if there are several the last
    // one counts.
    for (auto* child : root.getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag == "Riff-Path")         restoreRiffPath (*child);
        else if (tag == "Riff")         riffElement = child;
        else if (tag == "Chord-Path")   restoreChordPath (*child);
        else if (tag == "Chords")       restoreChords (*child);
        else if (tag == "Pattern-Path") restorePatternPath (*child);
        else if (tag == "Pattern")      restorePattern (*child);
        else if (tag == "Tab-Path")     restoreTabPath (*child);
        else if (tag == "Layer")        restoreLayer (*child);
        else if (tag == "Control")      restoreControl (*child);
        else if (tag == "Parameter")    restoreParameter (*child);
    }

    endRestore (riffElement);
    return true;
}

void VQGStateDocument::setProcessingSuspended (bool suspended)
{
    if (hooks.setProcessingSuspended)
        hooks.setProcessingSuspended (suspended);
    else if (list.processor != nullptr)
        list.processor->setRenderBusy (suspended);
}

// Prepares the list for the children: it stops playback, holds the effects and sets the starting
// values that count when the document lacks an element.
void VQGStateDocument::beginRestore (const juce::XmlElement& root, const juce::String& dbName)
{
    list.restoring = true;
    list.riffModified = false;

    juce::String tunePath;
    if (auto* tune = firstChildIgnoringCase (root, "Tune-Path"))
        tunePath = tune->getStringAttribute ("Value");
    // The path is tested as absolute before a juce::File is made from it. A tuning file that is
    // not there leaves the present path unchanged.
    if (juce::File::isAbsolutePath (tunePath) && juce::File (tunePath).existsAsFile())
        list.tuningFilePath = tunePath;

    // The instrument
    setProcessingSuspended (true);

    // The riff player is stopped before the tuning and the children are applied, so it does not
    // play on while they change.
    if (hooks.stopRiffPlayer)
        hooks.stopRiffPlayer();
    else if (list.riffer != nullptr && list.riffer->isActive())
        list.riffer->requestPlay (false);

    // Called after tuningFilePath has been settled above, so the hook finds the document's path
    // there if that file exists.
    if (hooks.loadTuning)
        hooks.loadTuning (dbName, true);

    // What the children start from
    if (hooks.setPresetName)
        hooks.setPresetName (root.getStringAttribute ("Name"));
    else
        list.currentPresetName = root.getStringAttribute ("Name");

    // endRestore lets the effects go again by the same route, hook or module, so both places have
    // to change together.
    if (hooks.holdEffects)
        hooks.holdEffects (true);
    else if (list.fxModule != nullptr)
        list.fxModule->beginStateRestore();

    // Tempo sync starts switched on, which is what a document without this parameter ends up with.
    // A stored value replaces it when its element is reached.
    if (auto* bpmSync = list.getParameter (bpmSyncRow))
    {
        bpmSync->storeFromFloat (1.0f);
        bpmSync->notifyAttachedControls (nullptr);
    }

    // Case is ignored, so "hit rim" gives 3. An unknown or missing name gives -1, which is raised
    // to 0, the first sound.
    list.riffMetronomeSound = juce::jmax (0, metronomeSoundNames().indexOf (root.getStringAttribute ("riffMetronomeSound"), true));
    list.riffMetronomeVel = vgk::xmlfile::leadingInteger (root, "riffMetronomeVel", 100);

    // Clears both the live and the saved map, so that an assignment from before the restore cannot
    // outlast a document that does not mention it.
    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
    {
        list.controllerMap[(size_t) source].store (-1);
        list.savedControllerMap[(size_t) source] = -1;
    }

    if (list.controlModule != nullptr)
    {
        list.controlModule->setCapo (0);
        list.controlModule->setPlayModeCode (VQGLocalCtrlModule::sustain);
    }
    if (list.controller != nullptr)
        list.controller->requestUpdate (updates::articulations);

}

// existingPath gives an empty text for a path that cannot be used, and the present one is then
// kept. The chord and pattern folders are handled the same way.
void VQGStateDocument::restoreRiffPath (const juce::XmlElement& child)
{
    if (auto path = vgk::xmlfile::existingPath (child.getStringAttribute ("Value")); path.isNotEmpty())
        list.riffPath = path;
}

void VQGStateDocument::restoreChordPath (const juce::XmlElement& child)
{
    if (auto path = vgk::xmlfile::existingPath (child.getStringAttribute ("Value")); path.isNotEmpty())
        list.chordBankFolder = path;
}

// The chords come from the document itself and no bank file is opened. The folder changes when it
// exists, while the name is replaced in any case, even by an empty one.
void VQGStateDocument::restoreChords (const juce::XmlElement& child)
{
    if (auto path = vgk::xmlfile::existingPath (child.getStringAttribute ("Path")); path.isNotEmpty())
        list.chordBank.folder = path;

    // The bank's name becomes a file name when the bank is saved.
    list.chordBank.name = vgk::xmlfile::cleanFileName (child.getStringAttribute ("Name"));

    // applyChordBank expects its caller to hold this flag up, as loadChordBank does for a bank
    // file.
    list.loadingChordBank = true;
    list.applyChordBank (child);
    list.loadingChordBank = false;
}

void VQGStateDocument::restorePatternPath (const juce::XmlElement& child)
{
    if (auto path = vgk::xmlfile::existingPath (child.getStringAttribute ("Value")); path.isNotEmpty())
        list.strumPatternFolder = path;
}

void VQGStateDocument::restorePattern (const juce::XmlElement& child)
{
    // A missing ID counts as 1 and so fills slot 0. Any other number outside the slots is ignored.
    const int slotIndex = vgk::xmlfile::leadingInteger (child, "ID", 1) - 1;
    if (slotIndex < 0 || slotIndex >= VQGParameterList::numPatternSlots)
        return;

    // Selecting the slot first makes applyStrumPatternElement take over its tempo as the current
    // one. The selection stays on the last pattern read until a parameter element sets it.
    list.getParameter (patternIndexRow)->storeFromFloat ((float) slotIndex);

    auto& slot = list.strumPatternSlots[(size_t) slotIndex];
    if (auto path = vgk::xmlfile::existingPath (child.getStringAttribute ("Path")); path.isNotEmpty())
        slot.folder = path;

    // The slot's name becomes a file name when the pattern is saved.
    if (auto name = vgk::xmlfile::cleanFileName (child.getStringAttribute ("Name")); name.isNotEmpty())
        slot.name = name;

    list.applyStrumPatternElement (child, slotIndex);
}

// With the hook set, its result decides whether the tab counts as loaded; otherwise the file just
// has to exist. The former path is kept if neither holds.
void VQGStateDocument::restoreTabPath (const juce::XmlElement& child)
{
    const auto path = child.getStringAttribute ("Value");
    const bool loaded = hooks.loadTab ? hooks.loadTab (path)
                                      : vgk::xmlfile::existingPath (path).isNotEmpty() && juce::File (path).existsAsFile();
    if (loaded)
    {
        list.tabFilePath = path;
        if (list.controller != nullptr)
            list.controller->requestUpdate (updates::tabLoaded);
    }
}

void VQGStateDocument::restoreLayer (const juce::XmlElement& child)
{
    if (list.engine == nullptr)
        return;

    // Takes a copy of the list, replaces one value and sets the whole list again. IDs beyond the
    // engine's own layers are ignored, so a document cannot change how many there are.
    auto layers = list.engine->getVelocityThresholds();
    const int id = vgk::xmlfile::leadingInteger (child, "ID", 0);
    if (id >= 1 && id <= (int) layers.size())
    {
        layers[(size_t) (id - 1)] = vgk::xmlfile::leadingInteger (child, "Value", 0);
        list.engine->setVelocityThresholds (std::move (layers));
    }
}

void VQGStateDocument::restoreControl (const juce::XmlElement& child)
{
    const int index = list.indexOfName (child.getStringAttribute ("Parameter"));
    const int id = vgk::xmlfile::leadingInteger (child, "ID", 0);
    // A parameter name this list does not know leaves the source unassigned, as beginRestore set
    // it. Source IDs are 1-based, so ID 1 fills entry 0.
    if (index >= 0 && id >= 1 && id <= VTParameterList::numControllerSources)
    {
        // The live and the saved map get the same index, as they were also cleared together.
        list.controllerMap[(size_t) (id - 1)].store (index);
        list.savedControllerMap[(size_t) (id - 1)] = index;
    }
}

void VQGStateDocument::restoreParameter (const juce::XmlElement& child)
{
    const auto name = child.getStringAttribute ("Name");
    const int index = list.indexOfName (name);

    if (index < 0)
    {
        // Older documents kept the riff metronome as parameters.
        if (name == "R-Metronome Snd")
            list.riffMetronomeSound = juce::jlimit (0, 3, vgk::xmlfile::leadingInteger (child, "Value", 0));
        else if (name == "R-Metronome Vel")
            list.riffMetronomeVel = vgk::xmlfile::leadingInteger (child, "Value", 0);
        return;
    }

    auto* p = list.getParameter (index);
    // Rows that are not stored are passed over even when a document names them, which matches what
    // createStateXml writes.
    if (p == nullptr || ! p->stored)
        return;

    // A transposed bank is saved already transposed: the transpose restarts at 0.
    const float value = index == transposeRow ? 0.0f : list.parseStateValue (child, index);
    // The value goes through parameterChanged, so whatever depends on the row follows it. The
    // attached controls are told afterwards, when the new value is in place.
    list.parameterChanged (index, value);
    p->notifyAttachedControls (nullptr);
}

// Finishes in a fixed order: what depends on several children, then the riff, then the effects,
// and last the flag and the suspension set by beginRestore.
void VQGStateDocument::endRestore (const juce::XmlElement* riffElement)
{
    // This waits until all children are applied, because the chords and the parameters come from
    // different elements.
    list.pointStrummerAtCurrentChord();

    // Only the low byte is passed on: 100 stays 100, while 300 becomes 44. The list itself keeps
    // the full number.
    if (hooks.setRiffMetronome)
        hooks.setRiffMetronome (list.riffMetronomeSound, list.riffMetronomeVel & 0xff);
    else if (list.riffer != nullptr)
        list.riffer->setMetronomeVelocity ((std::uint8_t) (list.riffMetronomeVel & 0xff));

    // Pitch bend is centred after the parameters, so a value for it in the document does not last.
    if (list.processor != nullptr)
        list.processor->setParameterFromSource (pitchBendRow, 0.0f, nullptr);
    else
        list.setParameterFromSource (pitchBendRow, 0.0f, nullptr);

    // The riff follows the other children and comes before markAllUnmodified, so whatever loading
    // it changes counts as part of the saved state.
    restoreRiff (riffElement);

    if (hooks.holdEffects)
        hooks.holdEffects (false);
    else if (list.fxModule != nullptr)
        list.fxModule->endStateRestore();

    // Everything restored is now the saved state.
    list.markAllUnmodified();
    if (list.controller != nullptr)
        list.controller->requestUpdate (updates::partChanged);

    // Cleared while processing is still suspended, so that rendering does not resume with the list
    // marked as restoring.
    list.restoring = false;

    // The restore's own suspension ends here; a reload it started holds one of its own until
    // the loader has finished.
    setProcessingSuspended (false);
}

void VQGStateDocument::restoreRiff (const juce::XmlElement* riffElement)
{
    // The hook is called with null as well, which tells it that the document holds no riff.
    if (hooks.loadRiff)
        hooks.loadRiff (riffElement);

    if (riffElement != nullptr)
    {
        // The element belongs to the caller's document, so a copy is kept; createStateXml can
        // write it back after that document is gone.
        lastRiff = std::make_unique<juce::XmlElement> (*riffElement);
        riffFilePath = riffElement->getStringAttribute ("Path");
        // Trailing asterisks are dropped on reading too, so a name stored with such a mark does
        // not come back as unsaved.
        riffName = documentRiffName (riffElement->getStringAttribute ("Name"));
        riffExtension = riffElement->getStringAttribute ("Ext", ".griff");
    }
    else
    {
        // Without this, the next document written without the hook would contain the riff of an
        // earlier one.
        lastRiff.reset();
    }
}
