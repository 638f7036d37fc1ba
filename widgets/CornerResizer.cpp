/*
 * Draws the corner grip from a two-frame image stretched over the component, leaving the resizing
 * itself to the base class.
 */
#include "widgets/CornerResizer.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

CornerResizer::CornerResizer (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* sizeLimits)
    : juce::ResizableCornerComponent (componentToResize, sizeLimits),
      skinImage (loadEmbeddedImage (vgk::res::RiffButtonResize_png, vgk::res::RiffButtonResize_pngSize))
{
}

void CornerResizer::paint (juce::Graphics& g)
{
    const bool over = getLocalBounds().contains (getMouseXYRelative());
    // No hover state is stored: a change shows at the next repaint.
    drawFrame (g, skinImage, over ? 1 : 0, 2, getLocalBounds());
}
