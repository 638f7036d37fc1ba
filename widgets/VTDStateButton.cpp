/*
 * Draws a two-frame button and keeps its own pressed flag, because the mouse handlers replace
 * those of juce::Button without calling them.
 */
#include "widgets/VTDStateButton.h"

#include "widgets/ImageLoading.h"

VTDStateButton::VTDStateButton (juce::Button::Listener* buttonListener, const void* imageData, int imageSize)
    : juce::Button ({}),
      skinImage (loadEmbeddedImage (imageData, imageSize)),
      normalFrame (getFrame (skinImage, 0, 2)),
      downFrame (getFrame (skinImage, 1, 2)),
      listener (buttonListener)
{
    if (listener != nullptr)
        addListener (listener);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTDStateButton::mouseEnter (const juce::MouseEvent&) { repaint(); }

void VTDStateButton::mouseExit (const juce::MouseEvent&) { repaint(); }

void VTDStateButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    // The base class sees no mouse press and sends no click for it, so this direct call is the one
    // report. The listener must not delete the button here, as repaint() follows.
    if (listener != nullptr)
        listener->buttonClicked (this);
    repaint();
}

void VTDStateButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void VTDStateButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& frame = pressed ? downFrame : normalFrame;
    if (! frame.isValid())
        return;
    if (! pressed && highlighted)
        g.setOpacity (0.75f);
    g.drawImage (frame, getLocalBounds().toFloat());
}
