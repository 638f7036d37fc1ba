// The riff as a file and as an element of the plug-in state: saving, and loading into the
// riff player.

#include "platform/XmlContentFile.h"
#include "platform/XmlContentFile.h"
#include "parameters/ParameterIds.h"
#include "riff/RiffEditModel.h"
#include "riff/RiffXmlReader.h"
#include "riff/RiffXmlWriter.h"
#include "riff/VTRiffer.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/VocabularyTables.h"

#include "engine/VTInstrumentAPI.h"

// Saves a riff as XML in its own folder and loads such an element into the riff player. Saving
// builds the element, writes it atomically and marks the riff clean only after the write succeeds.
// Loading stops playback and empties the riff before reading, then passes the loop settings to the
// player and notifies the edit model last.
std::unique_ptr<juce::XmlElement> VTRiff::createXml() const
{
    return writeRiffXml (*this);
}

juce::File VTRiff::getRiffFile() const
{
    return vgk::xmlfile::fileIn (folder, VTFileExporter::makeSafeFileName (name, "Untitled"), riffFileExtension);
}

bool VTRiff::saveRiffFile()
{
    const auto file = getRiffFile();
    if (file == juce::File())
        return false;
    auto element = createXml();
    // The new element replaces the whole file, so a rating stored there is copied over first. The
    // default of -1 marks a missing rating, which lets a stored 0 survive.
    if (file.existsAsFile())
        if (auto previous = vgk::xmlfile::read (file, true))
            if (const int previousRating = vgk::xmlfile::leadingInteger (*previous, "Rating", -1); previousRating >= 0)
                element->setAttribute ("Rating", previousRating);
    if (! vgk::xmlfile::writeAtomically (*element, file))
        return false;
    setClean (true, true);
    return true;
}

//==============================================================================
void VTRiffer::loadRiffXml (const juce::XmlElement* element, const juce::String& extension)
{
    // Earlier undo steps belong to the riff about to be cleared, so they go first.
    editModel->clearUndoHistory();
    if (isActive())
    {
        if (links.processor != nullptr)
            links.processor->setParameterFromSource (params::riffPlay, -1.0f, nullptr);
        else
            requestPlay (false);
    }
    riff.clear();
    markDirty (riffElementNone);
    placeAtTick (0);
    riff.clean = true;

    if (element != nullptr)
    {
        RiffXmlReader().readRiff (*this, *element, extension);
        // Asterisks are stripped before sanitising: "Solo*" gives "Solo", while a bare "*" leaves
        // nothing and falls back to "Untitled".
        const auto name = sanitiseFileName (element->getStringAttribute ("Name").removeCharacters ("*"));
        riff.name = name.isNotEmpty() ? name : juce::String ("Untitled");
        const auto ext = element->getStringAttribute ("Ext", extension);
        riff.extension = vgk::xmlfile::isPlainFileName (ext) ? ext : extension;
        const auto folder = vgk::xmlfile::existingPath (element->getStringAttribute ("Path"));
        if (folder.isNotEmpty() && juce::File (folder).isDirectory())
            riff.folder = folder;
        riff.renderAllNotes();
        setLoopEnabled (riff.loopMode);
        setLoopRange (riff.loopStart, riff.loopEnd);
    }
    else
    {
        riff.extension = extension;
        riff.name = "Untitled";
        riff.resetControllerSlots();
        setLoopEnabled (false);
        setLoopRange (0, 0);
    }
    // Set again because filling the riff may have marked it changed.
    riff.clean = true;
    editModel->notifyWholeRiffChanged();
    markDirty (riffElementNone);
}
