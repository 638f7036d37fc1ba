#pragma once

#include "parameters/VTParam.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

class VTInstrumentAPI;
class VTSamplerEngine;
class MultiParametersAutomationControl;

/** The views that watch sets of parameter indices (envelope editors, effect panels).

    Threads: `addView` / `removeView` on the message thread; `notifyParameterChanged` from any
    thread (the audio thread included): it only tries the registry's spin lock and skips the
    notification while a view is being added or removed (the new view reads its values when
    it is built). It never allocates.
*/
class ParameterViewRegistry
{
public:
    void addView (MultiParametersAutomationControl* view);
    void removeView (MultiParametersAutomationControl* view);

    /** Marks `index` dirty on every registered view watching it, except `sender`. */
    void notifyParameterChanged (const void* sender, int index) const;

    int getNumViews() const;

private:
    std::vector<MultiParametersAutomationControl*> views;
    std::vector<std::set<int>> watchedIndices;
    mutable juce::SpinLock lock;
};

/** The list of an instrument's parameters: the table index -> parameter, the host tempo and
    sample rate the generators step by, the MIDI controller maps of MIDI learn, the modified
    markers the editor shows, and the registry of multi-parameter views.

    The product list (`VQGParameterList`) derives from it, creates the parameters and
    implements the virtual operations.

    Threads:
    - construction, `applyAllParameters`, `markAllUnmodified`, `markRiffModified`,
      `updateControllerMapModified`: message thread.
    - `getParameter`, `setParameterFromSource`, `setParameterNotifying`,
      `updateModifiedState`, `setHostTempo`: any thread (processBlock, the controller pump and
      the control module call them on the audio thread). No lock, no allocation, no I/O; a
      change of the modified marker raises a flag, and `deliverPendingChangeMessage` (the
      processor's message-thread poll) sends the change message.
    - The controller maps are arrays of 32-bit entries written in one store on the message
      thread and read on the audio thread without a lock.
*/
class VTParameterList : public juce::ChangeBroadcaster
{
public:
    static constexpr int numControllerSources = 132;

    VTParameterList (VTInstrumentAPI* processor, VTSamplerEngine* engine);
    ~VTParameterList() override;

    //==============================================================================
    /** Applies a new real value of one parameter. The product list dispatches it to the
        engine, control module and effects; this base only stores it (clamped). */
    virtual void parameterChanged (int index, float value);

    /** The current real value of one parameter; 0 for an index without a parameter. */
    virtual float getParameterValue (int index);

    /** Applies every parameter's default. (The plug-in's processor then registers the host
        parameters: createHostParameters in VTHostParameters.h.) */
    virtual void applyAllParameters();

    /** The caller has stored the new `sampleRate`. */
    virtual void sampleRateChanged();

    /** Host gesture start / end for an edit from the editor (host-visible indices only). */
    virtual void beginGesture (int index);
    virtual void endGesture (int index);

    /** Tempo and metre from the host; returns beats per millisecond. */
    virtual double setHostTempo (double bpm, int numerator, int denominator);

    /** Whether anything changed since the last save or restore. */
    virtual bool isModified();

    //==============================================================================
    /** The parameter at `index`, or null for an index without one (negative, or at or beyond
        the parameter count). Any thread; constant time. */
    VTParam* getParameter (int index) const noexcept
    {
        return (index >= 0 && index < parameterCount) ? parameters[(size_t) index] : nullptr;
    }

    int getParameterCount() const noexcept { return parameterCount; }

    /** Sets a parameter on behalf of a control (or of no control when `source` is null):
        applies the value, refreshes every bound control and view except `source`, and
        updates the modified marker for stored and tracked parameters. Indices without a
        parameter are ignored. Any thread. */
    void setParameterFromSource (int index, float value, const VTAutomationControl* source);

    /** Sets a parameter on behalf of the audio side (processBlock, controller pump, control
        module). Applies the value; when `refreshControls` (the processor has an editor)
        refreshes every bound control and view, and when also `notify` updates the modified
        marker for stored and tracked parameters. Indices without a parameter are ignored.
        Any thread. */
    void setParameterNotifying (int index, float value, bool notify, bool refreshControls);

    /** The index range a host may see; automatable rows outside it never get a host
        parameter. */
    static constexpr int firstHostIndex = 0;
    static constexpr int lastHostIndex = 232;

    //==============================================================================
    void markAllUnmodified();
    /** An edit of the riff landed (the riff's edit model, message thread): the instrument
        counts as modified until the next save or restore; the change message goes out when
        it did not already. */
    void markRiffModified();
    void updateModifiedState (int index);
    void updateControllerMapModified();

    /** Message thread: sends the change message when a modified marker changed since the
        last call. */
    void deliverPendingChangeMessage();

    //==============================================================================
    /** Marks the calling thread as the one rendering for the scope's life (processBlock).
        A parameter changed on it does not call the host parameter's listeners, which lock:
        it raises a flag, and `deliverPendingHostUpdates` tells the host afterwards. */
    class ScopedRenderingThread
    {
    public:
        explicit ScopedRenderingThread (VTParameterList& l) noexcept : list (l)
        {
            list.renderingThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
        }

        ~ScopedRenderingThread() { list.renderingThread.store ({}, std::memory_order_relaxed); }

        ScopedRenderingThread (const ScopedRenderingThread&) = delete;
        ScopedRenderingThread& operator= (const ScopedRenderingThread&) = delete;

    private:
        VTParameterList& list;
    };

    /** Whether the calling thread is inside a `ScopedRenderingThread`. Any thread, no lock. */
    bool isRenderingThread() const noexcept
    {
        return renderingThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
    }

    /** Message thread (the processor's poll): sends the host every value the rendering
        thread changed since the last call, and ends the change gestures of moves that have
        stopped. A change reaches the host one poll interval late at most. */
    void deliverPendingHostUpdates();

    /** Whether a host gesture opened by the poll still waits for a later poll to close it
        (message thread). */
    bool hasOpenPollGestures() const noexcept { return pollGesturesOpen; }

    /** Called whenever work for the message-thread poll turns up (a change message, a host
        update; any thread, so it must not lock or allocate). Set once by the owner before
        any thread uses the list. */
    std::function<void()> onPendingWork;
    void notePendingWork() noexcept
    {
        if (onPendingWork)
            onPendingWork();
    }

    /** Raised with a parameter's own flag; cleared by `deliverPendingHostUpdates`. */
    std::atomic<bool> hostUpdatesPending { false };

    /** The controller map entry of a MIDI source (-1 when unassigned or out of range). */
    int getControllerAssignment (int source) const noexcept
    {
        return (source >= 0 && source < numControllerSources)
                   ? controllerMap[(size_t) source].load (std::memory_order_relaxed) : -1;
    }

    /** Assigns a MIDI source to a parameter index (-1 clears); out-of-range sources and
        indices without a parameter are ignored (the index then clears nothing either). */
    void setControllerAssignment (int source, int parameterIndex) noexcept;

    //==============================================================================
    std::int32_t prepared = 0;
    std::atomic<bool> restoring { false };
    double hostTempo = 120.0;
    std::int32_t timeSigDenominator = 4;
    std::int32_t timeSigNumerator = 4;
    double sampleRate = 44100.0;
    double secondsPerSample = 1.0 / 44100.0;
    double beatsPerSample = 2.0 / 44100.0;
    double rifferBeatsPerSample = 2.0 / 44100.0;
    double sequencerBeatsPerSample = 2.0 / 44100.0;
    double tabBeatsPerSample = 2.0 / 44100.0;
    double beatsPerSecond = 2.0;
    double beatsPerMillisecond = 0.002;
    double clockStartPosition = 0.0;
    ParameterViewRegistry viewRegistry;
    std::array<std::atomic<std::int32_t>, numControllerSources> controllerMap;
    std::array<std::int32_t, numControllerSources> savedControllerMap;
    std::atomic<std::int32_t> learnTarget { -1 };
    /** The MIDI guitar mode (one channel per string in and out) and the per-string MIDI
        channels (0-based), element 0 for string 6 (lowest): the control module reads them on
        the audio thread, the settings change them on the message thread (relaxed atomics). */
    std::array<std::atomic<int>, 6> midiGuitarChannels { 5, 4, 3, 2, 1, 0 };
    std::atomic<bool> midiGuitarMode { false };
    std::atomic<bool> parametersModified { false };
    std::atomic<bool> changeMessagePending { false };
    std::atomic<bool> controllerMapModified { false };
    std::atomic<bool> riffModified { false };
    juce::String currentPresetName { "Preset" };
    juce::String userName;
    VTInstrumentAPI* processor = nullptr;
    VTSamplerEngine* engine = nullptr;

protected:
    /** The derived list fills the table (through `VTParam::init`) and then sets the count. */
    std::vector<VTParam*> parameters;
    std::int32_t parameterCount = 0;

private:
    std::atomic<std::thread::id> renderingThread {};
    bool pollGesturesOpen = false;   // message thread only

    JUCE_DECLARE_NON_COPYABLE (VTParameterList)
};
