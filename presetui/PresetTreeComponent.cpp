/*
 * Shows the folders of one preset library as a tree of rows and turns drops on those rows into
 * imports. A row passes its opening, closing and clicks to the tree, which creates child rows from
 * the library's nodes on opening and deletes them on closing, so a path lookup finds just the rows
 * that exist at that moment. Clicks, selectFolder and rebuilds all write currentFolder, and the
 * change message tells listeners to read it again. Desktop file drags and internal drags run
 * through one move handler and one drop handler; the row under the pointer decides whether it
 * accepts, calls the library's import for its own path, and hands the result to reportImport.
 */
#include "presetui/PresetTreeComponent.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "presetui/TreeItemComponent.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace paths = vgk::presets;

namespace
{
juce::StringArray pathsOfDescription (const juce::var& description)
{
    // A description that is not an array gives an empty list, even if it is a single path string.
    juce::StringArray result;
    if (const auto* array = description.getArray())
        for (const auto& element : *array)
            result.add (element.toString());
    return result;
}

bool isOpenNow (const juce::TreeViewItem& item)
{
    return item.isOpen();
}
} // namespace

//==============================================================================
PresetTreeComponent::TargetGroupHighlight::TargetGroupHighlight()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
}

void PresetTreeComponent::TargetGroupHighlight::paint (juce::Graphics& g)
{
    // The true argument lets the colour be inherited from the parent, so the outline follows a
    // colour set on the tree.
    g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
    // A stroke 2 wide reaches 1 to each side of its line, so shrinking the rectangle by 1 keeps
    // the whole outline inside the bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 3.0f, 2.0f);
}

//==============================================================================
PresetTreeComponent::PresetTreeComponent (VTPresetManager& m)
    : PresetTreeComponentBase (juce::String()),
      manager (m)
{
    getViewport()->setScrollBarsShown (true, true);
    getViewport()->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setMultiSelectEnabled (false);
    setRootItemVisible (true);
    setIndentSize (9);
    setOpenCloseButtonsVisible (false);

    replaceRoot();
    // The root becomes the current folder here without its row being selected and without a change
    // message.
    currentFolder = manager.getRootPath();
}

PresetTreeComponent::~PresetTreeComponent()
{
    // TreeView does not own its root item, so it must let go of it before the item is deleted;
    // otherwise the base destructor, which runs later, would still hold a dangling pointer.
    setRootItem (nullptr);
    rootItem.reset();
    dragHighlight.reset();
    // The viewport lives until the base class is destroyed, so the shared look-and-feel is
    // detached from it first.
    getViewport()->setLookAndFeel (nullptr);
}

PresetTreeItem* PresetTreeComponent::getRootFolderItem() const
{
    return rootItem.get();
}

void PresetTreeComponent::replaceRoot()
{
    // Detaches the old root before the assignment below deletes it together with its child rows.
    // Pointers to earlier rows are invalid after this method, and the selection is gone with them.
    setRootItem (nullptr);
    rootItem = std::make_unique<PresetTreeItem> (*this, manager.getRoot());
    setRootItem (rootItem.get());
    // Opening the root calls itemOpennessChanged, which leads to folderOpennessChanged and creates
    // the first level of rows. Without this the tree would show the root alone.
    if (! rootItem->isOpen())
        rootItem->setOpen (true);
}

void PresetTreeComponent::folderOpennessChanged (PresetTreeItem& item)
{
    if (isOpenNow (item))
    {
        // Starts from an empty row so that a repeated notification cannot list a subfolder twice.
        // If the library no longer has a node for this path, the row stays open with no children.
        item.clearSubItems();
        const auto found = manager.findFolderNode (item.path);
        if (found.node != nullptr)
            for (const auto& sub : found.node->subfolders)
                item.addSubItem (new PresetTreeItem (*this, *sub));
        return;
    }

    // Closing a folder that holds the selected row: the closed folder takes the selection
    // (the table keeps showing what it showed).
    if (auto* selected = dynamic_cast<PresetTreeItem*> (getSelectedItem (0)))
        if (selected->path.length() > item.path.length() && selected->path.startsWithIgnoreCase (item.path)
            && item.canBeSelected() && ! item.isSelected())
            item.setSelected (true, true, juce::dontSendNotification);
    // This deletes the child rows, so the selection has to move to the closing folder before it.
    // With "/lib/A/B" selected, closing "/lib/A" selects A first and then deletes B's row.
    item.clearSubItems();
}

void PresetTreeComponent::folderClicked (PresetTreeItem& item)
{
    // Sends the message on each click, including a click on the folder that is already current.
    currentFolder = item.path;
    sendChangeMessage();
}

void PresetTreeComponent::selectFolder (const juce::String& path)
{
    // Set before any row is looked for, so the folder becomes current even if no row can be
    // selected for it. When its row is already selected, the method ends below without a message.
    currentFolder = path;
    if (auto* selected = dynamic_cast<PresetTreeItem*> (getSelectedItem (0)))
        if (selected->path.equalsIgnoreCase (currentFolder))
            return;

    if (rootItem == nullptr)
        return;
    PresetTreeItem* target = nullptr;
    // The lookup wants a path relative to the root, so the root's length plus one separator is cut
    // off: with root "/lib", "/lib/A/B" becomes substring (5), which is "A/B".
    if (path.equalsIgnoreCase (rootItem->path))
        target = rootItem.get();
    else if (path.length() > rootItem->path.length())
        target = findFolderItem (*rootItem, path.substring (rootItem->path.length() + 1));
    // A folder under a closed parent has no row. The old selection then stays and no change
    // message is sent.
    if (target == nullptr)
        return;

    target->setSelected (true, true, juce::sendNotification);
    sendChangeMessage();
}

PresetTreeItem* PresetTreeComponent::findFolderItem (PresetTreeItem& item, const juce::String& relativePath) const
{
    // Each call resolves one path component. For "A/B" the separator is at 1, so the row named A
    // is searched with the rest "B", which has no separator and is matched against A's direct
    // children.
    const int split = relativePath.indexOfChar (paths::separator());
    if (split > 0)
    {
        const auto first = relativePath.substring (0, split);
        const auto rest = relativePath.substring (split + 1);
        // Names are compared without case, so two siblings can both match the first component; if
        // the rest is not found under one, the loop goes on to the next.
        for (int i = 0; i < item.getNumSubItems(); ++i)
            if (auto* sub = dynamic_cast<PresetTreeItem*> (item.getSubItem (i)))
                if (sub->displayName.equalsIgnoreCase (first))
                    if (auto* hit = findFolderItem (*sub, rest))
                        return hit;
        return nullptr;
    }
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* sub = dynamic_cast<PresetTreeItem*> (item.getSubItem (i)))
            if (sub->displayName.equalsIgnoreCase (relativePath))
                return sub;
    return nullptr;
}

void PresetTreeComponent::rebuildTree (bool keepSelection)
{
    // The selected row's path and the preset's folder are both read before replaceRoot, which
    // deletes the rows.
    const auto currentPresetFolder = paths::folderOfPath (manager.getCurrentPresetInfo().path);
    if (keepSelection)
    {
        juce::String selectedPath;
        if (auto* selected = dynamic_cast<PresetTreeItem*> (getSelectedItem (0)))
            selectedPath = selected->path;
        currentFolder = selectedPath.isNotEmpty() ? selectedPath : currentPresetFolder;
    }
    else
    {
        currentFolder = currentPresetFolder.isNotEmpty() ? currentPresetFolder : manager.getRootPath();
    }
    replaceRoot();
    // The new rows start unselected, so selectFolder does not stop at its check for an already
    // selected row, and it sends the change message if it finds the folder's row.
    selectFolder (currentFolder);
}

void PresetTreeComponent::folderAdded (const juce::String& path)
{
    // The library must already hold the new folder's node, because both the row and its position
    // among its siblings come from it.
    const auto found = manager.findFolderNode (path);
    if (found.node == nullptr || rootItem == nullptr)
        return;

    const auto parentPath = paths::folderOfPath (path);
    PresetTreeItem* parent = nullptr;
    if (parentPath.equalsIgnoreCase (rootItem->path))
        parent = rootItem.get();
    else if (parentPath.length() > rootItem->path.length())
        parent = findFolderItem (*rootItem, parentPath.substring (rootItem->path.length() + 1));
    if (parent == nullptr)
        return;

    // A closed parent gets no row now, since opening it creates all its child rows from the
    // library anyway.
    if (parent->isOpen())
        parent->addSubItem (new PresetTreeItem (*this, *found.node), found.index);
    // Runs for a closed parent too, as its first subfolder is what makes the expand button
    // necessary.
    parent->updateHasSubFolders();
}

PresetImportQuestions PresetTreeComponent::makeImportQuestions()
{
    PresetImportQuestions questions;
    // The alerts answer later, when the tree may be gone; the safe pointer then yields null
    // instead of a dangling parent component.
    juce::Component::SafePointer<juce::Component> self (this);
    questions.confirmReplaceFile = [self] (const juce::String&, PresetImportQuestions::YesNo answer)
    {
        // Only result 1 means yes. Any other result, such as 0 from a dismissed alert, leaves the
        // existing file in place as a no.
        vgk::presetui::showAlert (vgk::presetui::makeFileExistsWarning (self.getComponent()),
                                  [answer] (int result) { answer (result == 1); });
    };
    questions.confirmReplaceFileByFolder = [self] (const juce::String& target, PresetImportQuestions::YesNo answer)
    {
        vgk::presetui::showAlert (vgk::presetui::makeFolderOverFileQuestion (target, self.getComponent()),
                                  [answer] (int result) { answer (result == 1); });
    };
    questions.chooseFolderClash = [self] (const juce::String& target, std::function<void (FolderClashChoice)> answer)
    {
        vgk::presetui::showAlert (vgk::presetui::makeFolderClashQuestion (target, self.getComponent()),
                                  [answer] (int result)
        {
            // Result 1 replaces and 2 merges; everything else, including a dismissed alert,
            // cancels.
            answer (result == 1 ? FolderClashChoice::replace
                                : result == 2 ? FolderClashChoice::merge : FolderClashChoice::cancel);
        });
    };
    // A second safe pointer with the full type, because the callback has to call reportImport and
    // not just supply a parent component.
    juce::Component::SafePointer<PresetTreeComponent> tree (this);
    questions.onLaterResult = [tree] (const PresetImportReport& report)
    {
        if (tree != nullptr)
            tree->reportImport (report);
    };
    return questions;
}

void PresetTreeComponent::reportImport (const PresetImportReport& report)
{
    if (report.isClean())
        return;
    // One message lists all the refused paths first and then the failed ones, a line for each.
    // Nothing depends on the user's answer, so the callback is empty.
    juce::StringArray lines (report.refused);
    lines.addArray (report.failed);
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOk (juce::MessageBoxIconType::WarningIcon, TRANS ("Warning"),
                                                            TRANS ("Failed2Import") + "\n" + lines.joinIntoString ("\n"),
                                                            TRANS ("OK"), this),
                              {});
}

//==============================================================================
// Drags and drops

PresetTreeItem* PresetTreeComponent::itemAtPosition (juce::Point<int> position) const
{
    // Only the height counts, so a position anywhere across a row finds that row, whatever its
    // indentation.
    if (auto* item = dynamic_cast<PresetTreeItem*> (getItemAt (position.y)))
        return item;
    // The empty space below the last row stands for the root folder, so a drop there goes into the
    // library's root.
    return rootItem.get();
}

void PresetTreeComponent::handleDragMove (const juce::StringArray* files, const SourceDetails* details,
                                          juce::Point<int> position)
{
    auto* viewport = getViewport();
    const auto inViewport = viewport->getLocalPoint (this, position);
    // Scrolls when the pointer is within 20 pixels of the viewport's edge, at a speed of at most
    // 10, so that rows outside the view can be reached during a drag.
    const bool scrolled = viewport->autoScroll (inViewport.x, inViewport.y, 20, 10);

    if (auto* item = itemAtPosition (position))
    {
        // While the same row stays under the pointer its acceptance is not asked for again. After
        // a scroll the row has moved, so the outline must be placed anew even for the same row.
        if (! scrolled && dragHighlight != nullptr && dragHighlight->getTargetItem() == item)
            return;
        // Exactly one source is given by the callers: files for a desktop drag, details for an
        // internal one.
        const bool accepts = files != nullptr ? item->isInterestedInFileDrag (*files)
                                              : details != nullptr && item->isInterestedInDragSource (*details);
        if (accepts)
        {
            showDragHighlight (*item);
            return;
        }
    }
    hideDragHighlight();
}

void PresetTreeComponent::showDragHighlight (PresetTreeItem& item)
{
    // Repeats drag events every 100 ms while the mouse is held still, so a drag resting near the
    // edge can keep scrolling.
    juce::Desktop::getInstance().beginDragAutoRepeat (100);
    if (dragHighlight == nullptr)
    {
        dragHighlight = std::make_unique<TargetGroupHighlight>();
        addAndMakeVisible (*dragHighlight);
    }
    dragHighlight->setTargetItem (&item);
    const auto area = item.getItemPosition (true);
    const int right = getViewport()->getViewWidth();
    // The outline runs from the row's indented start to the right edge of the visible area: x 18
    // in a view 200 wide gives a width of 182. A row that starts beyond that edge gets width 0
    // instead of a negative one.
    dragHighlight->setBounds (area.getX(), area.getY(), juce::jmax (0, right - area.getX()), item.getItemHeight());
    dragHighlight->toFront (false);
}

void PresetTreeComponent::hideDragHighlight()
{
    dragHighlight.reset();
}

void PresetTreeComponent::handleDrop (const juce::StringArray* files, const SourceDetails* details, juce::Point<int> position)
{
    // The outline goes first, so it disappears whether or not the drop is accepted.
    hideDragHighlight();
    auto* item = itemAtPosition (position);
    if (item == nullptr)
        return;
    if (files == nullptr)
    {
        // Acceptance is asked again because the move handler keeps no answer for the drop to use.
        if (details != nullptr && item->isInterestedInDragSource (*details))
            item->itemDropped (*details, 0);
        return;
    }
    if (item->isInterestedInFileDrag (*files))
        item->filesDropped (*files, 0);
}

void PresetTreeComponent::fileDragEnter (const juce::StringArray& files, int x, int y) { fileDragMove (files, x, y); }
void PresetTreeComponent::fileDragMove (const juce::StringArray& files, int x, int y) { handleDragMove (&files, nullptr, { x, y }); }
void PresetTreeComponent::fileDragExit (const juce::StringArray&) { hideDragHighlight(); }
void PresetTreeComponent::filesDropped (const juce::StringArray& files, int x, int y) { handleDrop (&files, nullptr, { x, y }); }
void PresetTreeComponent::itemDragEnter (const SourceDetails& details) { itemDragMove (details); }
void PresetTreeComponent::itemDragMove (const SourceDetails& details) { handleDragMove (nullptr, &details, details.localPosition); }
void PresetTreeComponent::itemDragExit (const SourceDetails&) { hideDragHighlight(); }
void PresetTreeComponent::itemDropped (const SourceDetails& details) { handleDrop (nullptr, &details, details.localPosition); }

//==============================================================================
PresetTreeItemBase::PresetTreeItemBase (const juce::String& folderPath, bool subFolders)
    : displayName (paths::lastComponent (folderPath)),
      path (folderPath),
      hasSubFolders (subFolders)
{
    // Lets paintItem fill the indentation as well, so the row's background spans its full width.
    setDrawsInLeftMargin (true);
}

PresetTreeItem::PresetTreeItem (PresetTreeComponent& owner, const PresetFolderNode& node)
    : PresetTreeItem (owner, node.path, ! node.subfolders.empty())
{
}

PresetTreeItem::PresetTreeItem (PresetTreeComponent& owner, const juce::String& folderPath, bool subFolders)
    : PresetTreeItemBase (folderPath, subFolders),
      tree (owner)
{
}

PresetTreeItem::~PresetTreeItem()
{
    clearSubItems();
}

void PresetTreeItem::itemOpennessChanged (bool isNowOpen)
{
    tree.folderOpennessChanged (*this);
    // The button only mirrors the state. Setting it without a notification keeps its listeners
    // from treating the update as a click.
    if (auto* row = findRowComponent())
        if (auto* button = row->getExpandButton())
            button->setToggleState (isNowOpen, juce::dontSendNotification);
}

std::unique_ptr<juce::Component> PresetTreeItem::createItemComponent()
{
    return std::make_unique<TreeItemComponent> (*this);
}

TreeItemComponent* PresetTreeItem::findRowComponent() const
{
    // The tree wraps each row's custom component in one of its own, so the TreeItemComponent is
    // looked for among the wrapper's children.
    if (auto* wrapper = tree.getItemComponent (this))
        for (auto* child : wrapper->getChildren())
            if (auto* row = dynamic_cast<TreeItemComponent*> (child))
                return row;
    return nullptr;
}

void PresetTreeItem::paintItem (juce::Graphics& g, int, int)
{
    auto* row = findRowComponent();
    // Child components are not counted, so the row loses its hover colour while the pointer is
    // over one of its children. A row without a component is painted as not hovered.
    const bool over = row != nullptr && row->isMouseOver (false);
    const bool selected = isSelected();
    g.fillAll (juce::Colour (over ? (selected ? 0xff66d0f4 : 0xffd0f0fa) : (selected ? 0xffa2e2f6 : 0xffffffff)));
}

void PresetTreeItem::itemClicked (const juce::MouseEvent&)
{
    tree.folderClicked (*this);
}

void PresetTreeItem::itemDoubleClicked (const juce::MouseEvent&)
{
    toggleOpenness();
}

void PresetTreeItem::toggleOpenness()
{
    setOpen (! isOpen());
}

bool PresetTreeItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One preset file is enough to accept the drag. The drop still passes on the complete list,
    // other files included.
    for (const auto& file : files)
        if (tree.getManager().isPresetFile (file))
            return true;
    return false;
}

void PresetTreeItem::filesDropped (const juce::StringArray& files, int)
{
    // The report covers what is settled when importFiles returns; results that wait for an answer
    // arrive through onLaterResult.
    tree.reportImport (tree.getManager().importFiles (files, path, tree.makeImportQuestions()));
}

bool PresetTreeItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    // A drag that began in this tree is accepted without looking at its paths.
    if (details.sourceComponent.get() == &tree)
        return true;
    return tree.getManager().isInterestedInDragSource (pathsOfDescription (details.description));
}

void PresetTreeItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    const auto dropped = pathsOfDescription (details.description);
    auto& manager = tree.getManager();
    // The first path decides for the whole list: a file followed by a folder goes to importFiles
    // as a whole. An empty list yields an empty string here and takes the folder branch.
    const auto first = dropped[0];
    // A path that does not exist counts as a folder here, so nothing is moved for it.
    if (first.isEmpty() || ! juce::File (first).existsAsFile())
        tree.reportImport (manager.importFolders (dropped, path, tree.makeImportQuestions()));
    else
        tree.reportImport (manager.importFiles (dropped, path, tree.makeImportQuestions()));
}

void PresetTreeItem::updateHasSubFolders()
{
    const auto found = tree.getManager().findFolderNode (path);
    // A folder the library no longer knows counts as having no subfolders. The flag is updated
    // even when the row is off screen and has no component to refresh.
    hasSubFolders = found.node != nullptr && ! found.node->subfolders.empty();
    if (auto* row = findRowComponent())
        row->updateExpandButton();
}
