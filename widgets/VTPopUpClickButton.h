#pragma once

#include "widgets/VTClickButton.h"

#include <functional>

/** A skinned push button that opens a menu when clicked: the owner's external menu, or one
    made of the item texts (numbered items "1" .. "n" without texts). The selection callback
    gets the chosen id, 0 when the menu was dismissed; each menu keeps the callback it was
    opened with. The item texts belong to the caller and must hold at least `itemCount`
    entries. Message thread. */
class VTPopUpClickButton : public VTClickButton
{
public:
    void clicked() override;
    using juce::Button::clicked;

    /** The menu a click would show without an external menu. */
    juce::PopupMenu createItemMenu();

    const juce::String* itemTexts = nullptr;
    int itemCount = 0;
    juce::PopupMenu* externalMenu = nullptr;
    std::function<void (int)> onSelection;

protected:
    VTPopUpClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                        const juce::String* texts, int count);
};

/** The pop-up button of the pages: full opacity when enabled, half when disabled, and the
    hover overlay on top whenever hovered. */
class VTPopUpClickButtonV1 : public VTPopUpClickButton
{
public:
    VTPopUpClickButtonV1 (juce::Button::Listener* listener, const void* imageData, int imageSize,
                          const juce::String* itemTexts, int itemCount);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
