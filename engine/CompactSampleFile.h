#pragma once

#include "platform/SharedReadFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

/** One compact sample file of an instrument: a plain file holding many sample streams one
    after another, shared by every `Sample` that lives in it.

    The handle is opened on first `acquire` and closed when the last holder releases it.
    Holders are the loader (for the length of an instrument's sample pass), and every voice
    that starts on one of the file's samples until the disk thread releases it.

    Threads: acquire, release and close on any thread (loader, audio, disk), guarded by a
    spin lock held for a few instructions (acquire opens the file under it, which only the
    first holder does: the loader, never the audio thread in practice). readAt on any thread
    while the caller holds a reference; it does not lock or allocate.
*/
class CompactSampleFile
{
public:
    CompactSampleFile (std::string dbName, std::string fileName, std::string fullPath);
    ~CompactSampleFile();

    CompactSampleFile (const CompactSampleFile&) = delete;
    CompactSampleFile& operator= (const CompactSampleFile&) = delete;

    /** Opens the file or counts one more holder; returns whether it is open. */
    bool acquire();

    /** Drops one holder; the handle closes when the last one goes. */
    void release();

    /** Closes the handle whatever the count says (the count is kept). */
    void close();

    bool isOpen() const noexcept;
    int getOpenCount() const noexcept;

    /** Length of the file in bytes, as it was when it was opened (0 while closed). */
    std::uint64_t size() const noexcept { return file.size(); }

    /** Positional read; returns the bytes read. */
    std::size_t readAt (std::uint64_t offset, void* destination, std::size_t bytes) const noexcept
    {
        return file.readAt (offset, destination, bytes);
    }

    const std::string& getDbName() const noexcept { return dbName; }
    const std::string& getFileName() const noexcept { return fileName; }
    const std::string& getFullPath() const noexcept { return fullPath; }

private:
    const std::string dbName, fileName, fullPath;
    vgk::platform::SharedReadFile file;
    mutable juce::SpinLock lock;
    int openCount = 0;
    bool open = false;
};
