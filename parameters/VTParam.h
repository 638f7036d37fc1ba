#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VTParameterList;
class VTAutomationControl;
class VTHostParameterLink;

/** One adjustable value of the instrument, addressed by its index in a parameter list.

    A parameter keeps its real value (seconds, decibels, a switch, an index), never a
    normalised one; normalised values exist only at the edges (host parameter objects and
    MIDI controllers). It knows the controls bound to it and its host parameter, refreshes
    the former and informs the latter whenever it changes, and never echoes a change back
    to where it came from.

    Threads:
    - `init`, `addControl`, `removeControl`: message thread, before or outside playback.
    - `setValue`, `storeFromFloat`, the getters, `normalisedToValue`, `smoothNext` (float
      kinds) and `notifyAttachedControls`: any thread, including the audio thread. They take
      no lock, allocate nothing and do no I/O of their own. Informing the host goes through
      the framework's parameter listeners, which take the framework's listener lock: on the
      thread the owner list marks as rendering, a change therefore only raises
      `hostUpdatePending`, and the list's message-thread poll tells the host.
    - `beginGesture` / `endGesture`, `deliverPendingHostValue`, `closePollGesture`: message
      thread.

    Values are relaxed atomics, so a reader on another thread sees either the old or the new
    value, never a torn one. `smoothedValue` belongs to the audio thread alone.
*/
class VTParam
{
public:
    /** The kind code stored in every parameter. */
    enum Kind : std::int32_t
    {
        kindFloat = 0,
        kindFloatLog = 1,
        kindInt = 2,
        kindBool = 3
    };

    explicit VTParam (Kind kindCode);
    virtual ~VTParam();

    VTParam (const VTParam&) = delete;
    VTParam& operator= (const VTParam&) = delete;

    /** Sets the fields of one table row and enters the parameter at `index` of `table`
        (when given and large enough). Clears busy, fromHost and modified; sets stored and
        tracked; the host parameter id is the decimal index text or the id itself. */
    void init (const juce::String& idToUse, int indexToUse, float minimum, float maximum,
               float defaultVal, const juce::String& descriptionToUse,
               std::vector<VTParam*>* table, bool isResettable, bool hostParameterIdIsIndex);

    /** The real value for a normalised position. With a host parameter attached: clamped to
        0..1, converted through the host range and snapped to it. Without: a linear map that
        does not clamp (int rounds half away from zero, bool is on above 0.5). */
    virtual float normalisedToValue (float normalised) const = 0;

    /** Sets the modified flag; clearing it makes the current value the saved one. */
    virtual void setModifiedFlag (bool isModified) = 0;

    /** The current value as a float: the value, the integer, or 1 / 0 for a bool. */
    virtual float getValueAsFloat() const noexcept = 0;

    /** The saved value as a float, in the same form as `getValueAsFloat`. */
    virtual float getSavedValueAsFloat() const noexcept = 0;

    /** Stores a real value arriving as a float from outside (host, file, MIDI, editor):
        float kinds store it clamped to the range, int stores it truncated toward zero and
        clamped, bool stores "on" when it exceeds 0.5. A NaN is refused (nothing changes).
        Calls the kind's `setValue`, so the host is informed unless the change came from it. */
    virtual void storeFromFloat (float value) noexcept = 0;

    /** Clamps a value to this parameter's range (int: also truncated toward zero); a NaN
        gives the default. Bools answer 1 for values above 0.5, else 0. */
    float clampToRange (float value) const noexcept;

    /** Edit gesture from the editor: starts / ends the host's change gesture once. While a
        gesture is active, changes arriving from the host are ignored. */
    void beginGesture();
    void endGesture();

    /** Message thread (the list's poll): when a change made on the rendering thread is
        still to reach the host, sends the current value, inside a change gesture of its own
        unless the editor holds one, and keeps that gesture open until a poll finds no new
        change. Returns whether a change was pending. */
    bool deliverPendingHostValue();

    /** Message thread: ends the gesture `deliverPendingHostValue` opened, if any. */
    void closePollGesture();

    /** Any thread (often the host's audio thread): the host set a value between the steps of
        this parameter's grid (a switch half-way) and still shows it. The list's poll then
        sends the value as the parameter holds it, as a correction: outside any gesture, so
        that it does not read as an edit. Allocates nothing and takes no lock. */
    void requestHostCorrection() noexcept;

    /** Attaches a control unless it is already attached; removes its first occurrence. */
    void addControl (VTAutomationControl* control);
    void removeControl (VTAutomationControl* control);

    /** Triggers the asynchronous refresh of every attached control except `sender`, then
        tells the owner's view registry. Any thread; allocates nothing itself. */
    void notifyAttachedControls (const VTAutomationControl* sender) const;

    /** Host parameter link, set when the processor registers the host parameters. */
    VTHostParameterLink* getHostParameter() const noexcept { return hostParameter; }

    Kind getKind() const noexcept { return kind; }
    bool isBoolKind() const noexcept { return kind == kindBool; }

    //==============================================================================
    std::int32_t hostParameterIdVersion = 1;
    juce::String id;
    float minValue = 0.0f, maxValue = 0.0f, defaultValue = 0.0f;
    juce::String description;
    std::atomic<bool> busy { false };
    std::atomic<bool> fromHost { false };
    bool stored = true;
    bool tracked = true;
    VTParameterList* owner = nullptr;
    std::int32_t index = -1;
    bool automatable = true;
    bool resettable = true;
    std::atomic<bool> modified { false };
    juce::String hostParameterId;
    std::atomic<bool> gestureActive { false };
    /** Raised on the rendering thread after a change the host has not heard of yet. */
    std::atomic<bool> hostUpdatePending { false };
    /** Raised with `hostUpdatePending` when the host must be told the value it already
        reads on the grid (see requestHostCorrection). */
    std::atomic<bool> hostCorrectionPending { false };
    /** Message thread only: the poll holds a change gesture open for this parameter. */
    bool pollGestureOpen = false;
    VTHostParameterLink* hostParameter = nullptr;
    std::unique_ptr<std::vector<VTAutomationControl*>> attachedControls;
    /** Called when the host changes the parameter; the product list binds it to its
        `parameterChanged`. Must not allocate when called (bind a small lambda). */
    std::function<void (int, float)> onChange;
    /** Whether a host change of this parameter still waits to be applied (the processor
        keeps host changes for its block); a host value equal to the stored one is then a
        change all the same. Null: nothing ever waits. Called on the host's thread: must
        not allocate or lock. */
    std::function<bool (int)> hostChangeWaiting;

protected:
    const Kind kind;

    /** Whether a change made now must reach the host through the poll: there is a host
        parameter, the change did not come from it, and the calling thread renders. */
    bool hostHearsLater() const noexcept;

    /** After the new value is stored: flags it for the poll. */
    void markHostPending() noexcept;

private:
    /** Guards `attachedControls`: attach / detach on the message thread take it, the
        notification from any thread only tries it and never waits. */
    mutable juce::SpinLock controlsLock;
};

//==============================================================================
/** A linear float parameter with its one-pole smoother. */
class VTParamFloat : public VTParam
{
public:
    VTParamFloat();

    float normalisedToValue (float normalised) const override;
    void setModifiedFlag (bool isModified) override;
    float getValueAsFloat() const noexcept override { return getValue(); }
    float getSavedValueAsFloat() const noexcept override { return savedValue.load (std::memory_order_relaxed); }
    void storeFromFloat (float value) noexcept override;

    /** Stores a new real value and informs the host parameter (not when the change came
        from the host). A NaN counts as different from anything for the modified flag. */
    virtual void setValue (float newValue) noexcept;

    /** The target value (not smoothed). Cheap: one relaxed load, no virtual call. */
    float getValue() const noexcept { return target->load (std::memory_order_relaxed); }

    /** One step of the one-pole smoother toward the target value: about 0.005 of the target
        plus 0.995 of the previous output. Audio thread only: every audio-path read of a
        float parameter goes through this, so every read advances the smoother. */
    float smoothNext() noexcept
    {
        smoothedValue = nextSmoothedValue();
        return smoothedValue;
    }

    /** What the next smoother step would give, without taking it. Equal to
        getSmoothedValue() once the smoother has settled on its target: reads from then on
        change nothing until the target moves. */
    float nextSmoothedValue() const noexcept
    {
        return target->load (std::memory_order_relaxed) * smoothingCoefficient - feedbackCoefficient * smoothedValue;
    }

    /** The last smoother output, without stepping. */
    float getSmoothedValue() const noexcept { return smoothedValue; }

    /** Sets the smoother's state (for example straight to the target after a reset). */
    void resetSmoother (float to) noexcept { smoothedValue = to; }

    float smoothedValue = 0.0f;
    const float smoothingCoefficient = 0.004999995231628418f;
    const float feedbackCoefficient = -0.995f;
    std::atomic<float> value { 0.0f };
    std::atomic<float> savedValue { 0.0f };

protected:
    explicit VTParamFloat (Kind kindCode);

    /** The value member the kind uses: its own, or the logarithmic kind's. */
    std::atomic<float>* target = &value;

    /** Stores a new value in `target` and informs the host (now or through the poll). */
    void storeValue (float newValue) noexcept;
    void updateModified (float newValue, float saved) noexcept;
};

//==============================================================================
/** A float parameter whose host mapping is logarithmic (the range must be positive). Its own
    value members replace the inherited ones, which stay at their initial values. */
class VTParamFloatLog : public VTParamFloat
{
public:
    VTParamFloatLog();

    float normalisedToValue (float normalised) const override;
    void setModifiedFlag (bool isModified) override;
    float getSavedValueAsFloat() const noexcept override { return savedValue.load (std::memory_order_relaxed); }
    void setValue (float newValue) noexcept override;

    /** Like `init`, also setting the saved value to 0. */
    void initLog (const juce::String& idToUse, int indexToUse, float minimum, float maximum,
                  float defaultVal, const juce::String& descriptionToUse,
                  std::vector<VTParam*>* table);

    std::atomic<float> value { 1.0f };
    std::atomic<float> savedValue { 0.0f };

};

//==============================================================================
/** A 32-bit integer parameter. */
class VTParamInt : public VTParam
{
public:
    VTParamInt();

    float normalisedToValue (float normalised) const override;
    void setModifiedFlag (bool isModified) override;
    float getValueAsFloat() const noexcept override { return (float) getValue(); }
    float getSavedValueAsFloat() const noexcept override { return (float) savedValue.load (std::memory_order_relaxed); }
    void storeFromFloat (float value) noexcept override;

    void setValue (std::int32_t newValue) noexcept;
    std::int32_t getValue() const noexcept { return value.load (std::memory_order_relaxed); }

    std::atomic<std::int32_t> value { 0 };
    std::atomic<std::int32_t> savedValue { 0 };

};

//==============================================================================
/** A switch. Its range is not used: it is on when its value exceeds 0.5. */
class VTParamBool : public VTParam
{
public:
    VTParamBool();

    float normalisedToValue (float normalised) const override;
    void setModifiedFlag (bool isModified) override;
    float getValueAsFloat() const noexcept override { return getValue() ? 1.0f : 0.0f; }
    float getSavedValueAsFloat() const noexcept override { return savedValue.load (std::memory_order_relaxed) ? 1.0f : 0.0f; }
    void storeFromFloat (float value) noexcept override;

    void setValue (bool newValue) noexcept;
    bool getValue() const noexcept { return value.load (std::memory_order_relaxed); }

    std::atomic<bool> value { false };
    std::atomic<bool> savedValue { false };

};
