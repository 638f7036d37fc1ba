#include "parameters/VTParam.h"

#include "parameters/VTAutomationControl.h"
#include "parameters/VTHostParameterLink.h"
#include "parameters/VTParameterList.h"

#include <cmath>

namespace
{
/** Rounds half away from zero, as the linear int mapping without a host parameter does. */
float roundHalfAway (float v) noexcept
{
    return v < 0.0f ? -std::floor (-v + 0.5f) : std::floor (v + 0.5f);
}

bool differsForModified (float a, float b) noexcept
{
    // A NaN on either side counts as different.
    return ! (a == b);
}

std::int32_t truncateToInt (float v) noexcept
{
    // Truncation toward zero, kept inside the 32-bit range.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return (std::int32_t) v;
}

} // namespace

//==============================================================================
VTParam::VTParam (Kind kindCode) : kind (kindCode) {}

VTParam::~VTParam() = default;

void VTParam::init (const juce::String& idToUse, int indexToUse, float minimum, float maximum,
                    float defaultVal, const juce::String& descriptionToUse,
                    std::vector<VTParam*>* table, bool isResettable, bool hostParameterIdIsIndex)
{
    id = idToUse;
    index = indexToUse;
    minValue = minimum;
    maxValue = maximum;
    defaultValue = defaultVal;
    description = descriptionToUse;

    if (table != nullptr && indexToUse >= 0 && (size_t) indexToUse < table->size())
        (*table)[(size_t) indexToUse] = this;

    resettable = isResettable;
    busy = false;
    fromHost = false;
    modified = false;
    stored = true;
    tracked = true;
    hostParameterId = hostParameterIdIsIndex ? juce::String (indexToUse) : idToUse;

    const juce::SpinLock::ScopedLockType sl (controlsLock);
    attachedControls = std::make_unique<std::vector<VTAutomationControl*>>();
}

float VTParam::clampToRange (float v) const noexcept
{
    if (kind == kindBool)
        return v > 0.5f ? 1.0f : 0.0f;

    if (std::isnan (v))
        v = defaultValue;

    const float lo = juce::jmin (minValue, maxValue);
    const float hi = juce::jmax (minValue, maxValue);
    v = juce::jlimit (lo, hi, v);

    if (kind == kindInt)
        v = (float) truncateToInt (v);

    return v;
}

void VTParam::beginGesture()
{
    if (hostParameter == nullptr || gestureActive.load())
        return;

    // The host is already inside the gesture the poll opened for a MIDI move: the editor
    // takes it over, so the host sees one begin and one end.
    if (pollGestureOpen)
    {
        pollGestureOpen = false;
        gestureActive = true;
        return;
    }

    if (! gestureActive.exchange (true))
        hostParameter->beginHostGesture();
}

void VTParam::endGesture()
{
    if (hostParameter == nullptr || ! gestureActive.load())
        return;

    if (gestureActive.exchange (false))
        hostParameter->endHostGesture();
}

bool VTParam::hostHearsLater() const noexcept
{
    return hostParameter != nullptr
           && ! fromHost.load (std::memory_order_relaxed)
           && owner != nullptr
           && owner->isRenderingThread();
}

void VTParam::markHostPending() noexcept
{
    // The value is stored before the flags are raised, so the poll that clears them reads it.
    hostUpdatePending.store (true, std::memory_order_release);
    owner->hostUpdatesPending.store (true, std::memory_order_release);
    owner->notePendingWork();
}

bool VTParam::deliverPendingHostValue()
{
    if (hostParameter == nullptr)
        return false;

    // The host set a value between the grid's steps and still shows it: it is told the value
    // its own parameter object took from it (which the instrument takes too, perhaps only in
    // its next block), as a correction outside any gesture.
    const bool correction = hostCorrectionPending.exchange (false, std::memory_order_acq_rel);
    if (correction)
    {
        busy.store (true, std::memory_order_relaxed);
        hostParameter->sendNormalised (hostParameter->getHostNormalised());
        busy.store (false, std::memory_order_relaxed);
    }

    if (! hostUpdatePending.exchange (false, std::memory_order_acq_rel))
        return correction;

    const float current = getValueAsFloat();
    const float normalised = isBoolKind() ? (current > 0.5f ? 1.0f : 0.0f)
                                          : hostParameter->toHostNormalised (current);

    // Only a value that differs on the host's own grid is news to it.
    if (hostParameter->fromHostNormalised (normalised) == hostParameter->fromHostNormalised (hostParameter->getHostNormalised()))
        return true;

    // A host records automation inside a gesture; a MIDI move is one gesture from its first
    // change until a poll finds it still. Within the editor's own gesture none is needed.
    if (! gestureActive.load() && ! pollGestureOpen)
    {
        hostParameter->beginHostGesture();
        pollGestureOpen = true;
    }

    // busy: the framework calls straight back into valueChanged, which must not echo.
    busy.store (true, std::memory_order_relaxed);
    hostParameter->sendNormalised (normalised);
    busy.store (false, std::memory_order_relaxed);
    return true;
}

void VTParam::requestHostCorrection() noexcept
{
    if (hostParameter == nullptr || owner == nullptr)
        return;
    // Not hostUpdatePending: the instrument's own value may not have taken the host's yet,
    // and must not be sent back over it.
    hostCorrectionPending.store (true, std::memory_order_release);
    owner->hostUpdatesPending.store (true, std::memory_order_release);
    owner->notePendingWork();
}

void VTParam::closePollGesture()
{
    if (! pollGestureOpen)
        return;

    pollGestureOpen = false;
    if (hostParameter != nullptr)
        hostParameter->endHostGesture();
}

void VTParam::addControl (VTAutomationControl* control)
{
    if (control == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (controlsLock);

    if (attachedControls == nullptr)
        attachedControls = std::make_unique<std::vector<VTAutomationControl*>>();

    auto& controls = *attachedControls;
    if (std::find (controls.begin(), controls.end(), control) == controls.end())
        controls.push_back (control);
}

void VTParam::removeControl (VTAutomationControl* control)
{
    const juce::SpinLock::ScopedLockType sl (controlsLock);

    if (attachedControls == nullptr)
        return;

    auto& controls = *attachedControls;
    auto it = std::find (controls.begin(), controls.end(), control);
    if (it != controls.end())
        controls.erase (it);
}

void VTParam::notifyAttachedControls (const VTAutomationControl* sender) const
{
    {
        // Never waits: while the message thread attaches or detaches a control the refresh
        // is skipped (a control being attached reads its value when it is built).
        const juce::SpinLock::ScopedTryLockType sl (controlsLock);

        if (sl.isLocked() && attachedControls != nullptr)
            for (auto* control : *attachedControls)
                if (control != sender && control->getBoundParameter() != nullptr)
                    control->triggerUpdate();
    }

    if (owner != nullptr)
        owner->viewRegistry.notifyParameterChanged (sender, index);
}

//==============================================================================
VTParamFloat::VTParamFloat() : VTParam (kindFloat) {}
VTParamFloat::VTParamFloat (Kind kindCode) : VTParam (kindCode) {}

float VTParamFloat::normalisedToValue (float x) const
{
    if (hostParameter != nullptr)
        return hostParameter->fromHostNormalised (juce::jlimit (0.0f, 1.0f, x));

    return minValue + (maxValue - minValue) * x;
}

void VTParamFloat::setModifiedFlag (bool isModified)
{
    modified = isModified;
    if (! isModified)
        savedValue.store (value.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamFloat::storeValue (float newValue) noexcept
{
    const bool later = hostHearsLater();
    busy.store (true, std::memory_order_relaxed);

    // The host holds values on its own grid: it hears only when that value changes.
    if (hostParameter != nullptr && ! later && ! fromHost.load (std::memory_order_relaxed))
        hostParameter->sendValue (newValue);

    target->store (newValue, std::memory_order_relaxed);
    busy.store (false, std::memory_order_relaxed);

    if (later)
        markHostPending();
}

void VTParamFloat::updateModified (float newValue, float saved) noexcept
{
    modified.store (differsForModified (newValue, saved), std::memory_order_relaxed);
}

void VTParamFloat::setValue (float newValue) noexcept
{
    storeValue (newValue);
    updateModified (newValue, savedValue.load (std::memory_order_relaxed));
}

void VTParamFloat::storeFromFloat (float v) noexcept
{
    if (std::isnan (v))
        return;

    setValue (clampToRange (v));
}

//==============================================================================
VTParamFloatLog::VTParamFloatLog() : VTParamFloat (kindFloatLog)
{
    target = &value;
}

void VTParamFloatLog::initLog (const juce::String& idToUse, int indexToUse, float minimum,
                               float maximum, float defaultVal,
                               const juce::String& descriptionToUse, std::vector<VTParam*>* table)
{
    init (idToUse, indexToUse, minimum, maximum, defaultVal, descriptionToUse, table, true, true);
    savedValue.store (0.0f, std::memory_order_relaxed);
}

float VTParamFloatLog::normalisedToValue (float x) const
{
    // With its host parameter the mapping is logarithmic and does not snap; without it,
    // linear like any float.
    if (hostParameter != nullptr)
        return hostParameter->fromHostNormalised (juce::jlimit (0.0f, 1.0f, x));

    return minValue + (maxValue - minValue) * x;
}

void VTParamFloatLog::setModifiedFlag (bool isModified)
{
    modified = isModified;
    if (! isModified)
        savedValue.store (value.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamFloatLog::setValue (float newValue) noexcept
{
    storeValue (newValue);
    updateModified (newValue, savedValue.load (std::memory_order_relaxed));
}

//==============================================================================
VTParamInt::VTParamInt() : VTParam (kindInt) {}

float VTParamInt::normalisedToValue (float x) const
{
    if (hostParameter != nullptr)
        return hostParameter->fromHostNormalised (juce::jlimit (0.0f, 1.0f, x));

    return roundHalfAway (minValue + (maxValue - minValue) * x);
}

void VTParamInt::setModifiedFlag (bool isModified)
{
    modified = isModified;
    if (! isModified)
        savedValue.store (value.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamInt::setValue (std::int32_t newValue) noexcept
{
    const bool later = hostHearsLater();
    busy.store (true, std::memory_order_relaxed);

    if (hostParameter != nullptr && ! later && ! fromHost.load (std::memory_order_relaxed))
        hostParameter->sendValue ((float) newValue);

    value.store (newValue, std::memory_order_relaxed);
    busy.store (false, std::memory_order_relaxed);

    if (later)
        markHostPending();
    modified.store (newValue != savedValue.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamInt::storeFromFloat (float v) noexcept
{
    if (std::isnan (v))
        return;

    setValue (truncateToInt (clampToRange (v)));
}

//==============================================================================
VTParamBool::VTParamBool() : VTParam (kindBool) {}

float VTParamBool::normalisedToValue (float x) const
{
    if (hostParameter != nullptr)
        return hostParameter->fromHostNormalised (juce::jlimit (0.0f, 1.0f, x));

    return x > 0.5f ? 1.0f : 0.0f;
}

void VTParamBool::setModifiedFlag (bool isModified)
{
    modified = isModified;
    if (! isModified)
        savedValue.store (value.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamBool::setValue (bool newValue) noexcept
{
    const bool later = hostHearsLater();
    busy.store (true, std::memory_order_relaxed);

    if (hostParameter != nullptr && ! later && ! fromHost.load (std::memory_order_relaxed))
        hostParameter->sendValue (newValue ? 1.0f : 0.0f);

    value.store (newValue, std::memory_order_relaxed);
    busy.store (false, std::memory_order_relaxed);

    if (later)
        markHostPending();
    modified.store (newValue != savedValue.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VTParamBool::storeFromFloat (float v) noexcept
{
    if (std::isnan (v))
        return;

    setValue (v > 0.5f);
}
