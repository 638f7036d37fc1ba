/*
 * Reports a press and then the signed distance from it, positive downwards, so a receiver must not
 * add the steps up.
 */
#include "riffeditor/frame/HorizontalResizer.h"

HorizontalResizer::HorizontalResizer()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void HorizontalResizer::mouseDown (const juce::MouseEvent&)
{
    if (onDragStart)
        onDragStart();
}

void HorizontalResizer::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag)
        onDrag (juce::roundToInt (e.position.y - e.mouseDownPosition.y));
}
