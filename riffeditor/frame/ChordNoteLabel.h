#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Chord
{
/** The line above the chord picker's fret diagram: string, fret and note under the pointer
    ("String 6, Fret 0, E1"), in the interface language. It keeps the last position when the
    pointer leaves the diagram; nothing shows until a position is known. Message thread. */
class NoteLabel : public juce::Component
{
public:
    NoteLabel();

    /** Stores the position and repaints when any value changed. */
    void setPosition (int stringIndex, int fret, int noteNumber);
    int getStringIndex() const noexcept { return stringIndex; }
    int getFret() const noexcept { return fret; }
    int getNoteNumber() const noexcept { return noteNumber; }
    juce::String getText() const;

    /** The label's top rows left in view by the component that lies below and over it (the
        fret diagram covers the label's last rows); the text is set within them, so that its
        descenders show. 0 (the default) for all of the label. */
    void setUncoveredHeight (int rows);
    /** The rows the text is set in. */
    juce::Rectangle<int> getTextArea() const;

    void paint (juce::Graphics&) override;

private:
    int stringIndex = -1, fret = -1, noteNumber = -1;
    int uncoveredHeight = 0;
};
} // namespace Chord
