#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/VTDualStateButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetTreeItem;

/** The drawing of one folder row: the expand button (only for folders with sub-folders),
    the folder icon and the folder name. A press beside the button selects the folder and
    tells the tree (itemClicked); a double click or the button opens or closes it. Screen
    readers read it as "Tree Item" with the value "Folder:" + name. Message thread. */
class TreeItemComponent : public juce::Component,
                          public juce::Button::Listener
{
public:
    explicit TreeItemComponent (PresetTreeItem& item);
    ~TreeItemComponent() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Shows the expand button exactly when the item has sub-folders. */
    void updateExpandButton();

    VTDualStateButton* getExpandButton() const noexcept { return expandButton.get(); }
    PresetTreeItem& getItem() const noexcept { return item; }

    class TreeItemAccessibilityHandler;

private:
    PresetTreeItem& item;
    juce::Image folderIcon;
    ComponentSlot<VTDualStateButton> expandButton;
};
