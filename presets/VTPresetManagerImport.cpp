// Files and folders dropped onto a folder of a library: files are moved, folders copied.
// Nothing the user has is replaced without a question answered "yes", and a replacement
// takes effect only once its copy is complete.

#include "presets/VTPresetManager.h"

#include "presets/PresetPaths.h"
#include "platform/XmlContentFile.h"

#include <filesystem>

using namespace vgk::presets;

void PresetImportReport::append (const PresetImportReport& other)
{
    done.addArray (other.done);
    kept.addArray (other.kept);
    asked.addArray (other.asked);
    refused.addArray (other.refused);
    failed.addArray (other.failed);
}

namespace
{
namespace fs = std::filesystem;

fs::path toPath (const juce::String& path) { return fs::path (path.toStdString()); }

bool isFolder (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
}

bool isFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

bool exists (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists();
}

/** Two paths naming one file or folder (the same text ignoring case, or one disk object). */
bool sameObject (const juce::String& a, const juce::String& b)
{
    if (samePath (a, b))
        return true;
    std::error_code error;
    return fs::equivalent (toPath (a), toPath (b), error) && ! error;
}

juce::String realPathOf (const juce::String& path)
{
    std::error_code error;
    const auto real = fs::weakly_canonical (toPath (path), error);
    return error ? path : juce::String (real.string());
}

/** A hidden name beside target for work in progress. */
juce::String scratchSibling (const juce::String& target, const char* purpose)
{
    return childPath (folderOfPath (target), "." + lastComponent (target) + "." + purpose + "-"
                                                 + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}

/** Renames source over target: a file target is replaced in one step. Between disks the
    file is copied (through a temporary file) and the source removed. */
bool moveReplacing (const juce::String& source, const juce::String& target, juce::String& why)
{
    std::error_code error;
    fs::rename (toPath (source), toPath (target), error);
    if (! error)
        return true;

    if (error != std::errc::cross_device_link)
    {
        why = error.message();
        return false;
    }

    if (! vgk::xmlfile::copyFileAtomically (juce::File (source), juce::File (target), &why))
        return false;

    if (! juce::File (source).deleteFile())
        why = "copied, but the original could not be removed";
    return true;
}

/** Copies a file to target through a temporary file beside it; `why` says why it failed. */
bool copyFileAtomically (const juce::String& source, const juce::String& target, juce::String& why)
{
    return vgk::xmlfile::copyFileAtomically (juce::File (source), juce::File (target), &why);
}

/** A bounded recursive copy of a folder (hidden entries included): no deeper than the
    library's scans, no more entries, and never into a folder that leads back up (a link
    loop would otherwise copy for ever). */
struct FolderCopy
{
    int entries = 0;
    std::vector<juce::String> ancestors;
    juce::StringArray problems;

    bool copy (const juce::String& source, const juce::String& target, int depth)
    {
        if (! juce::File (target).createDirectory())
        {
            problems.add (target + ": cannot create the folder");
            return false;
        }

        ancestors.push_back (realPathOf (source));
        bool ok = true;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (source), false, "*",
                                                                 juce::File::findFilesAndDirectories))
        {
            if (++entries > VTPresetManager::maximumScanEntries)
            {
                problems.add (source + ": more entries than a library holds; the rest is not copied");
                ok = false;
                break;
            }

            const auto from = entry.getFile().getFullPathName();
            const auto to = childPath (target, entry.getFile().getFileName());

            if (! entry.isDirectory())
            {
                juce::String why;
                if (! vgk::xmlfile::copyFileAtomically (juce::File (from), juce::File (to), &why))
                {
                    problems.add (from + ": the copy failed: " + why);
                    ok = false;
                }
            }
            else if (depth >= VTPresetManager::maximumScanDepth
                     || std::find (ancestors.begin(), ancestors.end(), realPathOf (from)) != ancestors.end())
            {
                problems.add (from + ": too deep or leads back up the tree; not copied");
                ok = false;
            }
            else
            {
                ok = copy (from, to, depth + 1) && ok;
            }
        }

        ancestors.pop_back();
        return ok;
    }
};

/** Copies a folder to a scratch folder beside target, then hands the complete copy to
    place (which puts it at target). The scratch folder is gone afterwards either way. */
PresetImportReport copyFolderThen (const juce::String& source, const juce::String& target,
                                   const std::function<bool (const juce::String& copy, juce::String& why)>& place)
{
    PresetImportReport report;
    const auto scratch = scratchSibling (target, "import");

    FolderCopy copier;
    juce::String why;
    if (copier.copy (source, scratch, 0) && place (scratch, why))
        report.done.add (target);
    else
    {
        report.failed.add (target + ": " + (why.isNotEmpty() ? why : copier.problems.joinIntoString ("; ")));
        report.failed.addArray (copier.problems);
    }

    juce::File (scratch).deleteRecursively();
    return report;
}

PresetImportReport copyFolderTo (const juce::String& source, const juce::String& target)
{
    return copyFolderThen (source, target, [&target] (const juce::String& copy, juce::String& why)
    {
        return moveReplacing (copy, target, why);
    });
}

PresetImportReport replaceFileByFolder (const juce::String& source, const juce::String& target)
{
    return copyFolderThen (source, target, [&target] (const juce::String& copy, juce::String& why)
    {
        if (! juce::File (target).deleteFile())
        {
            why = "the file in the way could not be removed";
            return false;
        }
        return moveReplacing (copy, target, why);
    });
}

PresetImportReport replaceFolder (const juce::String& source, const juce::String& target)
{
    return copyFolderThen (source, target, [&target] (const juce::String& copy, juce::String& why)
    {
        // The old folder steps aside, the copy takes its name, and only then does the old
        // one go; if the copy cannot take its place the old folder comes back.
        const auto old = scratchSibling (target, "replaced");
        if (! moveReplacing (target, old, why))
            return false;

        if (! moveReplacing (copy, target, why))
        {
            juce::String ignored;
            moveReplacing (old, target, ignored);
            return false;
        }

        juce::File (old).deleteRecursively();
        return true;
    });
}
} // namespace

//==============================================================================
juce::StringArray VTPresetManager::collectSourceFolders (const juce::StringArray& paths)
{
    juce::StringArray folders;
    for (const auto& path : paths)
        folders.addIfNotAlreadyThere (folderOfPath (path));
    folders.sort (false);
    return folders;
}

PresetImportReport VTPresetManager::moveFileIntoFolder (const juce::String& sourcePath,
                                                        const juce::String& destinationFolder, bool replaceExisting)
{
    PresetImportReport report;
    if (! isFile (sourcePath))
        return report;

    const auto target = childPath (withoutTrailingSeparators (destinationFolder), lastComponent (sourcePath));
    if (sameObject (sourcePath, target))
        return report;

    if (exists (target))
    {
        if (juce::File (target).isDirectory())
        {
            report.failed.add (sourcePath + ": a folder of that name is in the way");
            return report;
        }
        if (! replaceExisting)
        {
            report.kept.add (target);
            return report;
        }
    }

    juce::String why;
    if (moveReplacing (sourcePath, target, why))
    {
        report.done.add (target);
        if (why.isNotEmpty())
            report.failed.add (sourcePath + ": " + why);
    }
    else
    {
        report.failed.add (sourcePath + ": " + why);
    }
    return report;
}

void VTPresetManager::sendFolderMessages (const juce::String& destinationFolder, const juce::StringArray& paths)
{
    // The destination's files and those of the folders the files left are read again, so
    // no entry points at a file that has gone.
    const auto sources = collectSourceFolders (paths);
    juce::StringArray changed { destinationFolder };
    changed.addArray (sources);

    for (const auto& folder : changed)
        if (auto* node = findFolderNode (folder).node)
            scanFolder (*node, node->path, true);

    rebuildPresetList();

    for (const auto& folder : changed)
        sendActionMessage ("4:" + folder);
}

PresetImportReport VTPresetManager::importFiles (const juce::StringArray& paths, const juce::String& destinationFolder,
                                                 const PresetImportQuestions& questions)
{
    PresetImportReport report;
    const auto destination = withoutTrailingSeparators (destinationFolder);
    if (! isFolder (destination))
    {
        report.refused.add (destinationFolder + ": not a folder");
        return report;
    }

    for (const auto& path : paths)
    {
        const auto target = childPath (destination, lastComponent (path));
        const bool clash = isFile (path) && isFile (target) && ! sameObject (path, target);

        if (! clash || ! questions.confirmReplaceFile)
        {
            report.append (moveFileIntoFolder (path, destination, false));
            continue;
        }

        report.asked.add (target);
        juce::WeakReference<VTPresetManager> self (this);
        questions.confirmReplaceFile (target, [self, path, destination, later = questions.onLaterResult] (bool yes)
        {
            PresetImportReport answer;
            if (yes)
                answer = moveFileIntoFolder (path, destination, true);
            else
                answer.kept.add (childPath (destination, lastComponent (path)));

            if (yes && self != nullptr)
                self->sendFolderMessages (destination, { path });
            if (later)
                later (answer);
        });
    }

    sendFolderMessages (destination, paths);
    return report;
}

PresetImportReport VTPresetManager::importFolders (const juce::StringArray& paths, const juce::String& destinationFolder,
                                                   const PresetImportQuestions& questions)
{
    PresetImportReport report;
    for (const auto& path : paths)
        report.append (importOneFolder (path, destinationFolder, questions));
    return report;
}

PresetImportReport VTPresetManager::importOneFolder (const juce::String& path, const juce::String& destinationFolder,
                                                     const PresetImportQuestions& questions)
{
    PresetImportReport report;
    const auto destination = withoutTrailingSeparators (destinationFolder);
    const auto name = lastComponent (path);
    const auto refuse = [&report, &path] (const char* why) { report.refused.add (path + ": " + why); return report; };

    if (name.isEmpty())
        return refuse ("ends in a separator, so it names no folder to copy");
    if (! isFolder (path))
        return refuse ("not a folder");
    if (! isFolder (destination))
        return refuse ("the destination is not a folder");

    const auto realSource = realPathOf (path), realDestination = realPathOf (destination);
    if (sameObject (path, destination) || isInsideFolder (destination, path)
        || samePath (realSource, realDestination) || isInsideFolder (realDestination, realSource))
        return refuse ("a folder cannot be copied into itself");

    const auto target = childPath (destination, name);
    if (sameObject (path, target))
        return refuse ("the folder is already there");

    // What an answer did is shown at once (the copy read into the tree) and reported.
    juce::WeakReference<VTPresetManager> self (this);
    const auto later = questions.onLaterResult;
    const auto tell = [self, later, target] (const PresetImportReport& answer)
    {
        if (self != nullptr && ! (answer.done.isEmpty() && answer.failed.isEmpty()))
            self->showImportedFolder (target);
        if (later)
            later (answer);
    };

    if (juce::File (target).existsAsFile())
    {
        if (! questions.confirmReplaceFileByFolder)
        {
            report.kept.add (target);
            return report;
        }

        report.asked.add (target);
        questions.confirmReplaceFileByFolder (target, [path, target, tell] (bool yes)
        {
            PresetImportReport answer;
            if (yes)
                answer = replaceFileByFolder (path, target);
            else
                answer.kept.add (target);
            tell (answer);
        });
        return report;
    }

    if (juce::File (target).isDirectory())
    {
        if (! questions.chooseFolderClash)
        {
            report.kept.add (target);
            return report;
        }

        report.asked.add (target);
        questions.chooseFolderClash (target, [path, target, tell] (FolderClashChoice choice)
        {
            PresetImportReport answer;
            if (choice == FolderClashChoice::replace)
                answer = replaceFolder (path, target);
            else if (choice == FolderClashChoice::merge)
                answer = mergeFolderInto (path, target);
            else
                answer.kept.add (target);
            tell (answer);
        });
        return report;
    }

    report = copyFolderTo (path, target);
    if (! (report.done.isEmpty() && report.failed.isEmpty()))
        showImportedFolder (target);
    return report;
}

void VTPresetManager::showImportedFolder (const juce::String& target)
{
    // A folder that was there (replaced or merged into) is read again with everything below
    // it; a new one gets its node, and its parent's files are read again (a file it replaced
    // is gone). The browsers hear of both, so the copy shows without a refresh.
    const auto parent = folderOfPath (target);
    if (const auto existing = findFolderNode (target); existing.node != nullptr)
    {
        scanFolder (*existing.node, target, false);
        rebuildPresetList();
        sendActionMessage ("4:" + target);
        return;
    }
    if (auto* parentNode = findFolderNode (parent).node)
        scanFolder (*parentNode, parent, true);
    // A copy that failed before it was put in place leaves no folder, and gets no node.
    const auto made = juce::File (target).isDirectory() ? findOrCreateFolderNode (target) : FolderNodeResult {};
    rebuildPresetList();
    if (made.wasCreated)
        sendActionMessage ("5:" + made.created->path);
    sendActionMessage ("4:" + parent);
}

PresetImportReport VTPresetManager::mergeFolderInto (const juce::String& sourceFolder, const juce::String& destinationFolder)
{
    PresetImportReport report;
    if (! isFolder (sourceFolder) || ! isFolder (destinationFolder))
    {
        report.refused.add (sourceFolder + ": not a folder to merge");
        return report;
    }

    // The source's own files only, in a fixed order; hidden files stay behind.
    auto files = juce::File (sourceFolder).findChildFiles (juce::File::findFiles, false, "*");
    files.sort();

    int count = 0;
    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        if (name.startsWithChar ('.'))
            continue;

        if (++count > maximumScanEntries)
        {
            report.failed.add (sourceFolder + ": more files than a library holds; the rest is not merged");
            break;
        }

        auto target = childPath (destinationFolder, name);
        if (juce::File (target).existsAsFile())
        {
            const int dot = name.lastIndexOfChar ('.');
            const auto base = dot < 0 ? name : name.substring (0, dot);
            const auto dotted = dot < 0 ? juce::String() : name.substring (dot);

            target = {};
            for (int j = 1; j <= maximumScanEntries; ++j)
            {
                const auto candidate = childPath (destinationFolder, base + juce::String (j) + dotted);
                if (! exists (candidate))
                {
                    target = candidate;
                    break;
                }
            }
        }

        const auto source = file.getFullPathName();
        if (target.isEmpty() || samePath (target, source))
        {
            report.failed.add (source + ": no free name to copy it to");
            continue;
        }

        // A folder in the way is replaced only when it is empty.
        if (juce::File (target).isDirectory() && ! juce::File (target).deleteFile())
        {
            report.failed.add (source + ": a folder of that name is in the way");
            continue;
        }

        if (juce::String why; copyFileAtomically (source, target, why))
            report.done.add (target);
        else
            report.failed.add (source + ": the copy failed: " + why);
    }

    return report;
}
