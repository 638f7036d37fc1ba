#pragma once

#include <juce_core/juce_core.h>

/** The strummer's factory content: the chord bank "Default.chords" (24 common open chords)
    and the eight strum patterns "Default1" .. "Default8" that the instrument loads into its
    chord slots and pattern slots when it starts.

    Threads: message thread or a set-up tool (writes files).
*/
namespace vgk::factory
{
/** Writes the factory chord bank into `chordBankFolder` and the eight patterns into
    `strumPatternFolder` (creating the folders). Files that already exist are kept unless
    `overwrite`, so a user's edits survive a reinstall. Returns the number of files written,
    or -1 when a file could not be written. */
int writeStrummerContent (const juce::File& chordBankFolder, const juce::File& strumPatternFolder,
                          bool overwrite = false);

/** The same into the content folders of the current Documents folder. */
int writeStrummerContent (bool overwrite = false);
} // namespace vgk::factory
