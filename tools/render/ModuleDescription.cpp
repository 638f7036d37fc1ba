#include "ModuleDescription.h"

// The interface headers shadow names of their own; they are not ours to change.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>

namespace vgk::render
{

namespace
{
    /** The identifier the framework's VST3 hosting matches a description's `deprecatedUid`
        against: its hash of the class id, byte by byte as signed characters. */
    int classIdHash (const Steinberg::TUID cid) noexcept
    {
        juce::uint32 value = 0;
        for (int i = 0; i < 16; ++i)
            value = value * 31 + (juce::uint32) cid[i];
        return (int) value;
    }

    juce::File vst3Library (const juce::File& bundle)
    {
        // A Linux bundle holds its library for each architecture under Contents.
       #if defined (__aarch64__)
        const char* architecture = "aarch64-linux";
       #else
        const char* architecture = "x86_64-linux";
       #endif
        return bundle.getChildFile ("Contents").getChildFile (architecture)
                     .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    }

    bool describeVst3 (const juce::File& bundle, juce::PluginDescription& description, juce::DynamicLibrary& handle,
                       juce::String& error)
    {
        const auto library = vst3Library (bundle);
        if (! library.existsAsFile() || ! handle.open (library.getFullPathName()))
        {
            error = "the VST3 library does not load: " + library.getFullPathName();
            return false;
        }

        // The module's entry and exit calls count: the framework's hosting makes its own pair.
        using EntryProc = bool (*) (void*);
        using ExitProc = bool (*)();
        using FactoryProc = Steinberg::IPluginFactory* (*)();
        auto* moduleEntry = (EntryProc) handle.getFunction ("ModuleEntry");
        auto* moduleExit = (ExitProc) handle.getFunction ("ModuleExit");
        auto* getFactory = (FactoryProc) handle.getFunction ("GetPluginFactory");
        if (getFactory == nullptr || (moduleEntry != nullptr && ! moduleEntry (handle.getNativeHandle())))
        {
            error = "the VST3 module has no factory: " + library.getFullPathName();
            return false;
        }

        bool found = false;
        if (auto* factory = getFactory())
        {
            const auto classes = factory->countClasses();
            for (Steinberg::int32 i = 0; i < classes && ! found; ++i)
            {
                Steinberg::PClassInfo info;
                if (factory->getClassInfo (i, &info) != Steinberg::kResultOk
                    || std::strncmp (info.category, kVstAudioEffectClass, sizeof (info.category)) != 0)
                    continue;

                info.name[sizeof (info.name) - 1] = 0;
                description.name = juce::String (juce::CharPointer_UTF8 (info.name)).trim();
                description.descriptiveName = description.name;
                description.pluginFormatName = "VST3";
                description.fileOrIdentifier = bundle.getFullPathName();
                description.deprecatedUid = classIdHash (info.cid);
                found = description.name.isNotEmpty();
            }
            factory->release();   // the factory comes with one reference for its caller
        }

        if (moduleExit != nullptr && moduleEntry != nullptr)
            moduleExit();

        if (! found)
            error = "no audio class in the VST3 module " + bundle.getFullPathName();
        return found;
    }
}

bool describeModule (const juce::File& module, juce::PluginDescription& description, juce::DynamicLibrary& library,
                     juce::String& error)
{
    if (module.getFileExtension().equalsIgnoreCase (".vst3"))
        return describeVst3 (module, description, library, error);

    if (! module.existsAsFile())
    {
        error = "no VST2 module at " + module.getFullPathName();
        return false;
    }

    // A VST2 file is created as it is: with no identifier asked for, its one plug-in.
    description.pluginFormatName = "VST";
    description.fileOrIdentifier = module.getFullPathName();
    description.name = module.getFileNameWithoutExtension();
    return true;
}

} // namespace vgk::render
