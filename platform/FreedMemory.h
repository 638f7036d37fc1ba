#pragma once

namespace vgk::platform
{

/** Gives the pages of memory the process has freed back to the system. The C library keeps
    freed blocks for later use, and an editor that is opened and closed all day (its pages,
    images and the software OpenGL driver's buffers, spread over several threads' arenas)
    leaves the host's resident memory a little higher each time unless they are returned.

    Threads: any but the audio thread (it walks every arena, taking each one's lock in turn,
    and makes a system call per free run of pages). Does nothing where the C library has no
    such call. */
void returnFreedMemoryToSystem() noexcept;

/** Keeps the C library's mapping and trimming thresholds at their start values (128 KiB)
    for the rest of the process. By default the library raises both after a large mapped
    block is freed (to that block's size and twice it, up to 32 and 64 MiB), so that later
    blocks of that size come from the threads' heaps instead, and a thread's heap then keeps
    up to the trimming threshold of freed memory. An editor opened and closed all day (its
    page images and the software OpenGL driver's buffers of several MiB, on the renderer's
    thread) leaves several MiB held that way, which the trim above does not give back.

    For a program of our own only (the host calls it first thing in its main): an instrument
    loaded into another host leaves that host's allocator as the host set it. Any thread;
    does nothing where the C library has no such settings. */
void keepAllocatorThresholdsSteady() noexcept;

} // namespace vgk::platform
