#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vgk::xmlfile
{
namespace
{
std::atomic<testing::WriteFunction> writeFunction { &::write };

thread_local juce::String lastError;

juce::String reasonText (int errorNumber)
{
    return juce::String (std::strerror (errorNumber));
}

/** The part of the target's name a temporary name carries: at most 200 bytes, so that the
    temporary name stays within the 255 bytes a file name may have. */
juce::String shortenedName (const juce::String& name)
{
    auto shortened = name;
    while (shortened.getNumBytesAsUTF8() > 200)
        shortened = shortened.dropLastCharacters (1);
    return shortened;
}

/** Takes the lock that tells every sweep that the new temporary file `fd` is in use (a
    sweep holds it only for a moment, so this waits at most that long), then checks that the
    name still leads to this file: a sweep in another process may have taken the file for
    litter between its creation and the lock. True when the file is locked and in place. */
bool holdsItsOwnName (int fd, const juce::File& name)
{
    // On a file system without locks this fails, and the sweeps' own lock fails there too:
    // they then remove nothing.
    while (::flock (fd, LOCK_EX) != 0 && errno == EINTR)
    {
    }

    struct stat mine {}, named {};
    return ::fstat (fd, &mine) == 0
        && ::stat (name.getFullPathName().toRawUTF8(), &named) == 0
        && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
}

void syncFolder (const juce::File& folder)
{
    // Makes the rename itself last through a power cut. The new content is in place already,
    // so a folder that cannot be synced (some file systems refuse) is no failure of the save.
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

bool isTemporaryName (const juce::String& fileName)
{
    return fileName.startsWithChar ('.') && fileName.endsWith (temporarySuffix)
        && fileName.length() > (int) std::strlen (temporarySuffix) + 1;
}

int removeStaleTemporaries (const juce::File& folder)
{
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR* listing = ::fdopendir (folderFd);
    if (listing == nullptr)
    {
        ::close (folderFd);
        return 0;
    }

    juce::StringArray stale;
    while (const auto* entry = ::readdir (listing))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (isTemporaryName (name))
            stale.add (name);
    }

    int removed = 0;
    const auto now = (juce::int64) ::time (nullptr);
    for (const auto& name : stale)
    {
        // A writer holds its temporary file locked from just after its creation until after
        // the rename, and keeps writing into it: a file that has rested a while and whose lock
        // can be taken belongs to no live save. One that is new may be another process's in
        // the moment between its creation and its lock (or an older version's writer that
        // does not check for this), and stays.
        const int fd = ::openat (folderFd, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat (fd, &st) == 0 && S_ISREG (st.st_mode)
            && now - (juce::int64) st.st_mtime >= staleTemporaryAgeSeconds
            && ::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            struct stat now {};
            if (::fstatat (folderFd, name.toRawUTF8(), &now, AT_SYMLINK_NOFOLLOW) == 0
                && now.st_ino == st.st_ino && now.st_dev == st.st_dev
                && ::unlinkat (folderFd, name.toRawUTF8(), 0) == 0)
                ++removed;
        }
        ::close (fd);
    }

    ::closedir (listing);   // closes folderFd
    return removed;
}

namespace
{
bool isLowerHex (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdef");
}

/** The name of the file a legacy temporary was made for ("Take_temp1a2b3c4d.griff" gives
    "Take.griff"); empty for any other name. */
juce::String legacyTarget (const juce::String& fileName)
{
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto stemAndNumber = dot > 0 ? fileName.substring (0, dot) : fileName;
    const auto extension = dot > 0 ? fileName.substring (dot) : juce::String();
    const auto marker = stemAndNumber.lastIndexOf ("_temp");
    if (marker <= 0)
        return {};
    const auto number = stemAndNumber.substring (marker + 5);
    // The framework writes a random 32-bit number in hex without leading zeros: 6 to 8
    // digits but for one number in thousands; a shorter one is taken for a user's name.
    if (number.length() < 6 || number.length() > 8 || ! isLowerHex (number) || number.startsWithChar ('0'))
        return {};
    return stemAndNumber.substring (0, marker) + extension;
}

struct LeftoverSweep
{
    int minimumAgeSeconds;
    int entriesLeft;
    int removed = 0;

    void sweep (int folderFd, int depthLeft)
    {
        DIR* listing = ::fdopendir (folderFd);
        if (listing == nullptr)
        {
            ::close (folderFd);
            return;
        }
        juce::StringArray names, folders;
        while (const auto* entry = ::readdir (listing))
        {
            const auto name = juce::String::fromUTF8 (entry->d_name);
            if (name == "." || name == "..")
                continue;
            if (--entriesLeft < 0)
                break;
            struct stat st {};
            if (::fstatat (folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR (st.st_mode))
                folders.add (name);
            else if (S_ISREG (st.st_mode))
                names.add (name);
        }

        for (const auto& name : names)
        {
            const auto kind = leftoverKind (name);
            if (kind == LeftoverKind::none)
                continue;
            if (kind == LeftoverKind::legacy)
            {
                struct stat target {};
                if (::fstatat (folderFd, legacyTarget (name).toRawUTF8(), &target, AT_SYMLINK_NOFOLLOW) != 0
                    || ! S_ISREG (target.st_mode))
                    continue;
            }
            removeIfStale (folderFd, name);
        }

        if (depthLeft > 0)
            for (const auto& name : folders)
                if (entriesLeft > 0)
                {
                    const int fd = ::openat (folderFd, name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0)
                        sweep (fd, depthLeft - 1);
                }
        ::closedir (listing);   // closes folderFd
    }

    void removeIfStale (int folderFd, const juce::String& name)
    {
        const int fd = ::openat (folderFd, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        const auto now = (juce::int64) ::time (nullptr);
        if (::fstat (fd, &st) == 0 && S_ISREG (st.st_mode)
            && now - (juce::int64) st.st_mtime >= minimumAgeSeconds
            && ::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            struct stat again {};
            if (::fstatat (folderFd, name.toRawUTF8(), &again, AT_SYMLINK_NOFOLLOW) == 0
                && again.st_ino == st.st_ino && again.st_dev == st.st_dev
                && ::unlinkat (folderFd, name.toRawUTF8(), 0) == 0)
                ++removed;
        }
        ::close (fd);
    }
};
} // namespace

LeftoverKind leftoverKind (const juce::String& fileName)
{
    const auto suffixLength = (int) std::strlen (temporarySuffix);
    if (fileName.startsWithChar ('.') && fileName.endsWith (temporarySuffix))
    {
        // "." + at least one character of the target's name + "." + 8 hex digits + suffix.
        const auto stem = fileName.dropLastCharacters (suffixLength);
        const auto number = stem.substring (stem.length() - 8);
        if (stem.length() >= 1 + 1 + 1 + 8 && stem[stem.length() - 9] == '.' && isLowerHex (number))
            return LeftoverKind::temporary;
        return LeftoverKind::none;
    }
    return legacyTarget (fileName).isNotEmpty() ? LeftoverKind::legacy : LeftoverKind::none;
}

int removeStaleLeftovers (const juce::File& folder, int minimumAgeSeconds, int maxDepth, int maximumEntries)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    LeftoverSweep sweep { std::max (0, minimumAgeSeconds), std::max (0, maximumEntries) };
    sweep.sweep (fd, std::max (0, maxDepth));
    return sweep.removed;
}

juce::File setAsideDamagedFile (const juce::File& file, juce::String* error, bool leaveInPlace)
{
    const auto folder = file.getParentDirectory();
    const auto name = file.getFileName();
    const auto from = file.getFullPathName();
    const auto failed = [&] (const juce::String& why)
    {
        if (error != nullptr)
            *error = "The damaged file could not be kept aside: " + why + " (" + from + ")";
        return juce::File();
    };

    for (int number = 1; number < 1000; ++number)
    {
        const auto aside = folder.getChildFile (name + (number > 1 ? juce::String (number) : juce::String()) + ".damaged");
        // A second name first, then the old one dropped: a copy already set aside is never
        // replaced (a rename would), and a failure half-way leaves the file where it was.
        if (::link (from.toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
        {
            if (leaveInPlace || ::unlink (from.toRawUTF8()) == 0)
                return aside;
            const int reason = errno;
            ::unlink (aside.getFullPathName().toRawUTF8());
            return failed (reasonText (reason));
        }
        const int reason = errno;
        if (reason == EEXIST)
            continue;
        // A file system without hard links: a copy or a rename, once the name is known free.
        if ((reason == EPERM || reason == EOPNOTSUPP || reason == EXDEV) && ! aside.exists())
        {
            juce::String why;
            if (leaveInPlace ? copyFileAtomically (file, aside, &why)
                             : ::rename (from.toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
                return aside;
            return failed (why.isNotEmpty() ? why : reasonText (errno));
        }
        return failed (reasonText (reason));
    }
    return failed ("too many copies beside it");
}

juce::String lastWriteError()
{
    return lastError;
}

void clearLastWriteError()
{
    lastError.clear();
}

//==============================================================================
/** A stream onto the writer: positions and writes go to it, checked. */
class AtomicFileWriter::Stream final : public juce::OutputStream
{
public:
    explicit Stream (AtomicFileWriter& w) : writer (w) {}

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { return writer.seek (newPosition); }
    juce::int64 getPosition() override { return writer.position; }
    bool write (const void* data, size_t size) override { return writer.write (data, size); }

private:
    AtomicFileWriter& writer;
};

AtomicFileWriter::AtomicFileWriter (const juce::File& targetFile) : target (targetFile)
{
    lastError.clear();

    if (target.getFullPathName().isEmpty())
    {
        error = "No file to write";
        lastError = error;
        return;
    }
    if (target.isDirectory())
    {
        fail ("The target is a folder", EISDIR);
        return;
    }

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
    {
        fail ("The file's folder does not exist", ENOENT);
        return;
    }

    removeStaleTemporaries (folder);

    const auto stem = "." + shortenedName (target.getFileName()) + ".";
    int reason = 0;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt)
    {
        temporary = folder.getChildFile (stem + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                    .paddedLeft ('0', 8)
                                         + temporarySuffix);
        descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0)
        {
            reason = errno;
            if (reason != EEXIST)
                break;
            continue;
        }
        if (! holdsItsOwnName (descriptor, temporary))
        {
            // Another save's sweep took the file in the moment before the lock: a new name.
            ::close (descriptor);
            descriptor = -1;
            reason = ENOENT;
        }
    }
    if (descriptor < 0)
    {
        temporary = juce::File();
        fail ("A temporary file cannot be made beside the file", reason);
        return;
    }

    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        ::fchmod (descriptor, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (! committed)
        discard();
}

void AtomicFileWriter::discard()
{
    if (descriptor >= 0)
    {
        ::close (descriptor);
        descriptor = -1;
    }
    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
    temporary = juce::File();
}

void AtomicFileWriter::fail (const juce::String& what, int errorNumber)
{
    // The reason first, the path last: a window that has room for one line shows what
    // happened, and a long path is what gets cut.
    if (error.isEmpty())
        error = what + (errorNumber != 0 ? ": " + reasonText (errorNumber) : juce::String()) + " ("
                + target.getFullPathName() + ")";
    lastError = error;
}

void AtomicFileWriter::abandon (const juce::String& reason)
{
    if (error.isEmpty())
        error = reason;
    lastError = error;
    discard();
}

bool AtomicFileWriter::write (const void* data, size_t size)
{
    if (! isOk())
        return false;

    auto* bytes = static_cast<const char*> (data);
    const auto write = writeFunction.load();
    while (size > 0)
    {
        const auto written = write (descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
        {
            fail ("The write failed", errno);
            return false;
        }
        if (written == 0)
        {
            fail ("The disk took no more bytes", ENOSPC);
            return false;
        }
        bytes += written;
        size -= (size_t) written;
        position += written;
    }
    intendedSize = std::max (intendedSize, position);
    return true;
}

bool AtomicFileWriter::seek (juce::int64 newPosition)
{
    if (! isOk())
        return false;
    if (newPosition < 0 || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
    {
        fail ("A seek failed", newPosition < 0 ? EINVAL : errno);
        return false;
    }
    position = newPosition;
    return true;
}

std::unique_ptr<juce::OutputStream> AtomicFileWriter::createStream()
{
    return std::make_unique<Stream> (*this);
}

bool AtomicFileWriter::commit()
{
    if (! isOk() || committed)
    {
        lastError = error;
        return isOk() && committed;
    }

    if (::fsync (descriptor) != 0)
    {
        fail ("The data could not be flushed to the disk", errno);
        discard();
        return false;
    }

    struct stat st {};
    if (::fstat (descriptor, &st) != 0 || (juce::int64) st.st_size != intendedSize)
    {
        fail ("The file on the disk is " + juce::String ((juce::int64) st.st_size) + " bytes, not "
                  + juce::String (intendedSize),
              ENOSPC);
        discard();
        return false;
    }

    // Renamed while the lock is held, so no other save takes it for litter.
    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        fail ("The file could not be replaced", errno);
        discard();
        return false;
    }

    committed = true;
    ::close (descriptor);
    descriptor = -1;
    syncFolder (target.getParentDirectory());
    lastError.clear();
    return true;
}

//==============================================================================
bool writeBytesAtomically (const juce::File& file, const void* data, size_t size, juce::String* error)
{
    AtomicFileWriter writer (file);
    const bool ok = writer.write (data, size) && writer.commit();
    if (error != nullptr)
        *error = writer.getError();
    return ok;
}

bool copyFileAtomically (const juce::File& source, const juce::File& target, juce::String* error)
{
    AtomicFileWriter writer (target);
    auto done = [&] (bool ok)
    {
        if (error != nullptr)
            *error = writer.getError();
        return ok;
    };

    juce::FileInputStream in (source);
    if (! in.openedOk() || ! source.existsAsFile())
    {
        writer.abandon ("Cannot read " + source.getFullPathName());
        return done (false);
    }

    const auto expected = in.getTotalLength();
    juce::HeapBlock<char> buffer (65536);
    juce::int64 copied = 0;
    while (! in.isExhausted())
    {
        const int got = in.read (buffer.get(), 65536);
        if (got <= 0 || in.getStatus().failed())
            break;
        if (! writer.write (buffer.get(), (size_t) got))
            return done (false);
        copied += got;
    }

    if (copied != expected || in.getStatus().failed())
    {
        writer.abandon ("Cannot read all of " + source.getFullPathName());
        return done (false);
    }
    return done (writer.commit());
}

namespace testing
{
WriteFunction setWriteFunction (WriteFunction function)
{
    return writeFunction.exchange (function != nullptr ? function : &::write);
}
} // namespace testing
} // namespace vgk::xmlfile
