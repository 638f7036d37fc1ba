#pragma once

// The synthesised demo library as a test fixture. Every test runs in a process of its own
// (and several at once), so the library is generated once per build of the test binary
// into the build folder, under a file lock, and then shared read-only: tests must not
// write into it (copy what you need to change into a folder of your own). Each test binary
// has a folder of its own: binaries built at different times would otherwise take turns
// regenerating one folder while the other's tests read it.

#include "tools/demosupport/DemoLibrary.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace vgk::test
{

inline const std::string& demoLibraryFolder()
{
    static const std::string folder = []
    {
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const juce::File root = juce::File (VGK_BINARY_DIR).getChildFile ("test-demo-library-" + exe.getFileName());
        const juce::File marker = root.getChildFile ("generated-for");

        // A rebuilt test binary may carry a changed generator: regenerate for it.
        const juce::String stamp (exe.getLastModificationTime().toMilliseconds());

        const juce::String lockPath = root.getFullPathName() + ".lock";
        const int lockFd = ::open (lockPath.toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lockFd >= 0)
            ::flock (lockFd, LOCK_EX);

        if (! (marker.existsAsFile() && marker.loadFileAsString() == stamp))
        {
            const juce::File staging = root.getSiblingFile (root.getFileName() + ".staging");
            staging.deleteRecursively();
            staging.createDirectory();
            vgk::demo::generateDemoLibrary (staging.getFullPathName().toStdString());
            staging.getChildFile ("generated-for").replaceWithText (stamp);
            root.deleteRecursively();
            staging.moveFileTo (root);
        }

        if (lockFd >= 0)
        {
            ::flock (lockFd, LOCK_UN);
            ::close (lockFd);
        }

        return root.getFullPathName().toStdString();
    }();
    return folder;
}

} // namespace vgk::test
