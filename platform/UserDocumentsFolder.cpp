/*
 * Picks the Documents folder from an environment override first and the framework's answer second.
 */
#include "platform/UserDocumentsFolder.h"

namespace vgk::platform
{
juce::String getUserDocumentsFolder()
{
    // Trimmed before the test, so a value of only spaces counts as unset.
    const auto overridden = juce::SystemStats::getEnvironmentVariable (documentsFolderVariable, {}).trim();

    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden).getFullPathName();

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
}
} // namespace vgk::platform
