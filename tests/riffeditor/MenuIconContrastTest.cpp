// The riff editor's light menus (the File menu and the maps' right-click menu) show their
// icons dark enough to read on the menu's #eeeeee ground.

#include "resources/VGKResources.h"
#include "riffeditor/maps/RiffEditorImages.h"
#include "widgets/ImageLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
double luminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

/** Contrast of an icon's strokes (its mostly opaque pixels laid on the menu ground) against
    that ground; 0 for an icon without strokes. */
double strokeContrast (const juce::Image& icon)
{
    const juce::Colour ground (0xffeeeeee);
    double darkest = 1.0;
    int strokes = 0;
    for (int y = 0; y < icon.getHeight(); ++y)
        for (int x = 0; x < icon.getWidth(); ++x)
            if (const auto c = icon.getPixelAt (x, y); c.getAlpha() > 200)
            {
                darkest = std::min (darkest, luminance (ground.overlaidWith (c)));
                ++strokes;
            }
    return strokes == 0 ? 0.0 : (luminance (ground) + 0.05) / (darkest + 0.05);
}
} // namespace

TEST (RiffMenuIcons, EveryIconOfTheLightMenusReadsAtFourAndAHalfToOne)
{
    for (const char* name : { "MenuIconNew_png", "MenuIconLoad_png", "MenuIconSave2_png", "MenuIconSaveAs_png",
                              "MenuIconImport_png", "MenuIconExport_png" })
    {
        int size = 0;
        const auto* data = vgk::res::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GE (strokeContrast (loadEmbeddedImage (data, size)), 4.5) << name << " (File menu)";
    }
    int icons = 0;
    for (int id = 0; id < RiffEditorImages::numMenuIcons; ++id)
        if (const auto& icon = getRiffEditorImages().getMenuIcon (id); icon.isValid())
        {
            ++icons;
            EXPECT_GE (strokeContrast (icon), 4.5) << "right-click menu icon " << id;
        }
    EXPECT_GE (icons, 18);
}
