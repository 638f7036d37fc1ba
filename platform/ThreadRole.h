#pragma once

namespace vgk::platform
{

/** What a thread of the instrument is for. A thread the product starts marks itself once, as
    the first thing it runs; the audio thread belongs to the host, so the processor marks it
    for the length of each block. A thread nobody marked (a test's or a tool's main thread, a
    host's worker) is `unmarked`. The thread map in docs/threads.md lists them all. */
enum class ThreadRole : unsigned char
{
    unmarked,
    audio,           ///< the host's (or Tesselon's) audio callback, while it renders a block
    disk,            ///< the disk streamer's refill thread
    sampleLoader,    ///< the processor's loading thread (libraries, parts, voices)
    backgroundJobs,  ///< the processor's worker for slow jobs
    riffGenerator,   ///< a MIDI generator's rebuild thread
    messageClock,    ///< the thread that wakes the message-thread poll
    worker           ///< any other thread the product starts (renderers, scans, checks)
};

/** Marks the calling thread. Any thread; lock-free, allocation-free. */
void setCurrentThreadRole (ThreadRole role) noexcept;

/** The calling thread's mark. Any thread; lock-free, allocation-free. */
ThreadRole getCurrentThreadRole() noexcept;

/** A short name of the role, for messages. */
const char* getThreadRoleName (ThreadRole role) noexcept;

/** Marks the calling thread for the scope's length and gives it back its mark afterwards (the
    audio thread of a block; a test that runs the audio side on its own thread). */
class ScopedThreadRole
{
public:
    explicit ScopedThreadRole (ThreadRole role) noexcept : previous (getCurrentThreadRole()) { setCurrentThreadRole (role); }
    ~ScopedThreadRole() { setCurrentThreadRole (previous); }

    ScopedThreadRole (const ScopedThreadRole&) = delete;
    ScopedThreadRole& operator= (const ScopedThreadRole&) = delete;

private:
    ThreadRole previous;
};

namespace threadcheck
{
/** True when the calling thread may be one of `role`: it carries that mark, or none (an
    unmarked thread is taken to stand in for it, as a test's thread does). */
bool mayBe (ThreadRole role) noexcept;

/** True on the message thread, or where no message manager exists (tests and tools that run
    the models without one). */
bool onMessageThread() noexcept;

/** Reports a broken thread expectation on standard error and aborts: a sanitizer run shows
    the place, the expectation and the thread that broke it. */
[[noreturn]] void fail (const char* expectation, const char* function, const char* file, int line) noexcept;
} // namespace threadcheck

} // namespace vgk::platform

/** Thread expectations at the entry points the classes' `Threads:` comments name. They are
    compiled in where VGK_THREAD_CHECKS is set (the sanitizer configurations set it) and are
    nothing otherwise, so the release build pays nothing for them.

    VGK_EXPECT_MESSAGE_THREAD()      the message thread (or no message manager at all)
    VGK_EXPECT_THREAD (role)         a thread of that role (or an unmarked one)
    VGK_EXPECT_NOT_THREAD (role)     any thread but one of that role
*/
#if VGK_THREAD_CHECKS
 #define VGK_EXPECT_MESSAGE_THREAD() \
    do { if (! ::vgk::platform::threadcheck::onMessageThread()) \
             ::vgk::platform::threadcheck::fail ("the message thread", __func__, __FILE__, __LINE__); } while (false)
 #define VGK_EXPECT_THREAD(role) \
    do { if (! ::vgk::platform::threadcheck::mayBe (::vgk::platform::ThreadRole::role)) \
             ::vgk::platform::threadcheck::fail ("the " #role " thread", __func__, __FILE__, __LINE__); } while (false)
 #define VGK_EXPECT_NOT_THREAD(role) \
    do { if (::vgk::platform::getCurrentThreadRole() == ::vgk::platform::ThreadRole::role) \
             ::vgk::platform::threadcheck::fail ("any thread but the " #role " thread", __func__, __FILE__, __LINE__); } while (false)
#else
 #define VGK_EXPECT_MESSAGE_THREAD() do {} while (false)
 #define VGK_EXPECT_THREAD(role) do {} while (false)
 #define VGK_EXPECT_NOT_THREAD(role) do {} while (false)
#endif
