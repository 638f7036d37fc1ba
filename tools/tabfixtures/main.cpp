// vgk_tabfixtures OUT: writes the demo set of tab files into the folder OUT, one song in every
// format the tab loader reads (.gp3, .gp4, .gp5 in both layouts, stored and compressed .gpx,
// .gp). The song has markers, repeats, endings, bends, slides, trills, tuplets, strokes, a
// drum and a twelve-string track. For trying the tab page by hand, the player's tests and as
// fuzz seeds. Every file is written to a temporary name first, every byte checked, and then renamed.
#include "GpFileWriter.h"
#include "platform/AtomicFileWriter.h"
#include "tools/common/CommandLine.h"

#include <juce_core/juce_core.h>

#include <cstdio>

namespace
{
    bool writeAtomically (const juce::File& file, const void* data, size_t size)
    {
        return vgk::xmlfile::writeBytesAtomically (file, data, size);
    }
}

int main (int argc, char** argv)
{
    constexpr const char* usage =
        "usage: vgk_tabfixtures OUT\n"
        "\n"
        "Writes the demo song into the folder OUT in every format the tab loader reads\n"
        "(.gp3, .gp4, .gp5, .gpx, .gp).\n"
        "  -h, --help   print this help\n";

    auto line = vgk::cli::parseCommandLine (argc, argv, {}, 1);
    if (line.error.empty() && line.positional.empty())
        line.error = "no output folder given";
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_tabfixtures", usage); code >= 0)
        return code;

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.positional[0]));
    if (! out.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }

    using gpfix::GpVersion;
    struct Binary { const char* name; GpVersion version; };
    const Binary binaries[] = { { "demo.gp3", GpVersion::gp3 }, { "demo.gp4", GpVersion::gp4 },
                                { "demo-500.gp5", GpVersion::gp5_00 }, { "demo.gp5", GpVersion::gp5_10 } };

    int failures = 0;
    const auto save = [&] (const char* name, const void* data, size_t size)
    {
        const auto file = out.getChildFile (name);
        if (writeAtomically (file, data, size))
            std::printf ("%s (%zu bytes)\n", file.getFullPathName().toRawUTF8(), size);
        else
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            ++failures;
        }
    };

    for (const auto& b : binaries)
    {
        const auto bytes = gpfix::writeGpFile (gpfix::makeDemoSong (b.version));
        save (b.name, bytes.data(), bytes.size());
    }

    const auto demo = gpfix::makeDemoSong (GpVersion::gp5_10);
    const auto gpxScore = gpfix::writeScoreDocument (demo, ScoreVariant::gpx);
    const auto gpScore = gpfix::writeScoreDocument (demo, ScoreVariant::gp);
    const auto compressed = gpfix::writeGpxFile (gpxScore, true);
    const auto stored = gpfix::writeGpxFile (gpxScore, false);
    const auto archive = gpfix::writeGpArchive (gpScore);
    save ("demo.gpx", compressed.data(), compressed.size());
    save ("demo-stored.gpx", stored.data(), stored.size());
    save ("demo.gp", archive.data(), archive.size());
    save ("score-gpx.gpif", gpxScore.data(), gpxScore.size());
    save ("score-gp.gpif", gpScore.data(), gpScore.size());

    return failures == 0 ? 0 : 1;
}
