#include "tools/snapshot/GalleryKit.h"

#include "widgets/UiFonts.h"

#include <juce_opengl/juce_opengl.h>

namespace vgk::snapshot
{

GalleryPage::GalleryPage (Ground g) : ground (g) {}

GalleryPage::~GalleryPage()
{
    // The look-and-feels belong to the caller, so the children let go of them before being
    // destroyed. Clearing the list here destroys the children while the page they are attached to
    // is still whole.
    for (auto& c : owned)
        c->setLookAndFeel (nullptr);
    owned.clear();
}

void GalleryPage::addCaption (juce::Rectangle<int> area, const juce::String& text)
{
    captions.emplace_back (area, text);
}

void paintGraphite (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1e21), 0.0f, (float) area.getY(),
                                             juce::Colour (0xff2c2d31), 0.0f, (float) area.getBottom(), false));
    g.fillRect (area);
    // Saved after the gradient is set, so the caller gets `g` back with the gradient as its fill,
    // not the last speck's colour.
    juce::Graphics::ScopedSaveState state (g);
    // The fixed seed repeats the same grain at each paint of an equal area, so snapshots don't
    // differ by noise.
    juce::Random random (0x5eed);
    // One speck per 40 pixels of area: 400 by 300 gives 3000.
    for (int i = 0; i < area.getWidth() * area.getHeight() / 40; ++i)
    {
        g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.03f));
        g.fillRect ((float) area.getX() + random.nextFloat() * (float) area.getWidth(),
                    (float) area.getY() + random.nextFloat() * (float) area.getHeight(), 0.5f, 0.5f);
    }
}

void GalleryPage::paint (juce::Graphics& g)
{
    if (ground == Ground::dark)
        paintGraphite (g, getLocalBounds());
    else
        g.fillAll (juce::Colour (0xffe6e7e9));
}

void GalleryPage::paintOverChildren (juce::Graphics& g)
{
    g.setFont (getTextFont().withHeight (12.0f));
    g.setColour (ground == Ground::dark ? juce::Colour (0xff8d9096) : juce::Colour (0xff6b6e73));
    for (const auto& [area, text] : captions)
        g.drawText (text, area, juce::Justification::topLeft, true);
}

//==============================================================================
MenuPicture::MenuPicture (juce::LookAndFeel& look, std::vector<Item> menuItems)
    : lf (look), items (std::move (menuItems))
{
}

// Takes the widest item and the sum of the heights, plus a 2 pixel border on each side. A header,
// a 100 by 24 item and a separator 50 wide give 150 + 4 by 26 + 24 + 8 + 4, so 154 by 62. The
// fixed heights 26 and 8, and the header test coming before the separator test, must match
// `paint`, or the rows won't fit the bounds.
juce::Rectangle<int> MenuPicture::getIdealBounds() const
{
    int width = 0, height = 0;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        if (item.header)
        {
            w = 150;
            h = 26;
        }
        else
        {
            lf.getIdealPopupMenuItemSize (item.text, item.separator, 24, w, h);
            if (item.separator)
                h = 8;
        }
        width = juce::jmax (width, w);
        height += h;
    }
    return { 0, 0, width + 4, height + 4 };
}

void MenuPicture::paint (juce::Graphics& g)
{
    lf.drawPopupMenuBackground (g, getWidth(), getHeight());
    int y = 2;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize (item.text, item.separator, 24, w, h);
        if (item.header)
            h = 26;
        else if (item.separator)
            h = 8;
        // Rows take the component's actual width, not the ideal one, so highlights reach across a
        // wider picture.
        const juce::Rectangle<int> area (2, y, getWidth() - 4, h);
        if (item.header)
            lf.drawPopupMenuSectionHeader (g, area, item.text);
        else if (item.separator)
        {
            g.setColour (juce::Colour (0x20000000));
            g.fillRect (area.getX() + 8, area.getCentreY(), area.getWidth() - 16, 1);
        }
        else
            lf.drawPopupMenuItem (g, area, false, item.active, item.highlighted, item.ticked, false, item.text, {},
                                  nullptr, nullptr);
        y += h;
    }
}

//==============================================================================
TooltipPicture::TooltipPicture (juce::LookAndFeel& look, juce::String tip, juce::Point<int> pointerPosition)
    : lf (look), text (std::move (tip)), pointer (pointerPosition)
{
}

void TooltipPicture::paint (juce::Graphics& g)
{
    const auto bubble = lf.getTooltipBounds (text, pointer, getLocalBounds());
    {
        // Moves the origin to the bubble and clips to it, so the look-and-feel draws from 0, 0 as
        // in a window of its own. The scope ends before the pointer is drawn, which needs the
        // picture's coordinates.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (bubble.getPosition());
        g.reduceClipRegion (0, 0, bubble.getWidth(), bubble.getHeight());
        lf.drawTooltip (g, text, bubble.getWidth(), bubble.getHeight());
    }
    // The pointer the bubble answers to.
    juce::Path arrow;
    // The arrow's tip is at 0, 0, so the translation puts it exactly on `pointer`.
    arrow.addTriangle (0.0f, 0.0f, 0.0f, 14.0f, 9.0f, 10.0f);
    g.setColour (juce::Colours::white);
    g.fillPath (arrow, juce::AffineTransform::translation (pointer.toFloat()));
    g.setColour (juce::Colours::black);
    g.strokePath (arrow, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (pointer.toFloat()));
}

juce::Image readOpenGLViewport()
{
    using namespace juce::gl;
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0)
        return {};
    // Four bytes per pixel keep each row a multiple of OpenGL's default 4 byte pack alignment, so
    // rows follow each other without padding.
    std::vector<juce::uint8> rgba ((size_t) w * (size_t) h * 4);
    glReadPixels (viewport[0], viewport[1], w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    juce::Image frame (juce::Image::ARGB, w, h, false);
    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // OpenGL's rows run bottom first.
            const auto* p = rgba.data() + ((size_t) (h - 1 - y) * (size_t) w + (size_t) x) * 4;
            data.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2], (juce::uint8) 255));
        }
    return frame;
}

void OpenGLFrameGrab::request (int framesToSkip)
{
    {
        const juce::ScopedLock sl (lock);
        image = {};
    }
    done = false;
    // Set last, because this arms `offer`: the old image and flag are already reset by then.
    // Negative counts become 0, as a negative value means no request.
    framesLeft = juce::jmax (0, framesToSkip);
}

// Counts down one per call and reads on the call that finds 0: with 2 frames to skip, the third
// call reads.
void OpenGLFrameGrab::offer()
{
    int left = framesLeft.load();
    if (left < 0)
        return;
    if (left > 0)
    {
        // Exchanges only if the count is unchanged, so a `request` arriving in between is not
        // overwritten by the old countdown.
        framesLeft.compare_exchange_strong (left, left - 1);
        return;
    }
    auto frame = readOpenGLViewport();
    // The count stays at 0 after an empty viewport, so the next call tries again.
    if (! frame.isValid())
        return;
    {
        // The slow read back happens before the lock is taken, so `getImage` waits only for the
        // handover.
        const juce::ScopedLock sl (lock);
        image = std::move (frame);
    }
    framesLeft = -1;
    // Set after the image is stored, so a thread that sees `isDone` true finds the frame in place.
    done = true;
}

juce::Image OpenGLFrameGrab::getImage() const
{
    const juce::ScopedLock sl (lock);
    // The copy shares its pixels by reference count, so it stays valid when a later `request`
    // drops the stored image.
    return image;
}

} // namespace vgk::snapshot
