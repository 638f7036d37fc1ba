#include "platform/FreedMemory.h"

// The C library's own macros (__GLIBC__ among them) come with its first header: without one
// included before the test below, the call compiled to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace vgk::platform
{

void returnFreedMemoryToSystem() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim (0);
#endif
}

void keepAllocatorThresholdsSteady() noexcept
{
#if defined(__GLIBC__)
    // Setting either turns the library's own raising of both off.
    constexpr int startThreshold = 128 * 1024;
    ::mallopt (M_MMAP_THRESHOLD, startThreshold);
    ::mallopt (M_TRIM_THRESHOLD, startThreshold);
#endif
}

} // namespace vgk::platform
