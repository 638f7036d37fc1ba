// The main job of `make demo`: shows what the product can do so far.
// `vgk_demo --voicings` prints the whole chord voicing table.
// `vgk_demo --write-midi FILE.mid` writes the demo performance that `make demo` renders.
// `vgk_demo --write-default-preset` writes the default preset (the effects' demo chain) into
// the presets folder of the Documents folder (VGK_DOCUMENTS_DIR), which the instrument loads.
#include "ChordDemo.h"
#include "DemoPreset.h"
#include "GeneratorDemo.h"

#include "platform/UserDocumentsFolder.h"
#include "platform/AtomicFileWriter.h"
#include "tools/common/CommandLine.h"
#include "tools/demosupport/DemoPerformance.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr const char* usage =
    "usage: vgk_demo [--voicings | --write-midi FILE.mid | --write-default-preset]\n"
    "\n"
    "With no option: prints the chord and generator demonstration.\n"
    "  --voicings              print the whole chord voicing table\n"
    "  --write-midi FILE.mid   write the demo performance as a standard MIDI file\n"
    "  --write-default-preset  write the default preset (the effects' demo chain) into the\n"
    "                          presets folder of the Documents folder (VGK_DOCUMENTS_DIR)\n"
    "  -h, --help              print this help\n";
} // namespace

int main (int argc, char** argv)
{
    const auto line = vgk::cli::parseCommandLine (argc, argv, { { "--voicings", false }, { "--write-midi", true },
                                                                { "--write-default-preset", false } });
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_demo", usage); code >= 0)
        return code;

    if (line.flags.size() + line.values.size() > 1)
    {
        std::cerr << "vgk_demo: give one option at a time\n" << usage;
        return 2;
    }

    if (line.has ("--voicings"))
    {
        printVoicingTable (std::cout);
        return 0;
    }

    if (line.has ("--write-midi"))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.value ("--write-midi")));
        vgk::xmlfile::clearLastWriteError();
        if (! vgk::demo::writeDemoPerformance (file))
        {
            // The writer's reason names the file at its end; it is named first here.
            auto why = vgk::xmlfile::lastWriteError();
            why = why.upToLastOccurrenceOf (" (" + file.getFullPathName() + ")", false, false);
            std::cerr << "could not write " << file.getFullPathName();
            if (why.isNotEmpty())
                std::cerr << ": " << why.substring (0, 1).toLowerCase() << why.substring (1);
            std::cerr << "\n";
            return 1;
        }
        std::cout << "demo performance written to " << file.getFullPathName() << "\n";
        return 0;
    }

    if (line.has ("--write-default-preset"))
    {
        // The preset goes into an existing Documents folder; the tool never makes one up.
        const juce::File documents (vgk::platform::getUserDocumentsFolder());
        if (! documents.isDirectory())
        {
            std::cerr << "vgk_demo: there is no Documents folder " << documents.getFullPathName()
                      << " (VGK_DOCUMENTS_DIR names it, else the user's own)\n";
            return 1;
        }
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
