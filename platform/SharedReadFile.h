#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vgk::platform
{

/** A read-only file handle that many threads share without a common file position.

    Stands in for the C run-time's shared-read file of the Windows build: opened for reading
    with nothing denied to other openers. Every read names its own byte offset (positional
    reads), so the loader thread and the disk thread can read one handle at once without
    seeking over each other.

    Threads: open and close on one thread at a time (the owner serialises them); readAt and
    size from any thread while the file is open. readAt does not allocate or lock.
*/
class SharedReadFile
{
public:
    SharedReadFile() = default;
    ~SharedReadFile();

    SharedReadFile (const SharedReadFile&) = delete;
    SharedReadFile& operator= (const SharedReadFile&) = delete;

    /** Opens the file at a UTF-8 path; false when it is missing, a folder or unreadable. */
    bool open (const std::string& utf8Path);
    void close() noexcept;
    bool isOpen() const noexcept { return descriptor.load (std::memory_order_acquire) >= 0; }

    /** Length in bytes, taken when the file was opened (0 while closed). */
    std::uint64_t size() const noexcept { return length.load (std::memory_order_acquire); }

    /** Reads up to `bytes` bytes at `offset`; returns the bytes read (0 at or past the end,
        or when the file is closed or the read fails). */
    std::size_t readAt (std::uint64_t offset, void* destination, std::size_t bytes) const noexcept;

private:
    std::atomic<int> descriptor { -1 };
    std::atomic<std::uint64_t> length { 0 };
};

/** Raises the process's limit of simultaneously open files towards `wanted` (as far as
    the hard limit allows). Returns the limit in force afterwards. Any thread. */
int raiseOpenFileLimit (int wanted) noexcept;

/** True for a name that can only name an entry inside a folder: not empty, no path
    separator ('/' or '\\'), no drive colon, no "..", no control characters. Names read from
    library files and host state must pass this before they are joined to a folder. */
bool isPlainFileName (std::string_view name) noexcept;

} // namespace vgk::platform
