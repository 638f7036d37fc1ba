#pragma once

namespace vgk::platform
{

/** Ends the children of this process that never became another program. The framework's
    child-process launcher builds its argument list in the forked child before the exec; under
    the sanitizers' runtime that allocation waits for a lock another thread of the parent held
    at the fork, so the child spins for ever (the window system's theme query, run when the
    first window is made, did this to the hosting tests and to the render tool). A child still
    running this program's own image is such a child: a program calls this as it ends, so
    that none outlives it. Children that became another program are left alone.

    Threads: the main thread, at exit (it walks /proc and waits for each child it ends). Does
    nothing where there is no /proc. */
void endChildrenStuckBeforeTheirExec() noexcept;

} // namespace vgk::platform
