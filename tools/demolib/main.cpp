// vgk_demolib: writes the synthesised demo guitar library (and, on request, the settings
// that point the instrument at it).
//
//   vgk_demolib OUTPUT_FOLDER [--scale X] [--cycles N] [--documents DOCUMENTS_FOLDER] [--buffer FRAMES]
//
// --scale lengthens every sample (1: the ~30 MB test library); --cycles gives the plain
// and legato notes N round-robin recordings (1..3, each adding ~21 MB x scale).
#include "tools/demosupport/DemoLibrary.h"
#include "processor/FactoryStrummerContent.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main (int argc, char** argv)
{
    if (argc < 2 || std::strcmp (argv[1], "--help") == 0)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER [--scale X] [--cycles N] [--documents DOCUMENTS_FOLDER] [--buffer FRAMES]\n", argv[0]);
        return 2;
    }

    const std::string folder = argv[1];
    vgk::demo::DemoLibraryOptions options;
    std::string documents;
    int buffer = 4096;

    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string flag = argv[i];
        if (flag == "--scale")
            options.durationScale = std::atof (argv[i + 1]);
        else if (flag == "--cycles")
            options.noteCycles = std::atoi (argv[i + 1]);
        else if (flag == "--documents")
            documents = argv[i + 1];
        else if (flag == "--buffer")
            buffer = std::atoi (argv[i + 1]);
        else
        {
            std::fprintf (stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    vgk::demo::DemoLibraryReport report;
    if (! vgk::demo::generateDemoLibrary (folder, options, &report))
    {
        std::fprintf (stderr, "could not write the demo library into %s\n", folder.c_str());
        return 1;
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    std::printf ("demo library: %d groups, %d samples of %d recordings, %.1f MB in %s (%.1f s)\n", report.groupCount,
                 report.sampleCount, report.recordingCount, (double) report.totalBytes / (1024.0 * 1024.0), folder.c_str(), seconds);

    if (! documents.empty())
    {
        if (! vgk::demo::writeDemoSettings (documents, folder, buffer, true))
        {
            std::fprintf (stderr, "could not write the settings into %s\n", documents.c_str());
            return 1;
        }
        std::printf ("settings written under %s\n", documents.c_str());

        // The strummer's factory chord bank and strum patterns, kept when already there.
        const auto maker = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (documents)).getChildFile ("Veltrane Sound");
        const int written = vgk::factory::writeStrummerContent (maker.getChildFile ("Chord Banks"),
                                                                maker.getChildFile ("Strum Patterns"));
        if (written < 0)
        {
            std::fprintf (stderr, "could not write the strummer content under %s\n", documents.c_str());
            return 1;
        }
        std::printf ("%d strummer content files written\n", written);
    }

    return 0;
}
