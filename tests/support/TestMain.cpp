#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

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
} // namespace

// The test process has a message manager (this thread is the message thread) so that
// timers, async updaters and hosted plug-ins work; no window is opened unless a test does.
int main (int argc, char** argv)
{
    useTheDisplayCTestAllocated();
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
