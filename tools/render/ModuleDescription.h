#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vgk::render
{

/** What the framework needs to create the instrument in a module file, read from the module
    without creating it. The framework's own scan builds an instance of every class it finds
    (to count its channels), and an instrument that loads a sample library as it is built
    would load twice: once to be counted, once to be played.

    A VST3 bundle: the first audio class its factory lists; its library stays loaded in
    `library`, so that the framework, creating the instance, finds it loaded rather than loading
    it afresh after it was unloaded (keep `library` until the instance exists). A VST2 file: the
    file itself (its one plug-in; a shell module's plug-ins are not listed). False, with `error`
    set, when the module's factory cannot be read; the caller then scans the module the
    framework's way.

    Threads: the message thread, as the framework's hosting (loads and unloads the library). */
bool describeModule (const juce::File& module, juce::PluginDescription& description, juce::DynamicLibrary& library,
                     juce::String& error);

} // namespace vgk::render
