// The main job of `make demo`: shows what the product can do so far.
// `vgk_demo --voicings` prints the whole chord voicing table.
#include "ChordDemo.h"
#include "GeneratorDemo.h"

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

    std::cout << "VGK3 " << VGK_VERSION_STRING << " demo (" << juce::SystemStats::getJUCEVersion() << ")\n\n";
    printChordDemo (std::cout);
    printGeneratorDemo (std::cout);
    return 0;
}
