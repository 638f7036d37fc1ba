// The main job of `make demo`: shows what the product can do so far.
// `vgk_demo --voicings` prints the whole chord voicing table.
// `vgk_demo --write-midi FILE.mid` writes the demo performance that `make demo` renders.
#include "ChordDemo.h"
#include "GeneratorDemo.h"

#include "processor/DemoPerformance.h"

#include <juce_core/juce_core.h>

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

    std::cout << "VGK3 " << VGK_VERSION_STRING << " demo (" << juce::SystemStats::getJUCEVersion() << ")\n\n";
    printChordDemo (std::cout);
    printGeneratorDemo (std::cout);
    return 0;
}
