#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/VTImageControl.h"

/** The base of the skinned value controls: a juce::Slider with a skin (VTImageControl) and a
    parameter binding. Bound, it takes the parameter's range, value and help text; it never
    writes the parameter: its owner, as slider listener, does (with the slider as source) and
    brackets drags with the host gesture. Changes made elsewhere arrive as parameterChanged.

    A press with right button or Alt on an automatable parameter opens the MIDI-learn window;
    with Ctrl on a resettable one it sets the default. Either way the press still starts the
    slider's drag. A drag of 100 pixels covers the whole range. Message thread. */
class VTSliderAndKnob : public juce::Slider,
                        public VTImageControl,
                        public VTAutomationControl
{
public:
    VTSliderAndKnob (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
                     VTParameterList* parameterList, int index, const juce::String& name, const juce::String& label);
    ~VTSliderAndKnob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void parameterChanged() override;

    /** Where the value lies in the range, 0..1; negative when there is no usable range (an
        empty or inverted range, or an unbound control): such controls draw nothing. */
    double proportionForDrawing() const;

    juce::String controlName, controlLabel;
};

/** The rotary filmstrip knob: the strip holds N frames, each twice the knob's size; the value
    picks frame (value - min) / (max - min) x (N - 1), truncated. Dimmed to 75 % while
    disabled or hovered. A strip shorter than one frame draws nothing. Up-down cursor. */
class VTKnob : public VTSliderAndKnob
{
public:
    VTKnob (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
            VTParameterList* parameterList, int index, const juce::String& name, const juce::String& label);

    /** The frame the present value shows (-1 when none). */
    int getFrameIndex() const;
    int getFrameCount() const;

    void paint (juce::Graphics&) override;
};

/** A horizontal bar slider without art: a grey track and the accent fill up to the value.
    Dragged sideways; left-right cursor. */
class VTSliderH : public VTKnob
{
public:
    VTSliderH (juce::Slider::Listener* listener, double interval, VTParameterList* parameterList, int index);

    void paint (juce::Graphics&) override;
};

/** The tuning peg of one string: a three-frame knob that takes only clicks on its metal (the
    art's alpha), so clicks on its transparent corners reach the instrument body. A press
    also sends the binding's change message (the body listens). 20 pixels of drag cover the
    range. */
class VTTuner : public VTKnob
{
public:
    VTTuner (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
             VTParameterList* parameterList, int index);

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
};

/** The pitch-bend wheel: a knob that springs back to the exact centre of its range when
    released anywhere, notifying its listeners before the release returns. */
class VTBender : public VTKnob
{
public:
    using VTKnob::VTKnob;

    void mouseUp (const juce::MouseEvent&) override;

    bool isSpringingBack() const noexcept { return springBack; }

private:
    bool springBack = false;
};
