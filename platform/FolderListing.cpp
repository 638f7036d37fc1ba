/*
 * Lists a folder's entries and reads the beginnings of its files through one directory descriptor,
 * opened by the constructor and closed by the destructor. Both methods look names up relative to
 * that descriptor, so they stay on the same folder even if its path is renamed meanwhile. A failed
 * open leaves the descriptor negative; both methods then return false with their output cleared.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vgk::platform
{
OpenFolder::OpenFolder (const std::string& utf8Path)
    : descriptor (::open (utf8Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

OpenFolder::~OpenFolder()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool OpenFolder::list (std::size_t maxEntries, std::vector<FolderEntry>& entries, bool& truncated) const
{
    entries.clear();
    truncated = false;
    if (descriptor < 0)
        return false;

    // The listing gets a descriptor of its own: closing the listing closes that one.
    const int copy = ::openat (descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening "." afresh, where dup would share the read position, starts each listing at the
    // first entry. fdopendir takes the copy over only on success, so the failure branch has to
    // close it.
    DIR* folder = copy < 0 ? nullptr : ::fdopendir (copy);
    if (folder == nullptr)
    {
        if (copy >= 0)
            ::close (copy);
        return false;
    }

    while (const dirent* item = ::readdir (folder))
    {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        // Tested before adding, so exactly maxEntries entries leave truncated false; only one more
        // sets it.
        if (entries.size() >= maxEntries)
        {
            truncated = true;
            break;
        }

        FolderEntry entry;
        entry.name = name;

        struct stat info {};
        // Flags 0 follow links. A link to nothing fails here and is still listed, with the default
        // fields.
        if (::fstatat (descriptor, name, &info, 0) == 0)
        {
            entry.isFolder = S_ISDIR (info.st_mode);
            entry.isRegularFile = S_ISREG (info.st_mode);
            entry.modifiedMs = (std::int64_t) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
            entry.device = (std::uint64_t) info.st_dev;
            entry.inode = (std::uint64_t) info.st_ino;
        }
        entries.push_back (std::move (entry));
    }

    ::closedir (folder);
    return true;
}

bool OpenFolder::readStart (const std::string& name, std::size_t maxBytes, std::string& bytes) const
{
    bytes.clear();
    if (descriptor < 0)
        return false;

    // Without O_NONBLOCK, opening a pipe that has no writer would wait. The type is checked on the
    // opened descriptor.
    const int file = ::openat (descriptor, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (file, &info) == 0 && S_ISREG (info.st_mode);
    if (ok)
    {
        bytes.resize (maxBytes);
        std::size_t got = 0;
        // pread may give less than asked, so the loop runs until maxBytes or the end of the file.
        while (got < maxBytes)
        {
            const auto n = ::pread (file, bytes.data() + got, maxBytes - got, (off_t) got);
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            got += (std::size_t) n;
        }
        bytes.resize (got);
    }

    ::close (file);
    return ok;
}
} // namespace vgk::platform
