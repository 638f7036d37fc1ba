#pragma once

#include "platform/MessageThreadPoll.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

class VTParameterList;
class VTParam;
class VTAutomationControl;

/** The MIDI sources that MIDI learn can assign, one per row of the MIDI-learn table: note-on
    velocity, note-off velocity, channel pressure, pitch bend, then controllers 0..127. */
namespace midiSources
{
    constexpr int count = 132;
    constexpr int pitchBend = 3;
    constexpr int firstController = 4;
    /** Controllers 118 and 119 have fixed meanings in the control module. */
    constexpr int reservedRiffStrum = 122;
    constexpr int reservedCycleReset = 123;

    inline constexpr const char* midiSourceItemNames[3] = { "Note On Velocity", "Note Off Velocity", "Aftertouch" };

    /** The row name of a source: the three fixed names, then the controller names; empty
        outside 0..131. */
    juce::String name (int source);

    constexpr bool isReserved (int source) { return source == reservedRiffStrum || source == reservedCycleReset; }
}

/** The MIDI-learn window a control opened, as the processor side knows it: something the
    control owns and deletes. The window itself is GUI code (widgets/), which installs the
    factory that builds it; without a factory (a build or test with no widgets) no window
    opens. */
class AutomationWindowHandle
{
public:
    virtual ~AutomationWindowHandle() = default;
};

/** Builds and shows the MIDI-learn window for a control. Message thread. */
using AutomationWindowFactory = std::unique_ptr<AutomationWindowHandle> (*) (VTAutomationControl&);

class ControlRefreshPoller;

/** Binds a control (slider, knob, button, combo box) to one parameter index of a list.

    The control attaches itself to the parameter, and the parameter raises this object's
    refresh flag whenever it changes from anywhere but the control itself; a timer on the
    message thread shared by every control polls the flags and calls `parameterChanged`
    there, where the widget re-reads the value without sending a change back. Raising the
    flag is two atomic stores: the audio thread (host automation, MIDI) may do it, and it
    never posts a message.

    Threads: construction, `setParameterIndex`, `deliverPendingRefresh` and destruction on
    the message thread; `triggerUpdate` from any thread (the parameter calls it);
    `parameterChanged` on the message thread. A control must be destroyed before its
    parameter list.
*/
class VTAutomationControl : public juce::ChangeBroadcaster
{
public:
    /** Binds to `index` of `list` when a list is given (the index must then be valid) and adds
        `listener` as a change listener when given. */
    VTAutomationControl (VTParameterList* list, int index, juce::ChangeListener* listener = nullptr);
    ~VTAutomationControl() override;

    /** Re-read the bound parameter and update the widget, sending nothing back. */
    virtual void parameterChanged() = 0;

    /** Rebinds: detaches from the old parameter, then binds to `index` (a negative index
        unbinds). No change when the index is the bound one. */
    void setParameterIndex (int index);

    /** Raises the refresh flag when bound. Any thread; lock- and allocation-free. */
    void triggerUpdate() noexcept;

    /** Message thread: runs the refresh now when the flag is raised (the poll's call). */
    void deliverPendingRefresh();

    /** Opens the MIDI-learn window for the bound parameter through the installed factory;
        the new window replaces (deletes) the one this control opened before. Nothing happens
        for an unbound control or without a factory. Message thread. */
    void showAutomationWindow();

    /** The window this control opened last (null before). */
    AutomationWindowHandle* getAutomationWindow() const noexcept { return learnWindow.get(); }

    /** Installs the window factory (widgets/ does, once); null removes it. Message thread. */
    static void setAutomationWindowFactory (AutomationWindowFactory factory) noexcept;
    static AutomationWindowFactory getAutomationWindowFactory() noexcept;

    int getParameterIndex() const noexcept { return parameterIndex; }
    VTParam* getBoundParameter() const noexcept { return boundParameter; }
    VTParameterList* getParameterList() const noexcept { return list; }

protected:
    /** What a raised flag runs on the message thread: re-reads the bound parameter. */
    virtual void handlePendingRefresh() { parameterChanged(); }

    /** Raises the flag and tells the poller. Any thread. */
    void raiseRefresh() noexcept;

    int parameterIndex = -1;
    VTParameterList* list = nullptr;
    VTParam* boundParameter = nullptr;

private:
    void bind (int index);
    void unbind();

    std::unique_ptr<AutomationWindowHandle> learnWindow;
    std::atomic<bool> refreshPending { false };
    juce::SharedResourcePointer<ControlRefreshPoller> poller;

    JUCE_DECLARE_NON_COPYABLE (VTAutomationControl)
};

/** A composite view (envelope editor, effect panel) that watches a set of parameter indices
    and is told which of them changed.

    Registers itself with the list's view registry; a change of a watched index sets that
    index's dirty flag and raises the refresh flag, and the poll calls
    `parameterChanged (index)` once per dirty index in ascending order, however many changes
    arrived before it ran. Threads as for `VTAutomationControl`; `markDirty` from any thread.
*/
class MultiParametersAutomationControl : public VTAutomationControl
{
public:
    MultiParametersAutomationControl (VTParameterList& list, int firstIndex, int lastIndex,
                                      juce::ChangeListener* listener = nullptr);
    MultiParametersAutomationControl (VTParameterList& list, const std::set<int>& indices);
    ~MultiParametersAutomationControl() override;

    void parameterChanged() override {}
    virtual void parameterChanged (int index) { juce::ignoreUnused (index); }

    /** When `index` is watched: sets its dirty flag and raises the refresh flag. Any thread;
        lock- and allocation-free. */
    void markDirty (int index) noexcept;

    const std::set<int>& getWatchedIndices() const noexcept { return indices; }

protected:
    void handlePendingRefresh() override;

private:
    void registerWithList();

    VTParameterList* watchedList = nullptr;
    std::set<int> indices;
    std::map<int, std::atomic<bool>> dirty;
};

/** The message-thread poll every control shares: while a control has raised its refresh
    flag it ticks ~30 times a second and runs those refreshes; a second after the last one
    it stops, and the next raised flag starts it again (`WakeablePoll`), so controls at rest
    cost no wake-ups.

    Threads: everything on the message thread except `notePending`, which any thread calls
    (an atomic store, and a lock-free wake of the poll).
*/
class ControlRefreshPoller
{
public:
    ControlRefreshPoller() = default;

    void add (VTAutomationControl* control);
    void remove (VTAutomationControl* control);

    void notePending() noexcept
    {
        anyPending.store (true, std::memory_order_release);
        poll.wake();
    }

    /** Runs the raised refreshes now (the poll's work; tests call it directly). True when
        any was raised. */
    bool deliverPendingRefreshes();

    /** Whether the poll ticks (tests: it stops once nothing moves). */
    bool isPolling() const noexcept { return poll.isRunning() && ! poll.isIdling(); }

private:
    std::vector<VTAutomationControl*> controls;
    WakeablePoll poll;
    std::atomic<bool> anyPending { false };
};
