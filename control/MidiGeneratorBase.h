#pragma once

#include "control/VTMidiMessageSequence.h"
#include "platform/EventCounter.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>

/** The generator half of a MIDI player: the sequence it plays and the background thread
    "Riffer Midi Generator" that rebuilds that sequence whenever the material behind it is
    edited.

    Edits mark what needs rebuilding with setDirtyFlag: kind 0 everything, kinds 1..6 one
    part each, kind 7 one element by id. The thread body (the derived player's run) takes the
    next item with takeDirtyItem, rebuilds it through the sequence's writer operations and
    sleeps while nothing is dirty (waitForDirt): every flag set wakes it, so an idle player
    never wakes.

    The derived player starts the thread at the end of its construction
    (startGeneratorThread) and must stop it at the start of its destructor
    (stopGeneratorThread), before its own members go. Stopping sets the thread's exit flag,
    which the loop checks between items, and waits for the loop to end: a thread killed
    in the middle of a rebuild would leave its locks held and the sequence half written.

    Threads: setDirtyFlag from any thread (atomic flags; the id queue under a spin lock, which
    may allocate: never the audio thread; the wake-up is a lock-free counter); takeDirtyItem
    and waitForDirt on the generator thread.
*/
class MidiGeneratorBase : public juce::Thread, public VTMidiMessageSequence, private juce::Thread::Listener
{
public:
    static constexpr int numDirtyFlags = 7;
    static constexpr int dirtyElement = 7;

    MidiGeneratorBase();
    ~MidiGeneratorBase() override;

    /** Prepares the notes that sound at a tick (start notes and start state). */
    virtual void chaseNotesAt (int tick) = 0;

    /** The player's current tick. */
    virtual std::int32_t getCurrentTick() const = 0;

    /** Kind 0 marks everything dirty, clears kinds 1..6 and the id queue, and returns false.
        Kinds 1..6 set their flag and return its previous value; kind 7 queues the id unless it
        is already queued and returns whether nothing was added. While kind 0 is pending both
        return true and change nothing. Other kinds do nothing and return true. */
    bool setDirtyFlag (int kind, int id = -1);

    /** The next thing to rebuild: the first of flags 0..6 that it can clear (id -1), else the
        front of the id queue (kind 7). False when nothing is dirty. */
    bool takeDirtyItem (int& kind, int& id);

    bool isDirty (int kind) const noexcept;

    /** Starts the thread at normal priority unless it runs already. */
    void startGeneratorThread();

    /** Asks the thread to exit and waits until its loop has ended (never kills it); true
        when it has stopped. */
    bool stopGeneratorThread();

    /** The generator thread: a mark of "now", read before looking for dirt. */
    std::uint32_t dirtMark() const noexcept { return dirtBell.current(); }
    /** The generator thread: sleeps until something is marked dirty after `mark` (or the
        thread is asked to exit). */
    void waitForDirt (std::uint32_t mark) noexcept;

protected:
    bool markDirtyFlag (int kind, int id);
    /** However the thread is asked to exit, its wait ends. */
    void exitSignalSent() override { dirtBell.advance(); }

    juce::SpinLock dirtyLock;
    std::array<std::atomic<bool>, numDirtyFlags> dirtyFlags;
    std::deque<std::int32_t> dirtyIds;
    vgk::platform::EventCounter dirtBell;
};
