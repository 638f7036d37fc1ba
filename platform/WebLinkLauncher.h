#pragma once

#include <string>

namespace vgk::platform
{
/** True for an address the product may hand to the desktop: "https://" followed by a host
    and an optional path, with no white space, control character, quote or backslash, at
    most 2048 bytes. Anything else (other schemes, files, empty text) is refused. */
bool isOpenableWebLink (const std::string& address);

/** Opens the address in the user's web browser: runs `xdg-open` (or `program`, for tests)
    with the address as its one argument, no shell involved, standard streams on /dev/null.
    Does not wait for it; the child is reaped on a thread of its own. False when the address
    is refused or the program could not be started; an empty address does nothing.

    Threads: message thread (any thread but the audio thread works). */
bool openWebLink (const std::string& address, const std::string& program = "xdg-open");
} // namespace vgk::platform
