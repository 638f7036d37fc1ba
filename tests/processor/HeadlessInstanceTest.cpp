// An instance with no editor, as batch renders, servers and a host's export run it: it never
// reaches the window system, and a process that exits while its loader thread still reads
// the sample library ends cleanly.
//
// Each case runs in a child process of its own (a fresh copy of this program that runs only
// that case), so that "nothing has made a display connection" and "the process exits now"
// are about that case alone.

#include <gtest/gtest.h>   // before the X headers, whose macros it would not survive

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1   // the framework's X window system, to look at

#include "processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <cstdlib>

namespace
{
using namespace vgk::test;

/** Child exit codes; each says what went wrong. */
enum ChildCode
{
    clean = 0,
    connectedToTheDisplay = 3,
    loaderAlreadyDone = 4
};

class HeadlessInstance : public ::testing::Test
{
protected:
    void SetUp() override { ::testing::GTEST_FLAG (death_test_style) = "threadsafe"; }
};

TEST_F (HeadlessInstance, LoadsItsLibraryWithoutTouchingTheWindowSystem)
{
    EXPECT_EXIT (
        {
            {
                ProcessorWithLibrary p;   // the loader ran (and asked for its wait cursor)
                p->waitForLoader();
                // What the loader posted to the message thread (the cursor requests) runs here.
                pumpMessages (300);
            }
            pumpMessages (100);
            std::exit (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr ? clean : connectedToTheDisplay);
        },
        ::testing::ExitedWithCode (clean), "");
}

TEST_F (HeadlessInstance, ProcessExitsCleanlyWhileTheLoaderStillReadsTheLibrary)
{
    // A host that ends (or is ended) with an instance open: exit() runs the static
    // destructors while the instance's loader thread is inside the shared sample pool. Its
    // loader must be stopped before the pool and the settings it reads go (the thread
    // sanitizer reports the race otherwise, and the loader may read freed memory).
    EXPECT_EXIT (
        {
            ScopedDocumentsFolder documents;
            vgk::demo::writeDemoSettings (documents.root.getFullPathName().toStdString(), demoLibraryFolder(), 4096, true);
            auto* instance = new Vgk2AudioProcessor();   // never destroyed: the process ends under it
            instance->prepareToPlay (48000.0, 512);
            std::exit (instance->isThreadRunning() ? clean : loaderAlreadyDone);
        },
        ::testing::ExitedWithCode (clean), "");
}
} // namespace
