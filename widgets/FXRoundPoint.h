#pragma once

#include "widgets/VTTransparentComponent.h"

/** A round handle of the effect curves: the upper half of its 2x image at rest, the lower
    half when highlighted, shown as a square of half the image's width. Its owner places and
    drags it (the mouse events go to the owner); the radius centres it on a curve point. */
class FXRoundPoint : public VTTransparentComponent
{
public:
    explicit FXRoundPoint (juce::Image image);

    /** Repaints only when the state changes. */
    void setHighlighted (bool highlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::Image& getNormalFrame() const noexcept { return normalFrame; }
    const juce::Image& getHighlightedFrame() const noexcept { return highlightedFrame; }

    const int size;
    const int radius;

private:
    juce::Image image, normalFrame, highlightedFrame;
    bool highlighted = false;
};
