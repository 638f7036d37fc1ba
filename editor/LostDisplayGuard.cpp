// The framework's X window system is declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/LostDisplayGuard.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include <dlfcn.h>

namespace
{
using IOErrorHandler = int (*) (::Display*);
using IOErrorExitHandler = void (*) (::Display*, void*);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);
using SetIOErrorExitHandler = void (*) (::Display*, IOErrorExitHandler, void*);
using UnlockDisplay = int (*) (::Display*);

/** Everything below is guarded by lock, except the two atomics the handlers read. Built as
    the module loads; its destructor takes the handlers out again before the module's code
    goes away (unload, or the end of the process). */
struct Guard
{
    std::mutex lock;
    void* library = nullptr;                      // libX11, as the framework loaded it
    SetIOErrorHandler setIOErrorHandler = nullptr;
    SetIOErrorExitHandler setIOErrorExitHandler = nullptr;
    UnlockDisplay unlockDisplay = nullptr;
    bool handlerInstalled = false;
    std::atomic<IOErrorHandler> previousHandler { nullptr };
    std::atomic<::Display*> guarded { nullptr };  // the connection whose loss is survived

    ~Guard();
} guardState;

Guard& guard() { return guardState; }

int onIOError (::Display* display)
{
    auto& g = guard();
    if (display == nullptr || display != g.guarded.load())
    {
        // Another connection of the process: what would have happened without us.
        const auto previous = g.previousHandler.load();
        return previous != nullptr ? previous (display) : 0;
    }

    std::fputs ("VGK3: lost the connection to the display; the instrument goes on without it\n", stderr);
    return 0;
}

void onIOErrorExit (::Display* display, void*)
{
    // Xlib would exit here. Its error path takes the display's lock for the exit it expects
    // (as XLockDisplay does) and never gives it back: given back here, so that the framework
    // can still close the dead connection when the module shuts down, instead of waiting for
    // that lock for ever.
    if (auto unlock = guard().unlockDisplay)
        unlock (display);

    // The dead connection's descriptor would wake the message thread's event loop for ever,
    // so it leaves the loop (not from inside its own callback).
    const int descriptor = ConnectionNumber (display);
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync ([descriptor] { juce::LinuxEventLoop::unregisterFdCallback (descriptor); });
}

Guard::~Guard()
{
    const std::lock_guard<std::mutex> hold (lock);

    // Only when this module's handler is still the current one: another one installed since
    // then stays, whatever it chains to.
    if (handlerInstalled && setIOErrorHandler != nullptr)
    {
        const auto current = setIOErrorHandler (previousHandler.load());
        if (current != &onIOError)
            setIOErrorHandler (current);
    }
    handlerInstalled = false;

    // The connection, if it still exists, keeps no pointer into this module.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (auto* display = guarded.exchange (nullptr);
        display != nullptr && windowSystem != nullptr && windowSystem->getDisplay() == display && setIOErrorExitHandler != nullptr)
        setIOErrorExitHandler (display, nullptr, nullptr);

    if (library != nullptr)
        dlclose (library);
    library = nullptr;
}
} // namespace

void keepPlayingWhenTheDisplayIsLost()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto& g = guard();
    const std::lock_guard<std::mutex> hold (g.lock);

    if (g.library == nullptr)
    {
        // The framework loaded libX11 to open the display: only that copy is looked up.
        g.library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (g.library == nullptr)
            return;
        g.setIOErrorHandler = reinterpret_cast<SetIOErrorHandler> (dlsym (g.library, "XSetIOErrorHandler"));
        g.setIOErrorExitHandler = reinterpret_cast<SetIOErrorExitHandler> (dlsym (g.library, "XSetIOErrorExitHandler"));
        g.unlockDisplay = reinterpret_cast<UnlockDisplay> (dlsym (g.library, "XUnlockDisplay"));
    }

    // Without the exit handler Xlib exits whatever the error handler does.
    if (g.setIOErrorHandler == nullptr || g.setIOErrorExitHandler == nullptr || g.unlockDisplay == nullptr)
        return;

    if (! g.handlerInstalled)
    {
        g.previousHandler.store (g.setIOErrorHandler (&onIOError));
        g.handlerInstalled = true;
    }

    // Set again each time: a connection the framework made anew may have an old one's address.
    g.setIOErrorExitHandler (display, &onIOErrorExit, nullptr);
    g.guarded.store (display);
}

bool isLostDisplayGuardInstalled()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto& g = guard();
    const std::lock_guard<std::mutex> hold (g.lock);
    return g.handlerInstalled && windowSystem != nullptr && windowSystem->getDisplay() != nullptr
           && g.guarded.load() == windowSystem->getDisplay();
}
