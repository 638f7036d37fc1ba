#pragma once

// The one look of the dark pages' unbound lists, checked in the pixels of a whole page: each
// list shows its recessed field and its arrow while the pointer is elsewhere.

#include "widgets/FXComboBox.h"
#include "widgets/VTSimpleComboBox.h"

#include "tests/support/GuiTestSupport.h"

namespace vgk::test
{
struct ListLookReport
{
    int listsChecked = 0;
    juce::StringArray problems;
};

/** Paints `page` at `scale` and checks every showing, enabled list of the page that carries a
    dark arrow strip and is not bound to a parameter (bound lists sit in cells their pages draw).
    Move the pointer away first: the rest look is checked. */
inline ListLookReport checkListLook (juce::Component& page, float scale)
{
    ListLookReport report;
    const auto image = snapshot (page, scale);
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isShowing())
                continue;
            auto* box = dynamic_cast<VTSimpleComboBox*> (child);
            const bool darkStrip = box != nullptr && box->skinImage.isValid() && box->getHeight() > 0
                                   && box->skinImage.getHeight() / box->getHeight() == 4;
            if (darkStrip && box->isEnabled() && dynamic_cast<FXComboBox*> (box) == nullptr)
            {
                ++report.listsChecked;
                const auto area = (page.getLocalArea (box, box->getLocalBounds()).toFloat() * scale).getSmallestIntegerContainer();
                const auto name = box->getTitle().isNotEmpty() ? box->getTitle() : box->getTooltip();
                // The field under most of the box (the text and arrow take the rest).
                const int field = countPixelsNear (image, area, juce::Colour (VTSimpleComboBox::fieldColour), 3);
                if (field * 2 < area.getWidth() * area.getHeight())
                    report.problems.add (name + ": field covers " + juce::String (field) + " of " + juce::String (area.getWidth() * area.getHeight()));
                // The arrow, light on the field, in the strip's place at the right edge.
                const int arrowWidth = juce::roundToInt ((float) box->skinImage.getWidth() * 0.5f * scale);
                const auto arrow = area.withTrimmedLeft (area.getWidth() - arrowWidth).reduced (0, area.getHeight() / 4);
                const int ink = countPixels (image, arrow, [] (juce::Colour p) { return p.getBrightness() > 0.45f; });
                if ((float) ink < 4.0f * scale * scale)
                    report.problems.add (name + ": no arrow at rest (" + juce::String (ink) + " lit pixels)");
            }
            visit (*child);
        }
    };
    visit (page);
    return report;
}
} // namespace vgk::test
