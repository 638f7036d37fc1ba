// vgk_install_content: sets up the per-user folders the instrument reads, installs the
// translation files into its localisation folder and writes the strummer's factory chord
// bank and strum patterns (files already there are kept).
//
//   vgk_install_content [--settings] [translations-folder]
//
// The Documents folder is the user's (VGK_DOCUMENTS_DIR replaces it, for trying this out in
// a temporary folder). With --settings the settings folder and three empty settings files
// ("info", "inst", "user") are created too, when missing: the instrument itself never
// creates them, and without them it reads defaults and does not remember settings.
#include "processor/FactoryStrummerContent.h"
#include "processor/LocalAppInfo.h"
#include "processor/VTPropertyV3.h"
#include "tools/common/CommandLine.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
constexpr const char* usage =
    "usage: vgk_install_content [--settings] [TRANSLATIONS_FOLDER]\n"
    "\n"
    "Installs the translation files and the strummer's factory chord bank and strum patterns\n"
    "under the user's Documents folder (VGK_DOCUMENTS_DIR replaces it); files already there\n"
    "are kept.\n"
    "  --settings   also create the empty settings files the instrument remembers settings in\n"
    "  -h, --help   print this help\n";
} // namespace

int main (int argc, char** argv)
{
    const auto line = vgk::cli::parseCommandLine (argc, argv, { { "--settings", false } }, 1);
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_install_content", usage); code >= 0)
        return code;

    const bool createSettings = line.has ("--settings");
    juce::File source (VGK_TRANSLATIONS_DIR);
    if (! line.positional.empty())
        source = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.positional[0]));

    auto& info = LocalAppInfo::getInstance();
    const int installed = info.installTranslationFiles (source);
    std::cout << "installed " << installed << " translation files into "
              << info.getLocalisationFolder() << "\n";

    const int strummerFiles = vgk::factory::writeStrummerContent();
    if (strummerFiles < 0)
    {
        std::cerr << "could not write the strummer's factory content into " << info.getMakerFolder() << "\n";
        return 1;
    }
    std::cout << "wrote " << strummerFiles << " factory chord-bank and strum-pattern files\n";

    if (createSettings)
    {
        for (auto section : { "info", "inst", "user" })
        {
            const auto file = VTPropertyV3::getSettingsFile (section, info.getProductCode());
            if (file.existsAsFile())
                continue;

            file.getParentDirectory().createDirectory();
            juce::XmlElement ("PROPERTIES").writeTo (file);
            std::cout << "created " << file.getFullPathName() << "\n";
        }
    }

    return installed == LocalAppInfo::numLanguages ? 0 : 1;
}
