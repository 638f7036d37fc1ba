#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolbar label that shows the riff's time signature and takes a new one: a single click
    opens the editor, which takes at most 7 characters of "0123456789/"; losing the focus
    commits like Return. What the text means is the owner's business (its label listener).
    A faint plate shows while hovered. Message thread only. */
class TimeSignatureLabel : public juce::Label
{
public:
    static constexpr int maximumCharacters = 7;

    TimeSignatureLabel();
    ~TimeSignatureLabel() override;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    void editorShown (juce::TextEditor*) override;

private:
    bool hovered = false;
};
