#include "host/SettingsFileGuard.h"

#include "processor/VTPropertyV3.h"
#include "vocabulary/SafeXml.h"

namespace tesselon
{
juce::File hostSettingsFolder()
{
    return VTPropertyV3::getSettingsFile ("info", "Tesselon").getParentDirectory();
}

juce::PropertiesFile::Options hostSettingsOptions (const juce::String& name, const juce::String& suffix,
                                                   int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = suffix;
    // The framework puts a settings file in a folder of this name under the home folder on
    // this system; a full path puts it where the product's other settings are instead.
    options.folderName = hostSettingsFolder().getFullPathName();
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openGuardedPropertiesFile (const juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    if (file.exists())
    {
        SafeXmlLimits limits;
        limits.maxBytes = (std::size_t) maximumSettingsFileBytes;
        limits.maxDepth = 32;
        if (! readSafeXmlFile (file, limits))
        {
            const auto aside = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false);
            if (! file.moveFileTo (aside))
                return std::make_unique<juce::PropertiesFile> (juce::File(), options); // neither read nor written
        }
    }
    return std::make_unique<juce::PropertiesFile> (options);
}
} // namespace tesselon
