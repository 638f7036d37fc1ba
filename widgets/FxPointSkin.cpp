/*
 * Cuts a two-frame drag-handle image into its normal and highlighted halves and draws the one
 * picked by the highlighted flag. fromImageData decodes through the shared image cache and hands
 * over to fromImage, which also derives the drawing size. The shared point images are decoded
 * together on the first request and then reused.
 */
#include "widgets/FxPointSkin.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

FxPointSkin FxPointSkin::fromImage (const juce::Image& image)
{
    FxPointSkin skin;
    const int w = image.getWidth(), h = image.getHeight();
    if (image.isValid())
    {
        // The upper half is the normal frame and the lower half the highlighted one. A 48 x 96
        // image gives two 48 x 48 frames, size 24 and radius 12.
        skin.normalImage = image.getClippedImage ({ 0, 0, w, h / 2 });
        skin.highlightedImage = image.getClippedImage ({ 0, h / 2, w, h / 2 });
    }
    skin.size = w / 2;
    skin.radius = w / 4;
    return skin;
}

FxPointSkin FxPointSkin::fromImageData (const void* data, int size)
{
    return fromImage (loadEmbeddedImage (data, size));
}

void FxPointSkin::draw (juce::Graphics& g, juce::Point<int> position) const
{
    const auto& image = highlighted ? highlightedImage : normalImage;
    if (image.isValid())
        g.drawImage (image, position.x, position.y, size, size, 0, 0, image.getWidth(), image.getHeight());
}

void loadFxPointImages (std::vector<juce::Image>& images)
{
    using namespace vgk::res;
    const std::pair<const char*, int> sources[] = {
        { FXPoint01_png, FXPoint01_pngSize }, { FXPoint02_png, FXPoint02_pngSize }, { FXPoint03_png, FXPoint03_pngSize },
        { FXPoint04_png, FXPoint04_pngSize }, { FXPoint05_png, FXPoint05_pngSize }, { FXPoint06_png, FXPoint06_pngSize },
        { FXPoint07_png, FXPoint07_pngSize }, { FXPoint08_png, FXPoint08_pngSize }, { FXPoint09_png, FXPoint09_pngSize },
    };
    for (const auto& [data, size] : sources)
        images.push_back (loadEmbeddedImage (data, size));
}

const std::vector<juce::Image>& getFxPointImages()
{
    // The static is initialised once, so later calls return the same vector.
    static const std::vector<juce::Image> images = []
    {
        std::vector<juce::Image> list;
        loadFxPointImages (list);
        return list;
    }();
    return images;
}
