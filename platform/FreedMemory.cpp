#include "platform/FreedMemory.h"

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
