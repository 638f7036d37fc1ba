#pragma once

#include "parameters/VTAutomationControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plain slider a text slider is built on, with its own text font and colour. */
class VTTextSliderBase : public juce::Slider
{
public:
    bool customColour = false;
    bool customFont = false;
    juce::Font font;
    juce::uint32 textColour = 0;
};

class VTTextSlider;

/** The typing field of a text slider: accepts digits, "-" and "."; opens with the value and
    its suffix selected; Escape closes it discarding the typing. */
class VLabel : public juce::Label
{
public:
    explicit VLabel (VTTextSlider& owner);

    void editorShown (juce::TextEditor*) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    juce::String suffix;

private:
    VTTextSlider& owner;
};

/** A value shown as text (centred unless its owner lines it up with other rows) with an optional unit suffix, changed by dragging up or
    down (100 pixels cover the range, measured from the press), by the mouse wheel, or by
    clicking once and typing. Linear, or logarithmic for a bound parameter whose range lies
    above 0 (a logarithmic slider without such a parameter is refused and works linearly).

    Like the knobs it never writes its parameter; unlike them it calls its listener directly
    for its own drags, typed entries and resets, so each change arrives as one drag-started,
    value-changed(s), drag-ended sequence. Right/Alt-click opens MIDI learn (unless the owner
    turned that off), Ctrl-click resets; such a click starts no drag and opens no typing.
    Disabled, it shows "--" (or the value at half opacity when asked). Message thread. */
class VTTextSlider : public VTTextSliderBase,
                     public juce::Label::Listener,
                     public VTAutomationControl
{
public:
    VTTextSlider (juce::Slider::Listener* listener, double interval, const void* backgroundData, int backgroundSize,
                  VTParameterList* parameterList, int index, const juce::String& name, bool logarithmic);
    ~VTTextSlider() override;

    /** The slider's range; a logarithmic slider keeps the logarithms of its parameter's range. */
    void setRange (double minimum, double maximum, double interval);

    void setFont (const juce::Font&);
    void setSuffix (const juce::String&);
    void setTextColour (juce::uint32 argb);
    void setWheelStep (float step);
    void setTextOffset (int x, int y);
    /** Places the value text: `justification` within the slider less `indent` on the left
        (centred, no indent by default). Lets a column of values start where the lists' values
        beside them start. */
    void setTextJustification (juce::Justification justification, int indent);
    /** Where the value text is laid out, in the slider's coordinates. */
    juce::Rectangle<int> getTextArea() const;
    juce::Justification getTextJustification() const noexcept { return textJustification; }
    void setShowValueWhenDisabled (bool show);

    /** The latest change (drag step or typed entry) rounded to the interval. */
    double getSnappedValue() const;
    double getLastChange() const noexcept { return lastChange; }

    /** The text the slider shows for its value (decimals and suffix). */
    juce::String getValueText() const;

    /** Digits after the decimal point for an interval (1 -> 0, 0.1 -> 1, 0.25 -> 2). */
    static int decimalsForInterval (double interval);

    bool isLogarithmic() const noexcept { return logarithmic; }
    bool isEditing() const noexcept { return editing; }
    VLabel& getTypingLabel() noexcept { return typingLabel; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void labelTextChanged (juce::Label*) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void parameterChanged() override;

    juce::Font getTextFont() const;
    juce::Colour getTextColour() const;

    // Owner options and the typed-entry marker the pages read.
    bool textEntered = false;
    bool midiLearnOnClick = true;
    bool wheelEnabled = true;
    bool backgroundEnabled = true;

private:
    bool enabledHere() const;
    void openTypingField();

    VLabel typingLabel;
    bool dragOpen = false;
    double valueAtPress = 0.0, logValueAtPress = 0.0;
    double lastChange = 0.0;
    juce::Slider::Listener* listener = nullptr;
    bool logarithmic = false;
    float logMinimum = 0.0f, logMaximum = 0.0f;
    int decimals = 0;
    bool editing = false, clickConsumed = false, showValueWhenDisabled = false;
    int textOffsetX = 0, textOffsetY = 0, textIndent = 0;
    juce::Justification textJustification { juce::Justification::centred };
    float wheelStep = 0.0f;
    bool hasWheelStep = false;
    juce::Image backgroundImage;
};
