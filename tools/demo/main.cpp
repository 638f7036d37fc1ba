// The main job of `make demo`: shows what the product can do so far.
// `vgk_demo --voicings` prints the whole chord voicing table.
// `vgk_demo --write-midi FILE.mid` writes the demo performance that `make demo` renders.
// `vgk_demo --write-default-preset` writes the default preset (the effects' demo chain) into
// the presets folder of the Documents folder (VGK_DOCUMENTS_DIR), which the instrument loads.
#include "ChordDemo.h"
#include "DemoPreset.h"
#include "GeneratorDemo.h"

#include "tools/demosupport/DemoPerformance.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--voicings") == 0)
    {
        printVoicingTable (std::cout);
        return 0;
    }

    if (argc > 2 && std::strcmp (argv[1], "--write-midi") == 0)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        if (! vgk::demo::writeDemoPerformance (file))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "demo performance written to " << file.getFullPathName() << "\n";
        return 0;
    }

    if (argc > 1 && std::strcmp (argv[1], "--write-default-preset") == 0)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const auto preset = writeDemoDefaultPreset();
        if (preset == juce::File())
        {
            std::cerr << "could not write the default preset\n";
            return 1;
        }
        std::cout << "default preset written to " << preset.getFullPathName() << "\n";
        return 0;
    }

    std::cout << "VGK3 " << VGK_VERSION_STRING << " demo (" << juce::SystemStats::getJUCEVersion() << ")\n\n";
    printChordDemo (std::cout);
    printGeneratorDemo (std::cout);
    return 0;
}
