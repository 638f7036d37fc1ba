/*
 * Turns text typed into two single-click labels into callbacks, one handing on the raw text, the
 * other a parsed tick. The tick the position callback returns is the one stored and shown, so the
 * owner can correct what was typed.
 */
#include "riffeditor/frame/PositionEntry.h"

#include "riff/VTRiffer.h"

TimeSignatureEntry::TimeSignatureEntry()
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
}

void TimeSignatureEntry::textWasEdited()
{
    if (onEntered)
        onEntered (getText());
}

PositionEntry::PositionEntry (VTRiffer& r, std::function<int (int)> callback) : riffer (r), onValue (std::move (callback))
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setSize (120, 26);
}

void PositionEntry::setPosition (int t)
{
    tick = t;
    updateFields();
}

void PositionEntry::updateFields()
{
    setText (tick < 0 ? juce::String() : riffer.tickToPosition (tick).toText(), juce::dontSendNotification);
}

void PositionEntry::enterTick (int t)
{
    if (onValue)
        setPosition (onValue (t));
}

void PositionEntry::textWasEdited()
{
    const int t = riffer.parsePosition (getText());
    // A negative result means the text gave no usable tick: the label goes back to the last
    // applied position and the callback is not called.
    if (t < 0)
    {
        updateFields();
        return;
    }
    enterTick (t);
}
