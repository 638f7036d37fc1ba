#pragma once

// Shared by the tests of the host's core (scanner, loading, player, main component): a
// temporary home, Documents and module folder, and the built test modules.

#include "host/TesselonApplication.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/support/GuiTestSupport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace vgk::test
{
/** Sets (or, with no value, removes) an environment variable for the object's lifetime. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToUse, std::optional<juce::String> value) : name (nameToUse)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String::fromUTF8 (old);
        if (value)
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (previous)
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

/** The folder of the built test modules ("Veltrane TestSynth.so" and its variants). */
inline juce::File fixtureModuleFolder() { return juce::File (VGK_BINARY_DIR "/tests/fixtures/modules"); }

/** The built VST2 module of the instrument. */
inline juce::File builtVgk3Module()
{
    const juce::File root (VGK_BINARY_DIR "/plugin/VGK3_artefacts");
    for (const char* type : { "Release", "Debug", "RelWithDebInfo", "MinSizeRel" })
        if (root.getChildFile (type).getChildFile ("VST/VGK3.so").existsAsFile())
            return root.getChildFile (type).getChildFile ("VST/VGK3.so");
    return root.getChildFile ("VST/VGK3.so");
}

/** A temporary HOME (where the host's settings files live), Documents folder and module
    folder, all removed afterwards. */
class HostTestFolders
{
public:
    HostTestFolders()
        : home (juce::File::createTempFile ("tesselon_home")),
          homeVariable ("HOME", home.getFullPathName()),
          modules (home.getChildFile ("modules"))
    {
        home.createDirectory();
        modules.createDirectory();
    }

    ~HostTestFolders() { home.deleteRecursively(); }

    /** Links a built module into the module folder (under another name when given). */
    juce::File link (const juce::File& target, const juce::String& nameInFolder = {}, juce::File folder = {}) const
    {
        if (folder == juce::File())
            folder = modules;
        const auto link = folder.getChildFile (nameInFolder.isEmpty() ? target.getFileName() : nameInFolder);
        target.createSymbolicLink (link, true);
        return link;
    }

    juce::File linkFixture (const juce::String& fileName, const juce::String& nameInFolder = {}, juce::File folder = {}) const
    {
        return link (fixtureModuleFolder().getChildFile (fileName), nameInFolder, folder);
    }

    /** The five test modules and VGK3 in the module folder. */
    void linkAllModules() const
    {
        for (auto name : { "Veltrane TestSynth.so", "Veltrane OtherMakerSynth.so", "Veltrane NoInfoSynth.so",
                           "Veltrane CrashSynth.so", "Veltrane HangSynth.so" })
            linkFixture (name);
        link (builtVgk3Module());
    }

    /** The host's settings store file (section "info" of "Tesselon"). */
    juce::File tesselonInfoFile() const
    {
        return documents.root.getChildFile ("Veltrane Sound/Tesselon/Configs/Tesselon_info.xml");
    }

    /** Writes the store file with the given module folder setting. */
    void storePluginsPath (const juce::String& path) const
    {
        juce::XmlElement root ("PROPERTIES");
        auto* value = root.createNewChildElement ("VALUE");
        value->setAttribute ("name", "PluginsPath");
        value->setAttribute ("val", path);
        tesselonInfoFile().getParentDirectory().createDirectory();
        root.writeTo (tesselonInfoFile());
    }

    const juce::File home;
    ScopedEnvironmentVariable homeVariable;
    ScopedDocumentsFolder documents { false };
    const juce::File modules;
};

/** The application settings the host keeps its known-module list in ("Veltrane Sound Host"),
    in the host's settings folder under the current Documents folder. */
inline std::unique_ptr<juce::ApplicationProperties> makeHostApplicationProperties()
{
    auto properties = std::make_unique<juce::ApplicationProperties>();
    properties->setStorageParameters (tesselon::TesselonApplication::settingsOptions());
    return properties;
}
} // namespace vgk::test
