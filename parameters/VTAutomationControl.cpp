/*
 * Carries parameter changes from whichever thread makes them to widgets on the message thread. A
 * change raises a flag in the control, then one in the poller all controls share; the poller's
 * tick clears both and calls the control's handler. A single control is reached through the
 * parameter it is bound to, a multi-parameter control through the list's view registry, with a
 * further dirty flag per index. Each flag is raised before the one that leads to it and cleared
 * before its work runs, so no change is lost between them.
 */
#include "parameters/VTAutomationControl.h"

#include "parameters/VTParameterList.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>

// The second table starts at pitch bend, not at controller 0: source 3 reads its entry 0, source 4
// (controller 0) entry 1 and source 131 entry 128.
juce::String midiSources::name (int source)
{
    if (source >= 0 && source < firstController - 1)
        return midiSourceItemNames[source];
    if (source >= firstController - 1 && source < count)
        return vocabText (midiControllerNames, source - (firstController - 1));
    return {};
}

// Binding raises no refresh, so a widget has to read its starting value itself.
VTAutomationControl::VTAutomationControl (VTParameterList* listToUse, int index,
                                          juce::ChangeListener* listener)
    : list (listToUse)
{
    if (list != nullptr)
        bind (index);

    if (listener != nullptr)
        addChangeListener (listener);

    poller->add (this);
}

namespace
{
std::atomic<AutomationWindowFactory> automationWindowFactory { nullptr };
}

VTAutomationControl::~VTAutomationControl()
{
    // Detaching comes first, so the parameter can't call into a control that is being torn down.
    unbind();
    learnWindow.reset();
    poller->remove (this);
}

void VTAutomationControl::setAutomationWindowFactory (AutomationWindowFactory factory) noexcept
{
    automationWindowFactory.store (factory);
}

AutomationWindowFactory VTAutomationControl::getAutomationWindowFactory() noexcept
{
    return automationWindowFactory.load();
}

void VTAutomationControl::showAutomationWindow()
{
    const auto factory = automationWindowFactory.load();
    if (factory == nullptr || boundParameter == nullptr)
        return;

    // The new window first, then the old one goes: the one the user sees last is kept.
    auto window = factory (*this);
    learnWindow = std::move (window);
}

void VTAutomationControl::bind (int index)
{
    parameterIndex = index;
    boundParameter = (list != nullptr && index >= 0) ? list->getParameter (index) : nullptr;

    // Attached only once `boundParameter` is set, because a notification skips a control whose
    // pointer is still null.
    if (boundParameter != nullptr)
        boundParameter->addControl (this);
}

void VTAutomationControl::unbind()
{
    // `removeControl` waits for the lock that a running notification holds, so the pointer is
    // cleared only after that notification has finished with it.
    if (boundParameter != nullptr)
        boundParameter->removeControl (this);

    boundParameter = nullptr;
    parameterIndex = -1;
}

void VTAutomationControl::setParameterIndex (int index)
{
    if (index == parameterIndex)
        return;

    unbind();

    if (index >= 0)
        bind (index);
}

void VTAutomationControl::triggerUpdate() noexcept
{
    if (boundParameter != nullptr)
        raiseRefresh();
}

void VTAutomationControl::raiseRefresh() noexcept
{
    // The control's flag goes up before the poller's. The other way round, a tick in between could
    // clear the poller's flag, find nothing here and leave this refresh waiting for some later
    // change.
    refreshPending.store (true, std::memory_order_release);
    poller->notePending();
}

void VTAutomationControl::deliverPendingRefresh()
{
    if (refreshPending.exchange (false, std::memory_order_acq_rel))
        handlePendingRefresh();
}

//==============================================================================
void ControlRefreshPoller::add (VTAutomationControl* control)
{
    const bool first = controls.empty();
    controls.push_back (control);
    if (first)
        poll.start ([this] { return deliverPendingRefreshes(); }, 33, 0);
}

void ControlRefreshPoller::remove (VTAutomationControl* control)
{
    controls.erase (std::remove (controls.begin(), controls.end(), control), controls.end());
    if (controls.empty())
        poll.stop();
}

bool ControlRefreshPoller::deliverPendingRefreshes()
{
    // Cleared before the walk, so a flag raised during it brings another pass on the next tick.
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return false;

    // A refresh may add or remove controls (a panel rebuilding itself): walk by index and
    // look at the vector again each step.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->deliverPendingRefresh();
    return true;
}

//==============================================================================
MultiParametersAutomationControl::MultiParametersAutomationControl (VTParameterList& listToWatch,
                                                                    int firstIndex, int lastIndex,
                                                                    juce::ChangeListener* listener)
    : VTAutomationControl (nullptr, -1, listener),
      watchedList (&listToWatch)
{
    // Both ends are included: 5 to 7 watches three indices, and a first index above the last
    // watches none.
    for (int i = firstIndex; i <= lastIndex; ++i)
        indices.insert (i);

    registerWithList();
}

MultiParametersAutomationControl::MultiParametersAutomationControl (VTParameterList& listToWatch,
                                                                    const std::set<int>& indicesToWatch)
    : VTAutomationControl (nullptr, -1, nullptr),
      watchedList (&listToWatch),
      indices (indicesToWatch)
{
    registerWithList();
}

void MultiParametersAutomationControl::registerWithList()
{
    // Every entry exists before the view is registered; `markDirty` only looks entries up, so the
    // map never changes shape while another thread searches it.
    for (int i : indices)
        dirty[i].store (false);

    watchedList->viewRegistry.addView (this);
}

MultiParametersAutomationControl::~MultiParametersAutomationControl()
{
    watchedList->viewRegistry.removeView (this);
}

void MultiParametersAutomationControl::markDirty (int index) noexcept
{
    auto it = dirty.find (index);
    if (it == dirty.end())
        return;

    it->second.store (true);
    raiseRefresh();
}

void MultiParametersAutomationControl::handlePendingRefresh()
{
    for (auto& entry : dirty)
        if (entry.second.exchange (false))
            parameterChanged (entry.first);
}
