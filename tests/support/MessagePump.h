#pragma once

#include "tests/support/HangLimit.h"

#include <functional>

/** The message loop for tests that need one and no window: the test thread is the message
    thread (the test mains make it so), and these run the
    queued messages, timers and async updates on it. Message thread only. */
namespace vgk::test
{

/** Runs the message loop for about `milliseconds` (0: only what is already queued). */
void pumpMessages (int milliseconds = 0);

/** Runs the message loop until the condition holds (true) or the time runs out (false).
    Asserted waits use the default, the hang limit: the condition is polled, so a long limit
    costs nothing when the awaited thing happens, and a loaded machine cannot fail the test. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = hangMilliseconds);

} // namespace vgk::test
