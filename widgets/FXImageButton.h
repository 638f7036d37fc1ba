#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture that acts as a button: the whole image scaled into its bounds, no states. A
    click goes straight to its owner's buttonClicked (it keeps no listener list). Message
    thread. */
class FXImageButton : public juce::Button
{
public:
    explicit FXImageButton (juce::Button::Listener* owner);
    FXImageButton (juce::Button::Listener* owner, const void* imageData, int imageSize);

    /** Replaces the picture and repaints. */
    void setImage (juce::Image newImage);
    const juce::Image& getImage() const noexcept { return image; }

    void clicked() override;
    using juce::Button::clicked;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Image image;
    juce::Button::Listener* owner;
};
