/*
 * Collects marks of what has changed and hands them one by one to the generator thread.
 * setDirtyFlag stores a mark and then rings a bell; the thread drains takeDirtyItem until it
 * returns false and sleeps in waitForDirt. Plain kinds are atomic flags, while single elements are
 * ids in a list under a spin lock. Kind 0 stands for everything and replaces what is pending.
 */
#include "control/MidiGeneratorBase.h"
#include "platform/ThreadRole.h"

#include <algorithm>

MidiGeneratorBase::MidiGeneratorBase() : juce::Thread ("Riffer Midi Generator")
{
    for (auto& f : dirtyFlags)
        f.store (false);
    addListener (this);
}

MidiGeneratorBase::~MidiGeneratorBase()
{
    // The derived player stops the thread first; this is only the last line of defence.
    jassert (! isThreadRunning());
    stopThread (-1);
    removeListener (this);
}

bool MidiGeneratorBase::setDirtyFlag (int kind, int id)
{
    const bool result = markDirtyFlag (kind, id);
    // Rung after the mark is stored, so a thread woken by it finds the mark.
    dirtBell.advance();
    return result;
}

void MidiGeneratorBase::waitForDirt (std::uint32_t mark) noexcept
{
    VGK_EXPECT_THREAD (riffGenerator);
    // The mark must be a bell value read before the last look for work; a ring since then ends the
    // wait at once.
    if (! threadShouldExit())
        dirtBell.waitForChange (mark, std::chrono::microseconds (-1));
}

bool MidiGeneratorBase::markDirtyFlag (int kind, int id)
{
    if (kind == 0)
    {
        const juce::SpinLock::ScopedLockType sl (dirtyLock);
        dirtyFlags[0].store (true);
        // Kind 0 covers the narrower marks, so they are dropped rather than handled twice.
        for (int k = 1; k < numDirtyFlags; ++k)
            dirtyFlags[(size_t) k].store (false);
        dirtyIds.clear();
        return false;
    }

    if (kind >= 1 && kind < numDirtyFlags)
    {
        if (dirtyFlags[0].load())
            return true;
        return dirtyFlags[(size_t) kind].exchange (true);
    }

    if (kind == dirtyElement)
    {
        const juce::SpinLock::ScopedLockType sl (dirtyLock);
        if (dirtyFlags[0].load())
            return true;
        if (std::find (dirtyIds.begin(), dirtyIds.end(), id) != dirtyIds.end())
            return true;
        dirtyIds.push_back (id);
        return false;
    }

    // An unknown kind stores nothing and is answered as if already pending.
    return true;
}

bool MidiGeneratorBase::takeDirtyItem (int& kind, int& id)
{
    VGK_EXPECT_THREAD (riffGenerator);
    for (int k = 0; k < numDirtyFlags; ++k)
    {
        bool expected = true;
        // Test and clear are one atomic step, so a mark set just afterwards stays for the next
        // call.
        if (dirtyFlags[(size_t) k].compare_exchange_strong (expected, false))
        {
            kind = k;
            id = -1;
            return true;
        }
    }

    const juce::SpinLock::ScopedLockType sl (dirtyLock);
    if (dirtyIds.empty())
        return false;

    kind = dirtyElement;
    id = dirtyIds.front();
    dirtyIds.pop_front();
    return true;
}

bool MidiGeneratorBase::isDirty (int kind) const noexcept
{
    return kind >= 0 && kind < numDirtyFlags && dirtyFlags[(size_t) kind].load();
}

void MidiGeneratorBase::startGeneratorThread()
{
    if (! isThreadRunning())
        startThread();
}

bool MidiGeneratorBase::stopGeneratorThread()
{
    return stopThread (-1);   // the exit signal ends waitForDirt
}
