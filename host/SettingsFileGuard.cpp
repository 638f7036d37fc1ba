#include "host/SettingsFileGuard.h"

#include "vocabulary/SafeXml.h"

namespace tesselon
{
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
