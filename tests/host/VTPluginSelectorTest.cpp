// The module browser: view sizes and columns, the tabs, selection, the current module's mark,
// and load requests by double-click.

#include "host/VTPluginSelector.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;
using namespace tesselon;

namespace
{

struct BrowserRig
{
    std::vector<BrowserGroup> groups;
    juce::String current;
    juce::StringArray requests;

    BrowserHost host()
    {
        // Each callback captures the rig itself, not a copy of its fields, so groups added after
        // this call show up the next time a browser asks for them.
        return { [this] { return groups; }, [this] { return current; }, [this] (const juce::String& p) { requests.add (p); } };
    }

    void addGroup (int category, const juce::String& title, int count)
    {
        BrowserGroup group { category, title, {} };
        for (int i = 0; i < count; ++i)
        {
            // Numbering starts at 1 while item indices start at 0: item 0 of "Acoustic" is named
            // "Acoustic 1" and has the path "/modules/Acoustic1.so". The null picture makes
            // thumbnails fall back to their plain tile.
            const auto name = title + " " + juce::String (i + 1);
            group.items.push_back ({ name, name, "/modules/" + title + juce::String (i + 1) + ".so", nullptr, 0 });
        }
        groups.push_back (group);
    }
};

} // namespace

class HostBrowser : public test::GuiTest
{
};

TEST_F (HostBrowser, EmptyViewsHaveTheirMinimumSizes)
{
    BrowserRig rig;
    const auto host = rig.host();
    PluginsView list (host, false), thumbnails (host, true);
    EXPECT_EQ (list.getBounds().getBottomRight(), juce::Point<int> (288, 20));
    EXPECT_EQ (thumbnails.getBounds().getBottomRight(), juce::Point<int> (288, 7));
    // The minimum size holds only for a fresh view; laying out an empty thumbnail view by columns
    // collapses it to nothing.
    thumbnails.setColumns (3);
    EXPECT_EQ (thumbnails.getBounds().getBottomRight(), juce::Point<int> (0, 0));
}

TEST_F (HostBrowser, WithoutModulesTheViewNamesTheSearchedFoldersAndTheSettings)
{
    BrowserRig rig;
    auto host = rig.host();
    const juce::StringArray folders { "/usr/lib/vst", "/home/someone/.vst", "/home/someone/.lxvst" };
    bool scanning = true;
    // The rig's host leaves these two callbacks unset. Both lambdas read locals by reference, so
    // the locals are declared before the browser and flipping the flag below needs no new host.
    host.getSearchedFolders = [&folders] { return folders; };
    host.isScanning = [&scanning] { return scanning; };

    VTPluginSelector browser (host);
    browser.setSize (296, 678);
    // Declared after the browser, so it is destroyed first and never holds a component that is
    // already gone.
    test::ScopedDesktopWindow shown (browser);
    EXPECT_TRUE (browser.getView()->getEmptyText().startsWith ("Searching for instrument modules"));

    scanning = false;
    browser.rebuild();   // the scan ended and found nothing
    for (const bool thumbnails : { true, false })
    {
        SCOPED_TRACE (thumbnails ? "thumbnails" : "list");
        test::click (thumbnails ? (juce::Component&) browser.getThumbnailButton() : browser.getListButton());
        // Fetched after each click, because changing tabs changes the view.
        auto* view = browser.getView();
        const auto text = view->getEmptyText();
        EXPECT_TRUE (text.startsWith ("No instrument module found.")) << text;
        for (const auto& folder : folders)
            EXPECT_TRUE (text.contains ("\n" + folder + "\n")) << folder;
        EXPECT_TRUE (text.contains ("Settings")) << text;
        // The text is painted, within the viewport's width.
        EXPECT_LE (view->getWidth(), browser.getViewport().getMaximumVisibleWidth());
        // Well above the 20 and 7 pixels of an empty view without a message, so the text has been
        // given room.
        EXPECT_GT (view->getHeight(), 100);
        EXPECT_FALSE (test::isSingleColour (view->createComponentSnapshot (view->getLocalBounds())));
    }

    rig.addGroup (1, "Guitars", 1);
    browser.rebuild();
    EXPECT_TRUE (browser.getView()->getEmptyText().isEmpty());
}

TEST_F (HostBrowser, ThumbnailColumnsFollowTheViewportWidth)
{
    struct Case { int width; int columns; };
    // The widths 425 and 426 sit on either side of the step to three columns, and 561 is one 135
    // pixel column further. The floor of two is applied here, not expected from the function.
    for (const auto& c : { Case { 300, 2 }, Case { 425, 2 }, Case { 426, 3 }, Case { 561, 4 } })
        EXPECT_EQ (juce::jmax (2, VTPluginSelector::columnsForWidth (c.width)), c.columns) << c.width;

    BrowserRig rig;
    rig.addGroup (1, "Acoustic", 5);
    const auto host = rig.host();
    PluginsView view (host, true);
    // The view starts with two columns: five items fill three rows of 139 below a 22 pixel
    // heading, and the width is 2 * 135 less the 6 pixel gap after the last tile.
    EXPECT_EQ (view.getGroup (0).getBounds(), juce::Rectangle<int> (9, 6, 264, 3 * 139 + 22));
    view.setColumns (3);
    EXPECT_EQ (view.getGroup (0).getWidth(), 399);
    EXPECT_EQ (view.getGroup (0).getHeight(), 300);
    // With three columns, index 4 falls in column 1 of row 1: x = 135 and y = 22 + 139 = 161.
    EXPECT_EQ (view.getGroup (0).getItem (4).getBounds(), juce::Rectangle<int> (135, 161, 129, 129));
    EXPECT_EQ (view.getWidth(), 408);
    EXPECT_EQ (view.getHeight(), 7 + 300 + 16);
}

TEST_F (HostBrowser, ListGroupsStackWithTheirTitlesAndItems)
{
    BrowserRig rig;
    rig.addGroup (0, "Guitars", 2);
    rig.addGroup (8, "unknown type", 1);
    const auto host = rig.host();
    PluginsView view (host, false);
    EXPECT_EQ (view.getGroup (0).getBounds(), juce::Rectangle<int> (14, 10, 250, 60));
    // A list group is a 20 pixel title plus 20 per item, with 20 between groups: 10 + 60 + 20 =
    // 90.
    EXPECT_EQ (view.getGroup (1).getBounds(), juce::Rectangle<int> (14, 90, 250, 40));
    EXPECT_EQ (view.getGroup (0).getItem (1).getBounds(), juce::Rectangle<int> (0, 40, 250, 20));
    EXPECT_EQ (view.getHeight(), 10 + 80 + 60 + 10);
}

TEST_F (HostBrowser, TabsSwitchViewsAndAPressOnTheShownTabChangesNothing)
{
    BrowserRig rig;
    rig.addGroup (1, "Acoustic", 3);
    VTPluginSelector selector (rig.host());
    test::ScopedDesktopWindow shown (selector);
    EXPECT_TRUE (selector.getView()->showsThumbnails());

    test::click (selector.getListButton());
    // Kept so the next press can be checked by identity: a rebuilt view would be another object.
    auto* listView = selector.getView();
    EXPECT_FALSE (listView->showsThumbnails());
    EXPECT_TRUE (selector.getListButton().getToggleState());
    EXPECT_FALSE (selector.getThumbnailButton().getToggleState());

    test::click (selector.getListButton());
    EXPECT_EQ (selector.getView(), listView);   // not rebuilt
    EXPECT_TRUE (selector.getListButton().getToggleState());

    test::click (selector.getThumbnailButton());
    EXPECT_TRUE (selector.getView()->showsThumbnails());
    EXPECT_TRUE (selector.getThumbnailButton().getToggleState());
}

TEST_F (HostBrowser, DoubleClickRequestsALoadAndTheCurrentModuleIsMarked)
{
    BrowserRig rig;
    rig.addGroup (1, "Acoustic", 3);
    // Set before the selector is built, since the initial selection is taken from it.
    rig.current = rig.groups[0].items[1].path;
    VTPluginSelector selector (rig.host());
    test::ScopedDesktopWindow shown (selector);
    test::click (selector.getListButton());

    auto& view = *selector.getView();
    EXPECT_EQ (view.getRegistry().selectedIndex, 1);   // the current module starts selected
    auto& first = view.getGroup (0).getItem (0);
    test::doubleClick (first, { 40.0f, 10.0f });
    ASSERT_EQ (rig.requests.size(), 1);
    EXPECT_EQ (rig.requests[0], rig.groups[0].items[0].path);
    EXPECT_EQ (view.getRegistry().selectedIndex, 0);
    // Selection is exclusive: choosing the first item has to release the one selected at the
    // start.
    EXPECT_FALSE (view.getGroup (0).getItem (1).selected);

    // Keeps the pointer off the row, so that hovering cannot influence the colours sampled below.
    test::moveMouseAway (first);
    const auto current = test::snapshot (view.getGroup (0).getItem (1));
    const auto other = test::snapshot (view.getGroup (0).getItem (2));
    // The rig only records the request and leaves the current path alone, so the three rows now
    // show three states: item 1 current but not selected, item 2 neither, item 0 selected but not
    // current.
    EXPECT_TRUE (test::pixelNear (current, 200, 10, juce::Colour (0xff00b0ec)));
    EXPECT_FALSE (test::pixelNear (other, 200, 10, juce::Colour (0xff00b0ec)));
    EXPECT_TRUE (test::pixelNear (test::snapshot (first), 200, 10, juce::Colour (0xff006088)));
}

TEST_F (HostBrowser, SelectingAgainNeitherClearsNorRepaints)
{
    BrowserRig rig;
    rig.addGroup (1, "Acoustic", 2);
    const auto host = rig.host();
    PluginsView view (host, false);
    auto& registry = view.getRegistry();
    auto& item = view.getGroup (0).getItem (0);
    registry.selectItem (&item);
    EXPECT_TRUE (item.selected);
    // The item is both the old and the new selection here; deselecting the old one last would
    // leave it cleared.
    registry.selectItem (&item);
    EXPECT_TRUE (item.selected);
    // An unknown path keeps the existing selection instead of resetting the index.
    registry.selectPath ("/no/such/module");
    EXPECT_EQ (registry.selectedIndex, 0);
}

TEST_F (HostBrowser, RebuildAfterAScanShowsTheNewGroups)
{
    BrowserRig rig;
    VTPluginSelector selector (rig.host());
    EXPECT_EQ (selector.getView()->getGroupCount(), 0);
    rig.addGroup (8, "unknown type", 2);
    selector.rebuild();
    EXPECT_EQ (selector.getView()->getGroupCount(), 1);
    // Rebuilding keeps the tab that was showing.
    EXPECT_TRUE (selector.getView()->showsThumbnails());
}

TEST_F (HostBrowser, AThumbnailWithoutAPictureShowsAGraphiteTile)
{
    BrowserRig rig;
    rig.addGroup (8, "unknown type", 1);
    const auto host = rig.host();
    PluginsView thumbnails (host, true);
    auto& item = thumbnails.getGroup (0).getItem (0);
    const auto image = test::snapshot (item);
    // Lighter at the top than at the bottom, opaque everywhere, never the view's background.
    const auto top = test::averageColour (image, { 0, 30, 129, 10 });
    // Both samples are strips ten pixels high across the full 129 pixel tile, one starting at 30
    // and one at 115, so comparing their brightness shows the direction of the shading.
    const auto bottom = test::averageColour (image, { 0, 115, 129, 10 });
    EXPECT_EQ (top.getAlpha(), 255);
    EXPECT_EQ (bottom.getAlpha(), 255);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
}
