/*
 * Turns a name from outside into a file inside the export folder and keeps a list of what was
 * written. A write cleans the name, checks the folder and the target, writes the bytes and only
 * then remembers the path. The same folder check guards deletion, so the list alone is never
 * enough to remove a file.
 */
#include "control/VTFileExporter.h"

#include "platform/XmlContentFile.h"
#include "vocabulary/MusicHelpers.h"

VTFileExporter::VTFileExporter() : exportFolder (getDefaultExportFolder()) {}

VTFileExporter::~VTFileExporter()
{
    deleteExportedFiles();
}

juce::File VTFileExporter::getDefaultExportFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (exportFolderName);
}

juce::String VTFileExporter::makeSafeFileName (const juce::String& name, const juce::String& fallback)
{
    juce::String s = sanitiseFileName (name);

    while (s.contains (".."))
        s = s.replace ("..", "_");

    // Trimming may leave nothing, as with a name of only dots and spaces; the fallback then steps
    // in below.
    s = s.trimCharactersAtStart (" .").trimCharactersAtEnd (" .");

    // The cut can leave a dot or a space at the new end, so the end is trimmed again.
    if (s.length() > 120)
        s = s.substring (0, 120).trimCharactersAtEnd (" .");

    if (s.isEmpty())
        return fallback;

    return s;
}

bool VTFileExporter::isInsideExportFolder (const juce::File& file) const
{
    // Compares the direct parent only: a file in a subfolder of the export folder does not count
    // as inside.
    return file.getParentDirectory() == exportFolder;
}

juce::File VTFileExporter::prepareExportTarget (const juce::String& name, const juce::String& extension)
{
    const auto safeName = makeSafeFileName (name, "Export");
    // Dots are dropped too, so "mid" and ".mid" both end up as ".mid" in the file name.
    const auto safeExtension = extension.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

    if (exportFolder == juce::File() || exportFolder.existsAsFile())
        return {};

    if (! exportFolder.isDirectory() && ! exportFolder.createDirectory().wasOk())
        return {};

    const auto target = exportFolder.getChildFile (safeName + (safeExtension.isEmpty() ? "" : "." + safeExtension));

    if (! isInsideExportFolder (target) || target.isDirectory() || target.isSymbolicLink())
        return {};
    return target;
}

juce::String VTFileExporter::writeExportFile (const juce::String& name, const juce::String& extension,
                                              const juce::MemoryBlock& data)
{
    const auto target = prepareExportTarget (name, extension);
    if (target == juce::File())
        return {};

    if (! vgk::xmlfile::writeBytesAtomically (target, data.getData(), data.getSize()))
        return {};

    const auto path = target.getFullPathName();
    // Exporting the same name again overwrites the file, so its path is kept once.
    if (! exportedFiles.contains (path))
        exportedFiles.add (path);
    return path;
}

void VTFileExporter::deleteExportedFiles()
{
    for (const auto& path : exportedFiles)
    {
        const juce::File f (path);
        // Only a plain file this exporter wrote: a path that has since become a folder or a
        // link, or that lies elsewhere, is left alone.
        if (f.existsAsFile() && ! f.isSymbolicLink() && isInsideExportFolder (f))
            f.deleteFile();
    }
    exportedFiles.clear();
}
