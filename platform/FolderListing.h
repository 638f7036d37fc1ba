#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vgk::platform
{
/** One entry of a folder as a listing gives it: the name, and through links, whether it is
    a folder or a regular file and when it was last written. */
struct FolderEntry
{
    std::string name;             ///< UTF-8, without the folder
    bool isFolder = false;
    bool isRegularFile = false;   ///< false for a folder, device, pipe or a link to nothing
    std::int64_t modifiedMs = 0;  ///< ms since 1970 (UTC); 0 when it cannot be read
    std::uint64_t device = 0;     ///< what the entry leads to, through links: with the inode,
    std::uint64_t inode = 0;      ///< the same for every name of one file; 0 when unknown
};

/** A folder held open while its entries are listed and the beginnings of its files read, as
    the Windows build's find-file calls give them: every entry's kind and time, and every
    file, are reached relative to the open folder, with no walk down the full path for each.

    Threads: any but the audio thread (file system access, allocation); one object on one
    thread at a time.
*/
class OpenFolder
{
public:
    explicit OpenFolder (const std::string& utf8Path);
    ~OpenFolder();

    OpenFolder (const OpenFolder&) = delete;
    OpenFolder& operator= (const OpenFolder&) = delete;

    /** False when the path is not a folder that can be opened. */
    bool isOpen() const noexcept { return descriptor >= 0; }

    /** The direct entries, hidden ones included, "." and ".." not, in the disk's order.
        Stops after maxEntries entries and sets truncated. False when the folder is closed. */
    bool list (std::size_t maxEntries, std::vector<FolderEntry>& entries, bool& truncated) const;

    /** Replaces bytes with at most maxBytes from the start of the regular file `name` in
        this folder; false for anything that is not a regular file or cannot be read. A pipe
        or device is never opened for waiting. */
    bool readStart (const std::string& name, std::size_t maxBytes, std::string& bytes) const;

private:
    int descriptor = -1;
};
} // namespace vgk::platform
