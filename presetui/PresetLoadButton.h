#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The load button of the effect bars: a dark translucent capsule (lighter under the
    pointer) with the preset name in white. Message thread. */
class PresetLoadButton : public juce::TextButton
{
public:
    PresetLoadButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The capsule and hover fill every load button draws (corner 13). */
    static void paintCapsule (juce::Graphics& g, juce::Rectangle<float> area, bool mouseOver);
};
