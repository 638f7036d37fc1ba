#pragma once

#include "parameters/VTAutomationControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The rules every parameter-bound widget follows (what it reads of its parameter and which
    clicks are special). A widget never writes its parameter: its owner does, as listener
    (see ParameterForwarder). Message thread. */
namespace vgk::widgets
{

/** The parameter is bound and automatable, and the click carries the right button or Alt:
    the click opens the MIDI-learn window. */
bool isLearnClick (const VTAutomationControl& control, const juce::ModifierKeys& mods);

/** The parameter is bound and resettable, and the click carries Ctrl: the click restores
    the parameter's default. */
bool isResetClick (const VTAutomationControl& control, const juce::ModifierKeys& mods);

/** The bound parameter's current value in its own units (0 when unbound). */
float boundValue (const VTAutomationControl& control);

/** The bound parameter's default, minimum, maximum and help text (0 / empty when unbound). */
float boundDefault (const VTAutomationControl& control);
float boundMinimum (const VTAutomationControl& control);
float boundMaximum (const VTAutomationControl& control);
juce::String boundHelpText (const VTAutomationControl& control);

/** The listener when it is also a change listener (the binding's change messages go to it). */
template <typename Listener>
juce::ChangeListener* asChangeListener (Listener* listener)
{
    return dynamic_cast<juce::ChangeListener*> (listener);
}

} // namespace vgk::widgets
