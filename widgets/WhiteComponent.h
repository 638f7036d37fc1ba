#pragma once

#include "widgets/DraggableComponent.h"

/** The white dialog panel: a rounded white card inset 10 px (the margin holds its soft
    shadow), a grey gradient title band across its top and, with a footer, a second band
    along its bottom. A panel named "settings" also shows a warm inner panel. Derived dialogs
    place their titles and controls over the bands. Dragging the body drags the target.
    Message thread.
*/
class WhiteComponent : public DraggableComponent
{
public:
    WhiteComponent (juce::Component* dragTarget, bool hasFooter);

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    juce::DropShadow shadow { juce::Colour (0xff000000), 10, { 0, 0 } };
    bool hasFooter = false;
    juce::Path headerPath, footerPath;
    juce::Colour backgroundColour { 0xffffffff };
};
