#pragma once

namespace vgk::platform
{

/** Scheduling classes of the threads the instrument starts itself (the stand-in for the
    Windows thread priorities). Only `highest` is used so far: the disk-streaming thread. */
enum class ThreadPriority
{
    normal,
    highest    // the highest priority a normal (not real-time) thread may take
};

/** Raises (or sets) the calling thread's priority. Without the right to raise it (an
    unprivileged process may not lower its niceness) the thread keeps its priority and the
    result is false; the thread works either way. */
bool setCurrentThreadPriority (ThreadPriority priority) noexcept;

/** Names the calling thread for debuggers and tools (at most 15 characters are kept). */
void setCurrentThreadName (const char* name) noexcept;

} // namespace vgk::platform
