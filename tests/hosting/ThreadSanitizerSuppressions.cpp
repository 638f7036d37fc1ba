// Under ThreadSanitizer: a hosted module's thread-local storage is allocated dynamically, and
// glibc frees an exited thread's block from whichever thread next reuses its stack. The
// order between the exit (thread-local destructors) and that free is glibc's own and
// invisible to the sanitizer, which reports it as a race in the loader's free.

#if defined(__SANITIZE_THREAD__)
extern "C" __attribute__ ((visibility ("default"), used)) const char* __tsan_default_suppressions()
{
    return "race:_dl_deallocate_tls\n";
}
#endif
