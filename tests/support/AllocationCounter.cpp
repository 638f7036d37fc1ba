/*
 * Replaces the global operator new and delete, and under glibc without a sanitizer the C allocator
 * too, so that heap traffic can be counted. Each replacement calls note(), which adds to a
 * thread-local total only while the thread is armed, and then goes to the underlying allocator.
 * AllocationCounter arms its thread and reports the total's growth since its start, so counters
 * can be nested. In the real-time sanitizer build it also marks its scope as a real-time context,
 * which RealtimeCheckPause suspends.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The C allocator is replaced only where no sanitizer or real-time checker intercepts it
// already (theirs must see every call, and a pointer must go back to the allocator it came
// from).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VGK_RTSAN)
 #define VGK_COUNT_C_ALLOCATOR 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VGK_COUNT_C_ALLOCATOR 0
 #endif
#endif
#ifndef VGK_COUNT_C_ALLOCATOR
 #if defined(__GLIBC__)
  // glibc offers its allocator under __libc_ names as well, which lets the replacements forward to
  // it without calling themselves.
  #define VGK_COUNT_C_ALLOCATOR 1
 #else
  #define VGK_COUNT_C_ALLOCATOR 0
 #endif
#endif

#if VGK_COUNT_C_ALLOCATOR
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}
#endif

namespace
{
// Static thread-local storage of the executable: reading it never allocates, so the
// allocator itself may look at it.
thread_local bool armed = false;
// Never set back to zero: each counter keeps its own starting figure and subtracts, so one cannot
// spoil another's count.
thread_local std::size_t allocations = 0;

inline void note() noexcept
{
    if (armed)
        ++allocations;
}

// Goes past the replaced malloc, which would call note() again and count one operator new twice.
void* rawAllocate (std::size_t size) noexcept
{
   #if VGK_COUNT_C_ALLOCATOR
    return __libc_malloc (size);
   #else
    return std::malloc (size);
   #endif
}

void* rawAlignedAllocate (std::size_t align, std::size_t size) noexcept
{
   #if VGK_COUNT_C_ALLOCATOR
    return __libc_memalign (align, size);
   #else
    return std::aligned_alloc (align, size);
   #endif
}

void rawFree (void* p) noexcept
{
   #if VGK_COUNT_C_ALLOCATOR
    __libc_free (p);
   #else
    std::free (p);
   #endif
}

void* countedAllocate (std::size_t size)
{
    note();

    // operator new must return a non-null pointer even for size 0, while malloc may return null
    // for it.
    if (size == 0)
        size = 1;

    if (auto* p = rawAllocate (size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedAllocate (std::size_t size, std::align_val_t alignment)
{
    note();

    auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 20 bytes at
    // alignment 16 become (20 + 15) / 16 * 16 = 32.
    auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = rawAlignedAllocate (align, rounded))
        return p;

    throw std::bad_alloc();
}

void countedFree (void* p) noexcept
{
    // Releasing null frees nothing, so it is not counted.
    if (p != nullptr)
        note();
    rawFree (p);
}
} // namespace

#if VGK_COUNT_C_ALLOCATOR
extern "C"
{
void* malloc (std::size_t size) { note(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size) { note(); return __libc_calloc (n, size); }
// Counts as one event, whether the block moves or not.
void* realloc (void* p, std::size_t size) { note(); return __libc_realloc (p, size); }
void* aligned_alloc (std::size_t align, std::size_t size) { note(); return __libc_memalign (align, size); }
void free (void* p) { countedFree (p); }
}
#endif

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so a bad_alloc that got out would end the program.
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }

#if defined(VGK_RTSAN)
// The real-time sanitizer's runtime (make rtsan): a counted scope is a real-time context.
extern "C" void __rtsan_realtime_enter();
extern "C" void __rtsan_realtime_exit();
extern "C" void __rtsan_off();
extern "C" void __rtsan_on();
#endif

namespace vgk::test
{
// `start` is taken before arming. If an outer counter has seen 2 events and 3 follow inside an
// inner one, the inner reports 3 and the outer 5.
AllocationCounter::AllocationCounter()
    : start (allocations), previouslyArmed (armed)
{
    armed = true;
   #if defined(VGK_RTSAN)
    __rtsan_realtime_enter();
   #endif
}

AllocationCounter::~AllocationCounter()
{
   #if defined(VGK_RTSAN)
    __rtsan_realtime_exit();
   #endif
    // Restores the former state and does not simply disarm, so an enclosing counter goes on
    // counting.
    armed = previouslyArmed;
}

// The total belongs to the calling thread, so the figure has meaning only on the thread that built
// the counter.
std::size_t AllocationCounter::count() const { return allocations - start; }

void AllocationCounter::reset() { start = allocations; }

RealtimeCheckPause::RealtimeCheckPause()
{
   #if defined(VGK_RTSAN)
    __rtsan_off();
   #endif
}

RealtimeCheckPause::~RealtimeCheckPause()
{
   #if defined(VGK_RTSAN)
    __rtsan_on();
   #endif
}
} // namespace vgk::test
