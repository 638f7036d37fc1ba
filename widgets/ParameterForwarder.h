#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTPluginExtAPI;
class VTParameterList;
class VTAutomationControl;

/** The owner's half of the widget binding, for pages that let their bound widgets write
    their parameters the standard way: as the widgets' listener it sets the parameter through
    the processor with the widget as source (so every other control bound to it refreshes,
    not this one) and brackets slider drags with the host gesture.

    Values written: a slider's value; a toggle's state (1 or 0); a radio button's value; an
    index button's index; a combo box's selected id - 1 (nothing while none is selected); a
    palette's (VTImageIndexButton's) index on its change message. Widgets without a bound
    parameter are ignored. Message thread. */
class ParameterForwarder : public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public juce::ChangeListener
{
public:
    ParameterForwarder (VTPluginExtAPI& processor, VTParameterList& list);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Writes `value` on behalf of `control` (no-op for an unbound control). */
    void write (VTAutomationControl* control, float value);

private:
    VTPluginExtAPI& processor;
    VTParameterList& list;
};
