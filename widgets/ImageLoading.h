#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the product's art is loaded and drawn.

    Every PNG is compiled in (resources/VGKResources.h) at twice the size it covers on screen
    and drawn at half size. Decoded images live in juce::ImageCache keyed by the address of
    their bytes, so every request for one resource shares one image. An image that shows
    several states is a vertical strip of equal frames, frame 0 at the top.

    A resource that does not decode gives a null image, which every drawing path treats as
    0 x 0 and draws nothing. Load images through loadEmbeddedImage, not through
    juce::ImageCache::getFromMemory: the framework's PNG reader, built against the system
    libpng, crashes on damaged data instead of failing. Message thread.
*/

/** Decodes PNG bytes with libpng's checked reader: a null image for anything that is not a
    whole, valid PNG (or is larger than 16384 pixels a side). */
juce::Image decodePng (const void* data, int size);

/** The cached image of embedded PNG bytes (same cache key as juce::ImageCache::getFromMemory:
    the address of the bytes), decoded once; null for null or undecodable data. */
juce::Image loadEmbeddedImage (const void* data, int size);

/** The bytes of an embedded resource looked up by its name ("Knob01_png"); null and 0 for
    a name the resource table lacks. */
struct NamedResource
{
    const char* data = nullptr;
    int size = 0;
};
NamedResource namedResource (const char* resourceName);

/** The cached image of the embedded resource of that name (null when missing). */
juce::Image loadNamedImage (const char* resourceName);

/** Makes sure the embedded image is decoded and cached, without returning it. */
void preloadImage (const void* data, int size);

/** Draws the whole image at (x, y) scaled to (width / 2) x (height / 2), both truncated. */
void drawImageAtHalfScale (juce::Graphics& g, int x, int y, const juce::Image& image);

/** Frame `index` of a strip of `frames` frames: the full width, rows index * F .. (index + 1) * F - 1
    with F = height / frames. Null when the strip or the index is not usable. */
juce::Image getFrame (const juce::Image& strip, int index, int frames);

/** Draws frame `index` of a strip scaled into `area` (a null strip or frames <= 0 draws nothing). */
void drawFrame (juce::Graphics& g, const juce::Image& strip, int index, int frames, juce::Rectangle<int> area);

/** The image at half its size, each pixel the mean of a 2 x 2 block (odd last rows and
    columns dropped); made once per image and kept while the image lives in the cache (a
    handful of skins). Null for a null image. */
juce::Image halfScaleImage (const juce::Image& image);

/** Draws the rectangle `source` of 2x art into `target` of half its size. Painting at one
    physical pixel per unit (a 1x screen) it copies the matching pixels of the half-scale
    image instead of filtering the full-size art on every paint; any other scale draws the
    art itself, filtered by the renderer. */
void drawHalfScale (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target, juce::Rectangle<int> source);
