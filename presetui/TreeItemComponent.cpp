/*
 * Draws one folder row and turns mouse and button input into calls on its PresetTreeItem. The left
 * 26 pixels belong to the expand button; a press to the right of them selects the item, while
 * drags and releases are forwarded to the parent component. Name, openness and sub-folder state
 * are read from the item, which is held by reference and must outlive this component. A nested
 * handler presents the row to screen readers.
 */
#include "presetui/TreeItemComponent.h"

#include "presetui/PresetTreeComponent.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

/** "Tree Item", a read-only label whose value is "Folder:" + the folder's name. */
class TreeItemComponent::TreeItemAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    class LabelValueInterface : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit LabelValueInterface (TreeItemComponent& c) : owner (c) {}
        bool isReadOnly() const override { return true; }
        // Built on each query, so it follows a changed display name.
        juce::String getCurrentValueAsString() const override { return "Folder:" + owner.getItem().displayName; }
        void setValueAsString (const juce::String&) override {}

    private:
        TreeItemComponent& owner;
    };

    // The empty braces mean that no accessibility actions are offered. The component owns its
    // handler, so the reference kept by the value interface stays valid.
    explicit TreeItemAccessibilityHandler (TreeItemComponent& c)
        : juce::AccessibilityHandler (c, juce::AccessibilityRole::label, {},
                                      { std::make_unique<LabelValueInterface> (c) })
    {
    }

    juce::String getTitle() const override { return "Tree Item"; }
};

TreeItemComponent::TreeItemComponent (PresetTreeItem& treeItem)
    : item (treeItem),
      folderIcon (loadEmbeddedImage (vgk::res::WhiteIconSFolder02_png, vgk::res::WhiteIconSFolder02_pngSize))
{
    auto* button = expandButton.emplace (this,
        loadEmbeddedImage (vgk::res::WhiteIconSArrow1_png, vgk::res::WhiteIconSArrow1_pngSize),
        loadEmbeddedImage (vgk::res::WhiteIconSArrow2_png, vgk::res::WhiteIconSArrow2_pngSize));
    button->setButtonText (juce::translate ("__expandOrCollapse"));
    button->setTooltip (button->getButtonText());
    // Takes over the item's present state silently, so that building a row does not count as a
    // click.
    button->setToggleState (item.isOpen(), juce::dontSendNotification);
    // Added hidden; updateExpandButton then decides whether it shows.
    addChildComponent (button);
    updateExpandButton();
}

TreeItemComponent::~TreeItemComponent()
{
    expandButton.reset();
}

void TreeItemComponent::updateExpandButton()
{
    // Only visibility changes. The button keeps its 26 pixel width, so names of folders with and
    // without sub-folders line up.
    expandButton->setVisible (item.hasSubFolders);
}

void TreeItemComponent::resized()
{
    expandButton->setBounds (0, 0, 26, 26);
}

void TreeItemComponent::paint (juce::Graphics& g)
{
    const int buttonWidth = expandButton->getWidth();
    // Scales the top left 52 by 52 pixels of the image down to 26 by 26.
    g.drawImage (folderIcon, buttonWidth, 0, 26, 26, 0, 0, 52, 52);

    const auto font = fontForText (item.displayName, getTextFont());
    g.setFont (font);
    g.setColour (juce::Colours::black);
    // Half the image width is its drawn width: a 52 pixel image puts the text at 26 + 26 = 52,
    // right after the icon.
    const int x = buttonWidth + folderIcon.getWidth() / 2;
    // Rounded up, because cutting off the fraction could make the text too wide for its box.
    const int width = (int) std::ceil (font.getStringWidthFloat (item.displayName));
    g.drawText (item.displayName, x, 0, width, getHeight(), juce::Justification::centredLeft, true);
}

void TreeItemComponent::mouseDown (const juce::MouseEvent& e)
{
    // Also holds where the button is hidden, so a press in that empty strip selects nothing.
    if (e.x < expandButton->getWidth())
        return;
    // Deselects the other rows without a selection callback; itemClicked then reports the press
    // once, with the row already selected.
    item.setSelected (true, true, juce::dontSendNotification);
    item.itemClicked (e);
}

void TreeItemComponent::mouseDrag (const juce::MouseEvent& e)
{
    // This component receives the mouse in place of its parent, so the event is passed on,
    // converted to the parent's coordinates.
    if (auto* parent = getParentComponent())
        parent->mouseDrag (e.getEventRelativeTo (parent));
}

void TreeItemComponent::mouseUp (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp (e.getEventRelativeTo (parent));
}

void TreeItemComponent::mouseEnter (const juce::MouseEvent&) { item.repaintItem(); }
void TreeItemComponent::mouseExit (const juce::MouseEvent&) { item.repaintItem(); }

void TreeItemComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    item.itemDoubleClicked (e);
    item.repaintItem();
}

void TreeItemComponent::buttonClicked (juce::Button*)
{
    item.toggleOpenness();
    item.repaintItem();
}

std::unique_ptr<juce::AccessibilityHandler> TreeItemComponent::createAccessibilityHandler()
{
    return std::make_unique<TreeItemAccessibilityHandler> (*this);
}
