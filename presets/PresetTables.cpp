/*
 * Turns preset kinds, part ids and library keys into the texts that are stored or shown for them.
 * The tables are local to their functions and returned by reference, so a table is ready whenever
 * it is first asked for, whatever order other files initialise in. libraryNameOfPart looks its key
 * up in libraryNameMap, while presetKindInfo builds a new value per call because one extension
 * depends on the product code.
 */
#include "presets/PresetTables.h"

// 13 pi = 40.8407044...
static_assert (presetCapsuleArcLength > 40.84070f && presetCapsuleArcLength < 40.84071f);

const std::unordered_map<int, juce::String>& presetFolderKeys()
{
    // For a kind without an entry here the preset manager reads and writes no setting and goes
    // straight to its default folder.
    static const std::unordered_map<int, juce::String> keys {
        { PresetKind::instrument, "GlobalPath" }, { PresetKind::compressor, "CompPath" },
        { PresetKind::echo, "EchoPath" },         { PresetKind::equaliser, "EQPath" },
        { PresetKind::reverb, "ReverbPath" },     { PresetKind::sampleTune, "TunePath" },
        { PresetKind::chordBank, "ChordPath" },   { PresetKind::strumPattern, "PatternPath" },
        { PresetKind::riff, "RiffPath" },         { PresetKind::amp, "AmpPath" }
    };
    return keys;
}

const juce::StringArray& presetStyleNames()
{
    // The first entry is also the type a new preset manager gives its current preset.
    static const juce::StringArray names { "Lead", "Rhythm", "Strum", "Ambience", "Other" };
    return names;
}

const juce::StringArray& riffTypeNames()
{
    static const juce::StringArray names { "Riff", "Fill", "ARP", "Strum" };
    return names;
}

const std::unordered_map<juce::String, juce::String, PresetNameHash>& libraryNameMap()
{
    // Keys must be lower-case, because libraryNameOfPart lower-cases its text before the lookup.
    static const std::unordered_map<juce::String, juce::String, PresetNameHash> names {
        { "nk", "Neck" },   { "bg", "Bridge" },  { "md", "Middle" },    { "nm", "Neck+Middle" },
        { "mb", "Middle+Bridge" }, { "pk", "Pick" }, { "fg", "Finger" }, { "th", "Thumb" },
        { "st", "Strum" },  { "hi", "High G" },  { "lo", "Low G" },     { "exp", "Modern" },
        { "mas", "Classical" }, { "bt", "Both" }, { "sl", "Slide" }
    };
    return names;
}

juce::String libraryNameOfPart (const juce::String& partId, const juce::String& productCode)
{
    const auto& names = libraryNameMap();
    // The prefix is cut by length alone and not compared with the code. An id no longer than the
    // code leaves an empty key, which finds nothing.
    const auto found = names.find (partId.substring (productCode.length()).toLowerCase());
    return found == names.end() ? juce::String() : found->second;
}

PresetKindInfo presetKindInfo (int kind, const juce::String& productCode)
{
    switch (kind)
    {
        // For the code "VGK" this gives "*.vgkstate", of which the manager keeps the part after
        // the first dot.
        case PresetKind::instrument:   return { kind, "Presets", "*." + productCode.toLowerCase() + "state" };
        case PresetKind::compressor:   return { kind, "FX-Comp", "*.fxcompstate" };
        case PresetKind::echo:         return { kind, "FX-Echo", "*.fxechostate" };
        case PresetKind::equaliser:    return { kind, "FX-EQ", "*.fxeqstate" };
        case PresetKind::reverb:       return { kind, "FX-Reverb", "*.fxreverbstate" };
        case PresetKind::chordBank:    return { kind, "Strummer - Chord", "*.chords" };
        case PresetKind::strumPattern: return { kind, "Strummer - Pattern", "*.strumseq" };
        case PresetKind::riff:         return { kind, "Riffer", "*.griff" };
        case PresetKind::amp:          return { kind, "Amp", "*.gamp" };
        default:                       return {};
    }
}
