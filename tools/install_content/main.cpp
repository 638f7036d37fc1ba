// vgk_install_content: sets up the per-user folders the instrument reads, installs the
// translation files into its localisation folder and writes the strummer's factory chord
// bank and strum patterns (files already there are kept).
//
//   vgk_install_content [--settings] [--demo-library [--scale X]] [--created-list FILE] [translations-folder]
//
// The Documents folder is the user's (VGK_DOCUMENTS_DIR replaces it, for trying this out in
// a temporary folder). With --settings the settings folder and three empty settings files
// ("info", "inst", "user") are created too, when missing: the instrument itself never
// creates them, and without them it reads defaults and does not remember settings.
//
// With --demo-library the demo guitar library is generated into the product's folder and the
// settings name it, so the instrument plays in any host. A library or sample folder the user
// already has is never replaced: the tool says so and stops (exit 3) before writing
// anything. When the demo library is already installed it changes nothing. --created-list
// writes every folder and file this run created ("dir PATH" / "file PATH", folders before
// what they hold), so an uninstall can remove exactly those.
#include "processor/FactoryStrummerContent.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "platform/XmlContentFile.h"
#include "platform/UserDocumentsFolder.h"
#include "tools/common/CommandLine.h"
#include "tools/demosupport/DemoLibrary.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <set>

namespace
{
constexpr const char* usage =
    "usage: vgk_install_content [--settings] [--demo-library [--scale X]] [--created-list FILE] [TRANSLATIONS_FOLDER]\n"
    "\n"
    "Installs the translation files and the strummer's factory chord bank and strum patterns\n"
    "under the user's Documents folder (VGK_DOCUMENTS_DIR replaces it); files already there\n"
    "are kept.\n"
    "  --settings           also create the empty settings files the instrument remembers settings in\n"
    "  --demo-library       also generate the demo guitar library into the product's folder and\n"
    "                       write the settings that name it; stops (exit 3) without writing\n"
    "                       anything when a library or sample folder is already set up\n"
    "  --scale X            the library's sample length scale (0.25..40, default 3)\n"
    "  --created-list FILE  write the folders and files this run created into FILE\n"
    "  -h, --help           print this help\n";

constexpr int refusedExitCode = 3;

/** ": " and why the last write on this thread failed, or nothing when no write failed. */
std::string reasonOfLastWrite()
{
    const auto why = vgk::xmlfile::lastWriteError();
    return why.isEmpty() ? std::string() : (": " + why).toStdString();
}

/** Every folder and file at or below root (nothing when it does not exist). */
std::set<juce::String> pathsBelow (const juce::File& root)
{
    std::set<juce::String> paths;
    if (! root.exists())
        return paths;
    paths.insert (root.getFullPathName());
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        paths.insert (entry.getFile().getFullPathName());
    return paths;
}

/** The folders above `folder` that do not exist yet, outermost first, then `folder`'s tree. */
struct CreatedPaths
{
    explicit CreatedPaths (const juce::File& folderToWatch) : folder (folderToWatch)
    {
        for (auto f = folder; ! f.exists() && f != f.getParentDirectory(); f = f.getParentDirectory())
            missingAbove.insert (missingAbove.begin(), f);
        before = pathsBelow (folder);
    }

    /** "dir PATH" and "file PATH" lines of what exists now and did not before. */
    juce::StringArray lines() const
    {
        juce::StringArray dirs, files;
        for (const auto& f : missingAbove)
            if (f.isDirectory() && f != folder)
                dirs.add ("dir " + f.getFullPathName());

        for (const auto& path : pathsBelow (folder))   // sorted: a folder before what it holds
            if (before.count (path) == 0)
                (juce::File (path).isDirectory() ? dirs : files).add ((juce::File (path).isDirectory() ? "dir " : "file ") + path);

        dirs.addArray (files);
        return dirs;
    }

    juce::File folder;
    std::vector<juce::File> missingAbove;
    std::set<juce::String> before;
};

/** Why the demo library must not be installed here, or empty; sets alreadyInstalled when it is. */
juce::String reasonToLeaveAlone (const juce::File& documents, const juce::File& library, bool& alreadyInstalled)
{
    const auto& info = LocalAppInfo::getInstance();
    const auto setting = VTPropertyV3::getValue ("inst", info.getProductCode(), info.getInstrumentDirKey()).toString();
    const auto settingsFile = VTPropertyV3::getSettingsFile ("inst", info.getProductCode());
    const bool ours = setting == vgk::demo::installedLibraryFolder;

    alreadyInstalled = ours && library.getChildFile (juce::String (vgk::demo::mainInstrumentName) + "_DBConfig.cf").existsAsFile()
                       && library.getChildFile (juce::String (vgk::demo::companionInstrumentName) + "_DBConfig.cf").existsAsFile();
    if (alreadyInstalled)
        return {};

    if (! VTPropertyV3::isAbsent (setting) && ! ours)
        return "your settings (" + settingsFile.getFullPathName() + ") already name a sample folder: " + setting;
    if (library.exists())
        return "a folder is already at " + library.getFullPathName();
    if (documents.existsAsFile())
        return "the Documents folder " + documents.getFullPathName() + " is a file";
    return {};
}

enum class LibraryOutcome { installed, alreadyThere, leftAlone, failed };

LibraryOutcome installDemoLibrary (const juce::File& documents, double scale)
{
    const auto library = documents.getChildFile (vgk::demo::installedLibraryFolder);
    bool alreadyInstalled = false;
    const auto reason = reasonToLeaveAlone (documents, library, alreadyInstalled);

    if (alreadyInstalled)
    {
        std::cout << "the demo library is already installed in " << library.getFullPathName() << "\n";
        return LibraryOutcome::alreadyThere;
    }
    if (reason.isNotEmpty())
    {
        std::cerr << "vgk_install_content: " << reason << ".\n"
                  << "Left alone: nothing was installed. Move it away first to install the demo library.\n";
        return LibraryOutcome::leftAlone;
    }

    vgk::demo::DemoLibraryOptions options;
    options.durationScale = scale;
    vgk::demo::DemoLibraryReport report;
    vgk::xmlfile::clearLastWriteError();
    if (! vgk::demo::generateDemoLibrary (library.getFullPathName().toStdString(), options, &report))
    {
        std::cerr << "vgk_install_content: could not write the demo library into " << library.getFullPathName()
                  << reasonOfLastWrite() << "\n";
        return LibraryOutcome::failed;
    }
    std::cout << "demo library (" << juce::String ((double) report.totalBytes / (1024.0 * 1024.0), 1) << " MB) written to "
              << library.getFullPathName() << "\n";

    // Values the user already set in the settings files stay as they are.
    vgk::xmlfile::clearLastWriteError();
    if (! vgk::demo::writeDemoSettings (documents.getFullPathName().toStdString(), library.getFullPathName().toStdString(),
                                        4096, true, true))
    {
        std::cerr << "vgk_install_content: could not write the settings under " << documents.getFullPathName()
                  << reasonOfLastWrite() << "\n";
        return LibraryOutcome::failed;
    }
    std::cout << "settings written to " << VTPropertyV3::getSettingsFile ("inst", "VGK").getParentDirectory().getFullPathName() << "\n";
    return LibraryOutcome::installed;
}

/** Everything the options ask for; the exit code. */
int install (const vgk::cli::CommandLine& line, const juce::File& documents, double scale)
{
    auto& info = LocalAppInfo::getInstance();

    if (line.has ("--demo-library"))
    {
        switch (installDemoLibrary (documents, scale))
        {
            case LibraryOutcome::alreadyThere: return 0;   // a second run changes nothing
            case LibraryOutcome::leftAlone: return refusedExitCode;
            case LibraryOutcome::failed: return 1;
            case LibraryOutcome::installed: break;
        }
    }

    juce::File source (VGK_TRANSLATIONS_DIR);
    if (! line.positional.empty())
        source = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.positional[0]));

    vgk::xmlfile::clearLastWriteError();
    const int installed = info.installTranslationFiles (source);
    std::cout << "installed " << installed << " translation files into " << info.getLocalisationFolder() << "\n";
    if (installed != LocalAppInfo::numLanguages)
        std::cerr << "vgk_install_content: " << LocalAppInfo::numLanguages - installed << " translation files were not installed"
                  << reasonOfLastWrite() << "\n";

    const int strummerFiles = vgk::factory::writeStrummerContent();
    if (strummerFiles < 0)
    {
        std::cerr << "could not write the strummer's factory content into " << info.getMakerFolder() << ": "
                  << vgk::xmlfile::lastWriteError() << "\n";
        return 1;
    }
    std::cout << "wrote " << strummerFiles << " factory chord-bank and strum-pattern files\n";

    if (line.has ("--settings"))
    {
        for (auto section : { "info", "inst", "user" })
        {
            const auto file = VTPropertyV3::getSettingsFile (section, info.getProductCode());
            if (file.existsAsFile())
                continue;

            if (juce::String why; ! vgk::xmlfile::writeAtomically (juce::XmlElement ("PROPERTIES"), file, &why))
            {
                std::cerr << "vgk_install_content: " << why << "\n";
                return 1;
            }
            std::cout << "created " << file.getFullPathName() << "\n";
        }
    }

    return installed == LocalAppInfo::numLanguages ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    auto line = vgk::cli::parseCommandLine (argc, argv, { { "--settings", false }, { "--demo-library", false },
                                                          { "--scale", true }, { "--created-list", true } }, 1);
    double scale = 3.0;
    if (line.error.empty() && line.has ("--scale")
        && ! (vgk::cli::parseNumber (line.value ("--scale"), scale) && scale >= 0.25 && scale <= 40.0))
        line.error = "--scale needs a number from 0.25 to 40";
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_install_content", usage); code >= 0)
        return code;

    const auto documents = vgk::platform::getUserDocumentsFolder();
    if (documents.isEmpty())
    {
        std::cerr << "vgk_install_content: there is no Documents folder (set VGK_DOCUMENTS_DIR)\n";
        return 1;
    }

    // A translations folder that is not there is a mistake of the caller: said before anything is written.
    if (! line.positional.empty())
    {
        const auto source = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.positional[0]));
        if (! source.isDirectory())
        {
            std::cerr << "vgk_install_content: no translations folder " << source.getFullPathName() << "\n";
            return 1;
        }
    }

    const CreatedPaths created (juce::File (LocalAppInfo::getInstance().getMakerFolder()));
    const int result = install (line, juce::File (documents), scale);

    // Written whatever happened, so that what a failed run left can be removed too.
    if (line.has ("--created-list"))
    {
        const auto list = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.value ("--created-list")));
        const auto lines = created.lines();
        const auto text = (lines.isEmpty() ? juce::String() : lines.joinIntoString ("\n") + "\n").toStdString();
        if (juce::String why; ! vgk::xmlfile::writeBytesAtomically (list, text.data(), text.size(), &why))
        {
            std::cerr << "vgk_install_content: " << why << "\n";
            return 1;
        }
    }
    return result;
}
