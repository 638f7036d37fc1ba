#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The look of a round drag handle of the effect editors (bands, taps, curve points): the
    normal and highlighted halves of a two-frame 2x image, drawn at half size where the owner
    places it. Message thread. */
struct FxPointSkin
{
    static FxPointSkin fromImage (const juce::Image& image);
    static FxPointSkin fromImageData (const void* data, int size);

    void draw (juce::Graphics& g, juce::Point<int> position) const;

    juce::Image normalImage, highlightedImage;
    int size = 0, radius = 0;
    bool highlighted = false;
};

/** The nine shared drag-point images ("FXPoint01_png" .. "FXPoint09_png"), decoded once on
    first use and kept for the life of the process. */
const std::vector<juce::Image>& getFxPointImages();
void loadFxPointImages (std::vector<juce::Image>& images);
