#pragma once

#include "platform/UserDocumentsFolder.h"
#include "parameters/LocalAppInfo.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vgk::test
{
/** Points the Documents folder (VGK_DOCUMENTS_DIR) at a fresh temporary folder for the
    lifetime of the object, so a test never touches the user's real settings or content,
    and names the product folders from it. Restores the previous setting afterwards.
    Optionally creates <Documents>/Veltrane Sound/VGK/Configs, where the settings live. */
class ScopedDocumentsFolder
{
public:
    explicit ScopedDocumentsFolder (bool createConfigsFolder = true)
        : root (juce::File::createTempFile ("vgk_docs"))
    {
        root.createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable (vgk::platform::documentsFolderVariable, {});
        hadPrevious = std::getenv (vgk::platform::documentsFolderVariable) != nullptr;
        ::setenv (vgk::platform::documentsFolderVariable, root.getFullPathName().toRawUTF8(), 1);
        LocalAppInfo::getInstance().reloadFolders();

        if (createConfigsFolder)
            configs().createDirectory();
    }

    ~ScopedDocumentsFolder()
    {
        if (hadPrevious)
            ::setenv (vgk::platform::documentsFolderVariable, previous.toRawUTF8(), 1);
        else
            ::unsetenv (vgk::platform::documentsFolderVariable);

        LocalAppInfo::getInstance().reloadFolders();
        root.deleteRecursively();
    }

    juce::File configs() const { return root.getChildFile ("Veltrane Sound/VGK/Configs"); }

    /** Writes a settings file of store "VGK" with the given keys. */
    void writeSettings (const juce::String& sectionName, const juce::StringPairArray& keys) const
    {
        juce::XmlElement rootElement ("PROPERTIES");
        for (auto& key : keys.getAllKeys())
        {
            auto* e = rootElement.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", keys[key]);
        }
        configs().createDirectory();
        rootElement.writeTo (configs().getChildFile ("VGK_" + sectionName + ".xml"));
    }

    juce::File root;

private:
    juce::String previous;
    bool hadPrevious = false;
};
} // namespace vgk::test
