#pragma once

#include <juce_core/juce_core.h>

/** The settings store: per-user text values in small XML files under the Documents folder,
    independent of any host project.

    One file per store name and section:
        <Documents>/Veltrane Sound/<program folder>/Configs/<store>_<section>.xml
    where the program folder is the store name, except that a store name containing "_ext"
    (any letter case) uses the part before its first "_". The file is a property file:
    root "PROPERTIES", one "VALUE" element per key with the attributes "name" and "val".
    Key names are compared with their letter case.

    Both operations are stateless: each reads the file, does its work and lets it go, so a
    value written by one caller is seen by the next read of any other. The store never
    creates folders or files: a missing file reads as "FileNotFound" and ignores writes.

    Hardening: a file that is not a property file (empty, not XML, another root, absurdly
    nested, a raw "<" in a value) reads as what can still be read of it: every VALUE element
    whose name and value are whole. The first write then keeps the file beside itself as
    "<name>.damaged" (vgk::xmlfile::setAsideDamagedFile), writes a new one holding those
    values and the change, and says so once on standard error; a file that cannot be kept
    aside is not overwritten. A file larger than `maximumFileBytes` is left alone (reads give
    "KeyNotFound", writes are refused) so a stray huge file costs no unbounded allocation and
    is not destroyed, and a write that would make the file larger than that (the written form
    escapes more than a file may hold) is refused with its reason in
    vgk::xmlfile::lastWriteError() and on standard error, the file kept as it was. A write
    keeps every other key and replaces the file atomically (temporary file in the same
    folder, then rename). Store and section names that hold a path separator or ".."
    address no file.

    Threads: any thread that may block on file access (message thread, loader thread); never
    the audio thread. Writers are serialised within the process and, through a lock on the
    settings folder, with the store's writers in other processes (two hosts, or a host and
    Tesselon, side by side), so writers of different keys of one file all keep their change.
    A writer in another process that holds that lock for more than about five seconds (one
    stopped in a debugger) is not waited for any longer.
*/
class VTPropertyV3
{
public:
    static constexpr const char* fileNotFound = "FileNotFound";
    static constexpr const char* keyNotFound = "KeyNotFound";
    static constexpr juce::int64 maximumFileBytes = 1024 * 1024;

    /** The stored text, or "FileNotFound", or "KeyNotFound". */
    static juce::var getValue (const juce::String& section, const juce::String& storeName,
                               const juce::String& key);

    /** Stores `value` under `key` when the file exists; otherwise does nothing. Returns
        whether the file now holds the value (callers of the store ignore it). */
    static bool setValue (const juce::String& section, const juce::String& storeName,
                          const juce::String& key, const juce::String& value);

    /** The file of a store and section (whether or not it exists); an invalid File when the
        names would leave the settings folder. With no Documents folder the path starts at
        the root folder, as the product folders do. */
    static juce::File getSettingsFile (const juce::String& section, const juce::String& storeName);

    /** The program folder of a store name (the "_ext" rule). */
    static juce::String getProgramFolderName (const juce::String& storeName);

    /** True for a result that means "absent" (it contains "NotFound"). */
    static bool isAbsent (const juce::var& result);
};
