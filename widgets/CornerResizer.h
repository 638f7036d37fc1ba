#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The skinned resize handle in the editor's lower right corner: the framework's corner
    resizer (its dragging and the editor's constrainer) with the grip art, whose lower frame
    shows while the pointer is over it (read at every paint). Message thread. */
class CornerResizer : public juce::ResizableCornerComponent
{
public:
    CornerResizer (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* constrainer);

    void paint (juce::Graphics&) override;

private:
    juce::Image skinImage;
};
