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

} // namespace vgk::platform
