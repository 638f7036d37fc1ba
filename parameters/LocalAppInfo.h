#pragma once

#include "parameters/VTAppInfo.h"

/** This instrument's identity and content folders, and the user-interface language.

    Product code "VGK", three parts ("VGKFg", "VGKSt", "VGKPk"), companion "VGKCm". The maker
    folder is <Documents>/Veltrane Sound and the product folder the folder VGK inside it;
    the folders are only named, never created. The Documents folder comes from
    `vgk::platform::getUserDocumentsFolder` (VGK_DOCUMENTS_DIR overrides it).

    Languages: 0 "English", 1 "Chinese", 2 "French", each with its translation file
    ("Translation_EN.txt", "Translation_CN.txt", "Translation_FR.txt") in the localisation
    folder. The current language and the installed translations are process-wide.

    Threads: `getInstance` and the accessors from any thread; `setUiLanguage`,
    `setUiLanguageByName`, `pinUiLanguage`, `installTranslationFiles` and `reloadFolders` on the message thread
    (they read or write files). Lookups go through `juce::translate`, which any thread may
    call.
*/
class LocalAppInfo : public VTAppInfo
{
public:
    /** The process-wide instance, created on the first call (thread-safe). */
    static LocalAppInfo& getInstance();

    const char* getProductCode() const override { return "VGK"; }
    int getChannelCount() const override { return 2; }
    std::string getFirstPartId() const override { return getPartId (0); }
    int getPartCount() const override { return 3; }
    std::string getCompanionCode() const override { return std::string (getProductCode()) + "Cm"; }
    std::string getApplicationName() const override { return "VGK3"; }
    std::string getPartId (int index) const override;

    juce::String getPresetFolder() const override;
    juce::String getTuneFolder() const override;
    juce::String getLocalisationFolder() const override;
    juce::String getProductFolder() const override;
    juce::String getRiffFolder() const override;
    juce::String getStrumPatternFolder() const override;
    juce::String getChordBankFolder() const override;
    juce::String getTabFolder() const override;
    juce::String getMakerFolder() const override;
    std::vector<int> getPartIndexList() const override { return {}; }

    /** Names the folders again from the current Documents folder (tools and tests that
        change VGK_DOCUMENTS_DIR after the first use). */
    void reloadFolders();

    //==============================================================================
    static constexpr int numLanguages = 3;

    /** "English", "Chinese", "French" for 0..2; empty for any other index. */
    static juce::String getLanguageName (int index);

    /** "Translation_EN.txt", "Translation_CN.txt", "Translation_FR.txt"; empty otherwise. */
    static juce::String getTranslationFileName (int index);

    /** Switches the interface language: nothing when `index` is the current one; otherwise
        stores its name under "info"/"Language" (when the settings file exists) and installs
        the translation file of the localisation folder (an empty table when the file is
        missing, unreadable or absurdly large). An index outside 0..2 keeps the previous
        translations. */
    static void setUiLanguage (int index);

    /** Switches to the language `index` for this process only and keeps it there: nothing is
        stored, and later switches (an instrument reading the stored "Language", the display
        page) change neither the language nor the stored setting. For tools that paint the
        interface in a language of their own (vgk_snapshot) without changing the user's. */
    static void pinUiLanguage (int index);

    /** 1 for "Chinese", 2 for "French" (ignoring letter case), else 0; then `setUiLanguage`. */
    static void setUiLanguageByName (const juce::String& name);

    /** The current language index, -1 before the first switch. */
    static int getUiLanguage();

    /** Copies the translation files found in `sourceFolder` into the localisation folder,
        creating it when needed; each file is written atomically. Returns the number of
        files installed. */
    int installTranslationFiles (const juce::File& sourceFolder) const;

    /** The largest translation file that is loaded. */
    static constexpr juce::int64 maximumTranslationBytes = 4 * 1024 * 1024;

private:
    LocalAppInfo();

    /** Installs the translation file of `index` (0..2; any other index changes nothing). */
    static void installTranslations (int index);

    juce::String folderOf (const juce::String& base, std::initializer_list<const char*> names) const;

    mutable juce::CriticalSection folderLock;
    juce::String productFolder;
    juce::String makerFolder;
};
