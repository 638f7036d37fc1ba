/*
 * Answers a widget's questions about its parameter by asking the control for its binding on every
 * call, so a new binding counts from the next call. An unbound control gives false, zero or empty
 * text, which lets widgets call these without a check of their own.
 */
#include "widgets/ParameterBinding.h"

#include "parameters/VTParameterList.h"

namespace vgk::widgets
{

bool isLearnClick (const VTAutomationControl& control, const juce::ModifierKeys& mods)
{
    const auto* parameter = control.getBoundParameter();
    // Ctrl and Alt together can satisfy this test and isResetClick, so the caller's order of
    // asking decides.
    return parameter != nullptr && parameter->automatable && (mods.isRightButtonDown() || mods.isAltDown());
}

bool isResetClick (const VTAutomationControl& control, const juce::ModifierKeys& mods)
{
    const auto* parameter = control.getBoundParameter();
    return parameter != nullptr && parameter->resettable && mods.isCtrlDown();
}

float boundValue (const VTAutomationControl& control)
{
    auto* list = control.getParameterList();
    // The value comes from the list, not the parameter, so both must exist.
    return (list != nullptr && control.getBoundParameter() != nullptr) ? list->getParameterValue (control.getParameterIndex()) : 0.0f;
}

float boundDefault (const VTAutomationControl& control)
{
    const auto* parameter = control.getBoundParameter();
    return parameter != nullptr ? parameter->defaultValue : 0.0f;
}

float boundMinimum (const VTAutomationControl& control)
{
    const auto* parameter = control.getBoundParameter();
    return parameter != nullptr ? parameter->minValue : 0.0f;
}

float boundMaximum (const VTAutomationControl& control)
{
    const auto* parameter = control.getBoundParameter();
    // Unbound, minimum and maximum are both 0: check the binding before dividing by their
    // difference.
    return parameter != nullptr ? parameter->maxValue : 0.0f;
}

juce::String boundHelpText (const VTAutomationControl& control)
{
    const auto* parameter = control.getBoundParameter();
    return parameter != nullptr ? parameter->description : juce::String();
}

} // namespace vgk::widgets
