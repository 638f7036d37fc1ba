/*
 * Builds the pane beside the string map: six rows with an open-note name and a clickable dot, and
 * the auxiliary strip below. A scale change recomputes the row ranges, resizes the rows' component
 * and then lays out the pane again. The string map reads its row positions from these components,
 * so a layout change here also moves its notes, lines and hit areas. A click passes through the
 * containers to a dot, which hands its string number to the shared callback.
 */
#include "riffeditor/maps/notemaps/StringDot.h"

#include "riff/VTRiffer.h"
#include "riffeditor/maps/notemaps/RiffMapColours.h"
#include "vocabulary/MusicHelpers.h"
#include "widgets/FontChoice.h"

#include <cmath>

StringDot::Dot::Dot (int s, Click click) : string (s), onClick (std::move (click))
{
    setSize (5, 5);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void StringDot::Dot::paint (juce::Graphics& g)
{
    // The limit keeps the colour index within the six string colours.
    g.setColour (isMouseOver() ? juce::Colours::white : riffStringColours[(size_t) juce::jlimit (0, 5, string)]);
    g.fillEllipse (getLocalBounds().toFloat());
}

void StringDot::Dot::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick (string);
}

StringDot::StringDot (VTRiffer& r, int s, Click onClick) : riffer (r), string (s), dot (s, std::move (onClick))
{
    // The row itself ignores the mouse while its child dot still receives it, so just the dot is
    // clickable.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (dot);
}

void StringDot::resized()
{
    dot.setTopLeftPosition (getWidth() - 15, (getHeight() - dot.getHeight()) / 2);
}

void StringDot::paint (juce::Graphics& g)
{
    const auto font = FontSpec ("DINPro", "Medium", 16.0f).createFont();
    auto text = midiNoteNameWithNumber (riffer.getOpenStringPitch (string));
    // Drops a bracketed suffix, keeping the text before the first "(".
    if (text.containsChar ('('))
        text = text.upToFirstOccurrenceOf ("(", false, false);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false);
}

//==============================================================================
StringDotsComponent::StringDotsComponent (VTRiffer& riffer, StringDot::Click onClick)
{
    for (int s = 0; s < 6; ++s)
    {
        dots[(size_t) s] = std::make_unique<StringDot> (riffer, s, onClick);
        addAndMakeVisible (*dots[(size_t) s]);
    }
    setOpaque (true);
    setInterceptsMouseClicks (false, true);
    // Must follow the loop, because it calls resized(), which dereferences all six dots.
    setVerticalScale (1.0f);
}

// A non-finite scale counts as 1. At scale 1 the step is 20 and the first row starts at 24, so
// string 5 covers 24..36 and string 0 covers 124..136, with its line at 130 and a total height of
// 161.
void StringDotsComponent::setVerticalScale (float scale)
{
    const float x = std::isfinite (scale) ? juce::jlimit (0.0f, 1.5f, scale) : 1.0f;
    const int step = (int) (x * 20.0f);
    const int first = (int) (x * 30.0f - 6.0f);
    for (int s = 0; s < 6; ++s)
    {
        const int top = first + (5 - s) * step;
        rows[(size_t) s] = { top, top + 12 };
    }
    setSize (40, (int) ((float) getLineY (0) + 1.0f + 30.0f * x));
    // setSize calls resized() just when the size changes, so this call makes sure that new row
    // ranges reach the dots.
    resized();
}

juce::Range<int> StringDotsComponent::getRow (int string) const noexcept
{
    // An unknown string gives an empty range at 0.
    return string >= 0 && string < 6 ? rows[(size_t) string] : juce::Range<int>();
}

int StringDotsComponent::getLineY (int string) const noexcept
{
    return getRow (string).getStart() + 6;
}

void StringDotsComponent::resized()
{
    for (int s = 0; s < 6; ++s)
        dots[(size_t) s]->setBounds (0, rows[(size_t) s].getStart(), getWidth(), rows[(size_t) s].getLength());
}

void StringDotsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

//==============================================================================
StringViewLeftPane::StringViewLeftPane (VTRiffer& riffer, StringDot::Click onClick)
    : aux (&ownScale), dots (riffer, std::move (onClick))
{
    addAndMakeVisible (aux);
    addAndMakeVisible (dots);
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);
    setVerticalScale (1.0f);
    setSize (89, 222);
}

void StringViewLeftPane::setVerticalScale (float scale)
{
    const float x = std::isfinite (scale) ? juce::jmin (scale, 1.5f) : 1.0f;
    dots.setVerticalScale (x);
    aux.setVerticalScale (x);
    // The children have new heights while the pane keeps its own, so they must be positioned again
    // by hand.
    resized();
}

void StringViewLeftPane::resized()
{
    aux.setTopLeftPosition (getWidth() - aux.getWidth(), getHeight() - aux.getHeight());
    // The rows are centred in the height left above the strip, or start at the top when none is
    // left.
    const int space = getHeight() - dots.getHeight() - aux.getHeight();
    dots.setTopLeftPosition (getWidth() - dots.getWidth(), space > 0 ? space / 2 : 0);
}

void StringViewLeftPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}
