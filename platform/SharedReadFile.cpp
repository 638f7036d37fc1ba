/*
 * Keeps one POSIX descriptor and its length in atomics, so that positional reads from several
 * threads share no file offset. Opening publishes the length before the descriptor, and closing
 * withdraws the descriptor before zeroing the length. Two free helpers raise the soft descriptor
 * limit and vet file names.
 */
#include "platform/SharedReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vgk::platform
{

SharedReadFile::~SharedReadFile()
{
    close();
}

bool SharedReadFile::open (const std::string& utf8Path)
{
    close();

    if (utf8Path.empty())
        return false;

    const int fd = ::open (utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    // A folder can be opened read-only, so the type must be checked; asking the descriptor rather
    // than the path means the answer is about the file actually opened.
    struct stat info {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return false;
    }

    length.store (static_cast<std::uint64_t> (info.st_size), std::memory_order_release);
    descriptor.store (fd, std::memory_order_release);
    return true;
}

void SharedReadFile::close() noexcept
{
    // The exchange leaves -1 behind, so closing again, as the destructor does, closes no
    // descriptor twice.
    const int fd = descriptor.exchange (-1, std::memory_order_acq_rel);
    if (fd >= 0)
        ::close (fd);
    length.store (0, std::memory_order_release);
}

std::size_t SharedReadFile::readAt (std::uint64_t offset, void* destination, std::size_t bytes) const noexcept
{
    const int fd = descriptor.load (std::memory_order_acquire);
    if (fd < 0 || bytes == 0)
        return 0;

    auto* out = static_cast<char*> (destination);
    std::size_t done = 0;

    while (done < bytes)
    {
        const auto position = offset + done;
        // off_t is signed, so a larger position would not survive the cast below.
        if (position > static_cast<std::uint64_t> (INT64_MAX))
            break;

        // One call may deliver less than asked: if 60 of 100 bytes arrive, the next pass asks for
        // 40 at offset + 60.
        const auto got = ::pread (fd, out + done, bytes - done, static_cast<off_t> (position));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t> (got);
    }

    return done;
}

int raiseOpenFileLimit (int wanted) noexcept
{
    struct rlimit limits {};
    if (::getrlimit (RLIMIT_NOFILE, &limits) != 0)
        return -1;

    const auto target = static_cast<rlim_t> (wanted);
    if (limits.rlim_cur < target)
    {
        limits.rlim_cur = (limits.rlim_max == RLIM_INFINITY || limits.rlim_max >= target) ? target : limits.rlim_max;
        ::setrlimit (RLIMIT_NOFILE, &limits);
        ::getrlimit (RLIMIT_NOFILE, &limits);
    }

    return limits.rlim_cur == RLIM_INFINITY ? wanted : static_cast<int> (limits.rlim_cur);
}

bool isPlainFileName (std::string_view name) noexcept
{
    if (name.empty() || name == ".")
        return false;

    // Refuses the pair anywhere, so "a..b" fails too.
    if (name.find ("..") != std::string_view::npos)
        return false;

    for (const char c : name)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and fail the
        // control-character test.
        const auto u = static_cast<unsigned char> (c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f)
            return false;
    }

    return true;
}

} // namespace vgk::platform
