#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <memory>

namespace vgk::xmlfile
{
/** The fixed end of the name of every temporary file the writer makes. Its full name is
    "." + the target's name + "." + eight hex digits + this suffix: hidden, and never
    carrying a content file's extension, so no scan lists it as a preset or a riff. */
constexpr const char* temporarySuffix = ".vgk-partial";

/** True for a file name the writer gives its temporary files (leading dot, our suffix). */
bool isTemporaryName (const juce::String& fileName);

/** How long a temporary file must have rested before a save's sweep may take it. Another
    process's save (a second host, or Tesselon, saving into the same folder) makes its file a
    moment before it locks it; one that has rested this long and is held by nobody was left
    by a killed save. */
constexpr int staleTemporaryAgeSeconds = 60;

/** Removes the temporary files of ours in `folder` that are stale: not written for
    staleTemporaryAgeSeconds and held by no writer (left by a process that was killed
    mid-save). A file still being written is held under a lock by its writer and stays, and
    so does a new one. Returns how many were removed. */
int removeStaleTemporaries (const juce::File& folder);

/** How old a leftover must be before removeStaleLeftovers takes it: far longer than any
    save runs, so that a save under way in another program or instance is never touched. */
constexpr int staleLeftoverAgeSeconds = 60 * 60;

/** The kind of leftover a file name is, judged by its name alone. */
enum class LeftoverKind
{
    none,      ///< not a leftover of ours: never removed
    temporary, ///< this writer's temporary: "." + name + "." + 8 hex digits + temporarySuffix
    legacy     ///< an older writer's temporary: name stem + "_temp" + 6 to 8 hex digits + the extension
};

/** What `fileName` is. A legacy name counts only when it carries the framework's random
    number as written (lower-case hex, no leading zero); whether its target exists beside it
    is checked by removeStaleLeftovers. */
LeftoverKind leftoverKind (const juce::String& fileName);

/** The clean-up at start: removes from `folder` (and its sub-folders down to `maxDepth`
    levels, never through a link) the leftovers of saves that were killed half-way: regular
    files whose name is a leftover of ours (leftoverKind), older than `minimumAgeSeconds`,
    that no writer holds locked; a legacy one only while the file it was made for
    (its name without "_temp" and the number) exists beside it. Nothing else is ever removed.
    At most `maximumEntries` folder entries are looked at. Returns how many were removed.
    Any thread but the audio thread (blocking file access). */
int removeStaleLeftovers (const juce::File& folder, int minimumAgeSeconds, int maxDepth = 0,
                          int maximumEntries = 20000);

/** Keeps a file that does not read (damaged, or not of the kind expected) beside itself as
    "<name>.damaged", or "<name>2.damaged" and so on when that is taken, so that a new file
    can take its place with nothing of the old one lost. An earlier copy is never replaced.
    The file is moved; with `leaveInPlace` it also stays under its own name (a second link,
    else a copy), for a caller that replaces it atomically next: should that write fail, the
    old file is still where it was. Returns the copy's file, or an invalid File (with the
    reason in `error`) when it could not be kept, in which case the file must not be
    overwritten either. Any thread but the audio thread (file access). */
juce::File setAsideDamagedFile (const juce::File& file, juce::String* error = nullptr, bool leaveInPlace = false);

/** Why this thread's last atomic write failed; empty when it succeeded. Set by every
    AtomicFileWriter (and so by writeAtomically and its siblings) for the callers that only
    pass a bool on, so that the window that shows the failure can say why. */
juce::String lastWriteError();

/** Forgets this thread's last write error: a caller that shows lastWriteError() after a
    failed save clears it first, so that a save refused before any write shows no old reason. */
void clearLastWriteError();

/** Replaces one file as a whole or not at all: the bytes go to a hidden temporary file
    beside the target; every write is checked (a short write is continued, an error or a
    write that makes no progress fails); commit() then syncs the file to the disk, checks
    that it holds exactly the bytes meant for it, renames it over the target and syncs the
    folder. On any failure the target is left as it was, the temporary file is removed and
    getError() says what went wrong. Before writing, stale temporary files of ours in the
    folder are removed (removeStaleTemporaries). Processes may save into one folder side by
    side: each holds its temporary file locked until the rename, and one that a sweep took
    before the lock is made again under a new name.

    Threads: any thread but the audio thread (blocking file I/O, allocation); one object on
    one thread.
*/
class AtomicFileWriter
{
public:
    /** Opens the temporary file beside `target`; fails when the target's folder is missing. */
    explicit AtomicFileWriter (const juce::File& target);

    /** Removes the temporary file unless it was committed. */
    ~AtomicFileWriter();

    AtomicFileWriter (const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator= (const AtomicFileWriter&) = delete;

    /** False once anything has failed (including the opening). */
    bool isOk() const noexcept { return error.isEmpty(); }

    /** Appends bytes at the current position; false (and the writer failed) when any of them
        could not be written. */
    bool write (const void* data, size_t size);

    /** A stream onto this writer, for code that writes to a juce::OutputStream (or takes
        ownership of one, like an audio format writer). Its writes are checked like write();
        it must be destroyed before commit(). */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Gives the write up (the content could not be made): the writer fails with `reason`
        and its temporary file is removed. */
    void abandon (const juce::String& reason);

    /** Syncs, checks the size, renames over the target and syncs the folder. True only when
        the target now holds exactly what was written. */
    bool commit();

    /** Empty while all is well; else a sentence naming the file and the reason. */
    const juce::String& getError() const noexcept { return error; }

    juce::File getTemporaryFile() const { return temporary; }

private:
    class Stream;

    bool seek (juce::int64 position);
    void fail (const juce::String& what, int errorNumber);
    void discard();

    juce::File target, temporary;
    int descriptor = -1;
    juce::int64 position = 0, intendedSize = 0;
    juce::String error;
    bool committed = false;
};

/** Writes `size` bytes as the whole new content of `file` through an AtomicFileWriter. */
bool writeBytesAtomically (const juce::File& file, const void* data, size_t size, juce::String* error = nullptr);

/** Copies the regular file `source` over `target` through an AtomicFileWriter; a read error
    or a source that changes size while copied fails like a write error. */
bool copyFileAtomically (const juce::File& source, const juce::File& target, juce::String* error = nullptr);

namespace testing
{
/** The function every write of the writers goes through (::write by default). Tests put in
    one that fails after some bytes, as a full disk does; product code never calls this.
    Returns the previous function. */
using WriteFunction = ssize_t (*) (int descriptor, const void* data, size_t size);
WriteFunction setWriteFunction (WriteFunction function);
} // namespace testing
} // namespace vgk::xmlfile
