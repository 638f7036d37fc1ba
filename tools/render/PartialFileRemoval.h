#pragma once

#include <juce_core/juce_core.h>

namespace vgk::render
{
/** While it lives, a signal that ends the process (Ctrl-C, a kill, a closed terminal, or a
    crash of the hosted module) first removes the partial file the render is writing, so that
    an interrupted render leaves nothing behind, as it left nothing when the file was written
    only at the end. The process then ends as the signal would have ended it (the handler
    that was there before takes the signal again). A write past the process's file-size limit
    fails as a write error instead of killing the process.

    Threads: made, given files and destroyed on the render tool's main thread; the handler
    runs on whichever thread the signal reaches and does only what a handler may (unlink,
    sigaction, raise). One at a time.
*/
class PartialFileRemoval
{
public:
    PartialFileRemoval();
    ~PartialFileRemoval();

    PartialFileRemoval (const PartialFileRemoval&) = delete;
    PartialFileRemoval& operator= (const PartialFileRemoval&) = delete;

    /** Between these two a file is being made whose name is not yet known: a signal sent
        then waits for watch(), which removes the file and ends the process. A fault then
        (the tool's own crash) ends the process at once and may leave the file. */
    void opening();

    /** The partial file to remove (an invalid File: none). Call with none once the file is
        complete or gone. */
    void watch (const juce::File& partial);
};
} // namespace vgk::render
