#pragma once

namespace vgk::test
{

/** The body of both test programs' main: runs the selected tests with a message manager (the
    calling thread, the process's main thread, becomes the message thread, so timers, async
    updaters and hosted plug-ins work), then ends the children a test left stuck before their
    exec. Returns the process's exit code. */
int runTestsOnTheMessageThread (int argc, char** argv);

} // namespace vgk::test
