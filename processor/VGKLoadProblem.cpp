#include "processor/VGKLoadProblem.h"

#include "platform/UserDocumentsFolder.h"
#include "processor/LocalAppInfo.h"
#include "processor/VTPropertyV3.h"

#include <iostream>
#include <mutex>
#include <set>

juce::String VGKLoadProblem::englishText (const juce::String& key)
{
    // The same texts as the English translation file, for when none is installed.
    if (key == "SettingsFileLostError")
        return "The settings file could not be found.";
    if (key == "SettingsFileReadError")
        return "The settings file could not be read.";
    if (key == "LoadSamplesFailed")
        return "The samples could not be loaded. Please check the sample folder in the settings.";
    return key;
}

juce::String VGKLoadProblem::message() const
{
    if (! exists())
        return {};

    auto text = juce::translate (key);
    if (text == key)
        text = englishText (key);
    return detail.isEmpty() ? text : text + " (" + detail + ")";
}

juce::String VGKLoadProblem::resolveInstrumentFolder (const juce::String& settingText)
{
    if (settingText.isEmpty() || VTPropertyV3::isAbsent (settingText) || juce::File::isAbsolutePath (settingText))
        return settingText;

    const auto documents = vgk::platform::getUserDocumentsFolder();
    if (documents.isEmpty())
        return settingText;
    return juce::File (documents).getChildFile (settingText).getFullPathName();
}

VGKLoadProblem VGKLoadProblem::diagnose (const juce::String& settingText, const juce::String& folder,
                                         const juce::String& databaseFile, int status)
{
    const auto settingsFile = VTPropertyV3::getSettingsFile ("inst", LocalAppInfo::getInstance().getProductCode());
    const auto key = LocalAppInfo::getInstance().getInstrumentDirKey();

    if (settingText.contains ("FileNotFound"))
        return { "SettingsFileLostError", settingsFile.getFullPathName() + " is missing: no sample folder is set" };
    if (settingText.contains ("NotFound"))
        return { "SettingsFileReadError", settingsFile.getFullPathName() + " names no sample folder (\"" + key + "\")" };
    if (status == 0)
        return {};

    const juce::File folderFile (juce::File::isAbsolutePath (folder) ? folder : juce::String());
    if (folderFile == juce::File() || ! folderFile.isDirectory())
        return { "LoadSamplesFailed", "the sample folder " + folder.quoted() + " does not exist" };
    if (! juce::File (databaseFile).existsAsFile())
        return { "LoadSamplesFailed", "the sample folder " + folder.quoted() + " holds no " + juce::File (databaseFile).getFileName() };
    return { "LoadSamplesFailed", juce::File (databaseFile).getFileName() + " in " + folder.quoted()
                                      + " or its sample files are damaged (status " + juce::String (status) + ")" };
}

void VGKLoadProblem::reportOnce (const VGKLoadProblem& problem)
{
    if (! problem.exists())
        return;

    static std::mutex lock;
    static std::set<juce::String> reported;
    const auto text = problem.message();

    const std::lock_guard<std::mutex> guard (lock);
    if (! reported.insert (text).second)
        return;
    std::cerr << "VGK3: " << text << std::endl;
}
