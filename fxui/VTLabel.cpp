#include "fxui/VTLabel.h"

#include "widgets/VTLookAndFeel.h"

VTLabel::VTLabel (const juce::String& suffixText, const juce::String& initialText)
    : juce::Label ({}, initialText), VTImageControl (nullptr, 0), suffix (suffixText)
{
    setLookAndFeel (&VTLookAndFeel::getInstance());
    setEditable (false, false, false);
    setFont (juce::Font (11.0f));
    setJustificationType (juce::Justification::centred);
}

VTLabel::~VTLabel()
{
    setLookAndFeel (nullptr);
}

void VTLabel::setValueText (const juce::String& value, juce::NotificationType notification)
{
    valueText = value;
    setText (prefix + valueText + suffix, notification);
}

void VTLabel::paint (juce::Graphics& g)
{
    if (skinImage.isValid())
        g.drawImage (skinImage, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());
    juce::Label::paint (g);
}

void VTLabel::editorShown (juce::TextEditor* editor)
{
    if (editor == nullptr)
        return;

    editor->setLookAndFeel (&VTLookAndFeel::getInstance());
    if (skinImage.isValid())
    {
        editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffd2d2d2));
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00ffffff));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00ffffff));
    }
    else
    {
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xcfffffff));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffeb9b0f));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00b0ec));
    }
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff316ac5));
    editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));

    editor->setText (valueText, false);
    editor->setInputRestrictions (0, "-0123456789.");
    editor->setWantsKeyboardFocus (true);
    editor->setHighlightedRegion ({ 0, valueText.length() });
}
