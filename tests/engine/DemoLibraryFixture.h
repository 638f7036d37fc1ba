#pragma once

// The synthesised demo library as a test fixture: generated once per test process into a
// temporary folder (it is deterministic, so every process sees the same library).

#include "engine/DemoLibrary.h"

#include <juce_core/juce_core.h>

#include <stdlib.h>
#include <string>

namespace vgk::test
{

inline const std::string& demoLibraryFolder()
{
    static const std::string folder = []
    {
        // mkdtemp: unique even when test processes run in parallel.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString()
                     + "/vgk-demo-library-XXXXXX";
        const juce::File dir (::mkdtemp (pattern.data()) != nullptr ? juce::String (pattern) : juce::String());
        static struct Remover { juce::File f; ~Remover() { f.deleteRecursively(); } } remover { dir };
        vgk::demo::generateDemoLibrary (dir.getFullPathName().toStdString());
        return dir.getFullPathName().toStdString();
    }();
    return folder;
}

} // namespace vgk::test
