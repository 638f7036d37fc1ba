// Under AddressSanitizer's leak checker: the framework's X11 OpenGL context asks GLX for the
// visual of its frame-buffer configuration and never frees the record it gets back (one small
// block per context created). Only that allocation is suppressed.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:glXGetVisualFromFBConfig\n";
}
#endif
