#include "processor/VGKStandIns.h"

#include "vocabulary/SafeXml.h"

#include <algorithm>

VGKPassThroughEffects::VGKPassThroughEffects()
    : side (0.001f, 44100.0f), doubling (0.001f, 44100.0f)
{
}

void VGKPassThroughEffects::prepare (bool) {}

void VGKPassThroughEffects::setDelayTempo (double bpm, int denominator) noexcept
{
    delayTempo = bpm;
    delayDenominator = denominator;
}

//==============================================================================
VGKFilePresetLibrary::VGKFilePresetLibrary (juce::String ext, RestoreFunction fn)
    : extension (std::move (ext)), restore (std::move (fn))
{
}

bool VGKFilePresetLibrary::loadPresetFile (const juce::String& path)
{
    if (! restore || ! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    if (! file.existsAsFile() || file.getSize() > maximumPresetBytes)
        return false;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;

    const auto document = parseSafeXml (bytes.getData(), bytes.getSize()).root;
    if (document == nullptr)
        return false;

    if (! restore (*document))
        return false;

    currentPath = path;
    currentName = file.getFileNameWithoutExtension();
    return true;
}

void VGKFilePresetLibrary::selectPresetByName (const juce::String& path, bool)
{
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;

    currentPath = path;
    currentName = juce::File (path).getFileNameWithoutExtension();
}

//==============================================================================
bool VGKEmptyStrummerContent::loadPatternSlot (int slot, const juce::String&)
{
    slotsAsked.push_back (slot);
    return false;
}
