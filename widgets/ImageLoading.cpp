#include "widgets/ImageLoading.h"

#include <png.h>

juce::Image decodePng (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, data, (size_t) size) == 0)
        return {};

    constexpr juce::uint32 maximumSide = 16384;
    if (png.width == 0 || png.height == 0 || png.width > maximumSide || png.height > maximumSide)
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_BGRA;
    juce::Image image (juce::Image::ARGB, (int) png.width, (int) png.height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        if (png_image_finish_read (&png, nullptr, bitmap.data, (png_int_32) bitmap.lineStride, nullptr) == 0)
            return {};

        // The framework keeps premultiplied pixels.
        for (int y = 0; y < bitmap.height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
            for (int x = 0; x < bitmap.width; ++x)
                pixel[x].premultiply();
        }
    }
    return image;
}

juce::Image loadEmbeddedImage (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto key = (juce::int64) (juce::pointer_sized_int) data;
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull())
    {
        image = decodePng (data, size);
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

void preloadImage (const void* data, int size)
{
    loadEmbeddedImage (data, size);
}

void drawImageAtHalfScale (juce::Graphics& g, int x, int y, const juce::Image& image)
{
    if (image.isNull())
        return;
    const int w = image.getWidth() / 2, h = image.getHeight() / 2;
    if (w > 0 && h > 0)
        g.drawImage (image, x, y, w, h, 0, 0, image.getWidth(), image.getHeight());
}

juce::Image getFrame (const juce::Image& strip, int index, int frames)
{
    if (strip.isNull() || frames <= 0 || index < 0 || index >= frames)
        return {};
    const int frameHeight = strip.getHeight() / frames;
    if (frameHeight <= 0)
        return {};
    return strip.getClippedImage ({ 0, index * frameHeight, strip.getWidth(), frameHeight });
}

void drawFrame (juce::Graphics& g, const juce::Image& strip, int index, int frames, juce::Rectangle<int> area)
{
    if (strip.isNull() || frames <= 0 || index < 0 || index >= frames || area.isEmpty())
        return;
    const int frameHeight = strip.getHeight() / frames;
    if (frameHeight <= 0)
        return;
    g.drawImage (strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, index * frameHeight, strip.getWidth(), frameHeight);
}
