/*
 * Decodes a widget's skin and stretches one half of a two-frame image over a given area.
 */
#include "host/widgets/VTImageControl.h"

#include "host/widgets/HostFonts.h"
#include "widgets/ImageLoading.h"

namespace tesselon
{

VTImageControl::VTImageControl (const void* imageData, int imageSize)
    : image (loadEmbeddedImage (imageData, imageSize)),
      font (getHostFont())
{
}

void VTImageControl::drawHalf (juce::Graphics& g, const juce::Image& image, bool lower, juce::Rectangle<int> area)
{
    if (! image.isValid())
        return;
    // Integer division: a 41-pixel image gives two frames of 20, and its last row is not drawn.
    const int half = image.getHeight() / 2;
    g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, lower ? half : 0, image.getWidth(), half);
}

} // namespace tesselon
