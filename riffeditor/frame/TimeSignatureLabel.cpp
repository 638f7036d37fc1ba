/*
 * A centred label with a hover plate, whose text editor is restyled each time it opens so that the
 * text keeps its look while being edited.
 */
#include "riffeditor/frame/TimeSignatureLabel.h"

#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

TimeSignatureLabel::TimeSignatureLabel() : juce::Label ({}, {})
{
    setEditable (true, false, false);
    setFont (SharedFonts::dinRegular16().createFont());
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    // A scale of 1 forbids squeezing the text horizontally to make it fit.
    setMinimumHorizontalScale (1.0f);
}

TimeSignatureLabel::~TimeSignatureLabel()
{
    // The look-and-feel is shared and outlives no reference held here: JUCE expects a component to
    // let go of it before either is destroyed.
    setLookAndFeel (nullptr);
}

void TimeSignatureLabel::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void TimeSignatureLabel::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void TimeSignatureLabel::paint (juce::Graphics& g)
{
    // Drawn before the base paint so that the plate lies behind the text.
    if (hovered)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    }
    juce::Label::paint (g);
}

void TimeSignatureLabel::editorShown (juce::TextEditor* editor)
{
    if (editor == nullptr)
        return;
    editor->setText (getText(), juce::dontSendNotification);
    editor->setJustification (juce::Justification::centred);
    editor->setFont (SharedFonts::dinRegular16().createFont());
    // setFont governs text typed from now on; this call restyles the text already in the editor.
    // The two colour calls below divide the work in the same way.
    editor->applyFontToAllText (SharedFonts::dinRegular16().createFont());
    editor->setBorder ({});
    editor->setIndents (0, 4);
    editor->setInputRestrictions (maximumCharacters, "0123456789/");
    editor->applyColourToAllText (juce::Colours::white);
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
}
