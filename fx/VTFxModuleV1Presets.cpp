// The effects preset files of VTFxModuleV1: one effect ("Compressor", "Delay", "EQ",
// "Reverb") or the whole chain ("FX"), each setting a "Parameter" element with the host id
// and the real value, the reverb's user file in a "third_IR" element.

#include "fx/VTFxModuleV1.h"

#include "fx/VTFxParameterAccess.h"
#include "platform/XmlContentFile.h"
#include "parameters/ParameterIds.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/SafeXml.h"

#include <cmath>

namespace
{
const char* const parameterTag = "Parameter";
const char* const userImpulseTag = "third_IR";

/** Parses a preset file, refusing what is not a plausible preset before reading it. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    SafeXmlLimits limits;
    limits.maxBytes = (std::size_t) VTFxModuleV1::maxPresetFileBytes;
    limits.maxDepth = 8;   // a chain preset is three levels deep
    return std::move (readSafeXmlFile (file, limits).root);
}

/** A "Rating" attribute holding a whole number 0 or more, else -1 (missing, text, sign). */
int readRating (const juce::XmlElement& root)
{
    const auto text = root.getStringAttribute ("Rating").trim();
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return -1;
    return text.getIntValue();
}
} // namespace

juce::String VTFxModuleV1::presetRootName (int kind)
{
    switch (kind)
    {
        case compressorPreset: return "Compressor";
        case delayPreset:      return "Delay";
        case eqPreset:         return "EQ";
        case reverbPreset:     return "Reverb";
        case allEffectsPreset: return "FX";
        default:               return {};
    }
}

std::pair<int, int> VTFxModuleV1::presetSectionRange (int kind) noexcept
{
    switch (kind)
    {
        case compressorPreset: return { params::compressorToggle, params::compressorDetectRelease };
        case delayPreset:      return { params::delayToggle, params::delayLowCut1 + params::delayTaps - 1 };
        // The bands' upper frequencies are not part of the preset.
        case eqPreset:         return { params::eqToggle, params::eqUpperFrequency1 - 1 };
        case reverbPreset:     return { params::reverbToggle, params::reverbSend };
        default:               return { 0, -1 };
    }
}

std::unique_ptr<juce::XmlElement> VTFxModuleV1::createSection (int kind)
{
    auto section = std::make_unique<juce::XmlElement> (presetRootName (kind));
    const auto range = presetSectionRange (kind);

    for (int i = range.first; i <= range.second; ++i)
    {
        auto* p = section->createNewChildElement (parameterTag);
        p->setAttribute ("Name", parameters->getParameterId (i));
        p->setAttribute ("Value", (double) parameters->getParameterValue (i));
    }

    if (kind == reverbPreset)
        section->createNewChildElement (userImpulseTag)->setAttribute ("path", reverb.getThirdPartyPath());

    return section;
}

bool VTFxModuleV1::savePresetFile (const juce::String& path, int kind, const juce::String& author,
                                   const juce::String& category)
{
    if (parameters == nullptr || kind < compressorPreset || kind > allEffectsPreset)
        return false;

    const juce::File file (path);
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || file.isDirectory())
        return false;

    std::unique_ptr<juce::XmlElement> root;
    if (kind == allEffectsPreset)
    {
        root = std::make_unique<juce::XmlElement> (presetRootName (kind));
        for (int section : { compressorPreset, eqPreset, delayPreset, reverbPreset })
            root->addChildElement (createSection (section).release());
    }
    else
    {
        root = createSection (kind);
    }

    int rating = 0;
    if (auto existing = readPresetXml (file))
        rating = juce::jmax (0, readRating (*existing));

    // Root attributes first, in this order, ahead of nothing else: a new element has none.
    root->setAttribute ("Author", author);
    root->setAttribute ("Category", category);
    root->setAttribute ("Rating", juce::String (rating));

    // The framework's default text form, every byte checked before it replaces the file.
    return vgk::xmlfile::writeAtomically (*root, file);
}

bool VTFxModuleV1::loadPresetFile (const juce::String& path, int kind)
{
    const auto rootName = presetRootName (kind);
    if (parameters == nullptr || rootName.isEmpty() || path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const auto root = readPresetXml (juce::File (path));
    if (root == nullptr || ! root->hasTagName (rootName))
        return false;

    if (kind != allEffectsPreset)
    {
        applySection (*root, kind);
        return true;
    }

    for (auto* child : root->getChildIterator())
        for (int section : { eqPreset, compressorPreset, delayPreset, reverbPreset })
            if (child->hasTagName (presetRootName (section)))
                applySection (*child, section);

    return true;
}

void VTFxModuleV1::applySection (const juce::XmlElement& section, int kind)
{
    const auto range = presetSectionRange (kind);
    const bool holdEqualiser = kind == eqPreset, holdReverb = kind == reverbPreset;

    // Section ids once, not once per element.
    juce::StringArray ids;
    for (int i = range.first; i <= range.second; ++i)
        ids.add (parameters->getParameterId (i));

    holdExpensiveUpdates (holdEqualiser, holdReverb);

    for (auto* child : section.getChildIterator())
    {
        if (child->hasTagName (parameterTag))
        {
            if (! child->hasAttribute ("Name"))
                continue;

            const auto name = child->getStringAttribute ("Name");
            const int slot = name.isEmpty() ? -1 : ids.indexOf (name);
            if (slot < 0)
                continue;   // a name of another section, or unknown

            const double value = child->getDoubleAttribute ("Value", 0.0);
            if (std::isfinite (value))
                routeParameter (range.first + slot, (float) juce::jlimit (-1.0e30, 1.0e30, value));
        }
        else if (kind == reverbPreset && child->hasTagName (userImpulseTag))
        {
            // The reverb accepts only a regular, readable WAV file; anything else leaves
            // its user slot as it was.
            reverb.setThirdPartyPath (child->getStringAttribute ("path"));
        }
    }

    releaseExpensiveUpdates (holdEqualiser, holdReverb);
}
