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

} // namespace vgk::platform
