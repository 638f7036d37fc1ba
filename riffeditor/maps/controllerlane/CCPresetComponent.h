#pragma once

#include "widgets/VTClickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The six curve presets above the controller lane (175 x 32), each an image button showing
    its shape: Auto Mod, Hold, Exp1, Exp2, Bend, Release. A click calls `onPresetChosen` with
    the button's index (0..5); the riff viewer applies it to the current controller lane.
    Message thread only. */
class CCPresetComponent : public juce::Component,
                          public juce::Button::Listener,
                          public juce::SettableTooltipClient
{
public:
    static constexpr int numPresets = 6;
    static constexpr int preferredWidth = 175, preferredHeight = 32;

    explicit CCPresetComponent (std::function<void (int)> onPresetChosen);
    ~CCPresetComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    VTClickButton& getButton (int index) { return *buttons[(size_t) index]; }

private:
    std::function<void (int)> onPresetChosen;
    std::array<std::unique_ptr<VTClickButton>, numPresets> buttons;
};
