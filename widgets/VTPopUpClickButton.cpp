/*
 * Opens a menu on each click and hands the chosen id to onSelection. An external menu takes
 * precedence; otherwise createItemMenu builds a fresh one, so changes to the texts or the count
 * show at the next click. The button owns neither the external menu nor the texts, so both must
 * still exist when it is clicked.
 */
#include "widgets/VTPopUpClickButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/PopupMenuPresenter.h"

VTPopUpClickButton::VTPopUpClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                                        const juce::String* texts, int count)
    : VTClickButton (listener, imageData, imageSize, {}), itemTexts (texts), itemCount (juce::jmax (0, count))
{
}

juce::PopupMenu VTPopUpClickButton::createItemMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Ids start at 1 because JUCE reserves 0 for a dismissed menu; id 1 shows itemTexts[0].
    for (int id = 1; id <= itemCount; ++id)
        menu.addItem (id, itemTexts != nullptr ? itemTexts[id - 1] : juce::String (id), true, false);
    return menu;
}

void VTPopUpClickButton::clicked()
{
    // The menu holds its own copy of the callback: changing it later affects later menus.
    if (externalMenu != nullptr)
        vgk::widgets::showMenu (*externalMenu, juce::PopupMenu::Options(), onSelection);
    else
        vgk::widgets::showMenu (createItemMenu(), juce::PopupMenu::Options().withStandardItemHeight (15), onSelection);
}

//==============================================================================
VTPopUpClickButtonV1::VTPopUpClickButtonV1 (juce::Button::Listener* listener, const void* imageData, int imageSize,
                                            const juce::String* texts, int count)
    : VTPopUpClickButton (listener, imageData, imageSize, texts, count)
{
}

void VTPopUpClickButtonV1::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setOpacity (isEnabled() ? 1.0f : 0.5f);
    drawFrame (g, skinImage, down ? 1 : 0, 2, getLocalBounds());

    g.setFont (captionFont);
    g.setColour (captionColour);
    // The offsets shift the whole caption box, which keeps the button's full size.
    g.drawText (getButtonText(), textOffsetX, textOffsetY, getWidth(), getHeight(), juce::Justification::centred, false);

    if (highlighted)
        drawHoverOverlay (g, *this);
}
