/*
 * Redirects at the level of the file descriptor, so output from C stdio, C++ streams and direct
 * writes alike lands in a temporary file until text() or the destructor puts the descriptor back.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace vgk::test
{
/** Sends what the process writes to one of its standard streams into a file meanwhile. */
class CapturedStream
{
public:
    CapturedStream (int fdToCapture, std::FILE* streamToFlush) : fd (fdToCapture), stream (streamToFlush)
    {
        // Text buffered earlier must leave now, or it would end up in the capture.
        std::fflush (stream);
        saved = ::dup (fd);
        const int target = ::open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2 (target, fd);
        ::close (target);
    }

    ~CapturedStream() { restore(); }

    juce::String text()
    {
        restore();
        return file.getFile().loadFileAsString();
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::cout.flush();
        std::cerr.flush();
        std::fflush (stream);
        ::dup2 (saved, fd);
        ::close (saved);
        // Marks the capture as ended, so the destructor does nothing after text().
        saved = -1;
    }

    int fd;
    std::FILE* stream;
    int saved = -1;
    juce::TemporaryFile file;
};
} // namespace vgk::test
