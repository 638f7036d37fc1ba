// Children stuck before their exec: a child still running this program's image is ended, one
// that became another program is left running.

#include "platform/StuckChildren.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace
{
bool isAlive (pid_t pid)
{
    return ::kill (pid, 0) == 0;
}
} // namespace

TEST (StuckChildren, AChildThatNeverBecameAnotherProgramIsEndedAndAnExecutedOneIsKept)
{
    const pid_t stuck = ::fork();
    ASSERT_GE (stuck, 0);
    if (stuck == 0)
    {
        for (;;)
            ::pause();   // as a child spinning before its exec, still this program
    }

    pid_t other = 0;
    char* const argv[] = { const_cast<char*> ("sleep"), const_cast<char*> ("30"), nullptr };
    ASSERT_EQ (::posix_spawn (&other, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    // The spawned child runs this program's image until its exec: wait until it is sleep.
    for (int waited = 0; waited < 10000; waited += 10)
    {
        char image[4096] = {};
        if (::readlink (("/proc/" + std::to_string (other) + "/exe").c_str(), image, sizeof (image) - 1) > 0
            && std::string (image).find ("sleep") != std::string::npos)
            break;
        ::usleep (10000);
    }

    vgk::platform::endChildrenStuckBeforeTheirExec();

    const pid_t reaped = ::waitpid (stuck, nullptr, WNOHANG);
    const int error = errno;
    EXPECT_EQ (reaped, -1) << "the stuck child was ended and reaped";
    EXPECT_EQ (error, ECHILD);
    EXPECT_TRUE (isAlive (other)) << "a child that became another program is kept";

    ::kill (other, SIGKILL);
    ::waitpid (other, nullptr, 0);
    if (reaped == 0)   // still ours, still running: the test ends it itself
    {
        ::kill (stuck, SIGKILL);
        ::waitpid (stuck, nullptr, 0);
    }
}
