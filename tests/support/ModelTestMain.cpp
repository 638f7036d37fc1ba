#include "tests/support/TestProcess.h"

#include <cstdlib>

// The model tests' process: the sound side and the document models, linked without any GUI
// module. It has a message manager for the timers and async updates the models use, and no
// display: DISPLAY is cleared before anything starts, so nothing here, nor a program a test
// starts, can reach one by accident.
int main (int argc, char** argv)
{
    unsetenv ("DISPLAY");
    return vgk::test::runTestsOnTheMessageThread (argc, argv);
}
