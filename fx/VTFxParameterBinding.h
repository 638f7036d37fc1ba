#pragma once

#include "fx/VTFxParameterAccess.h"
#include "parameters/VTParameterList.h"

/** The effects module's view of the instrument's parameter list.

    The processor builds one over its list and passes it to `VTFxModuleV1`; its
    `parameterChanged` is the list's change handler, so a preset file's values reach the
    effects exactly as an edit from the editor would (the list's dispatch calls
    `VTFxModuleV1::applyParameter` for rows 46..200).

    Threads: as the list's own calls; the module uses it on the message thread.
*/
class VTFxParameterBinding final : public VTFxParameterAccess
{
public:
    explicit VTFxParameterBinding (VTParameterList& listToUse) noexcept : list (listToUse) {}

    float getParameterValue (int index) override { return list.getParameterValue (index); }

    void parameterChanged (int index, float value) override { list.parameterChanged (index, value); }

    juce::String getParameterId (int index) override
    {
        auto* p = list.getParameter (index);
        return p != nullptr ? p->id : juce::String();
    }

    void parameterLoaded (int index) override
    {
        if (auto* p = list.getParameter (index))
        {
            p->notifyAttachedControls (nullptr);
            if (p->stored && p->tracked)
                list.updateModifiedState (index);
        }
    }

private:
    VTParameterList& list;
};
