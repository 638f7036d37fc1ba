/*
 * Turns widget callbacks into parameter writes. Each callback casts its widget to
 * VTAutomationControl and converts its state to a float, and write then drops null or unbound
 * controls before calling the processor. Gestures take another path, straight to the list, so they
 * repeat that check themselves. The processor and list are held by reference and must outlive this
 * object.
 */
#include "widgets/ParameterForwarder.h"

#include "parameters/VTParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "widgets/VTImageIndexButton.h"
#include "widgets/VTIndexButton.h"
#include "widgets/VTStateButton.h"

ParameterForwarder::ParameterForwarder (VTPluginExtAPI& processorToUse, VTParameterList& listToUse)
    : processor (processorToUse), list (listToUse)
{
}

void ParameterForwarder::write (VTAutomationControl* control, float value)
{
    if (control != nullptr && control->getBoundParameter() != nullptr)
        processor.setParameterFromSource (control->getParameterIndex(), value, control);
}

void ParameterForwarder::sliderValueChanged (juce::Slider* slider)
{
    write (dynamic_cast<VTAutomationControl*> (slider), (float) slider->getValue());
}

void ParameterForwarder::sliderDragStarted (juce::Slider* slider)
{
    // The same test guards the end of the drag, so a binding that stays put during it gets a
    // matched begin and end.
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider); control != nullptr && control->getBoundParameter() != nullptr)
        list.beginGesture (control->getParameterIndex());
}

void ParameterForwarder::sliderDragEnded (juce::Slider* slider)
{
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider); control != nullptr && control->getBoundParameter() != nullptr)
        list.endGesture (control->getParameterIndex());
}

void ParameterForwarder::buttonClicked (juce::Button* button)
{
    auto* control = dynamic_cast<VTAutomationControl*> (button);
    // The specific button types are tried first, since the last branch takes any button and would
    // reduce an index to 0 or 1.
    if (auto* radio = dynamic_cast<VTRadioButton*> (button))
        write (control, (float) radio->getValue());
    else if (auto* index = dynamic_cast<VTIndexButton*> (button))
        write (control, (float) index->getIndex());
    else
        write (control, button->getToggleState() ? 1.0f : 0.0f);
}

void ParameterForwarder::comboBoxChanged (juce::ComboBox* box)
{
    // Ids start at 1 and values at 0, so id 3 writes 2; without the test, an empty selection would
    // write -1.
    if (box->getSelectedId() > 0)
        write (dynamic_cast<VTAutomationControl*> (box), (float) (box->getSelectedId() - 1));
}

// With 2 stored and index 5 picked, 5 is written; once both agree, a further message writes
// nothing, which ends the loop.
void ParameterForwarder::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A palette reports its pick through its change message; the parameter's own echo
    // (parameterChanged) arrives the same way but then already holds the value.
    if (auto* palette = dynamic_cast<VTImageIndexButton*> (source))
        if ((int) list.getParameterValue (palette->getParameterIndex()) != palette->getIndex())
            write (palette, (float) palette->getIndex());
}
