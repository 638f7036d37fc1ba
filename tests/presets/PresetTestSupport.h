/*
 * Lets a test run a preset library against memory and a throwaway folder. TempTree puts fixture
 * files on disk, makeLibrary stores a folder path in the FakePresetHost's settings and builds a
 * VTPresetManager over that host, and the host then answers from its map and flags. Lay out the
 * fixtures before makeLibrary, because the library can be listed straight after it is built; files
 * added later need a rescan. MessageLog listens to the manager, and listedNames reads back what it
 * found.
 */
#pragma once

#include "presets/VTPresetHost.h"
#include "presets/VTPresetManager.h"

#include "support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace vgk::test
{
/** Records a library's action messages. */
struct MessageLog final : juce::ActionListener
{
    explicit MessageLog (VTPresetManager& m) : manager (m) { manager.addActionListener (this); }
    ~MessageLog() override { manager.removeActionListener (this); }

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    /** Runs the message loop briefly, then hands over and forgets what arrived. */
    juce::StringArray take()
    {
        // Action messages are posted to the message queue rather than delivered inside the sending
        // call, so the loop must run before the array is read.
        pumpMessages (5);
        auto result = messages;
        messages.clear();
        return result;
    }

    // Used again in the destructor to unregister, so the manager must outlive the log.
    VTPresetManager& manager;
    juce::StringArray messages;
};

/** A temporary folder with helpers to lay out fixture files. Deleted with the object. */
struct TempTree
{
    // createTempFile only picks an unused name in the system's temporary folder; nothing is on
    // disk until createDirectory runs.
    TempTree() : root (juce::File::createTempFile ("vgk_presets"))
    {
        root.createDirectory();
    }
    ~TempTree() { root.deleteRecursively(); }

    juce::String path (const juce::String& relative = {}) const
    {
        return relative.isEmpty() ? root.getFullPathName() : root.getChildFile (relative).getFullPathName();
    }

    juce::String write (const juce::String& relative, const juce::String& text) const
    {
        const auto file = root.getChildFile (relative);
        // Parents are made first, so a nested path such as "a/b.vgkstate" needs no earlier call to
        // folder().
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file.getFullPathName();
    }

    juce::String folder (const juce::String& relative) const
    {
        root.getChildFile (relative).createDirectory();
        return path (relative);
    }

    juce::File root;
};

/** A host that answers from memory and writes small stand-in files: settings in a map, a
    state document with a "DBName", effect, chord-bank, pattern and riff files with their
    metadata. It records what it was asked. */
struct FakePresetHost final : VTPresetHost
{
    explicit FakePresetHost (const juce::String& contentRoot = {})
    {
        folders.contentRoot = contentRoot;
        folders.presetFolder = contentRoot + "/VGK/Presets4";
        folders.tuneFolder = contentRoot + "/VGK/Tune";
        folders.riffFolder = contentRoot + "/Riff4/Guitar4";
        folders.strumPatternFolder = contentRoot + "/Strum Patterns";
        folders.chordBankFolder = contentRoot + "/Chord Banks";
    }

    juce::String getProductCode() const override { return "VGK"; }
    PresetContentFolders getContentFolders() const override { return folders; }

    juce::String readSetting (const juce::String& key) const override
    {
        // This check comes before the map, so with settingsFileExists false even a stored key
        // answers "FileNotFound"; "KeyNotFound" means the file is there but the key is not.
        if (! settingsFileExists)
            return "FileNotFound";
        const auto found = settings.find (key);
        return found == settings.end() ? juce::String ("KeyNotFound") : found->second;
    }

    void writeSetting (const juce::String& key, const juce::String& value) override { settings[key] = value; }

    std::unique_ptr<juce::XmlElement> createStateXml() override
    {
        if (! canCreateState)
            return nullptr;
        auto xml = std::make_unique<juce::XmlElement> ("VQG_STATE");
        xml->setAttribute ("Name", stateName);
        // Root tag and DBName match the text from stateText, so saved documents and written
        // fixtures have the same shape.
        xml->createNewChildElement ("DBName")->setAttribute ("Value", "VGKFg");
        return xml;
    }

    bool restoreState (const juce::XmlElement& document) override
    {
        // Recorded before the answer is given, so a refused restore still shows up in the list;
        // loadEffectPreset works the same way.
        restored.push_back (document.getStringAttribute ("Name"));
        return acceptRestore;
    }

    bool loadEffectPreset (const juce::String& path, int kind) override
    {
        effectLoads.push_back ({ path, kind });
        return acceptEffectLoad;
    }

    bool saveEffectPreset (const juce::String& path, int kind, const juce::String& author, const juce::String& category) override
    {
        juce::XmlElement root ("Compressor");
        root.setAttribute ("Author", author);
        root.setAttribute ("Category", category);
        root.setAttribute ("Kind", kind);
        // With canWrite false, && stops before writeTo, so the save fails without touching the
        // disk.
        return canWrite && root.writeTo (juce::File (path));
    }

    bool saveChordBank (const ChordBankSaveRecord& r) override
    {
        // Kept even when the write is then refused, so a test can inspect the request in both
        // cases; the pattern and riff saves do likewise.
        chordBank = r;
        juce::XmlElement root ("Chords");
        root.setAttribute ("Author", r.author);
        // Index 0 gives "C" and every other index "D", so 1 and 5 look alike in the file;
        // chordBank holds the exact index.
        root.setAttribute ("Key", r.keyIndex == 0 ? "C" : "D");
        // The extension is added here, so r.name comes without one: "Mine" becomes Mine.chords in
        // r.folder.
        return canWrite && root.writeTo (juce::File (r.folder).getChildFile (r.name + ".chords"));
    }

    bool saveStrumPattern (const StrumPatternSaveRecord& r) override
    {
        pattern = r;
        juce::XmlElement root ("Pattern");
        root.setAttribute ("Author", r.author);
        root.setAttribute ("BPM", r.bpm);
        return canWrite && root.writeTo (juce::File (r.folder).getChildFile (r.name + ".strumseq"));
    }

    bool saveRiff (const RiffSaveRecord& r) override
    {
        riff = r;
        juce::XmlElement root ("Riff");
        root.setAttribute ("Author", r.author);
        return canWrite && root.writeTo (juce::File (r.folder).getChildFile (r.name + ".griff"));
    }

    PresetContentFolders folders;
    std::map<juce::String, juce::String> settings;
    bool settingsFileExists = true;
    // Each flag makes its operation fail when cleared; canWrite covers all four save calls.
    bool canCreateState = true, acceptRestore = true, acceptEffectLoad = true, canWrite = true;
    juce::String stateName { "State" };
    std::vector<juce::String> restored;
    std::vector<std::pair<juce::String, int>> effectLoads;
    // These three records hold only the latest save, while the vectors above grow with each call.
    ChordBankSaveRecord chordBank;
    StrumPatternSaveRecord pattern;
    RiffSaveRecord riff;
};

/** A library of one kind whose root folder is `root` (through the settings). */
inline std::unique_ptr<VTPresetManager> makeLibrary (FakePresetHost& host, const juce::String& root,
                                                     int kind, const juce::String& extensionList)
{
    // Only these kinds can be built: at() throws std::out_of_range for another, such as 2.
    static const std::map<int, juce::String> keys { { 0, "GlobalPath" }, { 1, "CompPath" }, { 7, "ChordPath" },
                                                    { 8, "PatternPath" }, { 9, "RiffPath" } };
    // Must be set before the manager is built, which finds its root through this setting. A second
    // call for the same kind on one host replaces the path.
    host.settings[keys.at (kind)] = root;
    return std::make_unique<VTPresetManager> (host, "Me", "Library", extensionList, kind);
}

/** A string array of juce::String items (literals and built texts mixed). */
inline juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray result;
    for (const auto& item : items)
        result.add (item);
    return result;
}

/** Names of the flat list, in order. */
inline juce::StringArray listedNames (const VTPresetManager& m)
{
    juce::StringArray names;
    for (const auto& p : m.getPresets())
        names.add (p.name);
    return names;
}

/** An instrument preset document's text with the given root attributes. */
inline juce::String stateText (const juce::String& attributes)
{
    // The attributes are pasted in unescaped, so pass them quoted and XML-ready: Name="Mine" gives
    // <VQG_STATE Name="Mine">.
    return "<?xml version=\"1.0\"?>\n<VQG_STATE " + attributes + "><DBName Value=\"VGKFg\"/></VQG_STATE>\n";
}
} // namespace vgk::test
