#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** A timer that runs one function on the message thread about 30 times a second: how the
    processor picks up what its audio thread asked for (editor updates, change messages,
    work that allocates) without the audio thread ever posting a message.

    Threads: `start`, `stop` and destruction on the message thread; the function runs there.
    `start` does nothing where no message manager exists (tests and tools without one call
    the work themselves).
*/
class MessageThreadPoll : private juce::Timer
{
public:
    ~MessageThreadPoll() override { stopTimer(); }

    void start (std::function<void()> work)
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        poll = std::move (work);
        startTimerHz (30);
    }

    void stop() { stopTimer(); }

private:
    void timerCallback() override
    {
        if (poll)
            poll();
    }

    std::function<void()> poll;
};
