#include "engine/CompactSampleFile.h"

namespace
{
    std::atomic<std::uint64_t> lastSerial { 0 };
}

CompactSampleFile::CompactSampleFile (std::string dbName_, std::string fileName_, std::string fullPath_)
    : dbName (std::move (dbName_)), fileName (std::move (fileName_)), fullPath (std::move (fullPath_)),
      serial (lastSerial.fetch_add (1, std::memory_order_relaxed) + 1)
{
}

CompactSampleFile::~CompactSampleFile()
{
    const juce::SpinLock::ScopedLockType hold (lock);
    holders.store (0);
    open = false;
    file.close();
}

bool CompactSampleFile::acquire()
{
    const juce::SpinLock::ScopedLockType hold (lock);

    if (acquireIfOpen())
        return true;

    // No holder: the file is closed, or its last holder is about to close it and waits for
    // this lock (it then finds a holder again and leaves it open). An empty or unplaceable
    // name (the loader gives those an empty path) never opens.
    if (! open)
        open = ! fullPath.empty() && file.open (fullPath);

    holders.store (open ? 1 : 0);
    return open;
}

bool CompactSampleFile::acquireIfOpen() noexcept
{
    // Only a file with holders is open for certain: one more holder keeps it so, without
    // a lock (the audio thread calls this when a voice starts).
    int count = holders.load();
    while (count > 0)
        if (holders.compare_exchange_weak (count, count + 1))
            return true;

    return false;
}

void CompactSampleFile::release()
{
    int count = holders.load();
    while (count > 0)
    {
        if (holders.compare_exchange_weak (count, count - 1))
        {
            if (count == 1)
                closeIfUnheld();
            return;
        }
    }
}

void CompactSampleFile::closeIfUnheld()
{
    const juce::SpinLock::ScopedLockType hold (lock);

    if (holders.load() == 0 && open)
    {
        file.close();
        open = false;
    }
}

void CompactSampleFile::close()
{
    const juce::SpinLock::ScopedLockType hold (lock);
    holders.store (0);
    file.close();
    open = false;
}

bool CompactSampleFile::isOpen() const noexcept
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return open;
}

int CompactSampleFile::getOpenCount() const noexcept
{
    return holders.load();
}
