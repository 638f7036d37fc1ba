#pragma once

#include "platform/AtomicFileWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

#include <unistd.h>

namespace vgk::test
{
/** Makes every write of the atomic file writer behave as on a disk with `budget` bytes free
    while alive: writes are cut short at the budget (as the kernel does), then fail with
    ENOSPC. It also counts the bytes that reached the disk. One at a time. */
class ScopedWriteBudget
{
public:
    explicit ScopedWriteBudget (juce::int64 budget = std::numeric_limits<juce::int64>::max())
    {
        left() = budget;
        written() = 0;
        previous = vgk::xmlfile::testing::setWriteFunction (&limitedWrite);
    }

    ~ScopedWriteBudget() { vgk::xmlfile::testing::setWriteFunction (previous); }

    ScopedWriteBudget (const ScopedWriteBudget&) = delete;
    ScopedWriteBudget& operator= (const ScopedWriteBudget&) = delete;

    /** Bytes that reached the disk so far. */
    static juce::int64 bytesWritten() { return written(); }

private:
    static std::atomic<juce::int64>& left()
    {
        static std::atomic<juce::int64> value { 0 };
        return value;
    }

    static std::atomic<juce::int64>& written()
    {
        static std::atomic<juce::int64> value { 0 };
        return value;
    }

    static ssize_t limitedWrite (int descriptor, const void* data, size_t size)
    {
        const auto allowed = std::min<juce::int64> (left().load(), (juce::int64) size);
        if (allowed <= 0)
        {
            errno = ENOSPC;
            return -1;
        }
        const auto result = ::write (descriptor, data, (size_t) allowed);
        if (result > 0)
        {
            left() -= result;
            written() += result;
        }
        return result;
    }

    vgk::xmlfile::testing::WriteFunction previous = nullptr;
};

/** The names of the writer's temporary files in `folder` (hidden ones included). */
inline juce::StringArray temporaryFilesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (vgk::xmlfile::isTemporaryName (entry.getFile().getFileName()))
            names.add (entry.getFile().getFileName());
    return names;
}
} // namespace vgk::test
