#pragma once

#include <juce_core/juce_core.h>

/** The export interface of the generators (sequencer, tab player, riff player): writes the
    material as a file for a drag-out button and returns its path.

    Every export goes into one folder named by the product code ("VGK") inside the system's
    temporary folder. Names come from pattern, riff and tab names, which come from files and
    host state, so they are cleaned into a plain file name before use: no separators, no "..",
    no control characters. The exporter remembers each file it wrote and deletes those files
    (never a folder, never anything outside the export folder) when it is destroyed.

    Threads: message thread (exportFile, construction, destruction). It allocates and does
    file I/O, so never call it on the audio thread.
*/
class VTFileExporter
{
public:
    /** The product code: the name of the export folder. */
    static constexpr const char* exportFolderName = "VGK";

    VTFileExporter();

    /** Deletes every file this exporter wrote that is still a file in the export folder. */
    virtual ~VTFileExporter();

    VTFileExporter (const VTFileExporter&) = delete;
    VTFileExporter& operator= (const VTFileExporter&) = delete;

    /** Writes the file and returns its full path; empty when nothing was written. */
    virtual juce::String exportFile() = 0;

    /** A file of a kind: 0 the MIDI file (exportFile()); other kinds only where an exporter
        offers them (the riff player: 1, a WAV rendering). Empty when nothing was written. */
    juce::String exportFile (int kind) { return exportFileOfKind (kind); }

    /** The system's temporary folder + "VGK". */
    static juce::File getDefaultExportFolder();

    /** Moves the export folder (tests, or a host with its own temporary area). */
    void setExportFolder (const juce::File& folder) { exportFolder = folder; }
    const juce::File& getExportFolder() const noexcept { return exportFolder; }

    /** A plain file name made from outside text: the characters a file name cannot hold are
        dropped, every ".." becomes "_", leading and trailing dots and spaces go, and the
        result is cut to 120 characters. `fallback` when nothing usable is left. */
    static juce::String makeSafeFileName (const juce::String& name, const juce::String& fallback);

    /** The paths written so far (oldest first). */
    const juce::StringArray& getExportedFiles() const noexcept { return exportedFiles; }

    /** Deletes the files written so far (as the destructor does) and forgets them. */
    void deleteExportedFiles();

protected:
    /** What exportFile (kind) writes; the default offers the MIDI file only. */
    virtual juce::String exportFileOfKind (int kind) { return kind == 0 ? exportFile() : juce::String(); }

    /** The file safe name + extension inside the export folder (the folder is created when
        missing); a non-existent file (empty path) when it would be a folder, a link or lie
        outside the export folder. */
    juce::File prepareExportTarget (const juce::String& name, const juce::String& extension);

    /** Writes data to safe name + extension inside the export folder: the folder is created
        when missing, the data goes to a temporary file beside the target and is renamed over
        it, and the path is remembered. Refuses (empty result) when the target is a folder or
        would lie outside the export folder. Returns the full path. */
    juce::String writeExportFile (const juce::String& name, const juce::String& extension,
                                  const juce::MemoryBlock& data);

private:
    bool isInsideExportFolder (const juce::File& file) const;

    juce::File exportFolder;
    juce::StringArray exportedFiles;
};
