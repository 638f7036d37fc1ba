// vgk_presets: the preset libraries from the command line.
//
//   vgk_presets scan ROOT --kind K
//       Lists the library of kind K (0 instrument, 1 compressor, 2 echo, 3 equaliser,
//       4 reverb, 6 sample tune, 7 chord bank, 8 strum pattern, 9 riff) rooted at ROOT:
//       its folder tree, then the flat list with each file's metadata.
//   vgk_presets save --kind K NAME [--author A] [--category N] [--type T] [--set INDEX=VALUE]...
//       Instrument (0) and effect (1-4) presets: an instance of the instrument takes the
//       --set parameter values and saves them as NAME (a name in the kind's folder, or a full
//       path) through its library.
//   vgk_presets load --kind K NAME [--show INDEX]...
//       Loads NAME into an instance of the instrument and prints the values of the kind's
//       parameters (the effect's section, or the --show indices).
//
// save and load work in the Documents folder of VGK_DOCUMENTS_DIR (or the user's own).

#include "fx/VTFxModuleV1.h"
#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "platform/AtomicFileWriter.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "platform/UserDocumentsFolder.h"
#include "tools/common/CommandLine.h"
#include "vocabulary/VocabularyTables.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>

namespace
{
constexpr const char* usage =
    "usage: vgk_presets scan ROOT --kind K\n"
    "       vgk_presets save --kind K NAME [--author A] [--category N] [--type T] [--set INDEX=VALUE]...\n"
    "       vgk_presets load --kind K NAME [--show INDEX]...\n"
    "\n"
    "scan lists the preset library of kind K (0 instrument, 1 compressor, 2 echo, 3 equaliser,\n"
    "4 reverb, 6 sample tune, 7 chord bank, 8 strum pattern, 9 riff) rooted at ROOT. save and\n"
    "load write and read instrument (0) and effect (1-4) presets in the Documents folder\n"
    "(VGK_DOCUMENTS_DIR, else the user's own), which must exist.\n"
    "  -h, --help   print this help\n";

int mistake (const juce::String& what)
{
    std::cerr << "vgk_presets: " << what << "\n" << usage;
    return 2;
}

int failure (const juce::String& what)
{
    std::cerr << "vgk_presets: " << what << "\n";
    return 1;
}

/** A host that lists one folder: its settings name ROOT for every kind, and it owns no
    content (nothing loads or saves through it). */
struct ListingHost final : VTFolderPresetHost
{
    explicit ListingHost (juce::String folder)
        : VTFolderPresetHost (std::move (folder), LocalAppInfo::getInstance().getProductCode()) {}
};

std::optional<PresetKindInfo> kindInfo (int kind, const juce::String& productCode)
{
    if (kind == PresetKind::sampleTune)
        return PresetKindInfo { kind, "Samples", "*." + juce::String (LocalAppInfo::getInstance().getPartId (0)) };

    auto info = presetKindInfo (kind, productCode);
    if (info.kind < 0 || kind == PresetKind::amp)
        return std::nullopt;
    return info;
}

void printTree (const PresetFolderNode& node, int depth)
{
    std::cout << juce::String::repeatedString ("  ", depth + 1) << node.name << "/  (" << (int) node.files.size()
              << (node.files.size() == 1 ? " file)\n" : " files)\n");
    for (const auto& sub : node.subfolders)
        printTree (*sub, depth + 1);
}

juce::String describe (const PresetFileInfo& p)
{
    juce::StringArray parts;
    const auto add = [&parts] (const char* label, const juce::String& value)
    {
        if (value.isNotEmpty())
            parts.add (juce::String (label) + " \"" + value + "\"");
    };
    add ("author", p.author);
    add ("category", p.category);
    add ("type", p.type);
    add ("library", p.library);
    add ("key", p.key);
    add ("time", p.timeSignature);
    add ("quantize", p.quantize);
    add ("chord", p.chord);
    add ("instrument", p.instrumentCode);
    if (p.tempo != 0)
        parts.add ("tempo " + juce::String (p.tempo));
    if (p.measures != 0)
        parts.add ("measures " + juce::String (p.measures));
    parts.add ("rating " + juce::String ((int) p.rating));
    parts.add ("modified " + juce::Time (p.lastModified).toISO8601 (true));
    return parts.joinIntoString ("  ");
}

int scan (const juce::String& root, int kind)
{
    const auto info = kindInfo (kind, LocalAppInfo::getInstance().getProductCode());
    if (! info)
        return mistake ("no preset kind " + juce::String (kind));

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (root).getFullPathName();
    if (! juce::File (folder).isDirectory())
        return failure ("no folder " + folder);
    ListingHost host (folder);
    VTPresetManager library (host, {}, info->displayName, info->extensionList, kind);

    std::cout << "Library \"" << library.getName() << "\" (kind " << kind << ", " << info->extensionList
              << ") at " << library.getRootPath() << "\n\nFolders:\n";
    printTree (library.getRoot(), 0);

    const auto& presets = library.getPresets();
    std::cout << "\nFiles (" << (int) presets.size() << "):\n";
    for (size_t i = 0; i < presets.size(); ++i)
        std::cout << juce::String ((int) i).paddedLeft (' ', 5) << "  " << library.getRelativePath (presets[i].path)
                  << (library.isSupportedFile (presets[i].path) ? "" : "  (not this kind)") << "\n       "
                  << describe (presets[i]) << "\n";

    if (library.wasLastScanLimited())
        std::cout << "\nThe scan was limited (depth, entry count or a folder leading back up).\n";
    return 0;
}

/** NAME in the library's folder (with its extension), or NAME itself when it is a path. */
juce::String presetPathOf (const VTPresetManager& library, const juce::String& name)
{
    if (juce::File::isAbsolutePath (name))
        return name;
    if (name.containsChar ('/'))
        return juce::File::getCurrentWorkingDirectory().getChildFile (name).getFullPathName();
    const auto file = name.endsWithIgnoreCase ("." + library.getFileExtension()) ? name
                                                                                  : name + "." + library.getFileExtension();
    return library.getRootPath() + "/" + file;
}

void printValues (Vgk2AudioProcessor& instrument, int kind, const juce::Array<int>& shown)
{
    auto& list = instrument.getParameterList();
    juce::Array<int> indices (shown);
    if (indices.isEmpty() && PresetKind::isEffect (kind))
        for (int i = VTFxModuleV1::presetSectionRange (kind).first; i <= VTFxModuleV1::presetSectionRange (kind).second; ++i)
            indices.add (i);

    for (int index : indices)
        if (auto* parameter = list.getParameter (index))
            std::cout << juce::String (index).paddedLeft (' ', 5) << "  " << parameter->id << " = "
                      << list.getParameterValue (index) << "\n";
}

int saveOrLoad (bool save, int kind, const juce::String& name, const juce::StringPairArray& options,
                const juce::StringArray& settings, const juce::Array<int>& shown)
{
    if (kind < PresetKind::instrument || kind > PresetKind::reverb)
        return mistake ("save and load take the instrument (0) and effect (1-4) kinds");

    // The tool writes into an existing Documents folder; it never makes one up.
    const juce::File documents (vgk::platform::getUserDocumentsFolder());
    if (! documents.isDirectory())
        return failure ("there is no Documents folder " + documents.getFullPathName()
                        + " (VGK_DOCUMENTS_DIR names it, else the user's own)");

    juce::ScopedJuceInitialiser_GUI framework;
    Vgk2AudioProcessor instrument;
    instrument.waitForLoader();
    auto& library = *instrument.getPresetManagers().forKind (kind);
    const auto path = presetPathOf (library, name);

    if (! save)
    {
        if (! library.loadPresetFile (path))
            return failure ("could not load " + path);
        // An instrument preset loads its library on the instrument's own thread, which may
        // report on standard output: the values are printed once it is done, never among its lines.
        instrument.waitForLoader();
        std::cout << "loaded " << path << " (" << library.getCurrentPresetName() << ")\n";
        printValues (instrument, kind, shown);
        return 0;
    }

    for (const auto& setting : settings)
    {
        const int index = setting.upToFirstOccurrenceOf ("=", false, false).getIntValue();
        const float value = setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        if (! setting.containsChar ('=') || instrument.getParameterList().getParameter (index) == nullptr)
            return mistake ("not a parameter setting: " + setting);
        instrument.setParameterNotifying (index, value, false);
    }

    const auto author = options.getValue ("author", library.getUserName());
    const int category = options.getValue ("category", "0").getIntValue();
    bool saved = false;
    vgk::xmlfile::clearLastWriteError();
    if (kind == PresetKind::instrument)
    {
        // The document carries the preset's name, as the save dialog gives it.
        library.setCurrentPresetName (juce::File (path).getFileNameWithoutExtension());
        const auto& info = LocalAppInfo::getInstance();
        saved = library.saveInstrumentPreset (path, author, libraryNameOfPart (instrument.getEngine().getName(), info.getProductCode()),
                                              options.getValue ("type", presetStyleNames()[0]),
                                              vocabLiteral (musicStyleNames, juce::jlimit (0, (int) musicStyleNames.size() - 1, category)));
    }
    else
    {
        saved = library.saveEffectPreset (path, author, category);
    }

    if (! saved)
    {
        // The writer's reason names the file; a save refused before any write has none.
        const auto why = vgk::xmlfile::lastWriteError();
        return failure ("could not save: " + (why.isNotEmpty() ? why : path));
    }
    std::cout << "saved " << path << "\n";
    printValues (instrument, kind, shown);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    auto line = vgk::cli::parseCommandLine (argc, argv, { { "--kind", true }, { "--author", true }, { "--category", true },
                                                          { "--type", true }, { "--set", true }, { "--show", true } }, 2);
    if (line.error.empty() && ! line.helpRequested)
    {
        const juce::String command = line.positional.empty() ? std::string() : line.positional[0];
        double number = 0.0;
        if (command != "scan" && command != "save" && command != "load")
            line.error = line.positional.empty() ? "scan, save or load?" : "unknown command " + line.positional[0];
        else if (line.positional.size() < 2)
            line.error = command == "scan" ? "scan needs the library's ROOT folder" : (command + " needs a preset NAME").toStdString();
        else if (! line.has ("--kind"))
            line.error = "--kind is missing";
        else if (! vgk::cli::parseNumber (line.value ("--kind"), number) || number < 0 || number != (int) number)
            line.error = "--kind needs a whole number";
        for (const auto& shown : line.all ("--show"))
            if (line.error.empty() && ! vgk::cli::parseNumber (shown, number))
                line.error = "--show needs a parameter index";
        if (line.error.empty() && command == "scan" && line.values.size() > 1)
            line.error = "scan takes only --kind";
    }
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_presets", usage); code >= 0)
        return code;

    const auto command = juce::String (line.positional[0]);
    const auto positional = juce::String::fromUTF8 (line.positional[1].c_str());
    const int kind = juce::String (line.value ("--kind")).getIntValue();

    if (command == "scan")
    {
        juce::ScopedJuceInitialiser_GUI framework;
        return scan (positional, kind);
    }

    juce::StringPairArray options;
    for (const char* name : { "author", "category", "type" })
        if (line.has (std::string ("--") + name))
            options.set (name, juce::String::fromUTF8 (line.value (std::string ("--") + name).c_str()));
    juce::StringArray settings;
    for (const auto& setting : line.all ("--set"))
        settings.add (juce::String::fromUTF8 (setting.c_str()));
    juce::Array<int> shown;
    for (const auto& index : line.all ("--show"))
        shown.add (juce::String (index).getIntValue());
    return saveOrLoad (command == "save", kind, positional, options, settings, shown);
}
