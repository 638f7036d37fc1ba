#pragma once

/** Raises the process's limit of open files to 8192 (or to the system's hard limit when that
    is lower), so that every sample container of a library can stay open. Never lowers it.
    Returns the soft limit in force afterwards (-1 when it cannot be read).
    Call once at start-up from any thread. */
int raiseOpenFileLimit() noexcept;
