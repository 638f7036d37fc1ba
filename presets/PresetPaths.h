#pragma once

#include <juce_core/juce_core.h>

/** The path texts of the preset libraries: every preset file, folder and drop target is
    handled as a full path text with the platform's own separator, and names are compared
    without regard to letter case (a library moved between systems keeps its order and its
    lookups). Folders on a case-sensitive disk may hold two entries that differ only in case
    ("case twins"): both are listed, lookups find the first.

    Pure functions of their arguments (no file access): any thread.
*/
namespace vgk::presets
{
/** The platform's path separator ("/" here). */
juce::juce_wchar separator() noexcept;

/** Text after the last separator; the whole text when there is none. */
juce::String lastComponent (const juce::String& path);

/** The file name without its extension: text after the last separator, then before the
    last "."; the whole text where either is missing. */
juce::String fileNameWithoutExtension (const juce::String& path);

/** Text after the last ".", only when that "." lies after the last separator; else empty. */
juce::String extensionOf (const juce::String& path);

/** Text before the last separator; the whole path when there is none ("/" for a file
    directly in the root folder). */
juce::String folderOfPath (const juce::String& path);

/** The path without separators at its end (a lone "/" stays). */
juce::String withoutTrailingSeparators (const juce::String& path);

/** folder + separator + name (no doubled separator after a folder that ends in one). */
juce::String childPath (const juce::String& folder, const juce::String& name);

/** Equal path texts, ignoring letter case. */
bool samePath (const juce::String& a, const juce::String& b);

/** Name order of files and folders: ignoring letter case. */
int compareNames (const juce::String& a, const juce::String& b);

/** True when path lies inside folder: folder is a shorter start of path (ignoring case)
    followed by a separator, so "/x/A" holds "/x/A/b" but not "/x/AB". */
bool isInsideFolder (const juce::String& path, const juce::String& folder);

/** The part of path after folder and its separator; empty when path is not inside folder. */
juce::String relativePath (const juce::String& path, const juce::String& folder);

/** Position of text in the music style names, ignoring case; -1 when absent. */
int indexOfMusicStyle (const juce::String& text);

/** The leading decimal integer of a text ("12abc" 12, " -3" -3, "3.0" 3), saturated to the
    int range; fallback when the text does not start with a number. */
int leadingInteger (const juce::String& text, int fallback);
} // namespace vgk::presets
