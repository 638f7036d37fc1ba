/*
 * Keeps a table of instrument parameters in step with the controls, views and host that show them.
 * A change goes through the virtual `parameterChanged`, then to the attached controls, and may end
 * in a recount of the modified marker. Work that must not happen on the audio thread is left
 * behind as atomic flags, which the two `deliverPending...` methods collect on the message thread.
 * The view registry pairs each view with the indices it watches and skips a notification rather
 * than wait for its lock.
 */
#include "parameters/VTParameterList.h"

#include "parameters/VTAutomationControl.h"

#include <algorithm>

//==============================================================================
void ParameterViewRegistry::addView (MultiParametersAutomationControl* view)
{
    if (view == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    // The two vectors run in parallel: entry i of one belongs to entry i of the other. The index
    // set is a copy taken now, so a view that later watches other indices has to be removed and
    // added again.
    views.push_back (view);
    watchedIndices.push_back (view->getWatchedIndices());
}

void ParameterViewRegistry::removeView (MultiParametersAutomationControl* view)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    auto it = std::find (views.begin(), views.end(), view);
    if (it == views.end())
        return;

    const auto position = it - views.begin();
    views.erase (it);
    watchedIndices.erase (watchedIndices.begin() + position);
}

void ParameterViewRegistry::notifyParameterChanged (const void* sender, int index) const
{
    const juce::SpinLock::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return;

    // `markDirty` runs with the lock held, so a view cannot be removed halfway through the loop.
    // `juce::SpinLock` is not re-entrant: a `markDirty` that called `addView` or `removeView`
    // would spin forever.
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i] != sender && watchedIndices[i].count (index) != 0)
            views[i]->markDirty (index);
}

int ParameterViewRegistry::getNumViews() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return (int) views.size();
}

//==============================================================================
VTParameterList::VTParameterList (VTInstrumentAPI* processorToUse, VTSamplerEngine* engineToUse)
    : processor (processorToUse), engine (engineToUse)
{
    for (auto& entry : controllerMap)
        entry.store (-1, std::memory_order_relaxed);

    savedControllerMap.fill (-1);
}

VTParameterList::~VTParameterList() = default;

void VTParameterList::parameterChanged (int index, float value)
{
    if (auto* p = getParameter (index))
        p->storeFromFloat (value);
}

float VTParameterList::getParameterValue (int index)
{
    if (auto* p = getParameter (index))
        return p->getValueAsFloat();

    return 0.0f;
}

void VTParameterList::applyAllParameters()
{
    for (int i = 0; i < parameterCount; ++i)
        if (auto* p = getParameter (i))
            parameterChanged (i, p->defaultValue);
}

void VTParameterList::sampleRateChanged()
{
    // A rate of zero or below keeps the previous step and avoids a division by zero. At 48000 Hz
    // and 120 bpm, `beatsPerSample` becomes 2 / 48000.
    if (sampleRate > 0.0)
        secondsPerSample = 1.0 / sampleRate;

    beatsPerSample = beatsPerSecond * secondsPerSample;
}

void VTParameterList::beginGesture (int index)
{
    if (index >= firstHostIndex && index <= lastHostIndex)
        if (auto* p = getParameter (index))
            p->beginGesture();
}

void VTParameterList::endGesture (int index)
{
    if (index >= firstHostIndex && index <= lastHostIndex)
        if (auto* p = getParameter (index))
            p->endGesture();
}

double VTParameterList::setHostTempo (double bpm, int numerator, int denominator)
{
    hostTempo = bpm;
    timeSigNumerator = numerator;
    timeSigDenominator = denominator;
    beatsPerSecond = bpm / 60.0;
    beatsPerMillisecond = beatsPerSecond / 1000.0;
    beatsPerSample = beatsPerSecond * secondsPerSample;
    return beatsPerMillisecond;
}

bool VTParameterList::isModified()
{
    return riffModified.load() || parametersModified.load() || controllerMapModified.load();
}

//==============================================================================
void VTParameterList::setParameterFromSource (int index, float value, const VTAutomationControl* source)
{
    auto* p = getParameter (index);
    if (p == nullptr)
        return;

    // The value is applied first, so that controls refreshed next read the new one.
    parameterChanged (index, value);
    p->notifyAttachedControls (source);

    if (p->stored && p->tracked)
        updateModifiedState (index);
}

void VTParameterList::setParameterNotifying (int index, float value, bool notify, bool refreshControls)
{
    auto* p = getParameter (index);
    if (p == nullptr)
        return;

    parameterChanged (index, value);

    // `notify` has no effect on its own: without `refreshControls` the modified marker is not
    // recounted.
    if (refreshControls)
    {
        p->notifyAttachedControls (nullptr);

        if (notify && p->stored && p->tracked)
            updateModifiedState (index);
    }
}

//==============================================================================
void VTParameterList::markAllUnmodified()
{
    for (int i = 0; i < parameterCount; ++i)
        if (auto* p = getParameter (i))
            p->setModifiedFlag (false);

    parametersModified = false;
    controllerMapModified = false;
    riffModified = false;
    sendChangeMessage();
}

void VTParameterList::markRiffModified()
{
    if (! riffModified.exchange (true))
        sendChangeMessage();
}

void VTParameterList::updateModifiedState (int index)
{
    auto counts = [] (const VTParam* p) { return p != nullptr && p->modified.load() && p->stored && p->tracked; };

    // The changed parameter is tested first, which usually spares the scan. If it is back at its
    // saved value, another may still differ: with 3 and 7 modified, restoring 3 leaves the marker
    // set because the scan stops at 7; restoring 7 as well clears it.
    bool flag = counts (getParameter (index));

    for (int i = 0; ! flag && i < parameterCount; ++i)
        flag = counts (getParameter (i));

    if (flag != parametersModified.load())
    {
        parametersModified = flag;
        changeMessagePending = true;   // this may be the audio thread: no message from here
        notePendingWork();
    }
}

void VTParameterList::updateControllerMapModified()
{
    bool flag = false;

    for (size_t i = 0; i < controllerMap.size(); ++i)
        if (controllerMap[i].load (std::memory_order_relaxed) != savedControllerMap[i])
            flag = true;

    if (flag != controllerMapModified.load())
    {
        controllerMapModified = flag;
        sendChangeMessage();
    }
}

void VTParameterList::deliverPendingChangeMessage()
{
    // Clearing and testing in one exchange merges several changes into one message, and a change
    // flagged afterwards stays for the next poll.
    if (changeMessagePending.exchange (false))
        sendChangeMessage();
}

void VTParameterList::deliverPendingHostUpdates()
{
    // Cleared before the scan, so a change made while it runs raises the flag again. Open gestures
    // need a pass even when nothing is pending, or they would never end.
    const bool pending = hostUpdatesPending.exchange (false, std::memory_order_acq_rel);
    if (! pending && ! pollGesturesOpen)
        return;

    bool stillOpen = false;
    for (int i = firstHostIndex; i <= juce::jmin (lastHostIndex, parameterCount - 1); ++i)
    {
        auto* p = getParameter (i);
        if (p == nullptr)
            continue;

        // A parameter that moved in the last poll but not since has its gesture closed here.
        if (! p->deliverPendingHostValue())
            p->closePollGesture();

        stillOpen = stillOpen || p->pollGestureOpen;
    }

    pollGesturesOpen = stillOpen;
}

void VTParameterList::setControllerAssignment (int source, int parameterIndex) noexcept
{
    if (source < 0 || source >= numControllerSources)
        return;

    // An invalid target leaves the existing assignment in place. The modified marker is not
    // touched here; `updateControllerMapModified` compares the maps separately.
    if (parameterIndex != -1 && getParameter (parameterIndex) == nullptr)
        return;

    controllerMap[(size_t) source].store (parameterIndex, std::memory_order_relaxed);
}
