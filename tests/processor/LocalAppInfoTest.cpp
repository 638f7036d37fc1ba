/*
 * Checks the product's fixed names, its content folders and its interface language, all through
 * the shared LocalAppInfo. Folder and language tests first redirect the Documents folder with a
 * guard object, since the paths and the settings file lie below it. A language switch touches
 * three things that are checked together: the current index, the name stored in the settings and
 * the process-wide JUCE translation table. As index and table outlive a test, the switching tests
 * also hold a reset object. The last test reads the shipped files directly and compares them with
 * one another.
 */
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"

#include "ScopedDocumentsFolder.h"

#include <gtest/gtest.h>

using vgk::test::ScopedDocumentsFolder;

namespace
{
juce::File shippedTranslations()
{
    return juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations");
}

/** Leaves the process with no language installed, as at start-up. */
struct LanguageReset
{
    // Index -1 makes the next switch a real change; otherwise a later test asking for the same
    // index would load nothing. The table is removed after that, so nothing the switch installed
    // remains. Declared after the folder guard, this object is destroyed first, while the
    // redirected folder is still in place.
    ~LanguageReset()
    {
        LocalAppInfo::setUiLanguage (-1);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
};
} // namespace

TEST (LocalAppInfo, Identity)
{
    auto& info = LocalAppInfo::getInstance();
    EXPECT_STREQ (info.getProductCode(), "VGK");
    EXPECT_EQ (info.getChannelCount(), 2);
    EXPECT_EQ (info.getPartCount(), 3);
    EXPECT_EQ (info.getFirstPartId(), "VGKFg");
    EXPECT_EQ (info.getPartId (1), "VGKSt");
    EXPECT_EQ (info.getPartId (2), "VGKPk");
    // Valid indexes are 0 to 2; one step outside at either end gives the text "Error" instead of a
    // failure.
    EXPECT_EQ (info.getPartId (3), "Error");
    EXPECT_EQ (info.getPartId (-1), "Error");
    EXPECT_EQ (info.getCompanionCode(), std::string (info.getProductCode()) + "Cm");
    EXPECT_EQ (info.getInstrumentDirKey(), "InstDir");
    EXPECT_TRUE (info.getPartIndexList().empty());
}

TEST (LocalAppInfo, ContentFolders)
{
    ScopedDocumentsFolder documents;
    auto& info = LocalAppInfo::getInstance();
    const auto maker = documents.root.getChildFile ("Veltrane Sound");

    EXPECT_EQ (info.getMakerFolder(), maker.getFullPathName());
    EXPECT_EQ (info.getProductFolder(), maker.getChildFile ("VGK").getFullPathName());
    EXPECT_EQ (info.getPresetFolder(), maker.getChildFile ("VGK/Presets4").getFullPathName());
    EXPECT_EQ (info.getTuneFolder(), maker.getChildFile ("VGK/Tune").getFullPathName());
    EXPECT_EQ (info.getLocalisationFolder(), maker.getChildFile ("VGK/Localisation").getFullPathName());
    // Riffs, strum patterns, chord banks and tabs lie beside the VGK folder, not inside it like
    // presets and tunings.
    EXPECT_EQ (info.getRiffFolder(), maker.getChildFile ("Riff4/Guitar4").getFullPathName());
    EXPECT_EQ (info.getStrumPatternFolder(), maker.getChildFile ("Strum Patterns").getFullPathName());
    EXPECT_EQ (info.getChordBankFolder(), maker.getChildFile ("Chord Banks").getFullPathName());
    EXPECT_EQ (info.getTabFolder(), maker.getChildFile ("Tabs/Guitar").getFullPathName());

    // Nothing is created by naming them.
    EXPECT_FALSE (maker.getChildFile ("VGK/Tune").exists());
}

TEST (LocalAppInfo, LanguageSwitchStoresTheNameAndLoadsTheFileOnce)
{
    ScopedDocumentsFolder documents;
    LanguageReset reset;
    // The settings file has to exist beforehand, because a switch without one stores no name.
    documents.writeSettings ("info", {});
    auto& info = LocalAppInfo::getInstance();
    ASSERT_EQ (info.installTranslationFiles (shippedTranslations()), 3);

    LocalAppInfo::setUiLanguage (1);
    EXPECT_EQ (LocalAppInfo::getUiLanguage(), 1);
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "Chinese");
    EXPECT_EQ (juce::translate ("Warning"), juce::CharPointer_UTF8 ("\xe8\xad\xa6\xe5\x91\x8a"));

    // A second call with the same index reads nothing and writes nothing.
    VTPropertyV3::setValue ("info", "VGK", "Language", "changed elsewhere");
    // Stored name and installed file are both altered behind its back. Had the repeated call
    // written, "Chinese" would be back; had it read, "Warning" would show "second load".
    juce::File (info.getLocalisationFolder()).getChildFile ("Translation_CN.txt").replaceWithText ("\"Warning\" = \"second load\"");
    LocalAppInfo::setUiLanguage (1);
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "changed elsewhere");
    EXPECT_EQ (juce::translate ("Warning"), juce::CharPointer_UTF8 ("\xe8\xad\xa6\xe5\x91\x8a"));

    // By name: letter case ignored; anything else is English.
    LocalAppInfo::setUiLanguageByName ("french");
    EXPECT_EQ (LocalAppInfo::getUiLanguage(), 2);
    EXPECT_EQ (juce::translate ("Cancel"), "Annuler");

    LocalAppInfo::setUiLanguageByName ("Klingon");
    // An unknown name does not keep the French set just before but moves to index 0, and "English"
    // is stored, not the name that was asked for.
    EXPECT_EQ (LocalAppInfo::getUiLanguage(), 0);
    EXPECT_EQ (juce::translate ("__cpcClearCC"), "Clear the assignment");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "English");
}

TEST (LocalAppInfo, AMissingOrOlderTranslationFileShowsTheShippedWordsNeverKeys)
{
    ScopedDocumentsFolder documents (false);
    LanguageReset reset;

    // No file at all: the table shipped inside the product.
    LocalAppInfo::setUiLanguage (2);
    EXPECT_EQ (LocalAppInfo::getUiLanguage(), 2);
    EXPECT_EQ (juce::translate ("__cpcAssign"), juce::CharPointer_UTF8 ("Affecter le contr\xc3\xb4leur MIDI s\xc3\xa9lectionn\xc3\xa9"));
    // No settings file: the switch happens without creating one.
    EXPECT_FALSE (VTPropertyV3::getSettingsFile ("info", "VGK").exists());

    // A file an older version installed, or one the user edited: its own words first, the
    // shipped ones for every key it lacks.
    const juce::File folder (LocalAppInfo::getInstance().getLocalisationFolder());
    ASSERT_TRUE (folder.createDirectory());
    // The file holds a single key and is written before the switch. Going from index 2 to 0 is a
    // change, so the file is read: "Cancel" comes from it and "__cpcClearCC" from the shipped
    // table.
    ASSERT_TRUE (folder.getChildFile ("Translation_EN.txt").replaceWithText ("\"Cancel\" = \"Never mind\"\n"));
    LocalAppInfo::setUiLanguage (0);
    EXPECT_EQ (juce::translate ("Cancel"), "Never mind");
    EXPECT_EQ (juce::translate ("__cpcClearCC"), "Clear the assignment");
    // A text that is no key stays as it is.
    EXPECT_EQ (juce::translate ("no such key"), "no such key");
}

TEST (LocalAppInfo, ShippedTranslationsHaveTheSameKeysAndRealTranslations)
{
    auto load = [] (const char* name)
    {
        juce::LocalisedStrings strings (shippedTranslations().getChildFile (name), false);
        return strings.getMappings();
    };

    const auto english = load ("Translation_EN.txt");
    const auto chinese = load ("Translation_CN.txt");
    const auto french = load ("Translation_FR.txt");

    // Stops the test if the English file did not load: three empty tables would have equal keys
    // and pass the loop below. Nine is the number of keys looked up by name at the end.
    ASSERT_GE (english.size(), 9);
    // The key lists are compared element by element, so the order counts as well as the set of
    // keys.
    EXPECT_EQ (chinese.getAllKeys(), english.getAllKeys());
    EXPECT_EQ (french.getAllKeys(), english.getAllKeys());

    for (const auto& key : english.getAllKeys())
    {
        // Text equal to the English fails, even for a short entry such as "OK", so each new key
        // needs a different wording in both languages.
        EXPECT_NE (chinese[key], english[key]) << key;
        EXPECT_NE (french[key], english[key]) << key;
    }

    for (auto key : { "SetPathError1", "SetPathError2", "SetPathError3", "Warning", "OK", "CPC",
                      "__cpcAssign", "__cpcMidiLearn", "__cpcClearCC" })
        EXPECT_TRUE (english.containsKey (key)) << key;
}
