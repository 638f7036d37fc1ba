// The preset library's folder tree, flat list, selection and lookups. Loading and saving
// are in VTPresetManagerFiles.cpp, imports in VTPresetManagerImport.cpp.

#include "presets/VTPresetManager.h"

#include "presets/PresetPaths.h"
#include "platform/FolderListing.h"
#include "presets/PresetTables.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/SafeXml.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

using namespace vgk::presets;

namespace
{
/** The folder's real path (links resolved); the path itself when it cannot be resolved. */
std::string realPathOf (const juce::String& path)
{
    // The error_code form reports a failure without throwing, so an unreadable folder falls back
    // to its written path and the scan goes on.
    std::error_code error;
    const auto real = std::filesystem::canonical (std::filesystem::path (path.toStdString()), error);
    return error ? path.toStdString() : real.string();
}

bool isUsableFolder (const juce::String& path)
{
    // juce::File expects an absolute path, so the text is tested before a File is made from it.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
}

bool isAbsent (const juce::String& value)
{
    // The two words are the host's answers for a missing settings file or key; without this test
    // they would be taken for folder names.
    return value.isEmpty() || value == "FileNotFound" || value == "KeyNotFound";
}
} // namespace

/** What one scan may still read, and the real paths of the folders on the way down. */
struct VTPresetManager::ScanBudget
{
    explicit ScanBudget (juce::String where) : scanned (std::move (where)) {}

    // Records a reason once per scan, so a thousand skipped links print one line. scanFolder later
    // reads a non-empty list as "this scan was limited".
    void limit (const char* why)
    {
        if (! reasons.contains (why))
        {
            reasons.add (why);
            std::cout << "Preset scan of " << scanned << ": " << why << std::endl;
        }
    }

    /** True the first time a scan meets the file or folder `entry` leads to: links (and
        hard links) give one file many names, and each is listed under the first only. */
    bool firstVisit (const vgk::platform::FolderEntry& entry)
    {
        // An entry with inode 0 is accepted and not remembered. The device belongs to the key
        // because inode numbers are unique only within one file system.
        return entry.inode == 0 || visited.insert ({ entry.device, entry.inode }).second;
    }

    juce::String scanned;
    juce::StringArray reasons;
    // Counts entries over all folders of one scan, so the limit is shared by the whole tree and
    // not granted to each folder.
    int entries = 0;
    // Works as a stack: scanFolderWithin pushes its folder on the way in and pops it on the way
    // out.
    std::vector<std::string> ancestors;
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited;
};

//==============================================================================
VTPresetManager::VTPresetManager (VTPresetHost& h, const juce::String& user, const juce::String& display,
                                  const juce::String& extensionList, int presetKind)
    : host (h), displayName (display), userName (user), productCode (h.getProductCode()), kind (presetKind)
{
    // "*.chords" becomes "chords". A piece without a dot, such as "*", becomes an empty extension,
    // which isSupportedFile matches with files that have none.
    for (const auto& piece : juce::StringArray::fromTokens (extensionList, ";", {}))
        extensions.add (piece.contains (".") ? piece.fromFirstOccurrenceOf (".", false, false) : juce::String());

    // Must come before the current preset is filled in, because that uses root.path. The scan sets
    // root.path even when the folder does not exist.
    scanRootFolder (resolveRootFolder());

    // Gives the manager a current preset even with an empty list; the file it names need not
    // exist.
    current.name = "Preset";
    current.path = childPath (root.path, "Preset." + getFileExtension());
    current.author = userName;
    current.category = musicStyleNames[0];
    current.type = presetStyleNames()[0];
}

VTPresetManager::~VTPresetManager()
{
    // Turns every weak reference to this manager null while its members are still whole, so a late
    // callback that checks one finds nothing.
    masterReference.clear();
}

//==============================================================================
juce::String VTPresetManager::resolveRootFolder() const
{
    const auto& keys = presetFolderKeys();
    const auto key = keys.find (kind);
    const juce::String stored = key == keys.end() ? juce::String() : host.readSetting (key->second);

    // A closing separator would leave the root node without a name, since lastComponent of "/x/A/"
    // is empty.
    if (! isAbsent (stored))
        return withoutTrailingSeparators (stored);

    const auto folders = host.getContentFolders();
    // With the content root "/m", fx ("EQ") gives "/m/FX/EQ".
    const auto fx = [&folders] (const char* name) { return childPath (childPath (folders.contentRoot, "FX"), name); };

    switch (kind)
    {
        case PresetKind::instrument:   return folders.presetFolder;
        case PresetKind::compressor:   return fx ("Compressor");
        case PresetKind::echo:         return fx ("Echo");
        case PresetKind::equaliser:    return fx ("EQ");
        case PresetKind::reverb:       return fx ("Reverb");
        case PresetKind::sampleTune:   return folders.tuneFolder;
        case PresetKind::chordBank:    return folders.chordBankFolder;
        case PresetKind::strumPattern: return folders.strumPatternFolder;
        case PresetKind::riff:         return folders.riffFolder;
        default:                       return {};   // the amp kind has no default folder
    }
}

void VTPresetManager::setRootFolder (const juce::String& path)
{
    const auto& keys = presetFolderKeys();
    // The setting keeps the path as given; resolveRootFolder strips closing separators again when
    // it reads it back.
    if (const auto key = keys.find (kind); key != keys.end())
        host.writeSetting (key->second, path);

    scanRootFolder (withoutTrailingSeparators (path));
}

void VTPresetManager::scanRootFolder (const juce::String& path)
{
    // Returning here leaves the old tree and list as they were.
    if (path.isEmpty())
        return;

    scanFolder (root, path, false);
    // The flat list holds copies of the tree's records, so it has to be rebuilt after a scan to
    // show the new files.
    rebuildPresetList();
}

void VTPresetManager::rescan()
{
    // Remembers the path and not the index, because a file added earlier in the list shifts the
    // rest: entry 3 may be entry 4 afterwards. It is a copy, since the rebuild clears the list it
    // comes from.
    const juce::String remembered = juce::isPositiveAndBelow (currentIndex, (int) presets.size())
                                        ? presets[(size_t) currentIndex].path : juce::String();
    // Here the path argument is root.path itself, so scanFolderWithin must not clear node.path
    // before it has finished with path.
    scanFolder (root, root.path, false);
    rebuildPresetList();
    selectPresetByPath (remembered, false);
}

// Starts a scan at any node of the tree with a fresh budget, then leaves the work to
// scanFolderWithin. It does not touch the flat list; the caller rebuilds that.
void VTPresetManager::scanFolder (PresetFolderNode& node, const juce::String& path, bool filesOnly)
{
    ScanBudget budget (path);

    // A node below the root keeps the depth and the loop guard of its place in the tree.
    int depth = 0;
    std::vector<std::string> above;
    for (auto* p = node.parent; p != nullptr; p = p->parent)
    {
        ++depth;
        above.push_back (realPathOf (p->path));
    }
    // The walk up collected the nearest parent first, so the order is turned round: for "/x/A/B"
    // the stack starts as "/x", "/x/A" and depth is 2. The node's own folder is pushed by
    // scanFolderWithin.
    budget.ancestors.assign (above.rbegin(), above.rend());

    scanFolderWithin (node, path, filesOnly, budget, depth);
    // Describes the latest scan only; a later scan of one sub-folder overwrites it.
    lastScanLimited = budget.reasons.size() > 0;
}

// Refills one node from the disk and calls itself for each sub-folder. With filesOnly the existing
// sub-nodes of a readable folder stay untouched, so pointers to them remain valid.
void VTPresetManager::scanFolderWithin (PresetFolderNode& node, const juce::String& path, bool filesOnly,
                                        ScanBudget& budget, int depth)
{
    node.name = lastComponent (path);
    node.path = path;
    node.files.clear();

    if (! isUsableFolder (path))
    {
        // A folder that has gone loses its sub-nodes even with filesOnly. The return comes before
        // the push below, so pushes and pops stay paired.
        node.subfolders.clear();
        return;
    }

    budget.ancestors.push_back (realPathOf (path));

    // Hidden entries are listed too; the count bounds a root such as "/".
    const vgk::platform::OpenFolder folder (path.toStdString());
    std::vector<vgk::platform::FolderEntry> listed;
    bool truncated = false;
    // Asks for no more than the scan has left. jmax keeps a negative remainder from turning into a
    // huge size_t.
    folder.list ((size_t) juce::jmax (0, maximumScanEntries - budget.entries), listed, truncated);
    if (truncated)
        budget.limit ("stopped at the entry limit");

    struct Named
    {
        juce::String name;
        // Points into listed, which therefore must not change while files and folders are in use.
        const vgk::platform::FolderEntry* entry;
    };
    std::vector<Named> files, folders;
    for (const auto& entry : listed)
    {
        // Folders skipped here use up no budget and are not marked as visited.
        if (entry.isFolder && filesOnly)
            continue;
        // Counted before the tests below, so temporary files and repeated links use up the entry
        // limit as well.
        ++budget.entries;
        auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        // A save in progress, or one a killed process left, is never a preset.
        if (! entry.isFolder && vgk::xmlfile::isTemporaryName (name))
            continue;
        // A file or folder already listed under another name (a link to it) is left out,
        // so a tree of links lists every real preset once.
        if (! budget.firstVisit (entry))
        {
            // Only a repeated folder marks the scan as limited; a repeated file is dropped without
            // a word.
            if (entry.isFolder)
                budget.limit ("a folder reached again through a link left out");
            continue;
        }
        (entry.isFolder ? folders : files).push_back ({ std::move (name), &entry });
    }

    // Listing order differs between disks: exact names break ties, so twins keep one order.
    const auto byName = [] (const Named& a, const Named& b)
    {
        const int c = compareNames (a.name, b.name);
        return c != 0 ? c < 0 : a.name.compare (b.name) < 0;
    };
    std::sort (files.begin(), files.end(), byName);
    // findSubfolder searches by halves and relies on this order, so both must go on using
    // compareNames.
    std::sort (folders.begin(), folders.end(), byName);

    node.files.reserve (files.size());
    for (const auto& file : files)
    {
        PresetFileInfo record;
        record.path = childPath (path, file.name);
        record.name = fileNameWithoutExtension (file.name);
        record.lastModified = file.entry->modifiedMs;
        // Other entries, such as a pipe, are listed by name and time but not opened, since reading
        // from a pipe can block.
        if (file.entry->isRegularFile)
            readMetadataFromStartTag (record, record.path, [&folder, &file] (size_t count, std::string& bytes)
            {
                return folder.readStart (file.entry->name, count, bytes);
            });
        node.files.push_back (std::move (record));
    }

    if (! filesOnly)
    {
        // Destroys the old sub-nodes, so any pointer to a node below this one, for example from
        // findFolderNode, ends here.
        node.subfolders.clear();

        // The folder at the limit still lists its own files. With a limit of 2, the root (0), "A"
        // (1) and "A/B" (2) are read, and "A/B/C" is left out.
        if (depth >= maximumScanDepth && ! folders.empty())
            budget.limit ("folders below the depth limit left out");
        else
        {
            for (const auto& listedFolder : folders)
            {
                const auto folderPath = childPath (path, listedFolder.name);
                // firstVisit knows only entries that were listed, and the scanned root and the
                // folders above it never were. A link "/x/A/loop" to the root "/x" is caught here,
                // because its real path is already on the stack.
                if (std::find (budget.ancestors.begin(), budget.ancestors.end(), realPathOf (folderPath))
                    != budget.ancestors.end())
                {
                    budget.limit ("a folder that leads back up the tree left out");
                    continue;
                }

                auto sub = std::make_unique<PresetFolderNode>();
                // Set before the sub-folder is scanned, so its own children already hang from a
                // node with a complete chain of parents.
                sub->parent = &node;
                scanFolderWithin (*sub, folderPath, false, budget, depth + 1);
                node.subfolders.push_back (std::move (sub));
            }
        }
    }

    // Takes this folder off again, so that the stack is as the caller left it when the next
    // sibling is checked.
    budget.ancestors.pop_back();
}

// Fills a record for a single file without a folder listing, so the time and start tag are read
// through the path.
void VTPresetManager::readPresetFileInfo (PresetFileInfo& record, const juce::String& path) const
{
    record.path = path;
    record.name = fileNameWithoutExtension (path);
    readPresetMetadata (record, path);
}

void VTPresetManager::readPresetMetadata (PresetFileInfo& record, const juce::String& path) const
{
    // A path that is not absolute gets the time 0 and is never handed to juce::File.
    record.lastModified = juce::File::isAbsolutePath (path)
                              ? juce::File (path).getLastModificationTime().toMilliseconds() : 0;
    readMetadataFromStartTag (record, path);
}

void VTPresetManager::readMetadataFromStartTag (PresetFileInfo& record, const juce::String& path) const
{
    if (juce::File::isAbsolutePath (path))
        applyMetadata (record, path, readSafeXmlStartTag (juce::File (path), (size_t) maximumMetadataBytes));
}

// The form for a caller that supplies the bytes itself, as the scan does through the folder it
// holds open. The path then serves only to tell the extension.
void VTPresetManager::readMetadataFromStartTag (PresetFileInfo& record, const juce::String& path,
                                                const std::function<bool (size_t, std::string&)>& readFirstBytes) const
{
    applyMetadata (record, path, readSafeXmlStartTag (readFirstBytes, (size_t) maximumMetadataBytes));
}

// Copies start-tag attributes into the record, choosing the fields by extension. When the parse
// failed it changes nothing, so a record used before keeps its old texts and numbers.
void VTPresetManager::applyMetadata (PresetFileInfo& record, const juce::String& path, const SafeXmlResult& parsed) const
{
    if (! parsed)
        return;

    const auto& e = *parsed.root;
    const auto text = [&e] (const char* name) { return e.getStringAttribute (name); };
    const auto number = [&e] (const char* name, int fallback)
    {
        // The fallback covers a missing attribute and one that is no number: Tempo="fast" gives
        // 60, while "120.5" gives 120.
        return e.hasAttribute (name) ? leadingInteger (e.getStringAttribute (name), fallback) : fallback;
    };

    record.author = text ("Author");
    record.category = text ("Category");
    record.rating = (float) number ("Rating", 0);

    const auto extension = extensionOf (path);
    // Takes any extension that ends in "riff" with at least one character before it: "griff"
    // passes, plain "riff" does not.
    if (extension.length() >= 5 && extension.getLastCharacters (4).equalsIgnoreCase ("riff"))
    {
        record.key = text ("Key");
        record.type = text ("Type");
        record.tempo = number ("Tempo", 60);
        record.quantize = text ("Quantize");
        record.timeSignature = text ("Time-Signature");
        record.chord = text ("Chord");
        record.measures = number ("Measures", 1);
        record.instrumentCode = text ("Inst");
    }
    else if (extension.equalsIgnoreCase ("chords"))
    {
        record.key = text ("Key");
    }
    else if (extension.equalsIgnoreCase ("strumseq"))
    {
        record.tempo = number ("BPM", 60);
        record.quantize = text ("Quantize");
        record.timeSignature = text ("Time-Signature");
    }
    else if (extension.equalsIgnoreCase (productCode + "state"))
    {
        // Reached for "vgkstate" when the code is "VGK". An effect preset such as "x.fxeqstate"
        // matches no branch and gets only author, category and rating.
        record.library = text ("Lib");
        record.type = text ("Type");
    }

    // A file with Rating="-2" is listed with 0.
    record.rating = juce::jmax (0.0f, record.rating);
}

void VTPresetManager::rebuildPresetList()
{
    presets.clear();
    collectFolderFiles (root);
}

// Appends a folder's own files before those of its sub-folders. With "x" in the root, "y" in "A"
// and "z" in "A/B", the list runs x, y, z, and preset indexes count in that order.
void VTPresetManager::collectFolderFiles (const PresetFolderNode& node)
{
    presets.insert (presets.end(), node.files.begin(), node.files.end());
    for (const auto& sub : node.subfolders)
        collectFolderFiles (*sub);
}

//==============================================================================
PresetFileInfo VTPresetManager::getCurrentPresetInfo() const
{
    // The index may lie past the end, since setCurrentPresetIndex stores it without an upper bound
    // and a rescan can shorten the list; an empty record is the answer then.
    return juce::isPositiveAndBelow (currentIndex, (int) presets.size()) ? presets[(size_t) currentIndex]
                                                                          : PresetFileInfo();
}

void VTPresetManager::copyEntryIntoCurrent (const PresetFileInfo& entry)
{
    current.name = entry.name;
    current.path = entry.path;
    current.author = entry.author;
    current.category = entry.category;
    // For the other kinds the type that current already holds stays.
    if (kind == PresetKind::instrument)
        current.type = entry.type;
}

void VTPresetManager::setCurrentPresetIndex (int index)
{
    // Choosing the selected index again neither refreshes current nor sends a message.
    if (index < 0 || index == currentIndex)
        return;

    currentIndex = index;
    if (index < (int) presets.size())
    {
        // current is filled before the message goes out, so a listener that reads it finds the new
        // preset.
        copyEntryIntoCurrent (presets[(size_t) index]);
        sendActionMessage ("0");
    }
}

// Selects the first entry with this path, ignoring case. Unlike setCurrentPresetIndex it also
// refreshes current, and notifies if asked, when that entry was already selected. An unknown path
// changes nothing.
void VTPresetManager::selectPresetByPath (const juce::String& path, bool notify)
{
    if (path.isEmpty())
        return;

    const auto found = std::find_if (presets.begin(), presets.end(),
                                     [&path] (const PresetFileInfo& p) { return samePath (p.path, path); });
    if (found == presets.end())
        return;

    currentIndex = (int) std::distance (presets.begin(), found);
    copyEntryIntoCurrent (*found);

    if (notify)
        sendActionMessage ("0");
}

// Steps round the list in a ring and gives -1 only when it is empty. With 5 presets, back from 0
// gives 4 and forward from 4 gives 0; from -1, back gives 4 and forward gives 0.
int VTPresetManager::neighbourIndex (int from, int direction) const
{
    const int size = (int) presets.size();
    if (size == 0)
        return -1;

    if (direction < 0)
    {
        int index = from - 1;
        // A start beyond the list lands on the first preset: from 9 of 5, the index 8 becomes 0.
        // From 5 the step gives 4, which is valid.
        if (index >= size)
            index = 0;
        return index < 0 ? size - 1 : index;
    }

    const int index = from + 1;
    return juce::isPositiveAndBelow (index, size) ? index : 0;
}

PresetFileInfo VTPresetManager::getPreviousPresetInfo() const
{
    // Only looks ahead: this and the three getters below leave currentIndex where it is.
    const int index = neighbourIndex (currentIndex, -1);
    return index < 0 ? PresetFileInfo() : presets[(size_t) index];
}

PresetFileInfo VTPresetManager::getNextPresetInfo() const
{
    const int index = neighbourIndex (currentIndex, 1);
    return index < 0 ? PresetFileInfo() : presets[(size_t) index];
}

std::pair<int, juce::String> VTPresetManager::getPreviousPresetPath() const
{
    const int index = neighbourIndex (currentIndex, -1);
    // An empty list gives -1 with an empty path; setCurrentPresetIndex ignores a negative index,
    // so the pair can be passed on unchecked.
    return { index, index < 0 ? juce::String() : presets[(size_t) index].path };
}

std::pair<int, juce::String> VTPresetManager::getNextPresetPath() const
{
    const int index = neighbourIndex (currentIndex, 1);
    return { index, index < 0 ? juce::String() : presets[(size_t) index].path };
}

//==============================================================================
bool VTPresetManager::isSupportedFile (const juce::String& path) const
{
    // A manager built with an empty extension list accepts every file.
    if (extensions.isEmpty())
        return true;

    const auto extension = extensionOf (path);
    for (const auto& e : extensions)
        if (extension.equalsIgnoreCase (e))
            return true;
    return false;
}

bool VTPresetManager::isPresetFile (const juce::String& path) const
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()
           && isSupportedFile (path);
}

bool VTPresetManager::containsPresetFile (const juce::StringArray& paths) const
{
    return std::any_of (paths.begin(), paths.end(), [this] (const juce::String& p) { return isPresetFile (p); });
}

VTPresetManager::FolderLookup VTPresetManager::findFolderNode (const juce::String& path)
{
    // A path shorter than the root's can be neither the root nor inside it, and an empty root path
    // means that no folder was ever scanned.
    if (path.length() < root.path.length() || root.path.isEmpty())
        return {};

    // The 0 is no position in a list, as the root has no parent; callers tell success by the node
    // pointer.
    if (samePath (path, root.path))
        return { 0, &root };

    const auto relative = relativePath (path, root.path);
    // An empty relative path means the path lies outside the root, because the root itself was
    // answered above.
    return relative.isEmpty() ? FolderLookup() : findFolderNodeByRelativePath (root, relative);
}

// Goes down one path component per round. For "A/B" it finds "A", goes on with "B" and returns
// that node with its position among the sub-folders of "A".
VTPresetManager::FolderLookup VTPresetManager::findFolderNodeByRelativePath (PresetFolderNode& node,
                                                                             const juce::String& relative)
{
    auto* from = &node;
    auto remaining = relative;

    for (;;)
    {
        // Searching from index 1 keeps a component from being empty: for "A//B" the second round
        // looks for "/B" and finds nothing.
        const int slash = remaining.indexOfChar (1, separator());
        const auto found = findSubfolder (*from, slash < 0 ? remaining : remaining.substring (0, slash));
        if (found.node == nullptr || slash < 0)
            return found;

        from = found.node;
        remaining = remaining.substring (slash + 1);
    }
}

VTPresetManager::FolderLookup VTPresetManager::findSubfolder (PresetFolderNode& node, const juce::String& name)
{
    auto& subs = node.subfolders;
    const auto found = std::lower_bound (subs.begin(), subs.end(), name,
                                         [] (const std::unique_ptr<PresetFolderNode>& n, const juce::String& wanted)
                                         { return compareNames (n->name, wanted) < 0; });
    // The search stops at the first name that is not smaller, which may be a different one, so
    // equality has to be tested.
    if (found == subs.end() || ! (*found)->name.equalsIgnoreCase (name))
        return {};

    return { (int) std::distance (subs.begin(), found), found->get() };
}

std::vector<PresetFileInfo> VTPresetManager::getFolderPresets (const juce::String& path)
{
    // The result is a copy that later scans do not alter. An unknown folder and an empty one both
    // give an empty list.
    if (const auto found = findFolderNode (path); found.node != nullptr)
        return found.node->files;
    return {};
}

juce::String VTPresetManager::getRelativePath (const juce::String& path) const
{
    return relativePath (path, root.path);
}

std::pair<int, PresetFileInfo*> VTPresetManager::findFileEntry (PresetFolderNode& node, const juce::String& name,
                                                                const juce::String& extension, const juce::String& path)
{
    auto& files = node.files;
    auto found = std::lower_bound (files.begin(), files.end(), name,
                                   [] (const PresetFileInfo& f, const juce::String& wanted)
                                   { return compareNames (f.name, wanted) < 0; });

    // Files of one name may differ in extension ("x.txt" beside "x.chords") or, on a
    // case-sensitive disk, in letter case: the file itself first, else the first of the
    // extension.
    std::pair<int, PresetFileInfo*> result { -1, nullptr };
    for (; found != files.end() && found->name.equalsIgnoreCase (name); ++found)
    {
        // Compared with letter case, unlike the name, because only that tells "Solo.chords" from
        // "solo.chords".
        if (path.isNotEmpty() && found->path == path)
            return { (int) std::distance (files.begin(), found), &*found };

        // Keeps the first entry with the extension but lets the loop run on, since a later one may
        // still match the path exactly. The pointer leads into node.files and lasts only until
        // that list changes.
        if (result.second == nullptr && extensionOf (found->path).equalsIgnoreCase (extension))
            result = { (int) std::distance (files.begin(), found), &*found };
    }
    return result;
}

std::pair<int, PresetFileInfo*> VTPresetManager::findFileEntry (PresetFolderNode& node, const juce::String& name)
{
    // The empty path switches the exact match off, so the first entry with the manager's own
    // extension is taken.
    return findFileEntry (node, name, getFileExtension(), {});
}
