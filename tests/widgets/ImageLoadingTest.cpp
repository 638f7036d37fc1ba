// Loading embedded art through the shared cache and drawing it at half size.

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

#include "tests/support/GuiTestSupport.h"

namespace
{

// Checks the way from embedded PNG bytes to pixels: decoding, sharing through juce::ImageCache,
// cutting a vertical strip into frames and drawing art made at twice its shown size. Loaded images
// are cached under the address of their bytes, so loading the same resource again gives the same
// shared image. Bytes that cannot be decoded give a null image, which the frame and drawing
// functions accept and turn into nothing. Most results are read back from transparent canvases,
// where drawn places a source at (3, 4) and paintedArea finds what was marked.
juce::Image drawn (const juce::Image& source, int canvasW, int canvasH)
{
    juce::Image canvas (juce::Image::ARGB, canvasW, canvasH, true);
    juce::Graphics g (canvas);
    drawImageAtHalfScale (g, 3, 4, source);
    return canvas;
}

// Grows a rectangle around each pixel with any opacity. Pixels at (3, 4) and (5, 4) give x 3, y 4,
// width 3, height 1; an untouched image gives an empty rectangle.
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

} // namespace

TEST (ImageLoading, HalfScaleCoversHalfTheSizeRoundedDown)
{
    juce::Image odd (juce::Image::ARGB, 101, 51, true);
    odd.clear (odd.getBounds(), juce::Colours::red);
    // 101 x 51 halves to 50 x 25 in whole numbers, and the offset (3, 4) is not scaled.
    EXPECT_EQ (paintedArea (drawn (odd, 80, 40)), juce::Rectangle<int> (3, 4, 50, 25));

    juce::Image single (juce::Image::ARGB, 1, 1, true);
    single.clear (single.getBounds(), juce::Colours::red);
    // Half of one pixel rounds down to 0, so nothing may be drawn, just as for a null image.
    EXPECT_TRUE (paintedArea (drawn (single, 10, 10)).isEmpty());
    EXPECT_TRUE (paintedArea (drawn ({}, 10, 10)).isEmpty());
}

TEST (ImageLoading, OneResourceIsDecodedOnceAndShared)
{
    const auto a = loadEmbeddedImage (vgk::res::MenuMain_png, vgk::res::MenuMain_pngSize);
    const auto b = loadEmbeddedImage (vgk::res::MenuMain_png, vgk::res::MenuMain_pngSize);
    ASSERT_TRUE (a.isValid());
    // Image equality compares the shared pixel object, not the colours, so two separate decodes of
    // the same bytes would fail here.
    EXPECT_EQ (a, b) << "the same shared image";

    preloadImage (vgk::res::WhiteIconMax2_png, vgk::res::WhiteIconMax2_pngSize);
    // The key is the resource's address widened to 64 bits. Code that looks up the cache directly
    // must build it the same way.
    const auto cached = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) vgk::res::WhiteIconMax2_png);
    ASSERT_TRUE (cached.isValid());
    // A second preload must leave the existing entry in place rather than decode a new image over
    // it.
    preloadImage (vgk::res::WhiteIconMax2_png, vgk::res::WhiteIconMax2_pngSize);
    EXPECT_EQ (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) vgk::res::WhiteIconMax2_png), cached);
    EXPECT_EQ (loadEmbeddedImage (vgk::res::WhiteIconMax2_png, vgk::res::WhiteIconMax2_pngSize), cached);
}

TEST (ImageLoading, CorruptOrMissingBytesGiveANullImageThatDrawsNothing)
{
    // Starts with the PNG signature, so a check of the first bytes alone would accept it; the
    // failure comes from what follows.
    static const char corrupt[] = "\x89PNG\r\n\x1a\n this is where the chunks should be";
    const auto image = loadEmbeddedImage (corrupt, (int) sizeof (corrupt));
    EXPECT_TRUE (image.isNull());
    EXPECT_TRUE (loadEmbeddedImage (nullptr, 10).isNull());
    // Half of a real resource has a good header but too little data, and must not come back as a
    // partly filled image.
    EXPECT_TRUE (decodePng (vgk::res::WhiteControlButton01_png, vgk::res::WhiteControlButton01_pngSize / 2).isNull())
        << "a truncated image";
    EXPECT_TRUE (getFrame (image, 0, 2).isNull());

    juce::Image canvas (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (canvas);
    // Neither call may fail on a null image or mark the canvas.
    drawFrame (g, image, 0, 2, canvas.getBounds());
    drawImageAtHalfScale (g, 0, 0, image);
    EXPECT_TRUE (paintedArea (canvas).isEmpty());
}

TEST (ImageLoading, FramesAreEqualSlicesFromTheTop)
{
    juce::Image strip (juce::Image::ARGB, 4, 9, true);
    strip.clear ({ 0, 0, 4, 3 }, juce::Colours::red);
    strip.clear ({ 0, 3, 4, 3 }, juce::Colours::green);
    strip.clear ({ 0, 6, 4, 3 }, juce::Colours::blue);
    // 9 rows in 3 frames make 3 rows each, so frame 1 starts at row 3, the green band.
    EXPECT_EQ (getFrame (strip, 1, 3).getPixelAt (0, 0), juce::Colours::green);
    EXPECT_EQ (getFrame (strip, 2, 3).getHeight(), 3);
    // An index equal to the count is past the end, and a count of 0 has no frames to divide into;
    // both give a null image.
    EXPECT_TRUE (getFrame (strip, 3, 3).isNull());
    EXPECT_TRUE (getFrame (strip, 0, 0).isNull());

    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    drawFrame (g, strip, 2, 3, canvas.getBounds());
    // Only the centre is read, so the test does not fix how a 4 x 3 frame is fitted into the
    // square.
    EXPECT_EQ (canvas.getPixelAt (4, 4), juce::Colours::blue);
}

TEST (ImageLoading, HalfScaleCopiesAreBlockMeansAndServeOnlyOnePixelPerUnit)
{
    // Two frames of 2x art, 4 x 4 each: frame 0 black and white checks (mean grey), frame 1 red.
    juce::Image strip (juce::Image::ARGB, 4, 8, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            strip.setPixelAt (x, y, (x + y) % 2 == 0 ? juce::Colours::black : juce::Colours::white);
    strip.clear ({ 0, 4, 4, 4 }, juce::Colours::red);

    const auto half = halfScaleImage (strip);
    ASSERT_EQ (half.getBounds(), juce::Rectangle<int> (0, 0, 2, 4));
    // Each 2 x 2 block holds two black and two white pixels: 510 / 4 is 127.5, rounded to 128.
    EXPECT_EQ (half.getPixelAt (1, 1).getRed(), 128);
    // Rows 2 and 3 of the copy come from frame 1 alone, so the frames do not mix where they meet.
    EXPECT_EQ (half.getPixelAt (0, 3), juce::Colours::red);
    EXPECT_EQ (halfScaleImage (strip).getPixelData(), half.getPixelData()) << "made once";
    EXPECT_TRUE (halfScaleImage ({}).isNull());

    struct Case { float scale; juce::Colour expected; };
    const Case cases[] = { { 1.0f, juce::Colours::red }, { 2.0f, juce::Colours::red } };
    for (const auto& c : cases)
    {
        // The target is 2 units wide, so the canvas is 2 pixels wide at scale 1 and 4 at scale 2,
        // and the loop below reads every pixel up to the edges.
        const int size = (int) (2 * c.scale);
        juce::Image canvas (juce::Image::ARGB, size, size, true);
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (c.scale));
        // The source rectangle is given in the full-size strip's coordinates, even when the halved
        // copy supplies the pixels.
        drawHalfScale (g, strip, { 0, 0, 2, 2 }, { 0, 4, 4, 4 });
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                EXPECT_EQ (canvas.getPixelAt (x, y), c.expected) << c.scale << " at " << x << "," << y;
    }

    // At 2x the art's own checks show, pixel for pixel.
    juce::Image canvas (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        drawHalfScale (g, strip, { 0, 0, 2, 2 }, { 0, 0, 4, 4 });
    }
    // The halved copy would give an even grey here, so black beside white proves that the
    // full-size art was used.
    EXPECT_EQ (canvas.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (canvas.getPixelAt (1, 0), juce::Colours::white);
}
