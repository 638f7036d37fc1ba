#pragma once

#include "host/widgets/VTImageControl.h"

namespace tesselon
{

/** The host's push button: a two-frame image (normal above, pressed below) with a caption
    drawn over it. `lit` shows the pressed frame without the mouse (the keyboard's keys use
    it). Mouse over dims the image to 75 %. Message thread only. */
class VTClickButton : public juce::Button, public VTImageControl
{
public:
    VTClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& text = {});

    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    /** Caption placement (juce::Justification flags; centred by default). */
    void setJustification (int flags);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

protected:
    bool lit = false;
    int unusedTag = 0;
    int justification = juce::Justification::centred;
};

/** The host's image toggle: a two-frame image (off above, on below) chosen by the toggle
    state alone; clicking flips the state, then tells the listener. Message thread only. */
class VTStateButton : public juce::ToggleButton, public VTImageControl
{
public:
    VTStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& text = {});

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The host's text tab: when on, a dark field with a grey outline; its caption always in
    light grey over the parent's background. Radio grouping is the owner's. Message thread
    only. */
class VTTabButton : public juce::ToggleButton
{
public:
    VTTabButton (juce::Button::Listener* listener, const juce::String& text);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

} // namespace tesselon
