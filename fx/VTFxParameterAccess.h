#pragma once

#include <juce_core/juce_core.h>

/** What the effects module needs of the instrument's parameter list, without knowing it.

    The effects sit below the instrument: they see its parameters only through this small
    interface, which `VTFxParameterBinding` (beside it in fx/) implements over the parameter
    list the processor hands it. The module uses it for the preset files (read the values and names of a
    section, apply a file's values through the parameter-change handler, refresh the bound
    controls) and to take the current values when it is built.

    Threads: the module calls it from the thread that loads or saves a preset or builds the
    module (the message thread). `parameterChanged` runs the list's change handler, which
    in turn calls `VTFxModuleV1::applyParameter` for the effects rows.
*/
class VTFxParameterAccess
{
public:
    virtual ~VTFxParameterAccess() = default;

    /** The real value as the state and preset documents write it: a float or integer
        parameter its value, a switch 1 when on and -1 or 0 when off. */
    virtual float getParameterValue (int index) = 0;

    /** The parameter-change handler: stores the value and applies it everywhere. */
    virtual void parameterChanged (int index, float value) = 0;

    /** The parameter's host id ("FX-Comp-Thres", "FX-EQ-Freq3"); empty when none. */
    virtual juce::String getParameterId (int index) = 0;

    /** A value was loaded from a file: refresh every control bound to the parameter and
        the list's modified marker. */
    virtual void parameterLoaded (int /*index*/) {}
};
