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
#include "processor/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "vocabulary/VocabularyTables.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>

namespace
{
int usage()
{
    std::cerr << "usage: vgk_presets scan ROOT --kind K\n"
                 "       vgk_presets save --kind K NAME [--author A] [--category N] [--type T] [--set INDEX=VALUE]...\n"
                 "       vgk_presets load --kind K NAME [--show INDEX]...\n";
    return 2;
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
        return usage();

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (root).getFullPathName();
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
    {
        std::cerr << "save and load take the instrument (0) and effect (1-4) kinds\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    Vgk2AudioProcessor instrument;
    instrument.waitForLoader();
    auto& library = *instrument.getPresetManagers().forKind (kind);
    const auto path = presetPathOf (library, name);

    if (! save)
    {
        if (! library.loadPresetFile (path))
        {
            std::cerr << "could not load " << path << "\n";
            return 1;
        }
        std::cout << "loaded " << path << " (" << library.getCurrentPresetName() << ")\n";
        printValues (instrument, kind, shown);
        return 0;
    }

    for (const auto& setting : settings)
    {
        const int index = setting.upToFirstOccurrenceOf ("=", false, false).getIntValue();
        const float value = setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        if (! setting.containsChar ('=') || instrument.getParameterList().getParameter (index) == nullptr)
        {
            std::cerr << "not a parameter setting: " << setting << "\n";
            return 2;
        }
        instrument.setParameterNotifying (index, value, false);
    }

    const auto author = options.getValue ("author", library.getUserName());
    const int category = options.getValue ("category", "0").getIntValue();
    bool saved = false;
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
        std::cerr << "could not save " << path << "\n";
        return 1;
    }
    std::cout << "saved " << path << "\n";
    printValues (instrument, kind, shown);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args.size() < 2)
        return usage();

    const auto command = args[0];
    int kind = -1;
    juce::String positional;
    juce::StringPairArray options;
    juce::StringArray settings;
    juce::Array<int> shown;

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--kind" && hasValue)            kind = args[++i].getIntValue();
        else if (a == "--set" && hasValue)        settings.add (args[++i]);
        else if (a == "--show" && hasValue)       shown.add (args[++i].getIntValue());
        else if (a.startsWith ("--") && hasValue) options.set (a.substring (2), args[++i]);
        else if (positional.isEmpty() && ! a.startsWith ("--")) positional = a;
        else return usage();
    }

    if (positional.isEmpty() || kind < 0)
        return usage();

    if (command == "scan")
    {
        juce::ScopedJuceInitialiser_GUI framework;
        return scan (positional, kind);
    }
    if (command == "save" || command == "load")
        return saveOrLoad (command == "save", kind, positional, options, settings, shown);
    return usage();
}
