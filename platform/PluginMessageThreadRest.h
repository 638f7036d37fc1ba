#pragma once

#include <memory>

namespace vgk::platform
{

/** Lets the message thread the framework starts inside a hosted module sleep until it has
    something to do.

    On Linux a module whose messages no host run loop serves (every host until an editor
    opens, and offline hosts such as the render tool for good) gets them from a thread the
    framework starts for it. That thread asks its descriptors whether anything is ready and,
    when nothing is, sleeps one millisecond and asks again: a thousand wake-ups a second for
    as long as the module is loaded, idle or not. While a rest exists, the thread sleeps
    instead in poll() on the same descriptors (the message queue, the display connection and
    whatever else is registered) and comes back at once when one of them is ready, when the
    framework asks the thread to end (a host run loop takes over, a host call borrows the
    loop, the module unloads), or after at most `longestRestMilliseconds`: the net for
    display events the X library has already read off its socket, which make no descriptor
    ready.

    How: the rest registers an event descriptor with the framework's loop and keeps it
    readable, so that loop calls it on every pass; called on the framework's own thread, the
    call is where that thread sleeps. Called on any other thread that runs the loop (a host's
    run loop while an editor is open, a host's idle call), it reads the descriptor empty, so
    that loop never spins on it, and makes it readable again a second later through the
    message clock, by when the framework's thread may be back.

    Threads: construction and destruction on the thread that makes and destroys the
    instruments (a host's thread); the descriptor's callback on whichever thread runs the
    framework's loop. One per module: hold it through juce::SharedResourcePointer. It never
    touches the audio thread.
*/
class PluginMessageThreadRest
{
public:
    static constexpr int longestRestMilliseconds = 250;

    PluginMessageThreadRest();
    ~PluginMessageThreadRest();

    PluginMessageThreadRest (const PluginMessageThreadRest&) = delete;
    PluginMessageThreadRest& operator= (const PluginMessageThreadRest&) = delete;

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace vgk::platform
