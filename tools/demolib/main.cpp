// vgk_demolib: writes the synthesised demo guitar library (and, on request, the settings
// that point the instrument at it).
//
//   vgk_demolib OUTPUT_FOLDER [--scale X] [--cycles N] [--documents DOCUMENTS_FOLDER] [--buffer FRAMES]
//
// --scale lengthens every sample (1: the ~30 MB test library); --cycles gives the plain
// and legato notes N round-robin recordings (1..3, each adding ~21 MB x scale).
#include "tools/demosupport/DemoLibrary.h"
#include "platform/AtomicFileWriter.h"
#include "processor/FactoryStrummerContent.h"
#include "tools/common/CommandLine.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
constexpr const char* usage =
    "usage: vgk_demolib OUTPUT_FOLDER [--scale X] [--cycles N] [--documents DOCUMENTS_FOLDER] [--buffer FRAMES]\n"
    "\n"
    "Synthesises the demo guitar library into OUTPUT_FOLDER.\n"
    "  --scale X         lengthen every sample X times (0.25..40; 1 gives the ~30 MB test library)\n"
    "  --cycles N        round-robin recordings of the plain and legato notes (1..3)\n"
    "  --documents DIR   also write the settings that point the instrument at the library,\n"
    "                    and the strummer's factory content, under this Documents folder\n"
    "  --buffer FRAMES   the stream buffer length those settings name (default 4096)\n"
    "  -h, --help        print this help\n";

/** ": " and why the last write on this thread failed, or nothing when no write failed. */
std::string reasonOfLastWrite()
{
    const auto why = vgk::xmlfile::lastWriteError();
    return why.isEmpty() ? std::string() : (": " + why).toStdString();
}

/** A number option within [low, high]; false (with the reason) when given and not such a number. */
bool readNumber (const vgk::cli::CommandLine& line, const char* name, double low, double high, double& number,
                 std::string& error)
{
    if (! line.has (name))
        return true;
    if (! vgk::cli::parseNumber (line.value (name), number) || ! (number >= low && number <= high))
    {
        char text[128];
        std::snprintf (text, sizeof (text), "%s needs a number from %g to %g", name, low, high);
        error = text;
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    auto line = vgk::cli::parseCommandLine (argc, argv, { { "--scale", true }, { "--cycles", true },
                                                          { "--documents", true }, { "--buffer", true } }, 1);
    if (line.error.empty() && line.positional.empty())
        line.error = "no output folder given";

    double scale = 1.0, cycles = 1.0, buffer = 4096.0;
    const bool numbersRead = line.error.empty()
                             && readNumber (line, "--scale", 0.25, 40.0, scale, line.error)
                             && readNumber (line, "--cycles", 1.0, 3.0, cycles, line.error)
                             && readNumber (line, "--buffer", 64.0, 1048576.0, buffer, line.error);
    (void) numbersRead;   // a mistake is in line.error

    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_demolib", usage); code >= 0)
        return code;

    const std::string folder = line.positional[0];
    vgk::demo::DemoLibraryOptions options;
    options.durationScale = scale;
    options.noteCycles = (int) cycles;
    const std::string documents = line.value ("--documents");
    if (! documents.empty() && ! juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (documents)).isDirectory())
    {
        std::fprintf (stderr, "vgk_demolib: there is no Documents folder %s\n", documents.c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    vgk::demo::DemoLibraryReport report;
    vgk::xmlfile::clearLastWriteError();
    if (! vgk::demo::generateDemoLibrary (folder, options, &report))
    {
        std::fprintf (stderr, "could not write the demo library into %s%s\n", folder.c_str(), reasonOfLastWrite().c_str());
        return 1;
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    std::printf ("demo library: %d groups, %d samples of %d recordings, %.1f MB in %s (%.1f s)\n", report.groupCount,
                 report.sampleCount, report.recordingCount, (double) report.totalBytes / (1024.0 * 1024.0), folder.c_str(), seconds);

    if (! documents.empty())
    {
        vgk::xmlfile::clearLastWriteError();
        if (! vgk::demo::writeDemoSettings (documents, folder, (int) buffer, true))
        {
            std::fprintf (stderr, "could not write the settings into %s%s\n", documents.c_str(), reasonOfLastWrite().c_str());
            return 1;
        }
        std::printf ("settings written under %s\n", documents.c_str());

        // The strummer's factory chord bank and strum patterns, kept when already there.
        const auto maker = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (documents)).getChildFile ("Veltrane Sound");
        const int written = vgk::factory::writeStrummerContent (maker.getChildFile ("Chord Banks"),
                                                                maker.getChildFile ("Strum Patterns"));
        if (written < 0)
        {
            std::fprintf (stderr, "could not write the strummer content under %s%s\n", documents.c_str(), reasonOfLastWrite().c_str());
            return 1;
        }
        std::printf ("%d strummer content files written\n", written);
    }

    return 0;
}
