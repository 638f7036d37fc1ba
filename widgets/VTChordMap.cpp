/*
 * Maps mouse positions on a drawn guitar neck to a string and fret, and lets a click edit one fret
 * of a copied chord. mouseMove turns the position into a cell and remembers it; mouseDown works on
 * that remembered cell, not on its own event position. layoutFingerDots, which a resize also runs,
 * replaces the copy with what the source gives, so the owner has to store an edit for it to last.
 * Cells are fixed in component pixels, while the neck image is twice that size.
 */
#include "widgets/VTChordMap.h"

#include "resources/VGKResources.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/ImageLoading.h"

namespace
{
/** Left edge of fret column i (i = 0..24): 0, 20, then 20 i + 2. */
constexpr int columnBoundary (int i) noexcept
{
    return i == 0 ? 0 : (i == 1 ? 20 : 20 * i + 2);
}

// In image pixels: the neck is drawn at half scale, so this is 424 on screen.
constexpr int narrowImageWidth = 848;
} // namespace

VTChordMap::VTChordMap (juce::ChangeListener* listener, ChordSource chordSource, const int* notes, bool fullWidth)
    : source (std::move (chordSource)), openNotes (notes)
{
    if (listener != nullptr)
        addChangeListener (listener);

    int size = 0;
    const char* data = vgk::res::getNamedResource ("FingerBoard6str_png", size);
    neck = loadEmbeddedImage (data, size);
    if (! fullWidth && neck.getWidth() > narrowImageWidth)
        neck = neck.getClippedImage ({ 0, 0, narrowImageWidth, neck.getHeight() });

    const int width = fullWidth ? neck.getWidth() / 2 + 1 : narrowImageWidth / 2;
    setBounds (getX(), getY(), width, 78);
    layoutFingerDots();
}

//==============================================================================
VTChordMap::Marker VTChordMap::fingerMarkerFor (int string, int fret) noexcept
{
    Marker m;
    // Compared as unsigned: -1 and anything past the neck show nothing.
    if ((unsigned) fret > (unsigned) highestFret)
        return m;
    // Fret 3 on string 0 gives x = 62 + 12 = 74 and y = 60 + 13 - 3 = 70; string 5 is the top row.
    m.x = (fret == 0 ? 0 : cellWidth * fret + 2) + xOffset;
    m.y = rowHeight * (5 - string) + yOffset - 3;
    m.visible = true;
    return m;
}

int VTChordMap::fretAt (int x) noexcept
{
    // Finds the first left edge beyond x and steps back one column: x = 41 lies below edge 2 (42),
    // so it is fret 1.
    for (int i = 0; i <= highestFret; ++i)
        if (x < columnBoundary (i))
            return i - 1;
    return highestFret;
}

int VTChordMap::stringAt (int y) noexcept
{
    constexpr int top = yOffset - 6;
    // Needed before the division, which rounds towards zero: y = 0 would give -7 / 12 = 0 and so
    // string 5.
    if (y < top)
        return -1;
    const int d = 5 - (y - top) / rowHeight;
    return d >= 0 && d < 6 ? d : -1;
}

void VTChordMap::layoutFingerDots()
{
    if (source)
        chord = source();
    for (int s = 0; s < 6; ++s)
        fingers[(size_t) s] = fingerMarkerFor (s, chord.frets[(size_t) s]);
    repaint();
}

void VTChordMap::resized()
{
    layoutFingerDots();
}

//==============================================================================
void VTChordMap::paint (juce::Graphics& g)
{
    drawImageAtHalfScale (g, 0, yOffset, neck);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    for (const auto& m : fingers)
        if (m.visible)
            g.fillEllipse ((float) m.x, (float) m.y, 7.0f, 7.0f);

    if (hover.visible)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
        g.fillRect (hover.x, hover.y, 17, 11);
    }
}

void VTChordMap::mouseMove (const juce::MouseEvent& e)
{
    const int string = stringAt (e.y);
    const int fret = e.x < 0 ? -1 : fretAt (e.x);

    if (string != hoveredString || fret != hoveredFret)
    {
        hoveredString = string;
        hoveredFret = fret;
        hover.visible = string >= 0 && fret >= 0;
        if (hover.visible)
        {
            hover.x = cellWidth * fret + (fret >= 1 ? 4 : 2);
            hover.y = rowHeight * (5 - string) + yOffset - 5;
        }
        repaint();
    }

    if (string < 0 || fret < 0)
        return;

    const int note = fret + (openNotes != nullptr ? openNotes[string] : standardTuning[(size_t) string]);
    if (onHover)
        onHover (string, fret, note);
    else
        setTooltip (vgk::uitext::notePosition (note, string, fret));
}

void VTChordMap::mouseExit (const juce::MouseEvent&)
{
    hover.visible = false;
    hoveredString = hoveredFret = -1;
    repaint();
}

void VTChordMap::mouseDown (const juce::MouseEvent&)
{
    const int s = hoveredString;
    int f = hoveredFret;
    if (s < 0 || f < 0 || ! isEnabled())
        return;

    auto& frets = chord.frets;
    if (f == frets[(size_t) s])
    {
        // Counted before the string is taken out: with a minimum of 3 and three strings played,
        // the click is refused.
        const int played = (int) std::count_if (frets.begin(), frets.end(), [] (auto fret) { return fret >= 0; });
        if (minimumPlayed > 0 && played <= minimumPlayed)
            return;
        f = -1;
    }

    frets[(size_t) s] = f;
    fingers[(size_t) s] = fingerMarkerFor (s, f);
    repaint();

    // Named before the broadcast, so listeners read a name that fits the frets; sendChangeMessage
    // delivers later from the message loop, not inside this call.
    chord.identifyFromFrets();
    sendChangeMessage();
}

//==============================================================================
juce::Rectangle<float> ChordMapScrollBar::thumbBounds() const
{
    const auto limits = getRangeLimit();
    const auto range = getCurrentRange();
    const double span = limits.getLength();
    if (span <= 0.0)
        return {};

    const float width = (float) getWidth();
    const int h = getHeight();
    // Leaves 3 pixels for an odd height and 4 for an even one, which centres the thumb exactly:
    // height 10 gives 4, with 3 above and 3 below.
    const int thumbHeight = h - ((h - 3) & ~1);
    return { (float) (range.getStart() / limits.getEnd()) * width, (float) ((h - 3) / 2),
             (float) (range.getLength() / span) * width, (float) thumbHeight };
}

void ChordMapScrollBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isMouseOver (true) ? 51 : 31)));
    g.fillRoundedRectangle (thumbBounds(), 1.0f);
}
