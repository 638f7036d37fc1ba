#pragma once

#include "host/widgets/VTImageControl.h"

namespace tesselon
{

class VTRectSlider;

/** The value label of a VTRectSlider ("vlabel", never drawn by the look-and-feel): hidden
    except while it edits, in a CenteredTextEditor that takes only "-0123456789.". Escape
    clears the text and closes the editor, discarding what was typed. */
class VLabel : public juce::Label
{
public:
    explicit VLabel (VTRectSlider& owner);

    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor*) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    VTRectSlider& owner;
    juce::String suffix;
};

/** The host's small numeric field: a background image with the value in white, changed by
    dragging up or down (100 pixels span the whole range) or typed after a click. Range,
    interval, snapping and listeners are juce::Slider's; the framework's drawing and mouse
    handling are replaced. Disabled, it shows "--" and takes no input.

    The listener given at construction is also told of drags (directly: listeners added later
    hear only typed values). Message thread only.
*/
class VTRectSlider : public juce::Slider, public VTImageControl, public juce::Label::Listener
{
public:
    VTRectSlider (juce::Slider::Listener* listener, double minimum, double maximum, double interval,
                  const void* imageData, int imageSize);
    ~VTRectSlider() override;

    void setValueFontHeight (float height) { valueFontHeight = height; repaint(); }

    /** Places after the decimal point (0 for whole steps, 2 for 0.01). */
    int getDecimals() const noexcept { return decimals; }
    bool isEditing() const noexcept { return editing; }
    const juce::Font& getValueFont() const noexcept { return valueFont; }

    /** The text shown for the current value ("--" when disabled). */
    juce::String getDisplayText() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void labelTextChanged (juce::Label*) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    /** Places after the point of an interval's shortest decimal text ("1" 0, "0.01" 2). */
    static int decimalsForInterval (double interval);

private:
    bool isDisabledHere() const;

    std::unique_ptr<VLabel> valueLabel;
    bool dragging = false;
    double dragStartValue = 0.0;
    juce::Slider::Listener* externalListener = nullptr;
    int decimals = 0;
    bool editing = false;
    bool textEdited = false;
    juce::Font valueFont;
    float valueFontHeight = 16.0f;
};

} // namespace tesselon
