/*
 * Shows the instrument modules as a grid of pictures or as a list, under two tabs and inside a
 * scrolling viewport. A view is a snapshot: it asks the host callbacks for its groups once, while
 * it is constructed, so a changed module list or folder setting appears only when a new view
 * replaces it. Items enter themselves in a registry that the groups of a view share, which lets a
 * selection in one group clear that of another. Nothing is loaded here: a double click passes the
 * item's path to the host, and a drag carries that path to a drop target. In the grid the
 * viewport's width decides the column count, which passes from selector to view to groups, and the
 * view then stacks the groups again by their new heights.
 */
#include "host/VTPluginSelector.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/VTLookAndFeel.h"
#include "widgets/ImageLoading.h"

namespace tesselon
{
namespace
{

const juce::Colour itemText { 0xffb4b4b4 };
const juce::Colour accent { 0xff00b0ec };
const juce::Colour selection { 0xff006088 };

// Sizes below zero become zero, so a component only 1 pixel wide that asks for w - 2 gets an empty
// rectangle and not one of width -1.
juce::Rectangle<int> clampedRect (int x, int y, int w, int h)
{
    return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
}

} // namespace

//==============================================================================
void PluginItemRegistry::selectItem (PluginItem* item)
{
    // The item is looked up by pointer, and one that never registered leaves the selection as it
    // was.
    const auto found = std::find (items.begin(), items.end(), item);
    if (found == items.end())
        return;
    const int index = (int) (found - items.begin());
    if (index == selectedIndex)
        return;

    // The range check covers the state with nothing selected yet, where there is no previous item
    // to clear.
    if (selectedIndex >= 0 && selectedIndex < (int) items.size())
    {
        auto* previous = items[(size_t) selectedIndex];
        if (previous->selected)
        {
            previous->selected = false;
            previous->repaint();
        }
    }
    selectedIndex = index;
    if (! item->selected)
    {
        item->selected = true;
        item->repaint();
    }
}

void PluginItemRegistry::selectPath (const juce::String& path)
{
    // The index found among the paths is used directly on the items, which works because both
    // arrays grow together. An unknown path keeps the present selection; of two equal paths the
    // first is taken.
    const int index = itemPaths.indexOf (path);
    if (index < 0 || index == selectedIndex)
        return;
    selectItem (items[(size_t) index]);
}

//==============================================================================
PluginItem::PluginItem (const juce::String& name, const juce::String& itemPath, PluginItemRegistry& itemRegistry, const BrowserHost& browserHost)
    : displayName (name), path (itemPath), registry (&itemRegistry), host (browserHost), font (getHostFont (16.0f))
{
    // Both arrays must be appended here as a pair: index i has to mean the same item in each, or
    // selectPath would select the wrong one. The registry holds plain pointers and does not own
    // the items.
    registry->items.push_back (this);
    registry->itemPaths.add (path);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool PluginItem::isCurrent() const
{
    // The host is asked at every paint, so a newly loaded module is marked after a repaint without
    // any state kept here. An item with an empty path never counts as current, even when the host
    // reports an empty path too.
    return host.getCurrentPath && path.isNotEmpty() && host.getCurrentPath() == path;
}

void PluginItem::mouseEnter (const juce::MouseEvent&)
{
    if (! selected)
    {
        hovered = true;
        repaint();
    }
}

void PluginItem::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void PluginItem::mouseDown (const juce::MouseEvent&)
{
    if (! selected)
    {
        // No repaint is needed for this flag, since selectItem repaints the item when it becomes
        // selected.
        hovered = false;
        registry->selectItem (this);
    }
}

void PluginItem::mouseDrag (const juce::MouseEvent&)
{
    // Drag events arrive repeatedly during one gesture. Selecting again is a no-op by then, and
    // the isDragAndDropActive check lets only the first event start a drag.
    registry->selectItem (this);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    // The path is the description a drop target receives; the final false keeps the drag inside
    // its container and out of other windows.
    container->startDragging (juce::var (path), this, juce::ScaledImage(), false);
    // With no image given, startDragging makes a faded snapshot of its own. This replaces it with
    // a plain one, and has to come second because it acts on a drag already under way.
    container->setCurrentDragImage (juce::ScaledImage (createComponentSnapshot (getLocalBounds(), true, 1.0f)));
}

void PluginItem::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick (this);
    registry->selectItem (this);
}

void PluginListItem::paint (juce::Graphics& g)
{
    if (isCurrent())
        g.fillAll (accent);
    // Painted after the accent and fully opaque, so a current item that is also hovered or
    // selected shows the selection colour alone.
    if (hovered || selected)
        g.fillAll (selection);
    g.setColour (unusable ? itemText.withAlpha (0.45f) : itemText);
    // A bullet 6 pixels across, centred vertically: in a row 20 high it spans y = 7 to 13. The
    // name starts clear of it at x = 15.
    g.fillEllipse (0.0f, (float) getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
    g.setFont (font);
    g.drawText (displayName, clampedRect (15, 0, getWidth() - 15, getHeight()), juce::Justification::centredLeft, true);
}

PluginThumbnailItem::PluginThumbnailItem (const juce::String& name, const juce::String& itemPath, PluginItemRegistry& itemRegistry,
                                          const BrowserHost& browserHost, const void* pictureData, int pictureSize)
    : PluginItem (name, itemPath, itemRegistry, browserHost),
      picture (loadEmbeddedImage (pictureData, pictureSize))
{
}

/** The tile of a module without a picture (or whose picture does not decode): graphite with a
    faint lattice of triangles, so the grid keeps its rhythm. */
static void paintPictureless (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d31), area.getTopLeft(), juce::Colour (0xff17181a), area.getBottomLeft(), false));
    g.fillRect (area);
    // The factor 0.866 is the height of an equilateral triangle of side 1. An area 100 wide gives
    // a side of 20 and rows 17.32 apart.
    const float side = area.getWidth() / 5.0f, rise = side * 0.866f;
    juce::Path lattice;
    for (int row = 0; (float) row * rise < area.getHeight(); ++row)
        for (int col = -1; (float) col * side < area.getWidth(); ++col)
        {
            // Odd rows move right by half a side, which is why the columns start at -1: with a
            // side of 20 that triangle begins at -10 and fills the gap the shift leaves at the
            // left edge.
            const float x = area.getX() + (float) col * side + (row % 2 == 0 ? 0.0f : side * 0.5f);
            const float y = area.getY() + (float) row * rise;
            lattice.addTriangle (x + 2.0f, y + rise - 1.0f, x + side * 0.5f, y + 1.0f, x + side - 2.0f, y + rise - 1.0f);
        }
    // Triangles at the edges reach outside the area, so the fill is clipped to it; restoring the
    // state afterwards removes the clip for later drawing.
    g.saveState();
    g.reduceClipRegion (area.toNearestInt());
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.fillPath (lattice);
    g.restoreState();
}

void PluginThumbnailItem::paint (juce::Graphics& g)
{
    // Only the upper half of the picture is used, scaled to the tile: of a 200 x 400 image the top
    // 200 x 200 is drawn.
    if (picture.isValid())
        g.drawImage (picture, 0, 0, getWidth(), getHeight(), 0, 0, picture.getWidth(), picture.getHeight() / 2);
    else
        paintPictureless (g, getLocalBounds().toFloat());
    if (isCurrent())
    {
        g.setColour (accent);
        g.drawRect (getLocalBounds(), 2);
    }
    // This frame is 1 pixel wide over the accent's 2, so a current item that is also selected
    // shows both: selection outside, accent inside.
    if (hovered || selected)
    {
        g.setColour (selection);
        g.drawRect (getLocalBounds(), 1);
    }
    g.setColour (unusable ? itemText.withAlpha (0.45f) : itemText);
    g.setFont (font);
    g.drawText (displayName, juce::Rectangle<int> (10, 8, getWidth(), 16), juce::Justification::centredLeft, false);
}

//==============================================================================
PluginGroupComponent::PluginGroupComponent (const BrowserGroup& browserGroup, PluginItemRegistry& registry,
                                            const BrowserHost& browserHost, bool showThumbnails)
    : group (browserGroup), host (browserHost), thumbnails (showThumbnails)
{
    const auto doubleClicked = [this] (const PluginItem* item)
    {
        const bool mine = std::any_of (items.begin(), items.end(), [item] (const auto& p) { return p.get() == item; });
        // Entries of an unusable group are passed on as well, so what happens with a file that is
        // no module is left to the host.
        if (mine && (isInstalledGroup || group.unusable) && host.requestLoad)
            host.requestLoad (item->path);
    };

    for (const auto& entry : group.items)
    {
        std::unique_ptr<PluginItem> item;
        if (thumbnails)
            item = std::make_unique<PluginThumbnailItem> (entry.thumbnailName, entry.path, registry, host, entry.pictureData, entry.pictureSize);
        else
            item = std::make_unique<PluginListItem> (entry.listName, entry.path, registry, host);
        item->onDoubleClick = doubleClicked;
        // A non-empty problem text does two jobs: it dims the item and is the tooltip that tells
        // the user why.
        item->unusable = entry.problem.isNotEmpty();
        item->setTooltip (entry.problem);
        addAndMakeVisible (*item);
        items.push_back (std::move (item));
    }

    // The size is set after the loop because it triggers resized, which places the items made
    // above. The row count rounds up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows.
    if (thumbnails)
        setSize (columns * cell - 6, (getItemCount() + columns - 1) / columns * rowPitch + titleHeight);
    else
        setSize (250, 20 * getItemCount() + 20);
}

// Two columns are the minimum, so 1, 0 and negative counts all become 2. The size is computed by
// the grid's formula whatever the mode, so call this only for a group that shows thumbnails.
void PluginGroupComponent::setColumns (int n)
{
    if (n < 3)
        n = 2;
    if (n == columns)
        return;
    // Must be stored before setSize, because resized reads it to place the items.
    columns = n;
    setSize (columns * cell - 6, (getItemCount() + columns - 1) / columns * rowPitch + titleHeight);
}

void PluginGroupComponent::resized()
{
    for (int i = 0; i < getItemCount(); ++i)
    {
        // Items fill row by row: with 3 columns, item 7 lands in column 7 % 3 = 1 and row 7 / 3 =
        // 2, both counted from zero.
        if (thumbnails)
            items[(size_t) i]->setBounds (cell * (i % columns), rowPitch * (i / columns) + titleHeight, picture, picture);
        else
            items[(size_t) i]->setBounds (0, 20 + 20 * i, juce::jmax (0, getWidth()), 20);
    }
}

void PluginGroupComponent::paint (juce::Graphics& g)
{
    g.setColour (itemText);
    g.setFont (getHostFont (16.0f));
    g.drawText (group.title, juce::Rectangle<int> (0, thumbnails ? 0 : 2, getWidth(), 16), juce::Justification::centredLeft, true);
}

//==============================================================================
PluginsView::PluginsView (const BrowserHost& browserHost, bool showThumbnails)
    : host (browserHost), thumbnails (showThumbnails)
{
    const auto groups = host.getGroups ? host.getGroups() : std::vector<BrowserGroup>();
    for (const auto& group : groups)
    {
        // Constructing the group registers its items, so the registry follows the host's group
        // order even though the groups are then divided into two sections.
        auto component = std::make_unique<PluginGroupComponent> (group, registry, host, thumbnails);
        addAndMakeVisible (*component);
        (group.unusable ? notInstalledGroups : installedGroups).push_back (std::move (component));
    }
    // Has to follow the loop, since a path can be selected only once its item is registered.
    if (host.getCurrentPath)
        registry.selectPath (host.getCurrentPath());
    // Fixed at construction: a view built during a scan keeps the searching text until another
    // view takes its place.
    if (installedGroups.empty() && host.getSearchedFolders)
        emptyText = emptyTextFor (host.getSearchedFolders(), host.isScanning && host.isScanning());
    layOut();
}

juce::String PluginsView::emptyTextFor (const juce::StringArray& folders, bool scanning)
{
    juce::String text (scanning ? "Searching for instrument modules..." : "No instrument module found.");
    if (! folders.isEmpty())
    {
        text << "\n\n" << (scanning ? "Searching in:" : "Searched in:") << "\n";
        for (const auto& folder : folders)
            text << folder << "\n";
    }
    text << "\nSettings, in the strip at the top, changes these folders (Plugins, Path).";
    return text;
}

int PluginsView::emptyTextHeight (int viewWidth) const
{
    // Rounded up so that the last line is not cut off, and measured with the inset taken from both
    // sides, as paint does when it draws the text.
    return (int) std::ceil (emptyTextLayout ((float) (viewWidth - 2 * emptyTextInset)).getHeight());
}

juce::TextLayout PluginsView::emptyTextLayout (float width) const
{
    juce::AttributedString text;
    text.append (emptyText, getHostFont (15.0f), itemText);
    // Folder paths may have no space to break at, so lines may break at any character.
    text.setWordWrap (juce::AttributedString::byChar);
    juce::TextLayout layout;
    layout.createLayout (text, juce::jmax (1.0f, width));
    return layout;
}

void PluginsView::layOut()
{
    const int top = thumbnails ? 6 : 10, gap = thumbnails ? 16 : 20, x = thumbnails ? 9 : 14;
    if (installedGroups.empty() && emptyText.isNotEmpty())
    {
        // The text, and below it the entries that are no module files.
        const int width = 280;
        int y = emptyTextHeight (width) + 2 * emptyTextInset;
        for (auto& group : notInstalledGroups)
        {
            group->setTopLeftPosition (x, y);
            y += group->getHeight() + gap;
        }
        setSize (width, y);
        return;
    }

    // Groups stacked with a gap; the second section (entries that are no module files)
    // starts 30 lower.
    int y = top;
    for (auto& group : installedGroups)
    {
        group->setTopLeftPosition (x, y);
        y += group->getHeight() + gap;
    }
    if (! notInstalledGroups.empty())
        y += 30;
    for (auto& group : notInstalledGroups)
    {
        group->setTopLeftPosition (x, y);
        y += group->getHeight() + gap;
    }

    if (! thumbnails)
    {
        // One group of 3 rows is 80 high, so y ends at 10 + 80 + 20 = 110 and the view is 120
        // high.
        setSize (288, y + 10);
        return;
    }
    // The width is provisional in the grid, as setColumns replaces it with one that fits the
    // columns.
    setSize (288, y - top + 7);
}

void PluginsView::setColumns (int n)
{
    if (n < 3)
        n = 2;
    for (auto* section : { &installedGroups, &notInstalledGroups })
        for (auto& group : *section)
            if (group->getColumns() != n)
                group->setColumns (n);

    // One group is enough to measure, because the loop above has given all of them the same column
    // count and so the same width.
    const PluginGroupComponent* first = ! installedGroups.empty() ? installedGroups.front().get()
                                      : ! notInstalledGroups.empty() ? notInstalledGroups.front().get() : nullptr;
    if (first == nullptr)
    {
        // With a text to show, the size layOut gave the view stays; only a view with neither
        // groups nor text shrinks to nothing.
        if (emptyText.isEmpty())
            setSize (0, 0);
        return;
    }
    // New column counts change the group heights, so the groups are stacked again first. layOut
    // also sets a fixed width, which is why the real one is set after it; the 9 added is the
    // groups' left margin.
    layOut();
    setSize (first->getWidth() + 9, getHeight());
}

void PluginsView::paint (juce::Graphics& g)
{
    if (installedGroups.empty() && emptyText.isNotEmpty())
    {
        const auto area = getLocalBounds().reduced (emptyTextInset).withHeight (emptyTextHeight (getWidth())).toFloat();
        emptyTextLayout (area.getWidth()).draw (g, area);
        return;
    }
    if (thumbnails)
        return;
    g.setColour (juce::Colour (0xff2e2e2e));
    // Lines go only between neighbours within a section, in the middle of the 20 pixel gap.
    // Writing i + 1 < size() keeps an empty section out of the loop, where size() - 1 would wrap
    // around to a huge number.
    for (auto* section : { &installedGroups, &notInstalledGroups })
        for (size_t i = 0; i + 1 < section->size(); ++i)
        {
            const auto& group = *(*section)[i];
            g.fillRect (14, group.getBottom() + 10, getWidth() - 24, 1);
        }
}

//==============================================================================
VTPluginSelector::VTPluginSelector (BrowserHost browserHost)
    : host (std::move (browserHost))
{
    listButton.setRadioGroupId (radioGroup, juce::dontSendNotification);
    thumbnailButton.setRadioGroupId (radioGroup, juce::dontSendNotification);
    listButton.setToggleState (false, juce::dontSendNotification);
    thumbnailButton.setToggleState (true, juce::dontSendNotification);
    // A tab answers on press, and a press on the tab already shown changes nothing.
    listButton.setClickingTogglesState (false);
    thumbnailButton.setClickingTogglesState (false);
    addAndMakeVisible (listButton);
    addAndMakeVisible (thumbnailButton);

    // Vertical scrolling only, since the content is fitted to the width through the column count.
    viewport.setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (viewport);
    // Passing true makes the viewport the owner of the view, so it must not be deleted anywhere
    // else.
    viewport.setViewedComponent (new PluginsView (host, true), true);

    setLookAndFeel (&VTLookAndFeel::getInstance());
    // Comes last because it triggers resized, which places the tabs and viewport and may pass a
    // column count to the view.
    setSize (296, 678);
}

VTPluginSelector::~VTPluginSelector()
{
    setLookAndFeel (nullptr);
}

PluginsView* VTPluginSelector::getView() const
{
    return dynamic_cast<PluginsView*> (viewport.getViewedComponent());
}

void VTPluginSelector::showView (bool thumbnails)
{
    thumbnailMode = thumbnails;
    auto* view = new PluginsView (host, thumbnails);
    viewport.setViewedComponent (view, true);   // deletes the previous view, its groups and items
    // A new view starts with default columns, and no resize of the selector follows a tab change,
    // so the count is set here.
    if (thumbnails)
        view->setColumns (columnsForWidth (viewport.getWidth()));
}

void VTPluginSelector::rebuild()
{
    showView (thumbnailMode);
}

void VTPluginSelector::buttonClicked (juce::Button* button)
{
    const bool toThumbnails = button == &thumbnailButton;
    if (button != &listButton && button != &thumbnailButton)
        return;
    listButton.setToggleState (! toThumbnails, juce::dontSendNotification);
    thumbnailButton.setToggleState (toThumbnails, juce::dontSendNotification);
    // The tabs do not toggle themselves, so their states are set above in any case; the view, with
    // its selection and scroll position, is kept when the mode stays the same.
    if (thumbnailMode == toThumbnails && getView() != nullptr)
        return;
    showView (toThumbnails);
}

void VTPluginSelector::resized()
{
    listButton.setBounds (3, 3, 75, 30);
    thumbnailButton.setBounds (80, 3, 75, 30);
    // At the initial 296 x 678 this gives 288 x 634, and 288 is also the width of a list view.
    viewport.setBounds (4, 40, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 44));
    // The column count depends on the viewport's width, so this must follow setBounds. A list has
    // no columns and is left alone.
    if (thumbnailMode)
        if (auto* view = getView())
            view->setColumns (columnsForWidth (viewport.getWidth()));
}

void VTPluginSelector::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff4b4b4b));
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (clampedRect (1, 1, w - 2, h - 2));
    g.setColour (juce::Colour (0xff4b4b4b));
    // The fill below is 1 pixel smaller on each side, which leaves this frame visible: at 296 x
    // 678 the frame is 290 x 640 and the fill 288 x 638.
    g.drawRect (clampedRect (3, 35, w - 6, h - 38), 1);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (clampedRect (4, 36, w - 8, h - 40));
}

} // namespace tesselon
