// Loading preset files into their owners, stepping through the list, the saves of every
// kind and bringing a written file into the tree.

#include "presets/VTPresetManager.h"

#include "presets/PresetPaths.h"
#include "presets/PresetTables.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/SafeXml.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>

using namespace vgk::presets;

namespace
{
juce::String musicStyleAt (int index)
{
    // Clamps rather than rejects: -1 gives the first name and an index past the end gives the
    // last. The table must hold at least one name.
    return musicStyleNames[(size_t) juce::jlimit (0, (int) musicStyleNames.size() - 1, index)];
}
} // namespace

//==============================================================================
bool VTPresetManager::loadPresetFile (const juce::String& path)
{
    if (kind == PresetKind::instrument)
    {
        if (! loadInstrumentStateFile (path))
            return false;
    }
    else if (PresetKind::isEffect (kind))
    {
        // Relative paths are refused before the host sees them; a juce::File needs an absolute
        // path.
        if (! juce::File::isAbsolutePath (path) || ! host.loadEffectPreset (path, kind))
            return false;
    }
    else
    {
        // Chord banks, patterns and riffs load through their windows, tunings through the
        // sample-tune bar.
        return false;
    }

    // Selection comes after the owner has accepted the file, so a refusal leaves it untouched. A
    // file that is not in the list still counts as loaded, but the selection then stays where it
    // was.
    selectPresetByPath (path, true);
    return true;
}

bool VTPresetManager::loadInstrumentStateFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    SafeXmlLimits limits;
    limits.maxBytes = (size_t) maximumStateFileBytes;
    const auto parsed = readSafeXmlFile (juce::File (path), limits);
    // The root tag is checked first so that well-formed XML of another kind never reaches the
    // host.
    if (! parsed || ! parsed.root->hasTagName (stateRootTag))
        return false;

    // The host gets a reference into a local result that is destroyed on return, so it must copy
    // whatever it wants to keep.
    return host.restoreState (*parsed.root);
}

bool VTPresetManager::loadPreviousPreset() { return loadNeighbour (-1); }
bool VTPresetManager::loadNextPreset()     { return loadNeighbour (1); }

// With three entries, current index 2 and direction 1, the order tried is 0, 1, 2: the current
// entry comes last. Kinds that loadPresetFile refuses outright make this return false after one
// round.
bool VTPresetManager::loadNeighbour (int direction)
{
    const int size = (int) presets.size();
    int index = currentIndex;

    for (int tries = 0; tries < size; ++tries)
    {
        // Steps from the local index, because currentIndex does not move when a load fails and the
        // same broken entry would be tried again.
        index = neighbourIndex (index, direction);

        // A copy: the entry's list may change while its file loads.
        const auto path = presets[(size_t) index].path;
        if (path.isNotEmpty() && isSupportedFile (path) && loadPresetFile (path))
            return true;
    }

    return false;
}

//==============================================================================
bool VTPresetManager::prepareSaveTarget (const juce::String& path) const
{
    if (! juce::File::isAbsolutePath (path) || fileNameWithoutExtension (path).isEmpty())
        return false;

    const juce::File file (path);
    // A missing folder is created here, before the preset is written, so it remains on disk if the
    // save fails later.
    return ! file.isDirectory() && file.getParentDirectory().createDirectory().wasOk();
}

bool VTPresetManager::finishSave (const juce::String& path)
{
    // The entry must be in the list before it can be selected by path, so this order matters:
    // listeners hear of the list change first, then "0". A file outside the root gets no entry and
    // the selection stays, yet the save still succeeds.
    addSavedFile (path);
    selectPresetByPath (path, true);
    return true;
}

bool VTPresetManager::saveInstrumentPreset (const juce::String& path, const juce::String& author,
                                            const juce::String& library, const juce::String& type,
                                            const juce::String& category)
{
    if (kind != PresetKind::instrument || ! prepareSaveTarget (path))
        return false;

    auto xml = host.createStateXml();
    if (xml == nullptr)
        return false;

    // A file that is replaced keeps its rating.
    const juce::File file (path);
    int rating = 0;
    // The old rating has to be read before the write below replaces the file. A start tag that
    // cannot be read leaves 0, and a negative rating is raised to 0.
    if (file.existsAsFile())
        if (const auto tag = readSafeXmlStartTag (file, (size_t) maximumMetadataBytes))
            rating = juce::jmax (0, leadingInteger (tag.root->getStringAttribute ("Rating"), 0));

    xml->setAttribute ("Author", author);
    xml->setAttribute ("Category", category);
    xml->setAttribute ("Type", type);
    xml->setAttribute ("Lib", library);
    xml->setAttribute ("Rating", (double) rating);

    // The framework's default text form, every byte checked before it replaces the file.
    if (! vgk::xmlfile::writeAtomically (*xml, file))
        return false;

    return finishSave (path);
}

bool VTPresetManager::saveEffectPreset (const juce::String& path, const juce::String& author, int categoryIndex)
{
    // The conditions run left to right, so the host writes nothing until the kind and the target
    // folder have passed. Unlike the saves below, this one hands over the style's name, not its
    // index.
    if (! PresetKind::isEffect (kind) || ! prepareSaveTarget (path)
        || ! host.saveEffectPreset (path, kind, author, musicStyleAt (categoryIndex)))
        return false;

    return finishSave (path);
}

bool VTPresetManager::saveRiff (const juce::String& path, const juce::String& author, int categoryIndex, int typeIndex)
{
    if (kind != PresetKind::riff || ! prepareSaveTarget (path))
        return false;

    // The host receives the name without its extension, while finishSave lists the path as given.
    // Both refer to the same file only when path carries the extension the host writes.
    RiffSaveRecord record { folderOfPath (path), fileNameWithoutExtension (path), author, categoryIndex, typeIndex };
    return host.saveRiff (record) && finishSave (path);
}

bool VTPresetManager::saveChordBank (const juce::String& path, const juce::String& author, int categoryIndex, int keyIndex)
{
    if (kind != PresetKind::chordBank || ! prepareSaveTarget (path))
        return false;

    ChordBankSaveRecord record { folderOfPath (path), fileNameWithoutExtension (path), author, categoryIndex, keyIndex };
    return host.saveChordBank (record) && finishSave (path);
}

bool VTPresetManager::saveStrumPattern (const juce::String& path, const juce::String& author, int categoryIndex,
                                        int timeSignatureIndex, int quantizeIndex, int bpm)
{
    if (kind != PresetKind::strumPattern || ! prepareSaveTarget (path))
        return false;

    // The values are matched to the record's fields by position, and the last four are all
    // integers, so a swapped pair would still compile.
    StrumPatternSaveRecord record { folderOfPath (path), fileNameWithoutExtension (path), author,
                                    categoryIndex, timeSignatureIndex, quantizeIndex, bpm };
    return host.saveStrumPattern (record) && finishSave (path);
}

//==============================================================================
void VTPresetManager::addSavedFile (const juce::String& path)
{
    if (! isSupportedFile (path))
        return;

    const auto folder = findOrCreateFolderNode (folderOfPath (path));
    // The new node was filled by scanning the disk, where the file already exists. Adding a record
    // here as well would list it twice, so "5:" stands in for "1:".
    if (folder.wasCreated)
    {
        rebuildPresetList();
        sendActionMessage ("5:" + folder.created->path);
        return;
    }

    if (folder.node == nullptr)
        return;   // written outside the root: not listed

    auto& node = *folder.node;
    // Only the file's own entry is read again: a case twin on a case-sensitive disk is
    // another file and gets an entry of its own.
    auto* entry = findFileEntry (node, fileNameWithoutExtension (path), getFileExtension(), path).second;
    // The lookup can fall back to an entry with the same name but a different path, hence the
    // exact comparison before its metadata is overwritten.
    if (entry != nullptr && entry->path == path)
    {
        readPresetMetadata (*entry, path);
        // The flat list holds copies of the records, so a change in the tree does not show there
        // until it is rebuilt.
        rebuildPresetList();
        sendActionMessage ("3:" + path);
        return;
    }

    PresetFileInfo record;
    readPresetFileInfo (record, path);
    // Growing or sorting this vector invalidates the entry pointer found above, which must not be
    // used from here on.
    node.files.push_back (std::move (record));
    std::stable_sort (node.files.begin(), node.files.end(),
                      [] (const PresetFileInfo& a, const PresetFileInfo& b) { return compareNames (a.name, b.name) < 0; });
    rebuildPresetList();
    sendActionMessage ("1:" + path);
}

// Walks down one path component at a time. For "a/b/c" where just "a" has a node, "b" is created
// and its scan picks up "c"; the result then has "c" as node and "b" as created.
VTPresetManager::FolderNodeResult VTPresetManager::findOrCreateFolderNode (const juce::String& folderPath)
{
    if (const auto found = findFolderNode (folderPath); found.node != nullptr)
        return { found.node, nullptr, false };

    // The root itself was already found above, so an empty remainder leaves nothing to create.
    auto remaining = relativePath (folderPath, root.path);
    if (remaining.isEmpty())
        return {};

    auto* node = &root;
    for (;;)
    {
        const int slash = remaining.indexOfChar (separator());
        const auto name = slash < 0 ? remaining : remaining.substring (0, slash);
        if (name.isEmpty())
            return {};   // a doubled separator names no folder

        if (const auto sub = findSubfolder (*node, name); sub.node != nullptr)
        {
            if (slash < 0)
                return { sub.node, nullptr, false };
            node = sub.node;
            remaining = remaining.substring (slash + 1);
            continue;
        }

        // The first missing level is created; the scan reads the folders below it.
        auto created = std::make_unique<PresetFolderNode>();
        // This raw pointer stays valid through the push and the sort, since both move the owning
        // unique_ptr and not the node.
        auto* createdNode = created.get();
        created->parent = node;
        node->subfolders.push_back (std::move (created));
        scanFolder (*createdNode, childPath (node->path, name), false);
        // findSubfolder searches by bisection, so the name order must be restored before the
        // lookup in the return statement.
        std::stable_sort (node->subfolders.begin(), node->subfolders.end(),
                          [] (const std::unique_ptr<PresetFolderNode>& a, const std::unique_ptr<PresetFolderNode>& b)
                          { return compareNames (a->name, b->name) < 0; });

        // The node can be null although a folder was created, when the scan's limits left out the
        // deeper levels. Callers should therefore test wasCreated before node.
        return { findFolderNode (folderPath).node, createdNode, true };
    }
}
