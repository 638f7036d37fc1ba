/*
 * Decodes embedded PNG bytes into premultiplied ARGB images, caches them by address, and draws
 * them whole, by frame or at half size. Named lookups and preloading both end in
 * loadEmbeddedImage, which calls decodePng only on a cache miss. halfScaleImage keeps its own
 * table of reduced copies, which drawHalfScale uses when source and target line up exactly. Bad
 * input yields a null image or draws nothing.
 */
#include "widgets/ImageLoading.h"

#include "resources/VGKResources.h"

#include <cmath>
#include <map>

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
    // Checked before the image is allocated, so a header claiming huge dimensions costs no memory.
    // The reader has to be freed by hand on this path because png_image_finish_read, which
    // otherwise frees it, is not reached.
    if (png.width == 0 || png.height == 0 || png.width > maximumSide || png.height > maximumSide)
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_BGRA;
    // The pixels are left uncleared because a successful read fills them all; after a failed read
    // the image is discarded.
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

    // The address stands for the content, so the bytes must stay in place and unchanged while the
    // entry is cached.
    const auto key = (juce::int64) (juce::pointer_sized_int) data;
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull())
    {
        image = decodePng (data, size);
        // Failures are not cached, so undecodable data is tried again on each call.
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
    // Integer division drops leftover rows: a strip 100 high with 3 frames has frames of 33 rows,
    // frame 2 starts at row 66 and row 99 is unused.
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

juce::Image halfScaleImage (const juce::Image& image)
{
    if (image.isNull() || image.getWidth() < 2 || image.getHeight() < 2)
        return {};

    // Keyed by the pixel data, whose owner the entry holds, so a key is never reused while
    // it is in the table. Skins are few; a table grown past them starts again.
    static std::map<const juce::ImagePixelData*, std::pair<juce::Image, juce::Image>> made;
    const auto* key = image.getPixelData();
    if (auto found = made.find (key); found != made.end())
        return found->second.second;
    // Clearing drops only the table's references; half images already handed out stay valid
    // because juce::Image is reference counted.
    if (made.size() >= 64)
        made.clear();

    // The loops below step four bytes per pixel, which holds only for ARGB.
    const auto full = image.convertedToFormat (juce::Image::ARGB);
    const int w = full.getWidth() / 2, h = full.getHeight() / 2;
    juce::Image half (juce::Image::ARGB, w, h, false);
    {
        const juce::Image::BitmapData in (full, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (half, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            const auto* row0 = in.getLinePointer (2 * y);
            const auto* row1 = in.getLinePointer (2 * y + 1);
            auto* dest = out.getLinePointer (y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) // premultiplied channels: a plain mean is right
                {
                    // Adding 2 rounds to nearest: 10, 11, 12 and 13 sum to 46, and 48 / 4 gives 12
                    // for a mean of 11.5.
                    const int sum = row0[8 * x + c] + row0[8 * x + 4 + c] + row1[8 * x + c] + row1[8 * x + 4 + c];
                    dest[4 * x + c] = (juce::uint8) ((sum + 2) / 4);
                }
        }
    }
    made.emplace (key, std::make_pair (image, half));
    return half;
}

void drawHalfScale (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target, juce::Rectangle<int> source)
{
    if (image.isNull() || target.isEmpty() || source.isEmpty())
        return;

    const bool onePixelPerUnit = std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - 1.0f) < 1.0e-3f;
    // The source origin must be even, or its pixels would straddle the 2 x 2 blocks. Source (0,
    // 48, 48, 48) with a 24 x 24 target qualifies and reads (0, 24, 24, 24) of the half image.
    const bool halves = source.getWidth() == 2 * target.getWidth() && source.getHeight() == 2 * target.getHeight()
                        && source.getX() % 2 == 0 && source.getY() % 2 == 0;
    if (onePixelPerUnit && halves)
        if (const auto half = halfScaleImage (image); half.isValid())
        {
            g.drawImage (half, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                         source.getX() / 2, source.getY() / 2, target.getWidth(), target.getHeight());
            return;
        }

    // Also reached when no half image could be made, for instance from an image one pixel wide.
    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}

NamedResource namedResource (const char* resourceName)
{
    NamedResource r;
    r.data = vgk::res::getNamedResource (resourceName, r.size);
    // Keeps null data paired with size 0, whatever the lookup left in size.
    if (r.data == nullptr)
        r.size = 0;
    return r;
}

juce::Image loadNamedImage (const char* resourceName)
{
    const auto r = namedResource (resourceName);
    return loadEmbeddedImage (r.data, r.size);
}
