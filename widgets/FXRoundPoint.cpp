/*
 * Cuts a two-frame image into its halves once, at construction, and paints whichever matches the
 * highlight state.
 */
#include "widgets/FXRoundPoint.h"

// The sizes are read before the image is moved into its member. A 40 by 80 image gives size 20 and
// radius 10.
FXRoundPoint::FXRoundPoint (juce::Image pointImage)
    : VTTransparentComponent (pointImage.getWidth(), pointImage.getHeight() / 2),
      size (pointImage.getWidth() / 2),
      radius (pointImage.getWidth() / 4),
      image (std::move (pointImage))
{
    const int w = image.getWidth(), h = image.getHeight();
    if (image.isValid())
    {
        normalFrame = image.getClippedImage ({ 0, 0, w, h / 2 });
        // With an odd height the lower frame takes the extra row: 41 splits into 20 and 21.
        highlightedFrame = image.getClippedImage ({ 0, h / 2, w, h - h / 2 });
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (getX(), getY(), size, size);
}

void FXRoundPoint::setHighlighted (bool shouldBeHighlighted)
{
    if (shouldBeHighlighted == highlighted)
        return;
    highlighted = shouldBeHighlighted;
    repaint();
}

void FXRoundPoint::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    const auto& frame = highlighted ? highlightedFrame : normalFrame;
    if (frame.isValid())
        g.drawImage (frame, 0, 0, size, size, 0, 0, frame.getWidth(), frame.getHeight());
}

void FXRoundPoint::resized()
{
    repaint();
}
