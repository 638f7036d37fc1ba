#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

/** A button that shows the picture of the chosen entry (upper frame, lower frame while
    highlighted, at half size) and offers every entry by name in a menu under it, the current
    one ticked. A press opens the menu (the button itself never clicks); choosing an entry
    makes it current and calls the owner's buttonClicked, dismissing changes nothing. With no
    entry chosen (index -1) it draws nothing. Pointing hand. Message thread. */
class VTPopupImageIndexButton : public juce::Button
{
public:
    using Entry = std::pair<juce::String, juce::Image>;

    VTPopupImageIndexButton (juce::Button::Listener* owner, const std::vector<Entry>& entries);
    ~VTPopupImageIndexButton() override;

    /** Shows an entry chosen elsewhere (no notification). */
    void setIndex (int index);
    int getIndex() const noexcept { return currentIndex; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** One menu item: the name with the tick image when it is the current entry. */
    class CustomTextComponent : public juce::PopupMenu::CustomComponent
    {
    public:
        CustomTextComponent (const juce::String& text, bool ticked, int itemWidth);

        void paint (juce::Graphics&) override;
        void getIdealSize (int& idealWidth, int& idealHeight) override;

        bool isTicked() const noexcept { return ticked; }

    private:
        juce::String text;
        bool ticked;
        juce::Image tickImage;
        int itemWidth;
    };

    int itemWidth = 130;

private:
    void menuFinished (int result);

    std::vector<juce::Image> images;
    std::vector<juce::String> names;
    juce::PopupMenu menu;
    int currentIndex = -1;
    juce::Button::Listener* owner;
};
