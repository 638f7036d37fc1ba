#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/VTImageControl.h"

#include <array>
#include <functional>

/** A button that stands for one of several values and steps to the next on each click: a
    frame per value in its strip (each frame twice the button's size) and an optional label
    per value. Bound, it cycles through the parameter's range (the owner, as listener, reads
    the index and writes the parameter); unbound, through the frames of its strip.

    MIDI learn (right- or Alt-click on an automatable parameter) and reset (Ctrl-click on a
    resettable one) act on the release; a reset sets the default index and tells the listener
    once, without a framework click. Pointing hand. Message thread. */
class VTIndexButton : public juce::Button,
                      public VTImageControl,
                      public VTAutomationControl
{
public:
    VTIndexButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                   VTParameterList* parameterList, int index, juce::StringArray labels);
    ~VTIndexButton() override;

    void setIndex (int index);
    int getIndex() const noexcept { return currentIndex; }
    void enableOverlayHighlight() { overlayHighlight = true; }

    /** How many values a click cycles through (0: a click changes nothing). */
    int getValueCount() const;

    void mouseUp (const juce::MouseEvent&) override;
    void clicked() override;
    using juce::Button::clicked;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void parameterChanged() override;

protected:
    juce::StringArray labels;
    int currentIndex = 0;
    juce::Button::Listener* listener = nullptr;
    bool overlayHighlight = false;
};

/** An index button whose click opens a menu of its labelled values (from the parameter's
    minimum to its maximum; values 0..47 can be disabled one by one), the current one ticked.
    While the menu is open the button shows its pressed frame; choosing an item sets the
    index, releases the button and calls the selection callback once; dismissing changes
    nothing. The caption is the prefix and the current label (or the value's number).
    Message thread. */
class VTPopUpIndexButton : public VTIndexButton
{
public:
    static constexpr int maxItems = 48;

    VTPopUpIndexButton (juce::Button::Listener* listener, int, int, VTParameterList* parameterList, int index,
                        juce::StringArray labels, const juce::String& captionPrefix);
    ~VTPopUpIndexButton() override;

    /** Enables or disables the menu item of a value (values outside 0..47 are ignored). */
    void setItemEnabled (int value, bool enabled);
    bool isItemEnabled (int value) const;

    bool isMenuOpen() const noexcept { return menuOpen; }
    bool wasChosen() const noexcept { return chosen; }

    void clicked() override;
    using juce::Button::clicked;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::function<void (VTIndexButton*)> onSelection;

private:
    void menuFinished (int result);

    juce::String prefix;
    std::array<bool, maxItems> itemEnabled;
    bool chosen = false;
    bool menuOpen = false;
};
