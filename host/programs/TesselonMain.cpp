// Tesselon, the stand-alone host of the instrument modules.
//
// The command line is answered before the framework starts, so that --help, --version and a
// mistake never open a window or an audio device, and a machine without a display gets one
// line saying so instead of a crash inside the window system.

#include "host/TesselonApplication.h"
#include "platform/FreedMemory.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* usage =
    "usage: Tesselon [--help] [--version]\n"
    "\n"
    "The stand-alone host of the instrument modules: lists the modules found in its module\n"
    "folders, loads one, plays it from MIDI inputs, the computer keyboard and the on-screen\n"
    "keyboard, and records what it plays to WAV files. Needs a graphical display.\n"
    "\n"
    "  -h, --help     print this help\n"
    "  --version      print the version\n"
    "\n"
    "Environment:\n"
    "  TESSELON_AUDIO_DEVICE=offline   play into a device of its own that discards the sound\n"
    "                                  (no sound card needed; recordings still work)\n"
    "  VGK_DOCUMENTS_DIR=DIR           the Documents folder holding the settings\n";

/** The exit code when the command line says the program ends here, else -1. */
int answerCommandLine (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            std::fputs (usage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--version") == 0)
        {
            std::printf ("Tesselon %s\n", tesselon::tesselonVersion);
            return 0;
        }
        std::fprintf (stderr, "Tesselon: %s %s\n", argv[i][0] == '-' ? "unknown option" : "unexpected argument", argv[i]);
        std::fputs (usage, stderr);
        return 2;
    }
    return -1;
}

bool displayCanBeOpened()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}

juce::JUCEApplicationBase* createApplication() { return new tesselon::TesselonApplication(); }
} // namespace

int main (int argc, char** argv)
{
    if (const int code = answerCommandLine (argc, argv); code >= 0)
        return code;

    if (! displayCanBeOpened())
    {
        const char* name = std::getenv ("DISPLAY");
        std::fprintf (stderr, "Tesselon: cannot open the display%s%s%s: it needs a graphical display (or run it under Xvfb)\n",
                      name != nullptr && *name != '\0' ? " \"" : "", name != nullptr ? name : "",
                      name != nullptr && *name != '\0' ? "\"" : "");
        return 1;
    }

    // Before any thread starts: the modules' editors are opened and closed all day here.
    vgk::platform::keepAllocatorThresholdsSteady();

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
