/*
 * Turns the last stored string, fret and note into one line of text and paints it. Text is built
 * at paint time, so it follows the interface language at the next repaint.
 */
#include "riffeditor/frame/ChordNoteLabel.h"

#include "parameters/LocalAppInfo.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"

namespace Chord
{
namespace
{
bool chineseInterface()
{
    return LocalAppInfo::getUiLanguage() == 1;
}
} // namespace

NoteLabel::NoteLabel()
{
    setInterceptsMouseClicks (false, false);
}

void NoteLabel::setPosition (int s, int f, int note)
{
    // Pointer moves inside one fret cell repeat the same values and cost no repaint.
    if (s == stringIndex && f == fret && note == noteNumber)
        return;
    stringIndex = s;
    fret = f;
    noteNumber = note;
    repaint();
}

juce::String NoteLabel::getText() const
{
    // A negative value means no position is known yet; paint draws nothing for the empty text.
    if (stringIndex < 0 || fret < 0 || noteNumber < 0)
        return {};
    return vgk::uitext::notePosition (noteNumber, stringIndex, fret);
}

void NoteLabel::setUncoveredHeight (int rows)
{
    uncoveredHeight = juce::jmax (0, rows);
    repaint();
}

juce::Rectangle<int> NoteLabel::getTextArea() const
{
    const auto all = getLocalBounds();
    // With 15 rows uncovered on a label 20 high, the text is centred within the top 15.
    return uncoveredHeight > 0 ? all.withHeight (juce::jmin (uncoveredHeight, all.getHeight())) : all;
}

void NoteLabel::paint (juce::Graphics& g)
{
    const auto text = getText();
    if (text.isEmpty())
        return;
    static const FontSpec din ("DINPro", "Regular", 14.0f);
    static const FontSpec chinese ("FZHei-B01S", "Regular", 14.0f);
    g.setFont ((chineseInterface() ? chinese : din).createFont());
    g.setColour (juce::Colours::white);
    g.drawText (text, getTextArea(), juce::Justification::centredLeft, true);
}
} // namespace Chord
