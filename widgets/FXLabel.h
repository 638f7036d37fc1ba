#pragma once

#include "widgets/VTImageControl.h"

/** The editable value label of the effect editors. With a skin whose height is 6 x the
    label's it shows three frames (rest, hover, typing); 2 x is one picture drawn whole; any
    other strip draws no background. Without a skin, under the white look it is a rounded box
    (filled, or outlined) with hover and typing looks; under other looks an editable label
    shows the faint hover overlay. Typing opens centred in the language's font. The text is
    the look-and-feel's. Message thread. */
class FXLabel : public juce::Label,
                public VTImageControl
{
public:
    FXLabel (const void* imageData, int imageSize, const juce::String& name, bool filled);

    void paint (juce::Graphics&) override;
    void editorShown (juce::TextEditor*) override;

    /** The frame of a three-frame skin the label shows now (0 rest, 1 hover, 2 typing). */
    int currentFrame() const;

    bool filled = false;

protected:
    bool pointerInside() const;
};

/** The same label in the white dialogs: typing opens left-aligned in the look's label font. */
class FXLabelWhite : public FXLabel
{
public:
    FXLabelWhite (juce::Label::Listener* listener, const void* imageData, int imageSize, bool filled);

    void editorShown (juce::TextEditor*) override;
};

/** A plain label whose screen-reader title also speaks its text ("Tempo 120"). */
class VTSimpleLabel : public juce::Label
{
public:
    VTSimpleLabel (const juce::String& name, const juce::String& text);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

/** A lightweight read-only text (no label machinery): drawn in its font (the Chinese text
    face for Chinese text), lets presses, releases and double clicks through to its parent,
    and gives screen readers "caption:text". Message thread. */
class ReadonlyLabelAccessible : public juce::Component
{
public:
    ReadonlyLabelAccessible (juce::Font font, juce::uint32 colour, int justification);

    /** Stores both texts (the owner repaints). */
    void setText (const juce::String& caption, const juce::String& text);

    juce::String getAccessibleValue() const { return caption + ":" + text; }
    const juce::String& getText() const noexcept { return text; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Font font;
    juce::uint32 colour;
    int justification;
    juce::String caption, text;
};
