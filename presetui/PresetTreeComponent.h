#pragma once

#include "presets/PresetFileInfo.h"
#include "presets/PresetImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VTPresetManager;
class PresetTreeItem;

/** The folder tree's face toward its items: what a row tells the tree when it is opened,
    closed or clicked. */
class PresetTreeComponentBase : public juce::TreeView
{
public:
    using juce::TreeView::TreeView;

    virtual void folderOpennessChanged (PresetTreeItem& item) = 0;
    virtual void folderClicked (PresetTreeItem& item) = 0;
};

/** The left pane of every preset browser: the folders of one library, whose selected folder
    (`currentFolder`) decides which presets the table shows. Folder rows are built from the
    library's folder nodes when a folder opens and dropped when it closes, so they show the
    library as it was when they were built.

    It is also the browser's drop target: preset files dragged from the desktop onto a
    folder are moved into it, and paths dragged from inside the program are imported there
    (a file that would be replaced is asked about first, "FileAlreadyExisted"). A folder
    under a drag is outlined.

    Every change that should relist the table is announced with the change message.

    Message thread only.
*/
class PresetTreeComponent : public PresetTreeComponentBase,
                            public juce::ChangeBroadcaster
{
public:
    /** The outline over the folder under a drag: on top, lets the mouse through. */
    class TargetGroupHighlight : public juce::Component
    {
    public:
        TargetGroupHighlight();
        void setTargetItem (juce::TreeViewItem* item) noexcept { target = item; }
        juce::TreeViewItem* getTargetItem() const noexcept { return target; }
        void paint (juce::Graphics&) override;

    private:
        juce::TreeViewItem* target = nullptr;
    };

    explicit PresetTreeComponent (VTPresetManager& manager);
    ~PresetTreeComponent() override;

    void folderOpennessChanged (PresetTreeItem& item) override;
    void folderClicked (PresetTreeItem& item) override;

    /** Makes a folder current and selects its row (when the row exists); sends the change
        message when the selection moved. */
    void selectFolder (const juce::String& path);

    /** Rebuilds every row from the library (after a rescan or a root change) and selects
        the current folder again: the selected row's (keepSelection), else the folder of the
        library's current preset, else the root. */
    void rebuildTree (bool keepSelection);

    /** A folder was created in the library: its row appears under its parent (when the
        parent is open) and the parent shows its expand button. */
    void folderAdded (const juce::String& path);

    /** The row of a folder below `item` by a relative path ("a/b"), among existing rows. */
    PresetTreeItem* findFolderItem (PresetTreeItem& item, const juce::String& relativePath) const;

    const juce::String& getCurrentFolder() const noexcept { return currentFolder; }
    VTPresetManager& getManager() const noexcept { return manager; }
    PresetTreeItem* getRootFolderItem() const;
    TargetGroupHighlight* getDragHighlight() const noexcept { return dragHighlight.get(); }

    /** The questions a drop may ask (file replacement), shown over this tree; what a later
        answer did is reported as a drop's own result is. */
    PresetImportQuestions makeImportQuestions();

    /** Tells the user, in a warning over this tree, which dropped paths were refused or
        could not be moved or copied, each with its reason; nothing for a clean import. */
    void reportImport (const PresetImportReport& report);

    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    PresetTreeItem* itemAtPosition (juce::Point<int> position) const;
    void handleDragMove (const juce::StringArray* files, const SourceDetails* details, juce::Point<int> position);
    void handleDrop (const juce::StringArray* files, const SourceDetails* details, juce::Point<int> position);
    void showDragHighlight (PresetTreeItem& item);
    void hideDragHighlight();
    void replaceRoot();

    std::unique_ptr<TargetGroupHighlight> dragHighlight;
    juce::String currentFolder;
    VTPresetManager& manager;
    std::unique_ptr<PresetTreeItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE (PresetTreeComponent)
};

/** A folder row: its display name (the last path component), full path and whether the
    folder has sub-folders (then its row shows the expand button). */
class PresetTreeItemBase : public juce::TreeViewItem
{
public:
    PresetTreeItemBase (const juce::String& path, bool hasSubFolders);

    int getItemWidth() const override { return -1; }
    juce::String getAccessibilityName() override { return "Folder Name:" + displayName; }

    juce::String displayName, path;
    bool hasSubFolders = false;
};

/** A folder row of a PresetTreeComponent, made from the library's folder node as it was
    then (its path and whether it had sub-folders). Rows are 26 high and drawn by a
    TreeItemComponent. */
class PresetTreeItem : public PresetTreeItemBase
{
public:
    PresetTreeItem (PresetTreeComponent& tree, const PresetFolderNode& node);
    PresetTreeItem (PresetTreeComponent& tree, const juce::String& path, bool hasSubFolders);
    ~PresetTreeItem() override;

    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override { return 26; }
    bool canBeSelected() const override { return true; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void paintItem (juce::Graphics&, int width, int height) override;
    bool customComponentUsesTreeViewMouseHandler() const override { return false; }
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    juce::var getDragSourceDescription() override { return {}; }
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

    /** Reads whether the library's node of this folder has sub-folders now, and shows or
        hides the row's expand button to match. */
    void updateHasSubFolders();

    /** Opens a closed row, closes an open one. */
    void toggleOpenness();

    PresetTreeComponent& getTree() const noexcept { return tree; }

    /** The row's component while the row is on screen, else null. */
    class TreeItemComponent* findRowComponent() const;

private:
    PresetTreeComponent& tree;
};
