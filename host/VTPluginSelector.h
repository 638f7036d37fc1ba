#pragma once

#include "host/widgets/HostButtons.h"
#include "host/widgets/MouseTransparentComponent.h"

#include <functional>
#include <memory>
#include <vector>

namespace tesselon
{

/** One module as the browser shows it: its texts in the list and under its picture, the
    path that identifies it (and is the drag description), and its product picture (a PNG of
    two square frames, the upper one shown). */
struct BrowserItem
{
    juce::String listName;
    juce::String thumbnailName;
    juce::String path;
    const void* pictureData = nullptr;
    int pictureSize = 0;
    /** Not empty for an entry that is no module file: why (its tip, and the load's answer). */
    juce::String problem;
};

/** The modules of one product category, in the order shown. */
struct BrowserGroup
{
    int category = 8;
    juce::String title;   // the category's name ("unknown type" for modules outside the catalogue)
    std::vector<BrowserItem> items;
    /** The entries of the module folders that are not module files: shown dimmed, apart below
        the modules, each with its reason as its tip; a double-click or drop asks for a load
        all the same, which answers with the reason. */
    bool unusable = false;
};

/** What the browser needs of the host: the groups of the last scan, the path of the module
    loaded or being loaded, and a way to ask for a load. */
struct BrowserHost
{
    std::function<std::vector<BrowserGroup>()> getGroups;
    std::function<juce::String()> getCurrentPath;
    std::function<void (const juce::String& path)> requestLoad;
    /** The folders searched for modules; when set, a view without modules says where it
        looked. May be empty. */
    std::function<juce::StringArray()> getSearchedFolders;
    /** True while a scan runs (the empty view then says it is searching); may be empty. */
    std::function<bool()> isScanning;
};

class PluginItem;

/** The selection of one view: every item it shows, their paths, and the one selected. */
struct PluginItemRegistry
{
    std::vector<PluginItem*> items;
    juce::StringArray itemPaths;
    int selectedIndex = -1;

    void selectItem (PluginItem* item);
    void selectPath (const juce::String& path);
};

/** One module entry: hover and selection, double-click to load, drag to load (dropped on the
    editor panel). An entry that is no module file has its reason as its tip. */
class PluginItem : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    PluginItem (const juce::String& name, const juce::String& path, PluginItemRegistry& registry, const BrowserHost& host);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    bool isCurrent() const;

    std::function<void (const PluginItem*)> onDoubleClick;
    bool selectOnClick = true;
    bool selected = false;
    bool hovered = false;
    bool unusable = false;   ///< no module file (drawn dimmed)
    juce::String displayName;
    juce::String path;
    PluginItemRegistry* registry;

protected:
    const BrowserHost& host;
    juce::Font font;
};

class PluginListItem final : public PluginItem
{
public:
    using PluginItem::PluginItem;
    void paint (juce::Graphics&) override;
};

class PluginThumbnailItem final : public PluginItem
{
public:
    PluginThumbnailItem (const juce::String& name, const juce::String& path, PluginItemRegistry& registry,
                         const BrowserHost& host, const void* pictureData, int pictureSize);
    void paint (juce::Graphics&) override;

    juce::Image picture;
};

/** The modules of one category, as a titled list or a grid of pictures. A double-click on an
    item asks the host to load its module. */
class PluginGroupComponent : public MouseTransparentComponent
{
public:
    PluginGroupComponent (const BrowserGroup& group, PluginItemRegistry& registry, const BrowserHost& host, bool thumbnails);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Grid columns (thumbnails; at least 2): resizes the group when the count changes. */
    void setColumns (int n);
    int getColumns() const noexcept { return columns; }
    int getItemCount() const noexcept { return (int) items.size(); }
    PluginItem& getItem (int index) { return *items[(size_t) index]; }

    static constexpr int cell = 135, picture = 129, rowPitch = 139, titleHeight = 22;

private:
    BrowserGroup group;
    const BrowserHost& host;
    bool thumbnails;
    std::vector<std::unique_ptr<PluginItem>> items;
    int columns = 2;
    bool isInstalledGroup = true;
};

/** A view of every group: a list (PluginsListView) or thumbnails (PluginsThumbnailView). */
class PluginsView : public MouseTransparentComponent
{
public:
    PluginsView (const BrowserHost& host, bool thumbnails);

    void paint (juce::Graphics&) override;

    /** Thumbnails: columns for every group (at least 2), then the view's own size. */
    void setColumns (int n);

    bool showsThumbnails() const noexcept { return thumbnails; }
    int getGroupCount() const noexcept { return (int) installedGroups.size(); }
    PluginGroupComponent& getGroup (int index) { return *installedGroups[(size_t) index]; }
    /** The groups of entries that are no module files, below the modules. */
    int getUnusableGroupCount() const noexcept { return (int) notInstalledGroups.size(); }
    PluginGroupComponent& getUnusableGroup (int index) { return *notInstalledGroups[(size_t) index]; }
    PluginItemRegistry& getRegistry() noexcept { return registry; }

    /** What an empty view says: that no module was found (or that the search runs), the
        folders searched, and that the settings page changes them. Empty with modules. */
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    static juce::String emptyTextFor (const juce::StringArray& folders, bool scanning);

private:
    void layOut();
    juce::TextLayout emptyTextLayout (float width) const;
    int emptyTextHeight (int viewWidth) const;

    const BrowserHost& host;
    bool thumbnails;
    PluginItemRegistry registry;
    std::vector<std::unique_ptr<PluginGroupComponent>> installedGroups;
    std::vector<std::unique_ptr<PluginGroupComponent>> notInstalledGroups;   // entries that are no module files
    juce::String emptyText;
    static constexpr int emptyTextInset = 14;
};

/** The module browser at the side of the host window: "List" and "Thumbnail" tabs over a
    scrolling view of the found modules by category, the loaded one marked in the accent.
    A new view is built after every scan (`rebuild`) and at every change of view.

    Message thread only.
*/
class VTPluginSelector : public MouseTransparentComponent, public juce::Button::Listener
{
public:
    explicit VTPluginSelector (BrowserHost host);
    ~VTPluginSelector() override;

    /** Builds a new view of the current kind from the host's groups (after a scan). */
    void rebuild();

    void buttonClicked (juce::Button*) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    PluginsView* getView() const;
    juce::Viewport& getViewport() noexcept { return viewport; }
    VTTabButton& getListButton() noexcept { return listButton; }
    VTTabButton& getThumbnailButton() noexcept { return thumbnailButton; }
    bool isThumbnailMode() const noexcept { return thumbnailMode; }

    /** Thumbnail columns for a viewport width: (width - 21) / 135. */
    static int columnsForWidth (int viewportWidth) { return (viewportWidth - 21) / PluginGroupComponent::cell; }

    static constexpr int radioGroup = 109;

private:
    void showView (bool thumbnails);

    BrowserHost host;
    juce::Viewport viewport;
    VTTabButton listButton { this, "List" };
    VTTabButton thumbnailButton { this, "Thumbnail" };
    bool thumbnailMode = true;
};

} // namespace tesselon
