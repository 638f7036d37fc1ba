// The right-hand panel of every effects page (meters, faders and their values): it lies
// inside the rack with the margin the tab column keeps on the left, its controls and
// captions lie inside it with equal room on both sides, and the drawn page shows the same
// margin at both edges.

#include "tests/fxui/EffectsRackTestSupport.h"

#include "fxui/FxPageCaptions.h"
#include "fxui/FxPageLayout.h"

#include <cmath>

using namespace vgk::test;

namespace
{
class EffectsPageLayout : public EffectsPageTest
{
};

juce::Rectangle<int> rectOf (const vgk::fxlayout::Box& box)
{
    return { box.x, box.y, box.width, box.height };
}

int brightness (juce::Colour c)
{
    return (int) c.getRed() + (int) c.getGreen() + (int) c.getBlue();
}
} // namespace

TEST_F (EffectsPageLayout, EveryRightPanelLiesInsideTheRackWithTheLeftMargin)
{
    auto& fx = openPage();
    auto* rack = fx.getPanel();
    const int leftMargin = vgk::fxlayout::tabColumn.x;
    ASSERT_GT (leftMargin, 0);

    for (int page = 0; page < VTFXPanelV1::numPages; ++page)
    {
        SCOPED_TRACE ("page " + juce::String (page));
        click (*rack->getTab (page));
        ASSERT_TRUE (rack->getModuleEditor (page)->isVisible());

        const auto panel = rectOf (vgk::fxlayout::rightPanel (page));
        EXPECT_TRUE (rack->getLocalBounds().contains (panel)) << panel.toString();
        EXPECT_EQ (rack->getWidth() - panel.getRight(), leftMargin);

        // The controls over the panel: across it, with equal room left and right.
        auto* editor = rack->getModuleEditor (page);
        int leftRoom = panel.getWidth(), rightRoom = panel.getWidth(), controls = 0;
        for (auto* child : editor->getChildren())
        {
            if (! child->isVisible() || ! panel.contains (child->getBounds().getCentre()))
                continue;
            ++controls;
            EXPECT_TRUE (panel.getHorizontalRange().contains (child->getBounds().getHorizontalRange()))
                << child->getName() << " " << child->getBounds().toString();
            leftRoom = juce::jmin (leftRoom, child->getX() - panel.getX());
            rightRoom = juce::jmin (rightRoom, panel.getRight() - child->getRight());
        }
        EXPECT_GE (controls, 3);
        EXPECT_GE (leftRoom, vgk::fxlayout::panelBorder);
        EXPECT_LE (std::abs (leftRoom - rightRoom), 1) << "left " << leftRoom << ", right " << rightRoom;

        // Its captions ("Output", "Echo" ...) inside it too.
        for (const auto& spot : vgk::fxcaptions::pageCaptions (page))
        {
            const juce::Rectangle<float> area (spot.centreX - spot.width * 0.5f, spot.y, spot.width, spot.height);
            if (panel.toFloat().contains (area.getCentre()))
            {
                EXPECT_TRUE (panel.toFloat().getHorizontalRange().contains (area.getHorizontalRange())) << spot.key << " " << area.toString();
            }
        }

        // Drawn: the ground at the right edge as at the left one, the panel's face inside it.
        const auto image = snapshot (*rack, 1.0f);
        const int y = panel.getCentreY();
        for (int k = 0; k < leftMargin - 1; ++k)
        {
            const int left = brightness (image.getPixelAt (k, y)), right = brightness (image.getPixelAt (rack->getWidth() - 1 - k, y));
            EXPECT_LE (std::abs (left - right), 9) << "column " << k << " from either edge";
        }
        EXPECT_GT (brightness (image.getPixelAt (panel.getRight() - 2, y)), brightness (image.getPixelAt (rack->getWidth() - 2, y)) + 30)
            << "the panel's face ends inside the margin";
    }
}
