#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <algorithm>

// The framework's own step of its message loop (the product is built without modal loops,
// so the public runDispatchLoopUntil is compiled out).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vgk::test
{

void pumpMessages (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    // As the snapshot tool pumps (SnapshotContext::pumpMessages): everything queued, then
    // a millisecond's sleep at a time until the time is up.
    const auto end = juce::Time::currentTimeMillis() + milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (milliseconds > 0)
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // Under the thread sanitizer, and in the address-sanitized debug build, everything, the
    // software GL driver above all, runs many times slower (an effect display that comes to
    // rest after a note in 6 s of release build takes 7.5 minutes there): the limits are for a
    // hang, not for speed, so they grow eightfold, never past ten hang limits.
    timeoutMilliseconds = std::min (timeoutMilliseconds * 8, std::max (timeoutMilliseconds, 10 * hangMilliseconds));
#endif
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        pumpMessages (5);
    }
    return true;
}

} // namespace vgk::test
