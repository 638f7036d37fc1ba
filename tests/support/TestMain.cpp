#include "tests/support/TestProcess.h"

#include <X11/Xlib.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <dlfcn.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

/** When CTest hands this test a display of its own ("id:x<number>,slots:1" in
    CTEST_RESOURCE_GROUP_0_DISPLAYS, from the resource file scripts/with-xvfb.sh writes), the
    process and every child it starts use that display: a GUI test moves the display's one
    pointer, so it must not share it with a test running beside it. */
void useTheDisplayCTestAllocated()
{
    const char* allocation = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (allocation == nullptr)
        return;

    const std::string text (allocation);
    const auto idStart = text.find ("id:x");
    if (idStart == std::string::npos)
        return;
    const auto numberStart = idStart + std::strlen ("id:x");
    const auto numberEnd = text.find_first_not_of ("0123456789", numberStart);
    const auto number = text.substr (numberStart, numberEnd - numberStart);
    if (! number.empty())
        setenv ("DISPLAY", (":" + number).c_str(), 1);
}

/** Under the address checker only: the programs the tests start (the host's module probe
    among them) leave a segmentation fault to the system, so a crashing fixture module kills
    its probe by its signal, which is what the host expects to see, rather than being caught
    and reported as an error of that program. This process has already read its options. */
void letChildProgramsDieByTheirSignals()
{
#if defined(__SANITIZE_ADDRESS__)
    const char* options = std::getenv ("ASAN_OPTIONS");
    const std::string joined = options != nullptr && *options != 0 ? std::string (options) + ":handle_segv=0" : "handle_segv=0";
    setenv ("ASAN_OPTIONS", joined.c_str(), 1);
#endif
}

/** Under the leak checker only: loads the software GL driver for good. The GL library
    unloads the driver when its last context goes, and the driver's buffers that only its
    own globals pointed to then look leaked at exit, from "<unknown module>" frames that no
    suppression can name. Kept loaded, they are reachable, as they are in a normal run. */
void keepTheSoftwareGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    for (const char* path : { "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                              "/usr/lib/dri/swrast_dri.so" })
        if (dlopen (path, RTLD_NOW | RTLD_NODELETE) != nullptr)
            return;
#endif
}
/** The virtual display's OpenGL is a software renderer, on which the product paints the
    effects views in software instead: the tests of the OpenGL drawing keep it (a test of that
    fallback takes the switch away for its time, ScopedSoftwareOpenGL). Set before any
    thread starts. */
void keepOpenGLOnTheSoftwareRenderer()
{
    setenv ("VGK_GL_ALLOW_SOFTWARE", "1", 0);
}
} // namespace

// The test process has a message manager (this thread is the message thread) so that
// timers, async updaters and hosted plug-ins work; no window is opened unless a test does.
int main (int argc, char** argv)
{
    useTheDisplayCTestAllocated();
    keepTheSoftwareGLDriverLoaded();
    letChildProgramsDieByTheirSignals();
    keepOpenGLOnTheSoftwareRenderer();
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
    return vgk::test::runTestsOnTheMessageThread (argc, argv);
}
