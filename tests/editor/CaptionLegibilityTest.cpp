// Every caption of every page reads at 1x in English, Chinese and French: its glyphs are tall
// enough for their strokes to resolve (Chinese ones 12 pixels), and its words lie on one
// surface of the page, inside their place, never across the edge of a panel, a display or a
// well. Measured on what the pages show: the title images in English and Chinese, the
// captions the pages draw otherwise.

#include "editor/Vgk2AudioProcessorEditor.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "widgets/PageCaption.h"
#include "widgets/UiFonts.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/CaptionPages.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"
#include "tests/support/ShippedLanguages.h"

using namespace vgk::test;

namespace
{
using vgk::captions::SheetSpot;

/** The ink of a caption in the page's coordinates: every pixel it touches, and the height
    of its glyphs (the tallest run of rows with pixels at least half covered, a single row
    between strokes bridged: one line's glyphs). */
struct Ink
{
    juce::Rectangle<int> box;
    int glyphHeight = 0;
    juce::Range<float> sides;     ///< the brightness of the page between the glyphs, middle rows of `box`
    juce::Range<float> surface;   ///< the same over every row of `box`
};

/** The darkest and brightest of the page's pixels that the caption leaves bare in `box`, from
    its left end to its right: where the words lie on one surface they are alike; the edge of a
    panel, a display or a well under them shows as a step. */
juce::Range<float> surfaceUnder (const juce::Image& page, const juce::Image& layer, juce::Rectangle<int> box)
{
    float low = 1.0f, high = 0.0f;
    box = box.getIntersection (page.getBounds());
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (layer.getPixelAt (x, y).getAlpha() == 0)
            {
                const auto b = page.getPixelAt (x, y).getPerceivedBrightness();
                low = juce::jmin (low, b);
                high = juce::jmax (high, b);
            }
    return { low, juce::jmax (low, high) };
}

Ink inkOf (const juce::Image& layer, juce::Rectangle<int> window)
{
    Ink ink;
    int run = 0, gap = 0;
    window = window.getIntersection (layer.getBounds());
    for (int y = window.getY(); y < window.getBottom(); ++y)
    {
        bool solid = false;
        for (int x = window.getX(); x < window.getRight(); ++x)
        {
            const auto alpha = layer.getPixelAt (x, y).getAlpha();
            if (alpha > 0)
                ink.box = ink.box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.box.getUnion ({ x, y, 1, 1 });
            solid = solid || alpha > 127;
        }
        if (solid)
        {
            run = (gap == 1 && run > 0 ? run + 1 : run) + 1;
            gap = 0;
        }
        else if (++gap > 1)
            run = 0;
        ink.glyphHeight = juce::jmax (ink.glyphHeight, run);
    }
    return ink;
}

/** What lies under the ink: in its middle third of rows, a panel's side shows; over all of
    them, the top or bottom of one a glyph reaches across. */
void underInk (const PageCaptions& page, const juce::Image& layer, Ink& ink)
{
    ink.sides = surfaceUnder (page.image, layer, ink.box.reduced (0, ink.box.getHeight() / 3));
    ink.surface = surfaceUnder (page.image, layer, ink.box);
}

/** What the page shows for `spot` alone, in the coordinates of the page's image. */
Ink measure (const PageCaptions& page, const SheetSpot& spot)
{
    juce::Image layer (juce::Image::ARGB, page.image.getWidth(), page.image.getHeight(), true);
    juce::Graphics g (layer);
    g.addTransform (juce::AffineTransform::translation (page.offset.toFloat()));
    if (const auto* title = titleShowing (page, spot))
    {
        // The title image holds every caption of its sheet: this one's are those in its place,
        // and up to a line above it.
        g.drawImageTransformed (title->image, juce::AffineTransform::scale (0.5f).translated (title->sheet->originX, title->sheet->originY));
        const auto place = areaOf (spot, page.offset);
        auto ink = inkOf (layer, place.withTop (place.getY() - 18).withBottom (place.getBottom() + 4));
        underInk (page, layer, ink);
        return ink;
    }
    vgk::captions::drawSheet (g, *page.owner, { spot });
    auto ink = inkOf (layer, layer.getBounds());
    underInk (page, layer, ink);
    return ink;
}

class CaptionsRead : public ShippedLanguageTest
{
protected:
    /** Calls `check` with every caption of every captioned page in every language, and the
        ink it shows. */
    template <typename Check>
    static void forEveryCaption (Check&& check)
    {
        for (int language = 0; language < 3; ++language)
        {
            ProcessorWithLibrary p;
            useLanguage (language);
            // Painted in software: a snapshot of an OpenGL view shows its last frame.
            VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "GLEnabled", "false");
            p->getParameterList().animationDisabled = true;
            OwnedEditor<Vgk2AudioProcessorEditor> editor (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            ScopedDesktopWindow window (*editor);
            for (const auto& page : collectCaptions (*editor, p->getParameterList()))
                for (const auto& spot : page.spots)
                    check (language, page, spot, measure (page, spot));
        }
    }
};
} // namespace

TEST_F (CaptionsRead, EveryCaptionIsSetAtALegibleSizeInEveryLanguage)
{
    juce::StringArray problems;
    forEveryCaption ([&] (int language, const PageCaptions& page, const SheetSpot& spot, const Ink& ink)
    {
        const auto words = juce::translate (spot.key);
        // Chinese glyphs need 11 to 12 pixels for their strokes to resolve (most are 12 at the
        // Chinese size, a few such as 调 11); Latin capitals read from 6 (the value rows'
        // captions at 9.5 units).
        const int least = containsChineseCharacters (words) ? 11 : 6;
        if (ink.glyphHeight < least)
            problems.add (juce::String (languageNames[language]) + " " + page.page + ": \"" + words + "\" ("
                          + spot.key + ") is " + juce::String (ink.glyphHeight) + " pixels tall, needs " + juce::String (least));
    });
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
}

TEST_F (CaptionsRead, EveryCaptionLiesInsideItsPlaceOnOneSurfaceInEveryLanguage)
{
    juce::StringArray problems;
    forEveryCaption ([&] (int language, const PageCaptions& page, const SheetSpot& spot, const Ink& ink)
    {
        const auto words = juce::translate (spot.key);
        const auto where = juce::String (languageNames[language]) + " " + page.page + ": \"" + words + "\" (" + spot.key + ") ";
        const auto place = areaOf (spot, page.offset);
        if (ink.box.isEmpty())
        {
            problems.add (where + "shows nothing");
            return;
        }
        if (ink.box.getX() < place.getX() - 1 || ink.box.getRight() > place.getRight() + 1)
            problems.add (where + "at " + ink.box.toString() + " leaves its place " + place.toString());
        // The page ground's gradient and grain, a panel's, stay well inside this.
        const auto describe = [] (juce::Range<float> r)
        { return "brightness " + juce::String (r.getStart(), 3) + " to " + juce::String (r.getEnd(), 3) + " under it"; };
        if (ink.sides.getLength() > 0.06f)
            problems.add (where + "at " + ink.box.toString() + " lies across the side of a panel: " + describe (ink.sides));
        else if (ink.surface.getLength() > 0.06f)
            problems.add (where + "at " + ink.box.toString() + " reaches over the top or bottom of a panel: " + describe (ink.surface));
    });
    EXPECT_TRUE (problems.isEmpty()) << problems.size() << " captions:\n" << problems.joinIntoString ("\n");
}
