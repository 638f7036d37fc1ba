/*
 * Copies the player's riff description into one owned record and writes its folder, name and
 * extension back to the riff after a load.
 */
#include "processor/RiffPresetLink.h"

#include "riff/VTRiffer.h"

void RiffPresetLink::loadRiffXml (const juce::XmlElement& riffElement, const juce::String& extension)
{
    riffer.loadRiffXml (&riffElement, extension);
}

// Each call refills the record from the riff, so a call between a load and resetAfterLoad() would
// replace the folder, name and extension which that method restores.
RiffFileRecord& RiffPresetLink::currentRiff()
{
    const auto& riff = riffer.getRiff();
    record.folder = riff.folder;
    record.name = riff.name;
    record.extension = riff.extension;
    record.author = riff.author;
    record.categoryIndex = riff.category;
    record.typeIndex = riff.riffType;
    record.unedited = riff.isClean();
    return record;
}

void RiffPresetLink::resetAfterLoad()
{
    // The loader names the riff after its file.
    auto& riff = riffer.getRiff();
    riff.folder = record.folder;
    riff.name = record.name;
    riff.extension = record.extension;
    riff.setClean (true, true);
}

int RiffPresetLink::playPositionTicks() const
{
    return riffer.getPlayPositionInTicks();
}

int RiffPresetLink::lengthTicks() const
{
    return (int) riffer.getLengthTicks();
}
