#pragma once

#include "presets/PresetFileInfo.h"
#include "presets/PresetImport.h"
#include "presets/VTPresetHost.h"
#include "vocabulary/SafeXml.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

/** The preset library of one kind (instrument presets, one effect, a sample tuning, chord
    banks, strum patterns, riffs, amps): the tree of the kind's folder on disk, a flat list
    with one record per file, and the current preset.

    Every preset user interface stands on it: tables and folder trees read the tree and the
    flat list, the preset bars step and load through it, the save dialogs save through it,
    and drops onto a folder are imported through it. It tells its listeners what changed
    with action messages, delivered asynchronously on the message thread:

        "0"            the current preset changed (selection; never carries the index)
        "1:" + path    a saved file was added to an existing folder node
        "3:" + path    the metadata of a listed file was read again after a save
        "4:" + folder  files were moved into or out of that folder (import)
        "5:" + folder  a folder node was created for a saved file

    The library holds no preset content: loading hands a file to its owner through
    VTPresetHost (the instrument state, the effects module), saving asks the owner to
    write one, then the library updates its list and selection.

    The flat list is the depth-first concatenation of the tree (a folder's files, then each
    sub-folder's files and sub-folders, in name order), so an index is valid only until the
    next rebuild. Files of every extension are listed; the extensions decide what may be
    saved, loaded and dropped.

    Scans are bounded: folders deeper than maximumScanDepth below the root, entries beyond
    maximumScanEntries per scan, and a folder whose real path is already on the way down (a
    link loop) are left out, with one line on standard output. Metadata comes from the root
    element's start tag within the first maximumMetadataBytes of a file.

    Threads: message thread only (construction during the plug-in's, the editor and its
    browsers). No lock of its own; nothing here may run on the audio thread.
*/
class VTPresetManager : public juce::ActionBroadcaster
{
public:
    static constexpr int maximumScanDepth = 16;
    static constexpr int maximumScanEntries = 20000;
    static constexpr int maximumMetadataBytes = 64 * 1024;
    /** The largest instrument preset that is read (the state chunk's limit). */
    static constexpr int maximumStateFileBytes = 64 * 1024 * 1024;
    static constexpr const char* stateRootTag = "VQG_STATE";

    /** Splits the extension list at ";" (each piece's text after its first "."), resolves
        and scans the root folder and fills the current record's defaults. */
    VTPresetManager (VTPresetHost& host, const juce::String& userName, const juce::String& displayName,
                     const juce::String& extensionList, int kind);
    ~VTPresetManager() override;

    //==============================================================================
    // Folders and scanning.

    /** The folder of the kind's settings key, or the kind's default when the settings hold
        none ("FileNotFound", "KeyNotFound", empty). The amp kind has no default: without a
        stored folder its root is empty and so is its list. */
    juce::String resolveRootFolder() const;

    /** Stores path under the kind's settings key, then scans it. No message. */
    void setRootFolder (const juce::String& path);

    /** Scans path as the root and rebuilds the flat list (nothing for an empty path). The
        current index is left as it is. */
    void scanRootFolder (const juce::String& path);

    /** Scans the root again and selects the current entry's path again (no message); the
        old index stays when that path is gone. */
    void rescan();

    /** Reads a folder into node: its files and, unless filesOnly, its sub-folders and
        theirs. A path that is no folder gives an empty node. */
    void scanFolder (PresetFolderNode& node, const juce::String& path, bool filesOnly);

    /** The flat list again from the tree. */
    void rebuildPresetList();

    /** path, the name without extension, then readPresetMetadata. */
    void readPresetFileInfo (PresetFileInfo& record, const juce::String& path) const;

    /** lastModified from the disk, then the metadata of the start tag; a file that cannot be
        read as XML changes nothing but the time. */
    void readPresetMetadata (PresetFileInfo& record, const juce::String& path) const;

    /** True when the last scan left something out (depth, entry count or a link loop). */
    bool wasLastScanLimited() const noexcept { return lastScanLimited; }

    //==============================================================================
    // The current preset and stepping.

    /** A copy of the flat-list entry at the current index; a fresh record outside the list. */
    PresetFileInfo getCurrentPresetInfo() const;

    /** The record of the current preset (its defaults until something is selected). */
    const PresetFileInfo& getCurrentRecord() const noexcept { return current; }

    int getCurrentIndex() const noexcept { return currentIndex; }

    /** Nothing for a negative or the current index. Otherwise the index becomes current;
        inside the list the entry's name, path, author and category (and type for the
        instrument kind) are copied into the current record and "0" is sent. */
    void setCurrentPresetIndex (int index);

    /** Selects the entry whose path equals path ignoring case (the first of case twins);
        nothing when there is none. Sends "0" when notify, even for the current entry. */
    void selectPresetByPath (const juce::String& path, bool notify);

    /** The neighbours of the current entry, wrapping round; a fresh record, or (-1, empty)
        on an empty list. The selection does not change. */
    PresetFileInfo getPreviousPresetInfo() const;
    PresetFileInfo getNextPresetInfo() const;
    std::pair<int, juce::String> getPreviousPresetPath() const;
    std::pair<int, juce::String> getNextPresetPath() const;

    juce::String getCurrentPresetName() const { return current.name; }
    void setCurrentPresetName (const juce::String& name) { current.name = name; }
    void setCurrentAuthor (const juce::String& author) { current.author = author; }
    /** The author goes back to the default author (the user name). */
    void resetCurrentAuthor() { current.author = userName; }

    //==============================================================================
    // Lookups.

    /** True without extensions, or when the path's extension (after a "." that follows the
        last separator) is one of them, ignoring case. */
    bool isSupportedFile (const juce::String& path) const;

    /** Not empty, not an existing folder, not missing, and supported. */
    bool isPresetFile (const juce::String& path) const;

    /** True at the first path of a drag that is a preset file (folders are skipped). */
    bool isInterestedInDragSource (const juce::StringArray& paths) const { return containsPresetFile (paths); }
    bool containsPresetFile (const juce::StringArray& paths) const;

    struct FolderLookup
    {
        int index = -1;                      ///< position among its siblings (0 for the root)
        PresetFolderNode* node = nullptr;    ///< null when not found
    };

    /** The node of a folder path: the root for the root path (ignoring case), else the node
        found by the path relative to the root. */
    FolderLookup findFolderNode (const juce::String& path);

    /** The node named by a relative path ("a/b/c") below node. */
    FolderLookup findFolderNodeByRelativePath (PresetFolderNode& node, const juce::String& relative);

    /** Binary search of node's sub-folders by name, ignoring case (the first of twins). */
    static FolderLookup findSubfolder (PresetFolderNode& node, const juce::String& name);

    /** A copy of the files of a folder's node; empty when the folder has no node. */
    std::vector<PresetFileInfo> getFolderPresets (const juce::String& path);

    /** The path without the root path and its separator. */
    juce::String getRelativePath (const juce::String& path) const;

    //==============================================================================
    // Loading and saving. Every save returns true only when the file was written, and only
    // then are the list and selection changed; the folder of the file is created when
    // missing. A save does not ask before replacing a file: the dialogs do.

    /** Instrument kind: the file's state document (at most maximumStateFileBytes, root
        "VQG_STATE") is restored; effect kinds: the effects module loads the file. Then the
        file is selected with "0". Other kinds, and any refusal: false, nothing changes. */
    bool loadPresetFile (const juce::String& path);

    /** Loads the neighbour of the current entry (wrapping round); an entry that does not
        load is stepped over, so one broken file does not block the way. False on an empty
        list or when no entry loads. */
    bool loadPreviousPreset();
    bool loadNextPreset();

    /** Restores an instrument preset file's state without touching the list or selection. */
    bool loadInstrumentStateFile (const juce::String& path);

    /** The state document with "Author", "Category", "Type", "Lib" and "Rating" (the rating of
        the file it replaces, 0 for a new one) added to its root, written atomically. */
    bool saveInstrumentPreset (const juce::String& path, const juce::String& author, const juce::String& library,
                               const juce::String& type, const juce::String& category);

    /** Effect kinds: the effects module writes the file with the music style at categoryIndex. */
    bool saveEffectPreset (const juce::String& path, const juce::String& author, int categoryIndex);

    /** Riff, chord-bank and strum-pattern kinds: the owner takes folder and name of path
        (which should carry the kind's extension) and the values, and writes the file. */
    bool saveRiff (const juce::String& path, const juce::String& author, int categoryIndex, int typeIndex);
    bool saveChordBank (const juce::String& path, const juce::String& author, int categoryIndex, int keyIndex);
    bool saveStrumPattern (const juce::String& path, const juce::String& author, int categoryIndex,
                           int timeSignatureIndex, int quantizeIndex, int bpm);

    /** Brings one written file into the tree and list: "5:" when a folder node had to be
        created, "1:" for a new entry, "3:" when an entry was read again. Nothing for an
        unsupported file or one outside the root. */
    void addSavedFile (const juce::String& path);

    struct FolderNodeResult
    {
        PresetFolderNode* node = nullptr;      ///< the folder's node, null outside the root
        PresetFolderNode* created = nullptr;   ///< the node that was created (one level)
        bool wasCreated = false;
    };

    /** The node of a folder inside the root, creating (and scanning) the first missing one. */
    FolderNodeResult findOrCreateFolderNode (const juce::String& folderPath);

    /** The entry of a file (name without extension) in a node: among the entries of that
        name (ignoring case), the one whose path is exactly path when given, else the first
        whose extension is extension (ignoring case); (-1, null) when there is none. */
    static std::pair<int, PresetFileInfo*> findFileEntry (PresetFolderNode& node, const juce::String& name,
                                                          const juce::String& extension, const juce::String& path);
    /** The same with the library's first extension. */
    std::pair<int, PresetFileInfo*> findFileEntry (PresetFolderNode& node, const juce::String& name);

    //==============================================================================
    // Import of dropped files and folders (message thread; questions through the browser).

    /** Moves files into a folder: missing paths and folders are skipped; a file of the same
        name is replaced only when the user confirms; failures are reported. The folder's
        node is read again, the list rebuilt, then "4:" + destination and "4:" + each folder
        the files came from are sent (again after an answer that moved a file). */
    PresetImportReport importFiles (const juce::StringArray& paths, const juce::String& destinationFolder,
                                    const PresetImportQuestions& questions = {});

    /** Copies folders into a folder. Refused: a path ending in a separator (its target would
        be the destination itself), a folder dropped into itself or below itself, a target
        that is the folder itself. A clash with a file or folder of the same name asks (one
        question per path); without the question nothing is touched. A replaced folder is
        swapped only once the copy is complete. Each copied folder (also one copied after a
        later answer) is read into the tree at once: "5:" + the folder when its node is new,
        "4:" + the folder or its parent for contents that changed. */
    PresetImportReport importFolders (const juce::StringArray& paths, const juce::String& destinationFolder,
                                      const PresetImportQuestions& questions = {});

    /** Copies the files directly inside sourceFolder (not its sub-folders, no name starting
        with ".") into destinationFolder; a name already there gets the first free number
        before its extension ("x.chords" -> "x1.chords", "x2.chords", ...). */
    static PresetImportReport mergeFolderInto (const juce::String& sourceFolder, const juce::String& destinationFolder);

    /** Moves one file into a folder. Nothing for an empty or missing path, a folder, or a
        file already there; a clash is replaced only when replaceExisting. */
    static PresetImportReport moveFileIntoFolder (const juce::String& sourcePath, const juce::String& destinationFolder,
                                                  bool replaceExisting);

    /** The folders of the paths, each once, sorted (with letter case). */
    static juce::StringArray collectSourceFolders (const juce::StringArray& paths);

    //==============================================================================
    const juce::String& getName() const noexcept { return displayName; }
    int getKind() const noexcept { return kind; }
    const juce::StringArray& getExtensions() const noexcept { return extensions; }
    /** The first extension without its "." (the one saves use); empty when there is none. */
    juce::String getFileExtension() const { return extensions.isEmpty() ? juce::String() : extensions[0]; }
    const juce::String& getUserName() const noexcept { return userName; }
    void setUserName (const juce::String& name) { userName = name; }
    const PresetFolderNode& getRoot() const noexcept { return root; }
    const std::vector<PresetFileInfo>& getPresets() const noexcept { return presets; }
    const juce::String& getRootPath() const noexcept { return root.path; }

private:
    struct ScanBudget;
    void scanFolderWithin (PresetFolderNode& node, const juce::String& path, bool filesOnly, ScanBudget& budget, int depth);
    void scanFolderFilesWithin (PresetFolderNode& node, ScanBudget& budget);
    void scanFromNode (PresetFolderNode& node, const juce::String& path, bool filesOnly);
    void readMetadataFromStartTag (PresetFileInfo& record, const juce::String& path) const;
    void readMetadataFromStartTag (PresetFileInfo& record, const juce::String& path,
                                   const std::function<bool (size_t, std::string&)>& readFirstBytes) const;
    void applyMetadata (PresetFileInfo& record, const juce::String& path, const SafeXmlResult& parsed) const;
    void collectFolderFiles (const PresetFolderNode& node);
    void copyEntryIntoCurrent (const PresetFileInfo& entry);
    int neighbourIndex (int from, int direction) const;
    bool loadNeighbour (int direction);
    bool prepareSaveTarget (const juce::String& path) const;
    bool finishSave (const juce::String& path);
    void sendFolderMessages (const juce::String& destinationFolder, const juce::StringArray& paths);
    PresetImportReport importOneFolder (const juce::String& path, const juce::String& destinationFolder,
                                        const PresetImportQuestions& questions);
    void showImportedFolder (const juce::String& target);

    VTPresetHost& host;
    juce::String displayName;
    juce::String userName;
    juce::String productCode;
    int kind;
    int currentIndex = -1;
    PresetFileInfo current;
    PresetFolderNode root;
    juce::StringArray extensions;
    std::vector<PresetFileInfo> presets;
    bool lastScanLimited = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VTPresetManager)
    JUCE_DECLARE_NON_COPYABLE (VTPresetManager)
};
