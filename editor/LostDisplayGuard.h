#pragma once

/** Keeps the instrument playing when the display the framework connected it to goes away.

    On Linux the framework's plug-in wrappers start a message thread of their own as the
    module creates its first instance, and that thread opens the X display (DISPLAY, or
    ":0.0" when DISPLAY is unset) whether or not an editor will ever open; the framework
    gives a plug-in no way to prevent it. When that display's server then ends (a batch
    render's Xvfb stopped, an unrelated server on :0 shut down), Xlib's default I/O error
    handling prints "X connection to ... broken" or "XIO: fatal IO error" and calls exit()
    on the message thread, under the host's running render.

    Once installed, an I/O error on this module's own connection is reported with one line
    on standard error and the process goes on: the display lock that Xlib's error path takes
    for the exit it expects is given back (the framework closes the dead connection at its
    shutdown, which would otherwise wait for that lock for ever), the connection is dropped
    from the message thread's event loop (its descriptor would otherwise wake it for ever),
    and the audio, the loader and the disk thread carry on. An I/O error on any other connection of the process
    (the host's own) goes to the handler that was there before, as if this module were not
    loaded. Needs libX11 1.7 or later (XSetIOErrorExitHandler); with an older one nothing is
    installed.

    Threads: any thread; cheap and idempotent, so it is called when an instance is built and
    when an editor opens. It opens no connection and loads no library: without a display
    (or before the framework has made one) it does nothing.
*/
void keepPlayingWhenTheDisplayIsLost();

/** For tests: whether an I/O error on the module's current connection is now handled. */
bool isLostDisplayGuardInstalled();
