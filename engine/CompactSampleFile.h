#pragma once

#include "platform/SharedReadFile.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <string>

/** One compact sample file of an instrument: a plain file holding many sample streams one
    after another, shared by every `Sample` that lives in it.

    The handle is opened on first `acquire` and closed when the last holder releases it.
    Holders are the loader (for the length of a memory instrument's sample pass, and for as
    long as a streamed instrument stays loaded), and every voice that starts on one of the
    file's samples until the disk thread releases it.

    Threads: acquire, release and close on any thread but the audio thread (loader, disk);
    acquireIfOpen on the audio thread too: it counts one more holder of an open file without
    a lock. Opening and closing happen under a spin lock (only `acquire`, the loader's call,
    opens the file); the audio thread never takes it. readAt on any thread while the caller
    holds a reference; it does not lock or allocate.
*/
class CompactSampleFile
{
public:
    CompactSampleFile (std::string dbName, std::string fileName, std::string fullPath);
    ~CompactSampleFile();

    CompactSampleFile (const CompactSampleFile&) = delete;
    CompactSampleFile& operator= (const CompactSampleFile&) = delete;

    /** Opens the file or counts one more holder; returns whether it is open. Opening is
        I/O: the loader's call, never the audio thread's. */
    bool acquire();

    /** Counts one more holder of a file that is open already; never opens it (false when
        closed). What a voice calls when it starts: the loader keeps a streamed file open. */
    bool acquireIfOpen() noexcept;

    /** Drops one holder; the handle closes when the last one goes. */
    void release();

    /** Closes the handle whatever the count says, and forgets the holders. */
    void close();

    bool isOpen() const noexcept;
    int getOpenCount() const noexcept;

    /** Length of the file in bytes, as it was when it was opened (0 while closed). */
    std::uint64_t size() const noexcept { return file.size(); }

    /** Positional read; returns the bytes read. */
    std::size_t readAt (std::uint64_t offset, void* destination, std::size_t bytes) const noexcept
    {
        reads.fetch_add (1, std::memory_order_relaxed);
        return file.readAt (offset, destination, bytes);
    }

    /** Reads made through this file so far (each one request to the system; diagnostics). */
    std::uint64_t getReadCount() const noexcept { return reads.load (std::memory_order_relaxed); }

    /** A number no other file of the process has had or will have (never 0): what caches
        of the file's bytes key them by, as a freed file's address may be another's later. */
    std::uint64_t getSerial() const noexcept { return serial; }

    const std::string& getDbName() const noexcept { return dbName; }
    const std::string& getFileName() const noexcept { return fileName; }
    const std::string& getFullPath() const noexcept { return fullPath; }

private:
    const std::string dbName, fileName, fullPath;
    const std::uint64_t serial;
    vgk::platform::SharedReadFile file;
    void closeIfUnheld();

    mutable juce::SpinLock lock;       // opening and closing
    std::atomic<int> holders { 0 };    // above 0 only while the file is open
    mutable std::atomic<std::uint64_t> reads { 0 };
    bool open = false;                 // under the lock
};
