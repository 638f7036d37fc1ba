// Every text key the preset windows pass has a text in each shipped language.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Loads each language's translation file and looks up a hand-kept key list among the keys it maps.
// EXPECT_TRUE lets the loops go on after a gap, so one run names each missing language and key.
TEST (PresetWindowTexts, EveryKeyHasATextInEachLanguage)
{
    const juce::StringArray keys {
        "Warning", "OK", "Info", "Cancel", "FileAlreadyExisted", "EmptyNameWarning", "InvalidNameWarning",
        "Failed2SavePreset", "PresetUnsavedWarning", "RiffUnsavedWarning", "EditUnsavedWarning", "PresetNameLbl",
        "presetNameLbl", "AuthorLbl", "PSKeyBox", "PSSigBox", "PSQuanBox", "PSBPMLbl", "PSTypeBox", "PresetSigBox",
        "PLCatBox", "PLTypeBox", "PLLibBox", "SearchLbl", "Path", "Name", "Author", "Cat", "Type", "Lib", "Key", "__Key",
        "BPM", "Signature", "Quantize", "LMTime", "Rat", "RiffTS", "RiffBpm", "Inst", "PresetPrev", "PresetNext",
        "PresetSave", "PresetLoad", "RiffPlay", "TuneLoad", "__search", "__refresh", "__expandOrCollapse", "__browse",
        "__save", "__close"
    };
    const auto folder = juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations");
    for (const auto* language : { "EN", "CN", "FR" })
    {
        // The false keeps key case significant: the list holds both "PresetNameLbl" and
        // "presetNameLbl", which must each have an entry. A file that cannot be read gives no
        // mappings, so every key fails for that language.
        const juce::LocalisedStrings strings (folder.getChildFile (juce::String ("Translation_") + language + ".txt"), false);
        const auto& mapped = strings.getMappings().getAllKeys();
        for (const auto& key : keys)
            EXPECT_TRUE (mapped.contains (key)) << language << " " << key;
    }
}
