/*
 * Keeps the entries as two parallel lists, names and images, and one current index that both the
 * painting and the menu use. A press rebuilds the menu from the names and hands it to showMenu
 * with a callback. The chosen id comes back through menuFinished, which stores the new index
 * before it tells the owner. Menu ids are the index plus one, because a popup menu reports 0 when
 * it is dismissed.
 */
#include "widgets/VTPopupImageIndexButton.h"

#include "parameters/LocalAppInfo.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/PopupMenuPresenter.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

VTPopupImageIndexButton::VTPopupImageIndexButton (juce::Button::Listener* ownerToCall, const std::vector<Entry>& entries)
    : juce::Button ("PopupImageIndexButton"), owner (ownerToCall)
{
    for (const auto& [name, image] : entries)
    {
        names.push_back (name);
        images.push_back (image);
    }
    menu.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VTPopupImageIndexButton::~VTPopupImageIndexButton() = default;

void VTPopupImageIndexButton::setIndex (int index)
{
    if (index == currentIndex)
        return;
    currentIndex = index;
    // Keeps the ticks of an already built menu in step. Index -1 looks for id 0, which no item
    // has, so every tick is cleared.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        it.getItem().isTicked = it.getItem().itemID == index + 1;
    repaint();
}

void VTPopupImageIndexButton::mouseEnter (const juce::MouseEvent&) { repaint(); }

void VTPopupImageIndexButton::mouseExit (const juce::MouseEvent&) { repaint(); }

void VTPopupImageIndexButton::mouseDown (const juce::MouseEvent&)
{
    // The menu is rebuilt on each press, so the tick follows the current index and items do not
    // pile up.
    menu.clear();
    // Ids start at 1: the entry at index 2 gets id 3, and menuFinished turns 3 back into 2.
    for (int i = 0; i < (int) names.size(); ++i)
        menu.addCustomItem (i + 1, std::make_unique<CustomTextComponent> (names[(size_t) i], i == currentIndex, itemWidth),
                            nullptr, names[(size_t) i]);

    // The button may be deleted while the menu is open; the safe pointer is then null and the
    // result is dropped.
    juce::Component::SafePointer<VTPopupImageIndexButton> self (this);
    vgk::widgets::showMenu (menu, juce::PopupMenu::Options().withMinimumWidth (itemWidth).withTargetComponent (this),
                            [self] (int result)
                            {
                                if (self != nullptr)
                                    self->menuFinished (result);
                            });
}

void VTPopupImageIndexButton::menuFinished (int result)
{
    juce::PopupMenu::dismissAllActiveMenus();
    if (result <= 0)
        return;
    // The index is set first, so the owner reads the new choice from getIndex. Picking the current
    // entry again changes nothing here but still calls the owner.
    setIndex (result - 1);
    if (owner != nullptr)
        owner->buttonClicked (this);
}

void VTPopupImageIndexButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // setIndex does no range check, so -1 and indexes past the last image are caught here.
    if (! juce::isPositiveAndBelow (currentIndex, (int) images.size()))
        return;
    const auto& image = images[(size_t) currentIndex];
    // Both sizes are rounded down to even numbers, so a frame halves to whole pixels. A 61 x 90
    // image gives w = 60 and h = 44: the highlighted frame starts at row 44 and is drawn 30 x 22.
    const int w = (image.getWidth() / 2) * 2, h = ((image.getHeight() / 2) / 2) * 2;
    if (w <= 0 || h <= 0)
        return;
    drawImageAtHalfScale (g, 0, 0, image.getClippedImage ({ 0, highlighted ? h : 0, w, h }));
}

//==============================================================================
VTPopupImageIndexButton::CustomTextComponent::CustomTextComponent (const juce::String& itemText, bool isTicked, int width)
    : juce::PopupMenu::CustomComponent (true),
      text (itemText),
      ticked (isTicked),
      tickImage (loadEmbeddedImage (vgk::res::PresetSelect_png, vgk::res::PresetSelect_pngSize)),
      itemWidth (width)
{
}

void VTPopupImageIndexButton::CustomTextComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = itemWidth;
    idealHeight = tickImage.getHeight() / 2;
}

void VTPopupImageIndexButton::CustomTextComponent::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    const bool highlightedItem = isItemHighlighted();
    g.fillAll (look.findColour (highlightedItem ? juce::PopupMenu::highlightedBackgroundColourId : juce::PopupMenu::backgroundColourId));
    g.setColour (look.findColour (highlightedItem ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));

    // The tick's width is kept free on unticked items too, so the names line up. With a tick image
    // 20 pixels wide, the text starts at 16.
    const int tickW = tickImage.getWidth() / 2, tickH = tickImage.getHeight() / 2;
    if (ticked && tickImage.isValid())
        g.drawImage (tickImage, 1, (getHeight() - tickH) / 2, tickW, tickH, 0, 0, tickImage.getWidth(), tickImage.getHeight());

    switch (LocalAppInfo::getUiLanguage())
    {
        case 0:  g.setFont (look.getPopupMenuFont()); break;
        case 1:  g.setFont (SharedFonts::chineseText14().createFont().withHeight (16.0f)); break;
        case 2:  g.setFont (SharedFonts::frenchText15()); break;
        default: g.setFont (juce::Font()); break;
    }
    g.drawText (text, tickW + 6, 0, itemWidth - tickW - 6, getHeight(), juce::Justification::centredLeft, true);
}
