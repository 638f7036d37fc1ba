/*
 * Wraps the whole GoogleTest run in one JUCE lifetime, with child-process cleanup after it.
 */
#include "tests/support/TestProcess.h"

#include "platform/StuckChildren.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace vgk::test
{

int runTestsOnTheMessageThread (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        // The block's end destroys this, so JUCE shuts down before stuck children are ended.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    vgk::platform::endChildrenStuckBeforeTheirExec();
    return result;
}

} // namespace vgk::test
