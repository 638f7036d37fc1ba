#include "engine/CompactSampleFile.h"

CompactSampleFile::CompactSampleFile (std::string dbName_, std::string fileName_, std::string fullPath_)
    : dbName (std::move (dbName_)), fileName (std::move (fileName_)), fullPath (std::move (fullPath_))
{
}

CompactSampleFile::~CompactSampleFile()
{
    const juce::SpinLock::ScopedLockType hold (lock);
    openCount = 0;
    open = false;
    file.close();
}

bool CompactSampleFile::acquire()
{
    const juce::SpinLock::ScopedLockType hold (lock);

    if (openCount > 0 && open)
    {
        ++openCount;
        return true;
    }

    // An empty or unplaceable name (the loader gives those an empty path) never opens.
    open = ! fullPath.empty() && file.open (fullPath);
    openCount = open ? 1 : 0;
    return open;
}

bool CompactSampleFile::acquireIfOpen() noexcept
{
    const juce::SpinLock::ScopedLockType hold (lock);
    if (! open || openCount <= 0)
        return false;

    ++openCount;
    return true;
}

void CompactSampleFile::release()
{
    const juce::SpinLock::ScopedLockType hold (lock);

    if (! open)
        return;

    openCount = openCount > 0 ? openCount - 1 : 0;

    if (openCount == 0)
    {
        file.close();
        open = false;
    }
}

void CompactSampleFile::close()
{
    const juce::SpinLock::ScopedLockType hold (lock);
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
    const juce::SpinLock::ScopedLockType hold (lock);
    return openCount;
}
