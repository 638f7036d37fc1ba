/*
 * Builds the libraries once, in the constructor, and afterwards only looks them up, so the order
 * of the vector carries meaning: a sample-tune library is found by its position, the others by
 * their kind number. Display names and extensions come from a table read by kind and product code,
 * except for sample tunes, whose extension is the part id itself.
 */
#include "presets/VTPresetManagerSet.h"

#include "presets/PresetTables.h"

VTPresetManagerSet::VTPresetManagerSet (VTPresetHost& host, const juce::String& userName, const juce::StringArray& partIds)
    : parts (partIds)
{
    const auto productCode = host.getProductCode();
    const auto add = [&] (const juce::String& display, const juce::String& extensions, int kind)
    {
        all.push_back (std::make_unique<VTPresetManager> (host, userName, display, extensions, kind));
    };
    const auto addKind = [&] (int kind)
    {
        const auto info = presetKindInfo (kind, productCode);
        add (info.displayName, info.extensionList, kind);
    };

    addKind (PresetKind::instrument);
    for (const auto& part : parts)
        add ("Samples", "*." + part, PresetKind::sampleTune);
    // Amp has to stay last in this list, because getAmp takes the final element.
    for (int kind : { PresetKind::compressor, PresetKind::equaliser, PresetKind::echo, PresetKind::reverb,
                      PresetKind::riff, PresetKind::chordBank, PresetKind::strumPattern, PresetKind::amp })
        addKind (kind);
}

VTPresetManager* VTPresetManagerSet::find (int kind) const
{
    for (const auto& manager : all)
        if (manager->getKind() == kind)
            return manager.get();
    return nullptr;
}

VTPresetManager* VTPresetManagerSet::forKind (int kind, const juce::String& partId) const
{
    switch (kind)
    {
        case PresetKind::instrument:
        case PresetKind::compressor:
        case PresetKind::echo:
        case PresetKind::equaliser:
        case PresetKind::reverb:
        case PresetKind::chordBank:
        case PresetKind::strumPattern:
        case PresetKind::riff:
            return find (kind);

        case PresetKind::sampleTune:
        {
            // Position 0 holds the instrument library, so part n sits at 1 + n: the second part id
            // has index 1 and gives all[2]. An unknown id gives -1 and must stop here, or it would
            // select the instrument library.
            const int part = parts.indexOf (partId);
            return part < 0 ? nullptr : all[(size_t) (1 + part)].get();
        }

        default:
            return nullptr;
    }
}

void VTPresetManagerSet::restoreAuthorsAfterState (const juce::XmlElement& document)
{
    for (const auto& manager : all)
    {
        const int kind = manager->getKind();
        // An Author attribute that is present but empty is taken as it stands; only a missing one
        // falls back to the user name.
        if (kind == PresetKind::riff)
            manager->setCurrentAuthor (document.hasAttribute ("Author") ? document.getStringAttribute ("Author")
                                                                         : manager->getUserName());
        else if (PresetKind::isEffect (kind) || kind == PresetKind::amp || kind == PresetKind::chordBank
                 || kind == PresetKind::strumPattern)
            manager->resetCurrentAuthor();
    }
}
