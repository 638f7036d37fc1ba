#pragma once

#include "platform/AtomicFileWriter.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Reading and writing the small XML content files of the instrument (chord banks, strum
    patterns, state files): a size cap on reading, the framework's default XML text form and
    an atomic replace on writing, and the checks that keep names taken from files plain.

    Threads: message thread (file I/O); never on the audio thread.
*/
namespace vgk::xmlfile
{
/** The largest content file that is parsed; bigger files are refused unread. */
constexpr juce::int64 maximumContentFileBytes = 4 * 1024 * 1024;

/** Parses a whole file with the strict reader (vocabulary/SafeXml.h), or gives only its root
    element with its attributes when `rootOnly`. Null when the file is missing, not a
    regular file, larger than `maximumBytes`, unreadable, cut off or not XML the strict
    reader accepts; `error` (when given) then says why. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file, bool rootOnly = false,
                                        juce::int64 maximumBytes = maximumContentFileBytes,
                                        juce::String* error = nullptr);

/** Writes `element` in the framework's default text form (XML declaration, UTF-8, lines
    wrapped at 60, "\r\n") through an AtomicFileWriter (platform/AtomicFileWriter.h): every
    write checked, synced, renamed over `file`. False, with the old file left byte for byte
    as it was and no temporary file left, when anything fails; `error` (when given, and
    lastWriteError() in any case) then says why. */
bool writeAtomically (const juce::XmlElement& element, const juce::File& file, juce::String* error = nullptr);

/** The same in the text form `format` gives. */
bool writeAtomically (const juce::XmlElement& element, const juce::File& file,
                      const juce::XmlElement::TextFormat& format, juce::String* error = nullptr);

/** A file in `folder` named `name` + `extension`; a non-existent file (empty path) when the
    folder is not an absolute path or the name is not a plain file name. */
juce::File fileIn (const juce::String& folder, const juce::String& name, const juce::String& extension);

/** True for a name that can stand as a file name on its own: not empty, no separator or
    control character, not made only of dots, not longer than 255 bytes. */
bool isPlainFileName (const juce::String& name);

/** `text` made into a plain file name: the characters a file name may not hold are dropped
    and the ends trimmed; empty when nothing usable is left (or only dots). */
juce::String cleanFileName (const juce::String& text);

/** The attribute's integer value: its leading decimal integer ("12abc" gives 12, " -3"
    gives -3), saturated to the int range; `fallback` when absent or not starting with a
    number. */
int leadingInteger (const juce::XmlElement& element, const char* attribute, int fallback);

/** A path taken from a document only when it is absolute and names an existing file or
    folder; empty otherwise. */
juce::String existingPath (const juce::String& text);
} // namespace vgk::xmlfile
