#pragma once

#include "widgets/VTSliderAndKnob.h"

/** The base of the vertical faders: a bound slider with the up-down cursor. */
class VTSlider : public VTSliderAndKnob
{
public:
    VTSlider (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
              VTParameterList* parameterList, int index);
};

/** The effect editors' fader: one thumb image that travels the fader's height; the press
    must land on the thumb (or just below it, within the art's full height) to grab it, and
    dragging up raises the value, one travel length covering the range. The fader talks to
    its listener directly: drag started, each value change, drag ended (one pair per grab).
    Ctrl-click resets and right/Alt-click opens MIDI learn; both stop there. Dimmed to 75 %
    under the pointer. A fader with no travel (not taller than its thumb) or no range draws
    nothing and cannot be grabbed. Message thread. */
class FXSlider : public VTSlider
{
public:
    FXSlider (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
              VTParameterList* parameterList, int index);

    /** The thumb's top edge for the present value. */
    int getThumbTop() const;
    int getTravel() const noexcept { return travel; }
    bool isDragging() const noexcept { return dragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool hoverDim = true;

private:
    double rangeSpan() const;

    int travel = 0;
    bool dragging = false;
    double valueAtGrab = 0.0;
    juce::Slider::Listener* listener;
};
