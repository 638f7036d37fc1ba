/*
 * Simple implementations of the effects, preset library and strummer faces. The effects only keep
 * the tempo values they are given, the library passes a parsed preset document to a restore
 * function, and the strummer content loads no patterns.
 */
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
    // Without a restore function there is nobody to take the document, and a relative path would
    // depend on the working directory.
    if (! restore || ! juce::File::isAbsolutePath (path))
        return false;

    // Regular files only (a pipe named like the default preset would block every
    // instance's construction), read up to the cap.
    const juce::File file (path);
    SafeXmlLimits limits;
    limits.maxBytes = (std::size_t) maximumPresetBytes;
    // The root is null when the file could not be read as XML within the limits.
    const auto document = std::move (readSafeXmlFile (file, limits).root);
    if (document == nullptr)
        return false;

    // The path and name change only after a successful restore, so a failed load keeps the
    // previous preset current.
    if (! restore (*document))
        return false;

    currentPath = path;
    currentName = file.getFileNameWithoutExtension();
    return true;
}

// Marks an existing file as current without reading or restoring it.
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
    // The request is recorded even though the answer is always that nothing was loaded.
    slotsAsked.push_back (slot);
    return false;
}
