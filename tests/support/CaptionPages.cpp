/*
 * Walks the editor page by page with real clicks and pairs a picture of each page with the
 * captions it should carry. collectCaptions opens a page, lets messages run, takes the snapshot
 * while the page shows, and joins captions from title sheets with those the page draws itself. The
 * append helpers bring both sources to one form, SheetSpot. titleShowing and areaOf then answer
 * questions about the collected result, which holds plain pointers into the editor, so the editor
 * must outlive it.
 */
#include "tests/support/CaptionPages.h"

#include "editor/StrumChordButtons.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "fxui/FxPageCaptions.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"

#include "tests/support/GuiTestSupport.h"

namespace vgk::test
{
namespace
{
using captions::SheetSpot;

void append (std::vector<SheetSpot>& to, const std::vector<SheetSpot>& from)
{
    to.insert (to.end(), from.begin(), from.end());
}

// Turns a box given by its left edge into a spot given by its centre: a box at x 10, 15 wide, gets
// centreX 17.5, where integer maths would give 17.
void append (std::vector<SheetSpot>& to, const std::vector<captions::Spot>& from)
{
    for (const auto& s : from)
        // The centre of an odd width lies between two pixels: measured as the page draws it.
        to.push_back ({ s.key, s.area.toFloat().getCentreX(), (float) s.area.getY(), (float) s.area.getWidth(),
                        (float) s.area.getHeight(), captions::nominalHeight, s.justification.getFlags() });
}

/** Takes the pointer off the rack and waits until no tip shows on it. The rack's tips are
    its own children, so a snapshot shows them over the page: a tab's appears once the pointer
    has rested on the tab past the tip's delay, which a slow run's click and page switch
    outlast. */
void restWithoutTip (VTFXPanelV1& rack)
{
    moveMouseAway (rack);
    // A rack with no tip window at all passes at once. A timeout only records a failure, so the
    // caller still goes on to its snapshot.
    EXPECT_TRUE (pumpUntil ([&rack]
    {
        const auto* tip = rack.getTooltipWindow();
        return tip == nullptr || ! tip->isVisible();
    })) << "a tip stays on the effects rack with the pointer away";
}
} // namespace

juce::Rectangle<int> areaOf (const SheetSpot& s, juce::Point<int> offset)
{
    // Undoes the centring: centreX 17.5 and width 15 give the left edge 10 again. The offset is
    // added after rounding, so it shifts the box by whole pixels.
    return juce::Rectangle<float> (s.centreX - s.width * 0.5f, s.y, s.width, s.height).toNearestInt() + offset;
}

const TitleImage* titleShowing (const PageCaptions& page, const SheetSpot& spot)
{
    // Titles without a valid image are skipped, so their spots count as drawn by the page. Exact
    // float comparison works because the page's spots are copies of the sheet's. The result points
    // into page.titles and lasts only as long as that vector is unchanged.
    for (const auto& title : page.titles)
        if (title.image.isValid())
            for (const auto& s : title.sheet->spots)
                if (juce::String (s.key) == spot.key && s.centreX == spot.centreX && s.y == spot.y)
                    return &title;
    return nullptr;
}

std::vector<PageCaptions> collectCaptions (Vgk2AudioProcessorEditor& editor, VQGParameterList& list)
{
    using E = Vgk2AudioProcessorEditor;
    std::vector<PageCaptions> pages;
    const auto show = [&] (int button)
    {
        click (*editor.getMenuButton (button));
        pumpMessages (20);
    };

    show (E::mainButton);
    auto* main = editor.getMainPage();
    // A copy, so appending the drawn captions leaves the shared title sheet as it was.
    std::vector<SheetSpot> mainSpots = captions::mainTitleSheet().spots;
    append (mainSpots, E::MainPage::drawnCaptions());
    pages.push_back ({ "main", snapshot (*main), mainSpots, {}, main, { { &captions::mainTitleSheet(), main->getTitleImage() } } });

    show (E::strummerButton);
    auto* strum = editor.getStrumPage();
    std::vector<SheetSpot> strumSpots = captions::strumTitleSheet().spots;
    append (strumSpots, captions::sequencerTitleSheet().spots);
    append (strumSpots, E::StrumPage::chordColumnCaptions());
    append (strumSpots, E::StrumPage::sequencerBarCaptions());
    append (strumSpots, strum->drawnCaptions());
    pages.push_back ({ "strummer", snapshot (*strum), strumSpots, {}, strum,
                       { { &captions::strumTitleSheet(), strum->getStrumTitle() },
                         { &captions::sequencerTitleSheet(), strum->getSequencerTitle() } } });
    const auto chordMode = [strum, &list] (float detect)
    {
        list.setParameterNotifying (27, detect, true, true);
        strum->updateChordMode();
        pumpMessages (5);
    };
    chordMode (1.0f);
    EXPECT_TRUE (strum->getDetectBackground()->isVisible());
    auto* detect = strum->getDetectBackground();
    std::vector<SheetSpot> detectSpots = captions::detectTitleSheet().spots;
    append (detectSpots, DetectBgComponent::displayCaptions());
    // The picture covers the whole strummer page but the spots are in the detection panel's
    // coordinates, so the panel's position is the offset between them.
    pages.push_back ({ "chord detection", snapshot (*strum), detectSpots, detect->getPosition(), detect,
                       { { &captions::detectTitleSheet(), detect->getTitle() } } });
    // Leaves parameter 27 at 0, whatever it held before the call.
    chordMode (0.0f);

    show (E::rifferButton);
    pages.push_back ({ "riffer", snapshot (*editor.getRiffPage()), editor.getRiffPage()->captionSpots(), {}, editor.getRiffPage(), {} });
    show (E::tabButton);
    pages.push_back ({ "tab", snapshot (*editor.getTabPage()), editor.getTabPage()->captionSpots(), {}, editor.getTabPage(), {} });

    show (E::fxButton);
    auto* rack = editor.getEffectsPage()->getPanel();
    for (int tab = 0; tab < VTFXPanelV1::numPages; ++tab)
    {
        click (*rack->getTab (tab));
        pumpMessages (10);
        restWithoutTip (*rack);
        // The rack's own captions are repeated for each tab, since every snapshot here takes in
        // the whole rack.
        std::vector<SheetSpot> spots = fxcaptions::rackCaptions();
        append (spots, fxcaptions::pageCaptions (tab));
        if (tab == VTFXPanelV1::equaliserPage)
            append (spots, rack->getEqualiserEditor()->bandRowCaptions());
        pages.push_back ({ "effects " + juce::String (tab), snapshot (*rack), spots, {}, rack, {} });
    }
    return pages;
}

} // namespace vgk::test
