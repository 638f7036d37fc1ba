#pragma once

#include <juce_core/juce_core.h>

namespace vgk::platform
{
/** The name of the environment variable that replaces the user's configuration folder:
    tests point it at a temporary folder so that they never touch the real one. */
constexpr const char* configFolderVariable = "VGK_CONFIG_DIR";

/** Per-user values of the desktop keyed like registry values of the current user
    ("Software\Veltrane Sound\Veltrane Guitar K\SamplePath"), kept in one small text file,
    "user-values.txt", in the user's configuration folder (VGK_CONFIG_DIR when set, else
    $XDG_CONFIG_HOME, else ~/.config), folder "Veltrane Sound". One value per line,
    "key=value"; keys hold no "=" and no line break.

    The file may be damaged or hostile: a file over 64 kB, or anything that is not a regular
    file (a pipe, a device), reads as empty, lines without "="
    are skipped, and nothing is ever created: only a value that already exists is
    overwritten, in place of the whole file written atomically (vgk::xmlfile::
    writeBytesAtomically: every byte checked, then renamed over the file). Other values and
    lines stay as they were; empty lines are dropped, so the file keeps its size however
    often a value is overwritten.

    Threads: message thread (any thread that may block on file access). */
namespace userValues
{
constexpr const char* unFound = "UnFound";
constexpr juce::int64 maximumFileBytes = 64 * 1024;

/** The file (whether or not it exists). */
juce::File file();

/** The stored text of `key`, or `fallback` when the file or the key is missing. */
juce::String read (const juce::String& key, const juce::String& fallback = unFound);

/** Overwrites the value of an existing `key`; false (and the file left as it was) when the
    key, the file or the write fails, when the key or value would break the file's line
    format, or when the file would grow past maximumFileBytes (it would then read as empty,
    every value in it lost). A failed write's reason is in vgk::xmlfile::lastWriteError(). */
bool overwriteExisting (const juce::String& key, const juce::String& value);
} // namespace userValues

/** The folder above `path`: the text before its last separator ('/' here); a path without
    separator stays whole; a path whose only separator is its first character gives "/". */
juce::String parentFolderText (const juce::String& path);
} // namespace vgk::platform
