/*
 * Builds the content folder paths from the user's Documents folder and switches the process-wide
 * interface language. Folder getters copy one of two lock-guarded base paths and append fixed
 * names to it. A language switch passes the pin and the change check, stores the language name,
 * then installs a translation table made from the user's file with the shipped one behind it. The
 * language state is static and atomic, while the folders belong to the single instance.
 */
#include "parameters/LocalAppInfo.h"

#include "platform/UserDocumentsFolder.h"
#include "parameters/VTPropertyV3.h"
#include "platform/XmlContentFile.h"
#include "resources/VGKResources.h"

#include <atomic>

VTAppInfo::~VTAppInfo() = default;

juce::String VTAppInfo::getInstrumentDirKey() const { return "InstDir"; }

namespace
{
// Starts at -1, so the first switch counts as a change even when it selects index 0.
std::atomic<int> currentLanguage { -1 };
std::atomic<bool> languagePinned { false };

// These three arrays run in parallel: one index picks the language name, its file and its shipped
// resource, so a new language needs an entry at the same place in each, and numLanguages must
// match.
const char* const languageNames[] = { "English", "Chinese", "French" };
const char* const translationFiles[] = { "Translation_EN.txt", "Translation_CN.txt", "Translation_FR.txt" };
const char* const shippedTranslations[] = { "Translation_EN_txt", "Translation_CN_txt", "Translation_FR_txt" };

juce::String separator() { return juce::File::getSeparatorString(); }
} // namespace

LocalAppInfo& LocalAppInfo::getInstance()
{
    static LocalAppInfo instance;
    return instance;
}

LocalAppInfo::LocalAppInfo()
{
    // The virtual getProductCode reached from here resolves to this class's own version, since its
    // constructor is the one running.
    reloadFolders();
}

void LocalAppInfo::reloadFolders()
{
    // The folders are only named: nothing is created here.
    const auto documents = vgk::platform::getUserDocumentsFolder();
    // Taken only after the Documents lookup, so the lock is not held during that call. Both paths
    // change under one lock, and the product folder is built from the new maker folder.
    const juce::ScopedLock sl (folderLock);
    makerFolder = documents + separator() + "Veltrane Sound";
    productFolder = makerFolder + separator() + getProductCode();
}

std::string LocalAppInfo::getPartId (int index) const
{
    switch (index)
    {
        case 0: return "VGKFg";
        case 1: return "VGKSt";
        case 2: return "VGKPk";
        // An index outside 0 to 2 yields the text "Error" instead of an empty string, so a caller
        // cannot detect it by testing for emptiness.
        default: return "Error";
    }
}

juce::String LocalAppInfo::folderOf (const juce::String& base, std::initializer_list<const char*> names) const
{
    // Works on a copy, so the base stays unchanged. With a base ending in "Veltrane Sound" and the
    // names "Tabs" and "Guitar", the result ends in Veltrane Sound/Tabs/Guitar, using the
    // platform's separator.
    auto path = base;
    for (auto* name : names)
        path << separator() << name;
    return path;
}

// Returns a copy made under the lock, so the caller's string stays valid if reloadFolders runs
// afterwards.
juce::String LocalAppInfo::getProductFolder() const { const juce::ScopedLock sl (folderLock); return productFolder; }
juce::String LocalAppInfo::getMakerFolder() const   { const juce::ScopedLock sl (folderLock); return makerFolder; }

juce::String LocalAppInfo::getPresetFolder() const        { return folderOf (getProductFolder(), { "Presets4" }); }
juce::String LocalAppInfo::getTuneFolder() const          { return folderOf (getProductFolder(), { "Tune" }); }
juce::String LocalAppInfo::getLocalisationFolder() const  { return folderOf (getProductFolder(), { "Localisation" }); }
juce::String LocalAppInfo::getRiffFolder() const          { return folderOf (getMakerFolder(), { "Riff4", "Guitar4" }); }
juce::String LocalAppInfo::getStrumPatternFolder() const  { return folderOf (getMakerFolder(), { "Strum Patterns" }); }
juce::String LocalAppInfo::getChordBankFolder() const     { return folderOf (getMakerFolder(), { "Chord Banks" }); }
juce::String LocalAppInfo::getTabFolder() const           { return folderOf (getMakerFolder(), { "Tabs", "Guitar" }); }

//==============================================================================
juce::String LocalAppInfo::getLanguageName (int index)
{
    return juce::isPositiveAndBelow (index, numLanguages) ? juce::String (languageNames[index]) : juce::String();
}

juce::String LocalAppInfo::getTranslationFileName (int index)
{
    return juce::isPositiveAndBelow (index, numLanguages) ? juce::String (translationFiles[index]) : juce::String();
}

int LocalAppInfo::getUiLanguage()
{
    return currentLanguage.load();
}

void LocalAppInfo::setUiLanguage (int index)
{
    // The pin is tested first, so a pinned process never reaches the exchange and its current
    // index stays put. The exchange stores the new index and reports the old one in a single step,
    // so repeating the same index neither writes the setting nor reloads the file.
    if (languagePinned.load() || currentLanguage.exchange (index) == index)
        return;

    auto& info = getInstance();
    VTPropertyV3::setValue ("info", info.getProductCode(), "Language", getLanguageName (index));
    installTranslations (index);
}

void LocalAppInfo::pinUiLanguage (int index)
{
    // Raised before the index is stored, so later calls to setUiLanguage return early. Calling
    // this function again still changes the language, as it does not test the pin.
    languagePinned = true;
    currentLanguage = index;
    installTranslations (index);
}

void LocalAppInfo::installTranslations (int index)
{
    if (! juce::isPositiveAndBelow (index, numLanguages))
        return;

    const juce::File file (getInstance().getLocalisationFolder() + separator() + getTranslationFileName (index));
    juce::String text;

    // The size is checked before loading, so an oversized file is never read into memory. Text
    // left empty gives a table without entries, and lookups then go to the fallback.
    if (file.existsAsFile() && file.getSize() <= maximumTranslationBytes)
        text = file.loadFileAsString();

    // Keys are compared with their letter case. The installed file comes first (a user may
    // have edited it); the table shipped inside the product stands behind it, so a key the
    // file lacks (an older install, or no file at all) still shows its words, never the key.
    auto mappings = std::make_unique<juce::LocalisedStrings> (text, false);
    int size = 0;
    if (const char* shipped = vgk::res::getNamedResource (shippedTranslations[index], size); shipped != nullptr && size > 0)
        mappings->setFallback (new juce::LocalisedStrings (juce::String::fromUTF8 (shipped, size), false));
    // The fallback belongs to the table, and release hands the table itself to JUCE, which deletes
    // it when another replaces it.
    juce::LocalisedStrings::setCurrentMappings (mappings.release());
}

void LocalAppInfo::setUiLanguageByName (const juce::String& name)
{
    // Any name that matches neither test below, including an empty one, selects English.
    int index = 0;

    if (name.equalsIgnoreCase ("Chinese"))
        index = 1;
    else if (name.equalsIgnoreCase ("French"))
        index = 2;

    setUiLanguage (index);
}

int LocalAppInfo::installTranslationFiles (const juce::File& sourceFolder) const
{
    const juce::File target (getLocalisationFolder());
    // Also succeeds when the folder already exists; 0 is returned if it cannot be made.
    if (! target.createDirectory())
        return 0;

    int installed = 0;

    for (auto* name : translationFiles)
    {
        const auto source = sourceFolder.getChildFile (name);
        // Uses the same limit as loading, so no file is installed that installTranslations would
        // then ignore. A missing or oversized source is skipped and the others are still tried.
        if (! source.existsAsFile() || source.getSize() > maximumTranslationBytes)
            continue;

        // Only successful copies are counted. The table in use does not change here; a new file is
        // read when its language is next installed.
        if (vgk::xmlfile::copyFileAtomically (source, target.getChildFile (name)))
            ++installed;
    }

    return installed;
}
